#include "support/log_file.h"

#include <fcntl.h>

#include <cstdio>

#include "support/printable_text.h"
#include "support/regular_file.h"

LogFile::LogFile(const char* fileName, bool append) {
  // Never O_TRUNC: whatever the file held before stays as it was. Never through a symbolic link:
  // a link under the log's name could lead anywhere, and one that leads nowhere would have its
  // target created in another directory. The mode asks for a file that everyone may read and
  // write; the process's umask takes away what it forbids.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW;
  if (append) flags |= O_APPEND;
  const support::RegularFile file = support::OpenRegularFile(fileName, flags, 0666);
  descriptor = file.descriptor;
  // A log that cannot be opened is simply not kept. One that is a FIFO, a device, a directory or a
  // symbolic link is refused the same way, and said in one line, as the name then points at
  // something unexpected.
  if (file.notRegular)
    std::fprintf(stderr, "%s: not a regular file; no log is kept\n",
                 support::PrintableFullPath(fileName).c_str());
}
