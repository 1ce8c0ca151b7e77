#include "files/removal_on_signal.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace files {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGXFSZ};

// What the handler reads: written only while the signals are blocked, so that it never sees an
// entry half made.
struct Entry {
  int directory = -1;
  bool isDirectory = false;
  char name[NAME_MAX + 1] = {};
};
Entry g_entries[RemovalOnSignal::kMostEntries];
volatile sig_atomic_t g_used[RemovalOnSignal::kMostEntries] = {};
// The handler that each signal had before, by the signal's number: a program's own (the demo
// closes its window on SIGINT, SIGTERM and SIGHUP) is called after the removal instead of the
// default action.
void (*g_previous[NSIG])(int) = {};

void RemoveEntries(bool directories) {
  for (int slot = 0; slot < RemovalOnSignal::kMostEntries; ++slot) {
    if (g_used[slot] == 0 || g_entries[slot].isDirectory != directories) continue;
    unlinkat(g_entries[slot].directory, g_entries[slot].name, directories ? AT_REMOVEDIR : 0);
  }
}

// Only calls that are safe in a signal handler.
void OnSignal(int signal) {
  const int savedErrno = errno;
  RemoveEntries(false);
  RemoveEntries(true);
  if (g_previous[signal] != nullptr) {
    g_previous[signal](signal);
  } else {
    // The default action, once the handler returns and the signal is no longer blocked.
    std::signal(signal, SIG_DFL);
    raise(signal);
  }
  errno = savedErrno;
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  action.sa_mask = HandledSignals();  // one removal at a time
  for (int signal : kSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL)
      g_previous[signal] = previous.sa_handler;
    sigaction(signal, &action, nullptr);
  }
}

// Blocks the handled signals for its lifetime.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    const sigset_t set = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

RemovalOnSignal::RemovalOnSignal(int directory, const std::string& name, bool isDirectory) {
  if (name.empty() || name.size() > NAME_MAX) return;
  const SignalsBlocked blocked;
  InstallHandlers();
  for (int slot = 0; slot < kMostEntries; ++slot) {
    if (g_used[slot] != 0) continue;
    Entry& entry = g_entries[slot];
    entry.directory = directory;
    entry.isDirectory = isDirectory;
    std::memcpy(entry.name, name.c_str(), name.size() + 1);
    g_used[slot] = 1;
    slot_ = slot;
    return;
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  if (slot_ < 0) return;
  const SignalsBlocked blocked;
  g_used[slot_] = 0;
}

}  // namespace files
