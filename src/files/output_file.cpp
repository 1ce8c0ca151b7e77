#include "files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "support/printable_text.h"
#include "support/regular_file.h"

namespace files {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

// A temporary name ends in a dot and this many random letters and digits.
constexpr std::size_t kSuffixLetters = 6;
// Temporary names tried before giving up, should every one be taken.
constexpr int kNameTries = 100;

bool g_useUnnamedFiles = true;

// Sets `error` to one line: what could not be done to the file, and why.
OutputProblem Refuse(OutputProblem problem, std::string* error, std::string_view what,
                     const std::string& shown, std::string_view reason) {
  error->assign(what).append(" ").append(shown).append(": ").append(reason);
  return problem;
}

// The path under which the process can reach its open file, and link it where it has no name.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

OutputProblem CheckOutputPath(const std::string& path, std::string* target, std::string* error) {
  const std::string shown = support::Quoted(path);
  std::string resolved = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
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
                    std::string("it is ") + support::FileKind(status.st_mode) + ", not a regular file");
    }
  } else if (errno != ENOENT) {
    return Refuse(OutputProblem::kDirectory, error, "cannot write", shown, std::strerror(errno));
  }

  const std::filesystem::path parent = std::filesystem::path(resolved).parent_path();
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
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    return Refuse(OutputProblem::kDirectory, error, "cannot write", shown,
                  "its directory " + shownDirectory + " is not writable (" + std::strerror(errno) + ")");
  }
  *target = resolved;
  return OutputProblem::kNone;
}

void UseUnnamedFiles(bool use) { g_useUnnamedFiles = use; }

bool UnnamedFilesInUse() { return g_useUnnamedFiles; }

std::string TemporaryNameBeside(int directory, const std::string& name) {
  const long most = ::fpathconf(directory, _PC_NAME_MAX);
  const std::size_t longest = most > 0 ? static_cast<std::size_t>(most) : NAME_MAX;
  const std::size_t room = longest > kSuffixLetters + 1 ? longest - 1 - kSuffixLetters : 0;
  const std::size_t kept = std::min(name.size(), room);
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kSuffixLetters] = {};
  // Without the system's randomness (a kernel too old to give it), names that differ at each try.
  static unsigned tries = 0;
  if (::getentropy(random, sizeof random) != 0) {
    const unsigned seed = static_cast<unsigned>(::getpid()) * 7919u + ++tries;
    for (std::size_t index = 0; index < kSuffixLetters; ++index)
      random[index] = static_cast<unsigned char>(seed >> (index * 5));
  }
  std::string temporary = name.substr(0, kept) + ".";
  for (unsigned char byte : random) temporary += kLetters[byte % (sizeof kLetters - 1)];
  return temporary;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const char* path, std::string* error, Existing existing) {
  Discard();
  shown_ = support::Quoted(path);
  existing_ = existing;
  struct stat status {};
  if (existing == Existing::kKeep && ::lstat(path, &status) == 0) {
    if (error != nullptr) *error = "refusing to replace " + shown_ + ": it already exists";
    return false;
  }
  std::string target;
  std::string refusal;
  if (CheckOutputPath(path, &target, &refusal) != OutputProblem::kNone) {
    if (error != nullptr) *error = refusal;
    return false;
  }
  // Everything from here on is done relative to the directory, which also keeps the names short.
  const std::filesystem::path resolved(target);
  name_ = resolved.filename().string();
  const std::string directory = resolved.has_parent_path() ? resolved.parent_path().string() : ".";
  directory_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) return Fail(error, std::string("cannot open its directory: ") + std::strerror(errno));

  // A replaced file keeps its permissions; a new one gets what the umask allows, as if created
  // directly. The new file starts private and gets them once it is complete.
  if (::fstatat(directory_, name_.c_str(), &status, 0) == 0) {
    mode_ = status.st_mode & 0777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
  }
  std::string reason;
  if (!OpenUnnamed() && !OpenNamed(&reason)) return Fail(error, reason);
  buffer_.resize(kBufferSize);
  buffered_ = 0;
  writeErrno_ = 0;
  return true;
}

