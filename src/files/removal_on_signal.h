#pragma once
// Names that a program puts on the disk for a while and that must not outlive it: a temporary
// file, a working directory of its own. While one is registered, a SIGHUP, SIGINT, SIGPIPE,
// SIGTERM or SIGXFSZ removes it first, as a clean-up of the process's one signal handler
// (support/signal_handling.h), and then ends the process by the same signal, as it would have
// ended without (a shell reports 130 for SIGINT, 143 for SIGTERM). A signal that the process was
// started ignoring stays ignored, and one that the program answers itself goes on to the program's
// response after the removal, whichever of the two was set up first. SIGKILL cannot be caught:
// what must not be left even then has to stay without a name (see OutputFile).

#include <string>

namespace files {

class RemovalOnSignal {
 public:
  // Registers the entry `name` (one name, no slash) of the directory open as `directory`: a
  // directory, removed only once empty and after every other entry, when `isDirectory`. The
  // descriptor must stay open while registered. Entries that are gone by then are passed over.
  RemovalOnSignal(int directory, const std::string& name, bool isDirectory);
  // Unregisters the entry; it stays on the disk.
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

  // The most entries registered at once.
  static constexpr int kMostEntries = 8;

 private:
  int slot_ = -1;  // -1 when there was no room, which cannot happen in the programs that use it
};

}  // namespace files
