#pragma once

#include <cstddef>
#include <string>

namespace veskarin::cli {

// Exit statuses of the command line.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// Each command prints its one failure sentence on standard error and returns kFailure, having
// written nothing where the result was to go.
int NewKey(const std::string& keyFile, bool force);
// With `wrapColumns` above 0, the code gets a line feed after every that many digits and at its end.
int Encode(const std::string& keyFile, const std::string& input, const std::string& output,
           std::size_t wrapColumns = 0);
int Decode(const std::string& keyFile, const std::string& input, const std::string& output);

}  // namespace veskarin::cli
