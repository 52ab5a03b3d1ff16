#pragma once

#include <string>

namespace veskarin::cli {

// Exit statuses of the command line.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// Each command prints its one failure sentence on standard error and returns kFailure, having
// written nothing where the result was to go.
int NewKey(const std::string& keyFile, bool force);
int Encode(const std::string& keyFile, const std::string& input, const std::string& output);
int Decode(const std::string& keyFile, const std::string& input, const std::string& output);

}  // namespace veskarin::cli