bool OutputFile::OpenUnnamed() {
  if (!g_useUnnamedFiles) return false;
  fd_ = ::openat(directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  // The file can only be given a name through the process's view of its descriptors.
  struct stat status {};
  if (::stat(DescriptorPath(fd_).c_str(), &status) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  unnamed_ = true;
  return true;
}

bool OutputFile::OpenNamed(std::string* reason) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string name = TemporaryNameBeside(directory_, name_);
    // Registered first: a signal right after the file is made still removes it.
    removal_.emplace(directory_, name, false);
    fd_ = ::openat(directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int openError = errno;
    if (fd_ >= 0) {
      temporary_ = name;
      return true;
    }
    removal_.reset();
    if (openError != EEXIST) {
      *reason = std::string("cannot create a temporary file: ") + std::strerror(openError);
      return false;
    }
  }
  *reason = "cannot create a temporary file: every name tried was taken";
  return false;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || writeErrno_ != 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffered_ + size <= buffer_.size()) {
    std::memcpy(buffer_.data() + buffered_, bytes, size);
    buffered_ += size;
    return true;
  }
  if (!WriteOut(buffer_.data(), buffered_)) return false;
  buffered_ = 0;
  if (size >= buffer_.size()) return WriteOut(bytes, size);
  std::memcpy(buffer_.data(), bytes, size);
  buffered_ = size;
  return true;
}

bool OutputFile::WriteOut(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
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
  if (writeErrno_ != 0 || !WriteOut(buffer_.data(), buffered_))
    return Fail(error, std::strerror(writeErrno_));
  buffered_ = 0;
  if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0) return Fail(error, std::strerror(errno));
  if (!unnamed_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(error, std::strerror(errno));
  }
  // The target was checked when the file was opened; look again just before replacing it, in case
  // something else took its name in the meantime.
  struct stat status {};
  const bool taken = ::fstatat(directory_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  if (taken && !S_ISREG(status.st_mode)) {
    return Fail(error, std::string("it has become ") + support::FileKind(status.st_mode) +
                           ", which is left as it is");
  }
  if (existing_ == Existing::kKeep) return CommitBesideExisting(error);
  if (unnamed_) {
    bool placed = false;
    if (!LinkUnnamed(!taken, &placed)) return Fail(error, std::strerror(errno));
    // Complete and on the disk by now; closing can change nothing of that.
    ::close(fd_);
    fd_ = -1;
    if (placed) return true;
  }
  if (::renameat(directory_, temporary_.c_str(), directory_, name_.c_str()) != 0)
    return Fail(error, std::strerror(errno));
  temporary_.clear();
  removal_.reset();
  return true;
}

bool OutputFile::CommitBesideExisting(std::string* error) {
  // A link never replaces what holds its name, so a file that appeared since the look is kept.
  const bool linked = unnamed_ ? ::linkat(AT_FDCWD, DescriptorPath(fd_).c_str(), directory_, name_.c_str(),
                                          AT_SYMLINK_FOLLOW) == 0
                               : ::linkat(directory_, temporary_.c_str(), directory_, name_.c_str(), 0) == 0;
  if (!linked) {
    const int linkError = errno;
    return Fail(error, linkError == EEXIST ? std::string("it already exists, and is left as it is")
                                           : std::string(std::strerror(linkError)));
  }
  // The file has its name; the temporary one, if it had one, goes.
  if (unnamed_) {
    ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
  } else {
    ::unlinkat(directory_, temporary_.c_str(), 0);
    temporary_.clear();
    removal_.reset();
  }
  return true;
}

bool OutputFile::LinkUnnamed(bool nameFree, bool* placed) {
  const std::string self = DescriptorPath(fd_);
  // A name that is free is taken in one step, and no other name ever appears. Should another
  // file have taken it since the look, that one is replaced as an existing file is.
  if (nameFree) {
    if (::linkat(AT_FDCWD, self.c_str(), directory_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *placed = true;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string name = TemporaryNameBeside(directory_, name_);
    // Registered first: a signal between the link and the rename still removes the name.
    removal_.emplace(directory_, name, false);
    if (::linkat(AT_FDCWD, self.c_str(), directory_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      return true;
    }
    const int linkError = errno;
    removal_.reset();
    errno = linkError;
    if (linkError != EEXIST) return false;
  }
  return false;
}

bool OutputFile::Fail(std::string* error, const std::string& reason) {
  Discard();
  if (error != nullptr) *error = "cannot write " + shown_ + ": " + reason;
  return false;
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  unnamed_ = false;
  if (!temporary_.empty()) {
    ::unlinkat(directory_, temporary_.c_str(), 0);
    temporary_.clear();
  }
  removal_.reset();
  if (directory_ >= 0) {
    ::close(directory_);
    directory_ = -1;
  }
}

}  // namespace files
