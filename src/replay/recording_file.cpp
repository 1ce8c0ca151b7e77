#include "replay/recording_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/printable_text.h"
#include "support/regular_file.h"

namespace replay {

RecordingFile::~RecordingFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool RecordingFile::Open(const std::string& path, std::string* error) {
  shown_ = support::Quoted(path);
  const support::RegularFile opened =
      support::OpenRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  if (opened.notRegular) {
    *error = "cannot record into " + shown_ + ": it is " + support::FileKind(opened.type) +
             (opened.type != 0 ? ", not a regular file" : "");
    return false;
  }
  if (opened.descriptor < 0) {
    *error = "cannot record into " + shown_ + ": " + std::strerror(opened.error);
    return false;
  }
  descriptor_ = opened.descriptor;
  return true;
}

bool RecordingFile::Write(void* file, const char* text, std::size_t size) {
  RecordingFile& self = *static_cast<RecordingFile*>(file);
  if (self.descriptor_ < 0 || self.writeError_ != 0) return false;
  while (size > 0) {
    const ssize_t written = ::write(self.descriptor_, text, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      self.writeError_ = errno;
      return false;
    }
    text += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool RecordingFile::Close(std::string* error) {
  if (descriptor_ < 0) return true;
  const bool synced = ::fsync(descriptor_) == 0 || errno == EINVAL;
  const int syncError = errno;
  const bool closed = ::close(descriptor_) == 0;
  const int closeError = errno;
  descriptor_ = -1;
  const int failure = writeError_ != 0 ? writeError_ : !synced ? syncError : !closed ? closeError : 0;
  if (failure == 0) return true;
  *error = "the recording " + shown_ + " is incomplete: " + std::strerror(failure);
  return false;
}

}  // namespace replay
