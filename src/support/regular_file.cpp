#include "support/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace support {

RegularFile OpenRegularFile(const char* name, int flags, mode_t mode) {
  RegularFile file;
  const int descriptor = ::open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (descriptor < 0) {
    file.error = errno;
    // A directory opened for writing, and a FIFO without a reader or a device without its device
    // opened without waiting, fail here; a regular file never fails for these reasons.
    file.notRegular = file.error == EISDIR || file.error == ENXIO;
    if (file.notRegular) file.error = 0;
    return file;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    file.error = errno;
    close(descriptor);
    return file;
  }
  if (!S_ISREG(status.st_mode)) {
    close(descriptor);
    file.notRegular = true;
    return file;
  }
  // The rest of the file's life is ordinary blocking input and output.
  const int statusFlags = fcntl(descriptor, F_GETFL);
  if (statusFlags == -1 || fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) == -1) {
    file.error = errno;
    close(descriptor);
    return file;
  }
  file.descriptor = descriptor;
  file.size = status.st_size;
  return file;
}

}  // namespace support
