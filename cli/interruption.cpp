/*
 * Installs one handler for the interrupting signals, which unlinks the watched temporary file and
 * raises the signal again with its default action. The handler learns of the file only through
 * globals, so openWatched() fills them while the signals are held, and forget() clears the flag
 * once there is nothing to remove.
 */
#include "interruption.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string_view>

namespace veskarin::cli {
namespace {

constexpr std::array kInterruptions{SIGINT, SIGTERM, SIGHUP};

// Written only while the signals are held, read only by the handler.
char gTemporaryPath[PATH_MAX];
volatile sig_atomic_t gWatching = 0;
struct sigaction gPrevious[kInterruptions.size()];

extern "C" void RemoveTemporaryAndDie(int signalNumber) {
    if (gWatching) ::unlink(gTemporaryPath);
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);  // held until this handler returns, then ends the program
}

sigset_t InterruptionSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signalNumber : kInterruptions) ::sigaddset(&set, signalNumber);
    return set;
}

}  // namespace

InterruptionsHeld::InterruptionsHeld() {
    const sigset_t set = InterruptionSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

// Restores the earlier mask instead of unblocking, so a hold inside another one does not end the
// outer.
InterruptionsHeld::~InterruptionsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

RemovalOnInterrupt::RemovalOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    // Holds the other interrupting signals too while the handler runs, so that it is not entered
    // twice.
    action.sa_mask = InterruptionSet();
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        ::sigaction(kInterruptions[i], nullptr, &gPrevious[i]);
        if (gPrevious[i].sa_handler != SIG_IGN) ::sigaction(kInterruptions[i], &action, nullptr);
    }
}

RemovalOnInterrupt::~RemovalOnInterrupt() {
    forget();
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) ::sigaction(kInterruptions[i], &gPrevious[i], nullptr);
}

bool RemovalOnInterrupt::openWatched(AtomicFile& file) {
    const InterruptionsHeld held;
    if (!file.open()) return false;
    const std::string_view path = file.temporaryPath();
    // A path that is empty or does not fit with its ending zero is not watched, yet the open still
    // succeeds.
    if (!path.empty() && path.size() < sizeof gTemporaryPath) {
        std::memcpy(gTemporaryPath, path.data(), path.size());
        gTemporaryPath[path.size()] = '\0';
        gWatching = 1;
    }
    return true;
}

void RemovalOnInterrupt::forget() { gWatching = 0; }

}  // namespace veskarin::cli
