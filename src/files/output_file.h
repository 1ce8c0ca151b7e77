#pragma once
// A file that replaces its target whole or not at all.
//
// The bytes go to a file without a name in the target's directory (Linux's O_TMPFILE), which gets
// the final name only once every write and the flush to disk have succeeded: linked under it when
// the name is free, otherwise linked under a temporary name beside it and renamed over the
// target in one step. Where the file system takes no such file, the bytes go to a temporary file
// beside the final name instead. Any failure removes what was written and leaves an older file of
// the same name as it was; so does a SIGHUP, SIGINT, SIGPIPE, SIGTERM or SIGXFSZ that ends the
// process meanwhile (RemovalOnSignal), and, where the file has no name, even SIGKILL. Only a
// regular file is ever replaced: a directory, a FIFO, a device or a socket in its place (also
// behind a symbolic link) is refused and left untouched. A symbolic link to a regular file is
// kept, and the file it leads to is replaced. A temporary name is the final one cut short where
// needed, so that every name that the directory can hold can be written.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/removal_on_signal.h"

namespace files {

// What becomes of a file that already holds the name: replaced (the rule of the capture tool's
// pictures), or kept, in which case the new file is refused (screenshots never replace a file).
enum class Existing : std::uint8_t { kReplace, kKeep };

enum class OutputProblem {
  kNone,
  kDirectory,  // the directory that would hold the file is missing, not a directory or not writable
  kTarget,     // the name is taken by something that is not a regular file
};

// Checks, changing nothing, that `path` can be written: the name is free or holds a regular file,
// and its directory exists and can be written. On success sets `target` to the file that will be
// replaced (symbolic links followed); otherwise sets `error` to one line naming the file.
OutputProblem CheckOutputPath(const std::string& path, std::string* target, std::string* error);

// Whether files are written without a name where the file system allows it: the default. The
// tests turn it off to take the way of the file systems that do not.
void UseUnnamedFiles(bool use);
bool UnnamedFilesInUse();

// A fresh name for a temporary file beside `name` in the directory open as `directory`: the name,
// cut short where the directory's names would not hold more, a dot and random letters and digits.
std::string TemporaryNameBeside(int directory, const std::string& name);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes what was written unless the output was committed.
  ~OutputFile();

  // Checks the path and creates the file that takes the bytes. False, with one line in `error`,
  // when the path is refused or the file cannot be made, or, when an existing file is to be kept,
  // when the name is taken.
  bool Open(const char* path, std::string* error, Existing existing = Existing::kReplace);

  // Buffers the bytes, writing them out as the buffer fills. False from the first failure on;
  // Commit then reports it.
  bool Write(const void* data, std::size_t size);

  // Writes out the rest, flushes the file to disk and puts it in the target's place. False, with
  // one line in `error`, when any of these failed (now or in an earlier Write); what was written
  // is then gone.
  bool Commit(std::string* error);

 private:
  bool OpenUnnamed();
  bool OpenNamed(std::string* reason);
  // Links the unnamed file under the target's name when that is free (`placed` then set), else
  // under a temporary name. False, with errno, when it cannot be linked.
  bool LinkUnnamed(bool nameFree, bool* placed);
  // Gives the complete file its name only if the name is still free.
  bool CommitBesideExisting(std::string* error);
  bool WriteOut(const unsigned char* data, std::size_t size);
  bool Fail(std::string* error, const std::string& reason);
  void Discard();

  std::string shown_;                       // the name as given, quoted for messages
  int directory_ = -1;                      // the directory of the file to replace, symbolic links followed
  std::string name_;                        // the name of the file to replace in it
  std::string temporary_;                   // the temporary name in it; empty while there is none
  std::optional<RemovalOnSignal> removal_;  // of the temporary name
  int fd_ = -1;
  bool unnamed_ = false;  // fd_ has no name
  mode_t mode_ = 0;
  std::vector<unsigned char> buffer_;
  std::size_t buffered_ = 0;
  int writeErrno_ = 0;  // the first failed write's error
  Existing existing_ = Existing::kReplace;
};

}  // namespace files
