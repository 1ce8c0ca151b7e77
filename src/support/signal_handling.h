#pragma once
// The one handler that the process gives its signals, shared by the programs and the file
// writers, so that what each asks for holds whichever of them starts first.
//
// A signal that reaches the handler first goes through every clean-up (a file writer's temporary
// names, a progress line on a terminal), the latest added first, and then to the program's own
// response to it, if it set one (the demo closes its window on SIGINT, SIGTERM and SIGHUP), else to
// whatever handler was there before the first set-up, else to the default action: the process
// ends by the signal, as it would have ended without (a shell reports 130 for SIGINT).
//
// The clean-ups hear of the signals that end a process (kEndingSignals); one that the process was
// started ignoring, or that the program ignores, stays ignored. A response is the program's own
// choice and is taken whatever the signal's disposition was.

#include <signal.h>

namespace support {

// The signals that end a process unless it takes them, and that the clean-ups hear of.
inline constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGXFSZ};

// A clean-up or a response: called in a signal handler, with the signal's number, so it may only
// make the calls that are safe there.
using SignalAction = void (*)(int signal);

// The most clean-ups added at once.
inline constexpr int kMostCleanUps = 4;

// Adds a clean-up (once, however often it is added) and takes the ending signals that are not
// ignored. False when there is no room, which cannot happen in the programs.
bool AddCleanUpOnSignal(SignalAction cleanUp);

// Takes `signal` with the program's own response, after the clean-ups.
void RespondToSignal(int signal, SignalAction response);

// Ignores `signal` from now on; the clean-ups no longer hear of it.
void IgnoreSignal(int signal);

// Holds the ending signals back for its lifetime, in the calling thread: a clean-up's data is
// changed under one, so that the handler never sees it half made.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace support
