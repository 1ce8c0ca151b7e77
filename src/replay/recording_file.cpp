#include "replay/recording_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/output_file.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/regular_file.h"

namespace replay {
namespace {

// Tries at a temporary name, and at taking a name that other runs keep changing, before giving up.
constexpr int kTries = 100;

// The path under which the process can reach its open file, and link it where it has no name.
std::string DescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// Takes the lock that a run recording into the file holds, without waiting. False when another
// run holds it.
bool Lock(int descriptor) {
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void CloseIfOpen(int* descriptor) {
  if (*descriptor >= 0) ::close(*descriptor);
  *descriptor = -1;
}

}  // namespace

RecordingFile::~RecordingFile() {
  Discard();
  CloseIfOpen(&directory_);
}

bool RecordingFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  shown_ = support::Quoted(path);
  const std::string refusal = "cannot record into " + shown_ + ": ";
  // The file that holds the name is opened for writing, as it is to be replaced: one that this
  // user may not write is refused, whatever its directory allows.
  const support::RegularFile opened = support::OpenRegularFile(path.c_str(), O_WRONLY | O_NOFOLLOW, 0);
  if (opened.notRegular) {
    *error = refusal + "it is " + support::FileKind(opened.type) +
             (opened.type != 0 ? ", not a regular file" : "");
    return false;
  }
  if (opened.descriptor < 0 && opened.error != ENOENT) {
    *error = refusal + std::strerror(opened.error);
    return false;
  }
  earlier_ = opened.descriptor;
  hadEarlier_ = earlier_ >= 0;
  if (hadEarlier_ && !Lock(earlier_)) {
    *error = refusal + "another " QUORVANE_DEMO_NAME " is recording into it";
    return false;
  }
  struct stat status {};
  if (hadEarlier_ && ::fstat(earlier_, &status) == 0) {
    mode_ = status.st_mode & 0777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0644 & ~mask;
  }

  const std::filesystem::path named(path);
  name_ = named.filename().string();
  if (name_.empty() || name_ == "." || name_ == "..") {
    *error = refusal + std::strerror(EISDIR);
    return false;
  }
  const std::string directory = named.has_parent_path() ? named.parent_path().string() : ".";
  directory_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) {
    *error = refusal + std::strerror(errno);
    return false;
  }
  // The run's own file, without a name, proves that the directory takes one. Where it cannot be
  // made so, the directory must at least be writable for the file made under a temporary name.
  if (files::UnnamedFilesInUse()) {
    descriptor_ = ::openat(directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    struct stat linkable {};
    if (descriptor_ >= 0 && ::stat(DescriptorPath(descriptor_).c_str(), &linkable) == 0) {
      unnamed_ = true;
      Lock(descriptor_);
      return true;
    }
    CloseIfOpen(&descriptor_);
  }
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    *error = refusal + std::strerror(errno);
    return false;
  }
  return true;
}

bool RecordingFile::Write(void* file, const char* text, std::size_t size) {
  RecordingFile& self = *static_cast<RecordingFile*>(file);
  if (!self.failure_.empty() || self.directory_ < 0) return false;
  if (!self.placed_) {
    if (self.descriptor_ < 0 && !self.MakeNamedFile()) return false;
    if (!self.Append(text, size)) {
      const int reason = errno;
      self.Fail(std::string("cannot record into ") + self.shown_ + ": " + std::strerror(reason) +
                (self.hadEarlier_ ? "; the file is left as it was" : ""));
      self.Discard();
      return false;
    }
    if (!self.TakeName()) {
      self.Discard();
      return false;
    }
    self.length_ = size;
    return true;
  }
  if (!self.Append(text, size)) {
    const int reason = errno;
    // The part of the batch that went out is cut off again, so that the file ends with a whole line.
    while (::ftruncate(self.descriptor_, static_cast<off_t>(self.length_)) != 0 && errno == EINTR) {
    }
    self.Fail("the recording " + self.shown_ + " stops here: " + std::strerror(reason) +
              "; what it holds replays");
    return false;
  }
  self.length_ += size;
  return true;
}

