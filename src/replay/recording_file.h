#pragma once
// The file that a recording is written into as the run goes: created, or an earlier regular file
// of that name replaced, and written a whole batch of lines at a time.

#include <cstddef>
#include <string>

namespace replay {

class RecordingFile {
 public:
  RecordingFile() = default;
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  ~RecordingFile();

  // Opens the file for writing. Only a regular file is replaced; a directory, a FIFO, a device or a
  // symbolic link under the name is refused without being opened. False with one line on failure.
  bool Open(const std::string& path, std::string* error);
  // A RecordingWriter's sink: writes the text whole. False once a write has failed.
  static bool Write(void* file, const char* text, std::size_t size);
  // Makes what was written durable and closes the file. False with one line when anything written
  // was lost.
  bool Close(std::string* error);

 private:
  int descriptor_ = -1;
  std::string shown_;      // the file's name as messages show it
  int writeError_ = 0;     // the errno of the first failed write
};

}  // namespace replay
