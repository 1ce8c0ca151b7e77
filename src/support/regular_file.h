#pragma once
// Opening the files that the demo reads and creates (its bitmaps and its log) so that no file
// can stop it: a FIFO, a device or a directory under one of those names is refused at once
// instead of being waited on or read from.

#include <sys/types.h>

#include <cstdint>

namespace support {

struct RegularFile {
  int descriptor = -1;      // open and in blocking mode, or -1 when refused
  int error = 0;            // the errno of a failed open; 0 when the file was refused as not regular
  std::int64_t size = 0;    // the file's size in bytes when it was opened
  bool notRegular = false;  // the name exists and is something other than a regular file
};

// Opens the file with the flags (O_RDONLY, or O_WRONLY with O_CREAT and O_APPEND as wanted) and
// the mode for a file that it creates. The open itself never waits: it is made with O_NONBLOCK,
// so a FIFO without a partner or a slow device answers at once, and O_NOCTTY, so a terminal
// never becomes the process's own. Whatever opened is then checked with fstat, and anything but a
// regular file is closed again. The descriptor is close-on-exec.
RegularFile OpenRegularFile(const char* name, int flags, mode_t mode);

}  // namespace support
