#pragma once

#include <signal.h>

#include "core/atomic_file.h"

namespace veskarin::cli {

// While alive, an interruption (SIGINT, SIGTERM, SIGHUP) first removes the temporary file of the
// watched writer and then ends the program as the signal would have. A signal the program was
// started ignoring (as under nohup) stays ignored. One at a time: the handler's state is global.
class RemovalOnInterrupt {
public:
    RemovalOnInterrupt();
    ~RemovalOnInterrupt();
    RemovalOnInterrupt(const RemovalOnInterrupt&) = delete;
    RemovalOnInterrupt& operator=(const RemovalOnInterrupt&) = delete;

    // Opens `file` and watches its temporary file, holding the signals meanwhile so that none can
    // fall between the two.
    bool openWatched(AtomicFile& file);
    // Called once the temporary file is gone (renamed or removed).
    void forget();
};

// Holds back the interrupting signals in this thread while alive; one that came meanwhile arrives at
// the end. Threads of the program must be started with these signals held, so that they reach this
// one.
class InterruptionsHeld {
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace veskarin::cli
