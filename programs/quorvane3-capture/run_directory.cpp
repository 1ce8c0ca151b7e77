/*
 * Builds the working directory in steps and undoes them in the destructor. Make opens the parent,
 * creates the directory, registers its removal, opens it and then fills it through that
 * descriptor. A failure once path_ is set leaves what exists to the destructor, while an earlier
 * one closes the parent itself and leaves path_ empty.
 */
#include "programs/quorvane3-capture/run_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "support/printable_text.h"
#include "support/program_identity.h"

namespace capture {
namespace {

namespace fs = std::filesystem;

// What the directory holds: the links to the bitmaps, then the log that the demo creates.
constexpr const char* kEntries[] = {"tiles.bmp", "font.bmp", "debug.log"};
// Entries below this index get a link; debug.log, at index 2, is only registered for removal.
constexpr int kBitmaps = 2;

}  // namespace

RunDirectory::~RunDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  close(descriptor_);
  close(parent_);
}

bool RunDirectory::Make(const std::string& bitmaps, std::string* error) {
  std::error_code failed;
  fs::path base = fs::temp_directory_path(failed);
  if (failed) base = "/tmp";
  const std::string shownBase = support::Quoted(base.string());
  parent_ = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::string pattern = (base / QUORVANE_CAPTURE_NAME ".XXXXXX").string();
  if (parent_ < 0 || mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot make a working directory in " + shownBase + ": " + std::strerror(errno);
    // path_ is still empty here, so the destructor returns early and would not close this
    // descriptor.
    if (parent_ >= 0) close(parent_);
    parent_ = -1;
    return false;
  }
  path_ = pattern;
  removal_.emplace(parent_, fs::path(path_).filename().string(), true);
  descriptor_ = open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) {
    *error = "cannot open the working directory " + support::Quoted(path_) + ": " + std::strerror(errno);
    return false;
  }
  static_assert(std::size(kEntries) == std::size(decltype(entries_){}));
  // A relative link target is resolved from the directory that holds the link, so a path relative
  // to the caller's directory would not lead to the bitmaps.
  const fs::path from = fs::absolute(bitmaps, failed);
  for (int index = 0; index < static_cast<int>(std::size(kEntries)); ++index) {
    const char* name = kEntries[index];
    // Registered before it is made: a signal right after still removes it.
    entries_[index].emplace(descriptor_, name, false);
    if (index >= kBitmaps) continue;
    // The link is made even when its target does not exist, so success here does not prove that
    // the bitmap is there.
    if (symlinkat((from / name).c_str(), descriptor_, name) != 0) {
      *error = "cannot place " + std::string(name) + " in the working directory " + support::Quoted(path_) +
               ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace capture
