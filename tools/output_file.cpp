/*
 * Checks an output path, then collects the bytes in a buffer and a temporary file until they can
 * take the target's place. The calls run Open, Write as often as needed, then Commit. A failed
 * write is remembered in the object and blocks later ones, and every way out but a successful
 * Commit ends in Discard.
 */
#include "tools/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "support/printable_text.h"

namespace tools {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

// Sets `error` to one line: what could not be done to the file, and why.
OutputProblem Refuse(OutputProblem problem, std::string* error, std::string_view what,
                     const std::string& shown, std::string_view reason) {
  error->assign(what).append(" ").append(shown).append(": ").append(reason);
  return problem;
}

}  // namespace

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

OutputProblem CheckOutputPath(const std::string& path, std::string* target, std::string* error) {
  const std::string shown = support::Quoted(path);
  std::string resolved = path;
  struct stat status {};
  // lstat describes a link itself, so a link that leads nowhere is told apart from a free name.
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
      // realpath allocates its result with malloc, hence the free as deleter.
      const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
      if (real == nullptr) {
        return Refuse(
            OutputProblem::kTarget, error, "refusing to replace", shown,
            std::string("it is a symbolic link that leads to no file (") + std::strerror(errno) + ")");
      }
      resolved = real.get();
      if (::stat(resolved.c_str(), &status) != 0) {
        return Refuse(OutputProblem::kTarget, error, "cannot write", shown, std::strerror(errno));
      }
    }
    if (!S_ISREG(status.st_mode)) {
      return Refuse(OutputProblem::kTarget, error, "refusing to replace", shown,
                    std::string("it is ") + FileKind(status.st_mode) + ", not a regular file");
    }
  } else if (errno != ENOENT) {
    // ENOENT just means that the name is free; other errors mean the path to it could not be
    // searched.
    return Refuse(OutputProblem::kDirectory, error, "cannot write", shown, std::strerror(errno));
  }

  const std::filesystem::path parent = std::filesystem::path(resolved).parent_path();
  // A bare name such as "out.bmp" has an empty parent and lies in the current directory.
  const std::string directory = parent.empty() ? std::string(".") : parent.string();
  const std::string shownDirectory = support::Quoted(directory);
  if (::stat(directory.c_str(), &status) != 0) {
    return Refuse(OutputProblem::kDirectory, error, "cannot write", shown,
                  "its directory " + shownDirectory + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(status.st_mode)) {
    return Refuse(OutputProblem::kDirectory, error, "cannot write", shown,
                  shownDirectory + " is not a directory");
  }
  // Creating the temporary file and renaming it both need write and search permission on the
  // directory, not on the old file.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    return Refuse(OutputProblem::kDirectory, error, "cannot write", shown,
                  "its directory " + shownDirectory + " is not writable (" + std::strerror(errno) + ")");
  }
  *target = resolved;
  return OutputProblem::kNone;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const char* path, std::string* error) {
  // Drops an unfinished earlier output, so one object can be opened again.
  Discard();
  shown_ = support::Quoted(path);
  std::string refusal;
  if (CheckOutputPath(path, &target_, &refusal) != OutputProblem::kNone) {
    if (error != nullptr) *error = refusal;
    return false;
  }

  // A replaced file keeps its permissions; a new one gets what the umask allows, as if created
  // directly. The temporary file starts private and gets them once it is complete.
  struct stat status {};
  if (::stat(target_.c_str(), &status) == 0) {
    // Keeps the read, write and execute bits only, without set-user-ID, set-group-ID or sticky.
    mode_ = status.st_mode & 0777;
  } else {
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
  }
  // Beside the target, the file is on the same file system, as rename requires. mkostemp fills in
  // the X's in place.
  std::string temporary = target_ + ".XXXXXX";
  fd_ = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail(error, std::string("cannot create a temporary file: ") + std::strerror(errno));
  // Set only once the file exists, so a failed creation leaves Discard nothing to unlink.
  temporary_ = temporary;
  buffer_.resize(kBufferSize);
  buffered_ = 0;
  writeErrno_ = 0;
  return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || writeErrno_ != 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // With 60000 bytes held, 5536 more fill the 65536 exactly and still wait; one more would send
  // the held bytes out first.
  if (buffered_ + size <= buffer_.size()) {
    std::memcpy(buffer_.data() + buffered_, bytes, size);
    buffered_ += size;
    return true;
  }
  if (!WriteOut(buffer_.data(), buffered_)) return false;
  buffered_ = 0;
  // Large blocks skip the buffer. It has just been emptied, so the bytes keep their order.
  if (size >= buffer_.size()) return WriteOut(bytes, size);
  std::memcpy(buffer_.data(), bytes, size);
  buffered_ = size;
  return true;
}

bool OutputFile::WriteOut(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      // A signal came before anything was written, so the same bytes are tried again. A partial
      // write instead moves on below.
      if (errno == EINTR) continue;
      writeErrno_ = errno;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (fd_ < 0) return Fail(error, "the file is not open");
  // Either way writeErrno_ holds the reason, since WriteOut sets it when it fails.
  if (writeErrno_ != 0 || !WriteOut(buffer_.data(), buffered_))
    return Fail(error, std::strerror(writeErrno_));
  buffered_ = 0;
  // The mode is set through the descriptor, so this must come before the close.
  if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0) return Fail(error, std::strerror(errno));
  const int fd = fd_;
  // Cleared before closing, so that Discard cannot close the same number twice if close reports an
  // error.
  fd_ = -1;
  if (::close(fd) != 0) return Fail(error, std::strerror(errno));
  // The target was checked when the file was opened; look again just before replacing it, in case
  // something else took its name in the meantime.
  struct stat status {};
  // A failing lstat is let through, as the target normally does not exist yet for a new file.
  if (::lstat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    return Fail(error, std::string("it has become ") +
                           (S_ISLNK(status.st_mode) ? "a symbolic link" : FileKind(status.st_mode)) +
                           ", which is left as it is");
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(error, std::strerror(errno));
  // The name is gone after the rename; clearing it keeps the destructor from unlinking it.
  temporary_.clear();
  return true;
}

bool OutputFile::Fail(std::string* error, const std::string& reason) {
  // The callers have already turned errno into text, so the close and unlink here cannot change
  // the reason.
  Discard();
  if (error != nullptr) *error = "cannot write " + shown_ + ": " + reason;
  return false;
}

// Resets what it releases, so calling it again, as the destructor does after a failure, has no
// effect.
void OutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace tools
