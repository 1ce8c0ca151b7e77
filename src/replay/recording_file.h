#pragma once
// The file that a recording is written into as the run goes.
//
// The run writes into a file of its own in the name's directory (without a name where the file
// system allows it, else under a temporary name made for the moment it takes the name), which
// takes the name, replacing a regular file there, once it holds the first text handed over: until
// then an earlier file of that name is untouched, and a run that never hands over any text leaves
// it as it was. From then on each batch of lines is appended in place, so that a run that is
// killed leaves its recording up to the last batch.
//
// One run at a time records into a name: a run holds an advisory lock (flock) on its own file and,
// until its file takes the name, on the earlier file that it is to replace. A second run recording
// into the same name is refused with one line, at Open when the first holds the name, or at its
// first text when both started before either took it; a run never writes into another's file.
//
// A write that fails (a full disk, a limit on the size of files) is cut off again, so that the
// file ends with the last whole batch and stays a recording that replays; nothing is written after
// it.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace replay {

class RecordingFile {
 public:
  RecordingFile() = default;
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  ~RecordingFile();

  // Checks the name, locks a file that holds it and makes the run's own file, changing nothing
  // that the name holds. Only a regular file is replaced; a directory, a FIFO, a device or a
  // symbolic link under the name is refused without being opened, and so is a file that another
  // run is recording into. False with one line on failure.
  bool Open(const std::string& path, std::string* error);
  // A RecordingWriter's sink: appends the text whole; the first text puts the file in the name's
  // place. False from the first failure on, which Failure() then gives as one line.
  static bool Write(void* file, const char* text, std::size_t size);
  const std::string& Failure() const { return failure_; }
  // Makes what was written durable and closes the file; a file that never took the name goes. False
  // when any text handed over is not in the file: `error` is then one line, or empty when the
  // failure was Failure() already.
  bool Close(std::string* error);

 private:
  // Writes the text at the end of the run's own file. False, with errno, on failure.
  bool Append(const char* text, std::size_t size);
  // Gives the run's own file the name. False with the failure set.
  bool TakeName();
  // Makes the run's own file under a temporary name, where it cannot be made without one.
  bool MakeNamedFile();
  // Links the run's own file under a fresh temporary name. False, with errno, on failure.
  bool LinkTemporary();
  // The run's own file has the name: the earlier one's lock and any temporary name go.
  bool Placed();
  // Sets the failure's line, once.
  void Fail(const std::string& reason);
  // Closes the run's own file, removes its temporary name, if any, and lets go of the earlier file.
  void Discard();

  std::string path_;
  std::string shown_;   // the file's name as messages show it
  int directory_ = -1;  // the name's directory
  std::string name_;    // the name in it
  int earlier_ = -1;    // the file that holds the name, locked, until the run's own takes it
  bool hadEarlier_ = false;
  int descriptor_ = -1;       // the run's own file, locked
  bool unnamed_ = false;      // it has no name
  std::string temporary_;     // its temporary name while it has one
  mode_t mode_ = 0;           // the permissions it gets: the earlier file's, or those of a new file
  bool placed_ = false;       // it holds the name
  std::uint64_t length_ = 0;  // the bytes of whole batches written
  std::string failure_;
};

}  // namespace replay
