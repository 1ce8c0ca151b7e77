#include "files/removal_on_signal.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "support/signal_handling.h"

namespace files {
namespace {

// What the handler reads: written only while the signals are blocked, so that it never sees an
// entry half made.
struct Entry {
  int directory = -1;
  bool isDirectory = false;
  char name[NAME_MAX + 1] = {};
};
Entry g_entries[RemovalOnSignal::kMostEntries];
volatile sig_atomic_t g_used[RemovalOnSignal::kMostEntries] = {};

void RemoveEntries(bool directories) {
  for (int slot = 0; slot < RemovalOnSignal::kMostEntries; ++slot) {
    if (g_used[slot] == 0 || g_entries[slot].isDirectory != directories) continue;
    unlinkat(g_entries[slot].directory, g_entries[slot].name, directories ? AT_REMOVEDIR : 0);
  }
}

// Only calls that are safe in a signal handler.
void RemoveOnSignal(int) {
  RemoveEntries(false);
  RemoveEntries(true);
}

}  // namespace

RemovalOnSignal::RemovalOnSignal(int directory, const std::string& name, bool isDirectory) {
  if (name.empty() || name.size() > NAME_MAX) return;
  const support::EndingSignalsBlocked blocked;
  support::AddCleanUpOnSignal(&RemoveOnSignal);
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
  const support::EndingSignalsBlocked blocked;
  g_used[slot_] = 0;
}

}  // namespace files
