#pragma once

#include <cstdint>
#include <functional>

namespace veskarin {

// A window lets its pending messages run after every 50th byte or group of a run, and at no other
// time during it; a STOP can only be seen then.
inline constexpr std::uint64_t kStepsBetweenMessagePasses = 50;

// Told, at each of those points, how many steps the run has made; returns false to stop the run.
using KeepGoing = std::function<bool(std::uint64_t stepsDone)>;

}  // namespace veskarin
