#pragma once
// A file that replaces its target whole or not at all.
//
// The bytes go to a temporary file beside the final name, which is renamed over it only once
// every write, the flush to disk and the close have succeeded; any failure removes the temporary
// file and leaves an older file of the same name as it was. Only a regular file is ever
// replaced: a directory, a FIFO, a device or a socket in its place (also behind a symbolic link)
// is refused and left untouched. A symbolic link to a regular file is kept, and the file it
// leads to is replaced.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tools {

enum class OutputProblem {
  kNone,
  kDirectory,  // the directory that would hold the file is missing, not a directory or not writable
  kTarget,     // the name is taken by something that is not a regular file
};

// What a file of the given mode is, for messages: "a directory", "a FIFO", "a character device" ...
const char* FileKind(mode_t mode);

// Checks, changing nothing, that `path` can be written: the name is free or holds a regular file,
// and its directory exists and can be written. On success sets `target` to the file that will be
// replaced (symbolic links followed); otherwise sets `error` to one line naming the file.
OutputProblem CheckOutputPath(const std::string& path, std::string* target, std::string* error);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless the output was committed.
  ~OutputFile();

  // Checks the path and creates the temporary file. False, with one line in `error`, when the
  // path is refused or the temporary file cannot be made.
  bool Open(const char* path, std::string* error);

  // Buffers the bytes, writing them out as the buffer fills. False from the first failure on;
  // Commit then reports it.
  bool Write(const void* data, std::size_t size);

  // Writes out the rest, flushes the file to disk, closes it and renames it over the target.
  // False, with one line in `error`, when any of these failed (now or in an earlier Write); the
  // temporary file is then gone.
  bool Commit(std::string* error);

 private:
  bool WriteOut(const unsigned char* data, std::size_t size);
  bool Fail(std::string* error, const std::string& reason);
  void Discard();

  std::string shown_;      // the name as given, quoted for messages
  std::string target_;     // the file to replace, symbolic links followed
  std::string temporary_;  // empty once renamed or removed
  int fd_ = -1;
  mode_t mode_ = 0;
  std::vector<unsigned char> buffer_;
  std::size_t buffered_ = 0;
  int writeErrno_ = 0;  // the first failed write's error
};

}  // namespace tools
