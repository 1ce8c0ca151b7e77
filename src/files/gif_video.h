#pragma once
// An animated GIF written frame by frame as a run goes on, for the capture tool's videos.
//
// Lossless at 8 bits: the global colour table is the palette given when opening (the display's
// 256 colours), and every frame holds the palette indices of its picture exactly. The video's
// screen has the size given when opening; a smaller frame leaves the rest black (index 0), a
// larger one is cut to it. The file loops forever.
//
// Frames are written as they come, so memory stays at two screens' worth whatever the length: the
// picture that waits for its delay, and the last one written. Each written frame holds only the
// bounding rectangle of what changed since the one before; pixels in it that did not change take a
// transparent index, chosen for each frame among the indices that the changed pixels do not use
// (when there is one), and frames are never disposed, so each one is drawn over what is shown.
//
// Timing: a frame is shown from its own time until the next frame's; the video starts with its
// first frame. Times are rounded to the GIF's centiseconds as cumulative times from that start, so
// that rounding never builds up over a long video. Browsers play a delay below 2 centiseconds as 10, so a
// frame that would be shown for less than that is replaced by the next one; the last frame is shown for at
// least that.
//
// The file replaces its target whole or not at all, as the picture writers' do (output_file.h):
// it gets its name only when Finish succeeds, and a video that is abandoned or fails leaves no
// file and an older file of the name as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "platform/pixels/display_palette.h"

struct GifFileType;

namespace files {

class GifVideo {
 public:
  GifVideo() = default;
  GifVideo(const GifVideo&) = delete;
  GifVideo& operator=(const GifVideo&) = delete;
  // Abandons a video that was not finished: its file is removed.
  ~GifVideo();

  // Starts the video at `path` with a screen of the given size (1 to 65535 pixels a side) and the
  // 256 colours of `palette`. False, with one line in `error`, when the size or the palette is
  // missing or out of range, the path is refused (see OutputFile::Open) or memory runs short.
  bool Open(const std::string& path, std::uint32_t screenWidth, std::uint32_t screenHeight,
            const platform::PaletteEntry* palette, std::string* error);

  // The picture shown from `shownAtMicroseconds` on (any clock's time; only the differences from
  // the first frame's count): `height` rows of `width`
  // palette indices, `pitch` bytes apart. Either side may be 0 (nothing but black). Times that go
  // back are taken as the latest time given so far. False, with one line in `error`, when the
  // frame is malformed or no video is open; when the file cannot be written, the video is
  // abandoned and its file removed.
  bool AddFrame(const std::uint8_t* pixels, std::uint32_t pitch, std::uint32_t width, std::uint32_t height,
                std::uint64_t shownAtMicroseconds, std::string* error);

  // Ends the last frame at `endMicroseconds`, completes the file and puts it in its target's
  // place. False, with one line in `error`, when there is no frame, no video is open, or it cannot
  // be written; the file is then gone.
  bool Finish(std::uint64_t endMicroseconds, std::string* error);

  // The images in the file so far (a frame shown longer than 655.35 s, the longest delay that a
  // GIF holds, takes more than one) and the bytes of the file so far.
  std::uint64_t FramesWritten() const { return framesWritten_; }
  std::uint64_t BytesWritten() const { return bytesWritten_; }

 private:
  struct Rectangle {
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };

  // giflib's output: the bytes go to the file, counted.
  static int WriteBytes(GifFileType* gif, const unsigned char* bytes, int size);
  // Writes the waiting picture, shown for `delay` centiseconds, and keeps it as the shown one.
  bool WritePending(std::uint64_t delay, std::string* error);
  // The smallest rectangle that holds every pixel where the waiting picture differs from the shown
  // one; empty when none does.
  Rectangle ChangedArea() const;
  // The lowest index that no changed pixel of `area` uses, or -1 when they use all 256.
  int UnusedIndex(const Rectangle& area) const;
  // One image of the waiting picture: the pixels of `area`, unchanged ones as `transparent` when
  // that is not -1.
  bool WriteImage(const Rectangle& area, int transparent, std::uint64_t delay);
  // A graphic control block: drawn over what is shown, shown for `delay` centiseconds.
  bool WriteControl(int transparent, std::uint64_t delay);
  // Abandons the video and reports why, one line: the file's error when a write failed, else
  // giflib's.
  bool Fail(std::string* error, int gifError);
  // Ends giflib's part (its memory) and the file, which is removed unless it was committed.
  void Close();

  std::optional<OutputFile> file_;
  std::string path_;
  GifFileType* gif_ = nullptr;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::vector<std::uint8_t> pending_;  // the picture that waits for its delay, screen-sized
  std::vector<std::uint8_t> shown_;    // the last picture written, screen-sized
  std::vector<std::uint8_t> row_;      // one row as it goes into the file
  bool hasPending_ = false;
  bool hasShown_ = false;
  std::uint64_t origin_ = 0;        // the first frame's time, in microseconds
  std::uint64_t latest_ = 0;        // the latest time given, in microseconds
  std::uint64_t pendingStart_ = 0;  // when the waiting picture is first shown, in centiseconds
  bool writeFailed_ = false;
  std::uint64_t framesWritten_ = 0;
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace files