bool RecordingFile::Append(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, text, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool RecordingFile::MakeNamedFile() {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const std::string name = files::TemporaryNameBeside(directory_, name_);
    descriptor_ =
        ::openat(directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor_ >= 0) {
      temporary_ = name;
      Lock(descriptor_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  Fail("cannot record into " + shown_ + ": cannot create a temporary file: " +
       (errno == EEXIST ? "every name tried was taken" : std::strerror(errno)));
  return false;
}

bool RecordingFile::LinkTemporary() {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const std::string name = files::TemporaryNameBeside(directory_, name_);
    if (::linkat(AT_FDCWD, DescriptorPath(descriptor_).c_str(), directory_, name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool RecordingFile::TakeName() {
  const std::string refusal = "cannot record into " + shown_ + ": ";
  if (::fchmod(descriptor_, mode_) != 0) {
    Fail(refusal + std::strerror(errno));
    return false;
  }
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (earlier_ < 0) {
      // A free name is taken in one step, which fails should another file have taken it meanwhile.
      const bool linked = unnamed_
                              ? ::linkat(AT_FDCWD, DescriptorPath(descriptor_).c_str(), directory_,
                                         name_.c_str(), AT_SYMLINK_FOLLOW) == 0
                              : ::linkat(directory_, temporary_.c_str(), directory_, name_.c_str(), 0) == 0;
      if (linked) return Placed();
      if (errno != EEXIST) {
        Fail(refusal + std::strerror(errno));
        return false;
      }
      const support::RegularFile opened = support::OpenRegularFile(path_.c_str(), O_WRONLY | O_NOFOLLOW, 0);
      if (opened.notRegular) {
        Fail(refusal + "it has become " + support::FileKind(opened.type) + ", which is left as it is");
        return false;
      }
      if (opened.descriptor < 0 && opened.error == ENOENT) continue;
      if (opened.descriptor < 0) {
        Fail(refusal + std::strerror(opened.error));
        return false;
      }
      earlier_ = opened.descriptor;
      if (!Lock(earlier_)) {
        Fail(refusal + "another " QUORVANE_DEMO_NAME " is recording into it");
        return false;
      }
    }
    // The locked file is replaced only while it still holds the name: another run may have
    // replaced it between the open and the lock.
    struct stat locked {};
    struct stat named {};
    if (::fstat(earlier_, &locked) != 0 ||
        ::fstatat(directory_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
      CloseIfOpen(&earlier_);
      continue;
    }
    if (unnamed_ && !LinkTemporary()) {
      Fail(refusal + std::strerror(errno));
      return false;
    }
    if (::renameat(directory_, temporary_.c_str(), directory_, name_.c_str()) != 0) {
      Fail(refusal + std::strerror(errno));
      return false;
    }
    temporary_.clear();
    return Placed();
  }
  Fail(refusal + "other files kept taking its name");
  return false;
}

bool RecordingFile::Placed() {
  CloseIfOpen(&earlier_);
  // Linked under the name while it was free: the temporary name goes.
  if (!temporary_.empty()) ::unlinkat(directory_, temporary_.c_str(), 0);
  temporary_.clear();
  placed_ = true;
  return true;
}

void RecordingFile::Fail(const std::string& reason) {
  if (failure_.empty()) failure_ = reason;
}

void RecordingFile::Discard() {
  CloseIfOpen(&descriptor_);
  if (!temporary_.empty()) ::unlinkat(directory_, temporary_.c_str(), 0);
  temporary_.clear();
  CloseIfOpen(&earlier_);
}

bool RecordingFile::Close(std::string* error) {
  if (!placed_) {
    // Nothing of the run took the name: an earlier file is left as it was.
    Discard();
    return failure_.empty();
  }
  const bool synced = ::fsync(descriptor_) == 0 || errno == EINVAL;
  const int syncError = errno;
  const bool closed = ::close(descriptor_) == 0;
  const int closeError = errno;
  descriptor_ = -1;
  placed_ = false;
  if (!failure_.empty()) return false;
  if (synced && closed) return true;
  *error = "the recording " + shown_ + " is incomplete: " + std::strerror(!synced ? syncError : closeError);
  return false;
}

}  // namespace replay
