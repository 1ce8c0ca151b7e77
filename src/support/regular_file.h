#pragma once
// Opening the files that the programs read and create (the demo's bitmaps and log, the capture
// tool's scripts) so that no file can stop them: a FIFO, a device or a directory under one of
// those names is refused at once instead of being waited on or read from.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace support {

struct RegularFile {
  int descriptor = -1;      // open and in blocking mode, or -1 when refused
  int error = 0;            // the errno of a failed open; 0 when the file was refused as not regular
  std::int64_t size = 0;    // the file's size in bytes when it was opened
  bool notRegular = false;  // the name exists and is something other than a regular file
  mode_t type = 0;          // for a name refused as not regular: its file type (S_IFIFO ...), or 0
};

// Opens the file with the flags (O_RDONLY, or O_WRONLY with O_CREAT and O_APPEND as wanted, and
// O_NOFOLLOW where a symbolic link must not be followed) and the mode for a file that it creates.
// What the name holds is looked at first, and anything but a regular file (with O_NOFOLLOW, a
// symbolic link too) is refused without being opened, as opening alone can act on it: it lets a
// FIFO's waiting writer go on, or a device start. The open itself never waits: it is made with
// O_NONBLOCK, so a FIFO that took the name in the meantime answers at once, and O_NOCTTY, so a
// terminal never becomes the process's own. Whatever opened is checked again with fstat, and
// anything but a regular file is closed again. The descriptor is close-on-exec.
RegularFile OpenRegularFile(const char* name, int flags, mode_t mode);

// What a file of the given mode is, for messages: "a directory", "a FIFO", "a symbolic link" ...,
// and "not a regular file" for a type it does not name (or 0).
const char* FileKind(mode_t mode);

// read(2), started again when a signal interrupts it before anything was read.
ssize_t ReadRetrying(int descriptor, void* buffer, std::size_t size);

// Reads until the end of the file or until `size` bytes are in the buffer, going on after a part
// read and after a signal. The bytes read, or -1 with errno at the first failure.
ssize_t ReadUpTo(int descriptor, void* buffer, std::size_t size);

// Writes all `size` bytes with write(2), going on after a part written and after a signal that
// interrupts it. False, with errno, at the first failure (EIO should a write take nothing); the
// bytes before it may have been written.
bool WriteAll(int descriptor, const void* data, std::size_t size);

}  // namespace support
