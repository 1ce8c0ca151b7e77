#include "support/signal_handling.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace support {
namespace {

// What the handler reads; the actions are plain function pointers, read and written whole.
std::atomic<SignalAction> g_cleanUps[kMostCleanUps] = {};
std::atomic<SignalAction> g_responses[NSIG] = {};
// The plain handler that a signal had before the set-up took it, or none: written before the
// handler is installed for the signal, and never again.
SignalAction g_before[NSIG] = {};

// What the set-up knows, changed under its lock (never in the handler).
std::mutex g_setUpLock;
bool g_taken[NSIG] = {};
bool g_ignored[NSIG] = {};

// Only calls that are safe in a signal handler.
void OnSignal(int signal) {
  const int savedErrno = errno;
  for (int slot = kMostCleanUps - 1; slot >= 0; --slot) {
    const SignalAction cleanUp = g_cleanUps[slot].load();
    if (cleanUp != nullptr) cleanUp(signal);
  }
  if (const SignalAction response = g_responses[signal].load(); response != nullptr) {
    response(signal);
  } else if (g_before[signal] != nullptr) {
    g_before[signal](signal);
  } else {
    // The default action, once the handler returns and the signal is no longer blocked.
    std::signal(signal, SIG_DFL);
    raise(signal);
  }
  errno = savedErrno;
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

// Installs the handler for `signal`, unless it has it already or, where `evenIgnored` is false,
// the signal is ignored. Called under the set-up's lock.
void Take(int signal, bool evenIgnored) {
  if (g_taken[signal]) return;
  struct sigaction before {};
  if (sigaction(signal, nullptr, &before) != 0) return;
  if (!evenIgnored && (g_ignored[signal] || before.sa_handler == SIG_IGN)) return;
  if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
    g_before[signal] = before.sa_handler;
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  action.sa_mask = EndingSignals();  // one signal's clean-ups at a time
  if (sigaction(signal, &action, nullptr) == 0) g_taken[signal] = true;
}

}  // namespace

bool AddCleanUpOnSignal(SignalAction cleanUp) {
  const std::lock_guard lock(g_setUpLock);
  bool added = false;
  for (std::atomic<SignalAction>& slot : g_cleanUps) {
    if (slot.load() == cleanUp) {
      added = true;
      break;
    }
  }
  for (std::atomic<SignalAction>& slot : g_cleanUps) {
    if (added) break;
    if (slot.load() != nullptr) continue;
    slot.store(cleanUp);
    added = true;
  }
  if (!added) return false;
  for (const int signal : kEndingSignals) Take(signal, false);
  return true;
}

void RespondToSignal(int signal, SignalAction response) {
  const std::lock_guard lock(g_setUpLock);
  g_responses[signal].store(response);
  g_ignored[signal] = false;
  Take(signal, true);
}

void IgnoreSignal(int signal) {
  const std::lock_guard lock(g_setUpLock);
  g_ignored[signal] = true;
  g_taken[signal] = false;
  g_responses[signal].store(nullptr);
  std::signal(signal, SIG_IGN);
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  const sigset_t set = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace support
