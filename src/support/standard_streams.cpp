#include "support/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace support {

void ReserveStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // An O_PATH descriptor of the root directory: it always opens, reads and writes through it
    // fail with EBADF, and it closes again for any program started from here. Open returns the
    // lowest free descriptor, which is this one, as the lower ones are open by now.
    const int filler = open("/", O_PATH | O_CLOEXEC);
    if (filler >= 0 && filler != descriptor) {
      dup3(filler, descriptor, O_CLOEXEC);
      close(filler);
    }
  }
}

bool FlushStandardOutput(const char* program) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int reason = errno;
  std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program, reason != 0 ? ": " : "",
               reason != 0 ? std::strerror(reason) : "");
  return false;
}

}  // namespace support
