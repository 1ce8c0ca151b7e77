/*
 * Opens a file by name only if it is regular, and moves bytes through descriptors despite signals
 * and partial transfers. An open passes through a look at the name, the open itself, a check of
 * the descriptor and a return to blocking mode; a failure at any step ends it with descriptor -1.
 * The read and write loops share no state with the open and work on the descriptor they are given.
 */
#include "support/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace support {

namespace {

RegularFile Refused(mode_t type) {
  RegularFile file;
  file.notRegular = true;
  // Keeps the type bits alone, so a FIFO's 010644 becomes 010000; 0 stays 0, which FileKind words
  // generally.
  file.type = type & S_IFMT;
  return file;
}

RegularFile Failed(int error) {
  RegularFile file;
  file.error = error;
  return file;
}

}  // namespace

RegularFile OpenRegularFile(const char* name, int flags, mode_t mode) {
  const bool follow = (flags & O_NOFOLLOW) == 0;
  struct stat status {};
  if ((follow ? stat(name, &status) : lstat(name, &status)) == 0) {
    // A missing name gets past this look only with O_CREAT, since the open can then make the file.
    if (!S_ISREG(status.st_mode)) return Refused(status.st_mode);
  } else if (errno != ENOENT || (flags & O_CREAT) == 0) {
    return Failed(errno);
  }

  const int descriptor = ::open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (descriptor < 0) {
    // Something else took the name after the look. A directory opened for writing, a FIFO
    // without a reader or a device without its device, and with O_NOFOLLOW a symbolic link, fail
    // here; a regular file never fails for these reasons.
    const int error = errno;
    if (error == EISDIR) return Refused(S_IFDIR);
    // ENXIO does not tell a FIFO from a device, so the type stays 0.
    if (error == ENXIO) return Refused(0);
    // When links are followed, ELOOP means too many of them in the path, which is an ordinary
    // failure.
    if (error == ELOOP && !follow) return Refused(S_IFLNK);
    return Failed(error);
  }
  // The descriptor stays with the opened file even if the name changes hands, so this type and
  // size are the ones that count.
  if (fstat(descriptor, &status) != 0) {
    // Saved first, as close may overwrite errno.
    const int error = errno;
    close(descriptor);
    return Failed(error);
  }
  if (!S_ISREG(status.st_mode)) {
    close(descriptor);
    return Refused(status.st_mode);
  }
  // The rest of the file's life is ordinary blocking input and output.
  const int statusFlags = fcntl(descriptor, F_GETFL);
  // F_SETFL replaces the status flags together, so clearing one bit of those just read keeps
  // O_APPEND.
  if (statusFlags == -1 || fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) == -1) {
    const int error = errno;
    close(descriptor);
    return Failed(error);
  }
  RegularFile file;
  file.descriptor = descriptor;
  file.size = status.st_size;
  return file;
}

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

ssize_t ReadRetrying(int descriptor, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(descriptor, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

ssize_t ReadUpTo(int descriptor, void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ReadRetrying(descriptor, bytes + done, size - done);
    // Bytes already read are in the buffer, but their count is lost.
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAll(int descriptor, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, so the caller would see a stale one.
      if (written == 0) errno = EIO;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace support
