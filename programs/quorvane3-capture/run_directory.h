#pragma once
// The working directory of a capture run that is given no --assets: a fresh private directory
// under the system's temporary directory ($TMPDIR, else /tmp), holding symbolic links to the
// bitmaps that come with the program. The demo creates its debug.log where it runs, and that
// must never be the installation's data directory (nor the build tree); this directory goes,
// with the log, when the run ends, also when SIGHUP, SIGINT, SIGPIPE, SIGTERM or SIGXFSZ ends it.

#include <optional>
#include <string>

#include "files/removal_on_signal.h"

namespace capture {

class RunDirectory {
 public:
  RunDirectory() = default;
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;
  // Removes the directory and everything in it.
  ~RunDirectory();

  // Makes the directory, with links to tiles.bmp and font.bmp in `bitmaps`. False, with one line
  // in `error`, when it cannot be made.
  bool Make(const std::string& bitmaps, std::string* error);

  // Where it is; empty until made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int parent_ = -1;                                   // the temporary directory that holds it
  int descriptor_ = -1;                               // the directory itself
  std::optional<files::RemovalOnSignal> removal_;     // of the directory
  std::optional<files::RemovalOnSignal> entries_[3];  // of the two links and the log
};

}  // namespace capture
