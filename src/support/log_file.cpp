#include "support/log_file.h"

#include <fcntl.h>

LogFile::LogFile(const char* fileName, bool append) {
  // Never O_TRUNC: whatever the file held before stays as it was. The mode asks for a file that
  // everyone may read and write; the process's umask takes away what it forbids.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  if (append) flags |= O_APPEND;
  descriptor = ::open(fileName, flags, 0666);
}
