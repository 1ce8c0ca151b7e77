// The GIF video writer: giflib's own decoder, with the frames composed as a viewer composes them
// (frame rectangles, transparency, disposal), gives back every picture exactly, each for the time
// the clock gave it; the file replaces its target whole or not at all.

#include "files/gif_video.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "platform/pixels/display_palette.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// A picture of palette indices, `width` bytes a row.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// A screen as a viewer composes it: -1 where nothing was ever drawn.
using Screen = std::vector<int>;

struct ShownFrame {
  Screen screen;
  int delay = 0;  // centiseconds
};

struct DecodedVideo {
  int width = 0;
  int height = 0;
  bool loopsForever = false;
  std::vector<platform::PaletteEntry> colours;
  std::vector<ShownFrame> frames;
};

// Decodes the file with giflib and composes each image over what is shown, as a viewer does.
// Fails the test (and returns false) when the file is not one that a viewer shows so.
bool Decode(const std::string& path, DecodedVideo* video) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return false;
  const bool slurped = DGifSlurp(gif) == GIF_OK;
  EXPECT_TRUE(slurped) << GifErrorString(gif->Error);
  video->width = gif->SWidth;
  video->height = gif->SHeight;
  if (gif->SColorMap != nullptr) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      video->colours.push_back({c.Red, c.Green, c.Blue});
    }
  }
  Screen screen(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, -1);
  for (int i = 0; slurped && i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
      const ExtensionBlock& block = image.ExtensionBlocks[b];
      const ExtensionBlock& next = image.ExtensionBlocks[b + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.Function == CONTINUE_EXT_FUNC_CODE &&
          next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0) {
        video->loopsForever = true;
      }
    }
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& at = image.ImageDesc;
    EXPECT_FALSE(at.Interlace);
    EXPECT_EQ(at.ColorMap, nullptr) << "image " << i << " has colours of its own";
    const bool inside = at.Left >= 0 && at.Top >= 0 && at.Width > 0 && at.Height > 0 &&
                        at.Left + at.Width <= gif->SWidth && at.Top + at.Height <= gif->SHeight;
    EXPECT_TRUE(inside) << "image " << i << " lies outside the screen";
    if (!inside || at.Interlace) break;
    const Screen before = screen;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int index = image.RasterBits[y * at.Width + x];
        if (index != control.TransparentColor) screen[(at.Top + y) * gif->SWidth + at.Left + x] = index;
      }
    }
    video->frames.push_back({screen, control.DelayTime});
    if (control.DisposalMode == DISPOSE_BACKGROUND || control.DisposalMode == DISPOSE_PREVIOUS) {
      for (int y = 0; y < at.Height; ++y) {
        for (int x = 0; x < at.Width; ++x) {
          const std::size_t p = static_cast<std::size_t>(at.Top + y) * gif->SWidth + at.Left + x;
          screen[p] = control.DisposalMode == DISPOSE_PREVIOUS ? before[p] : -1;
        }
      }
    }
  }
  DGifCloseFile(gif, &error);
  return slurped && !::testing::Test::HasFailure();
}

// The screen that a picture gives: cut to the screen, black (0) where it does not reach.
Screen OnScreen(const Picture& picture, std::uint32_t width, std::uint32_t height) {
  Screen screen(std::size_t{width} * height, 0);
  for (std::uint32_t y = 0; y < std::min(height, picture.height); ++y) {
    for (std::uint32_t x = 0; x < std::min(width, picture.width); ++x)
      screen[std::size_t{y} * width + x] = picture.pixels[std::size_t{y} * picture.width + x];
  }
  return screen;
}

Picture Filled(std::uint32_t width, std::uint32_t height, std::uint8_t index) {
  return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height, index)};
}

// Noise over the indices from `lowest` up, `count` of them.
Picture Noise(std::uint32_t width, std::uint32_t height, std::uint32_t seed, int lowest, int count) {
  Picture picture = Filled(width, height, 0);
  for (std::uint8_t& pixel : picture.pixels) {
    seed = seed * 1664525u + 1013904223u;
    pixel = static_cast<std::uint8_t>(lowest + static_cast<int>((seed >> 16) % static_cast<unsigned>(count)));
  }
  return picture;
}

class GifVideoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()) << "no scratch directory"; }
  void TearDown() override { files::UseUnnamedFiles(true); }

  std::string PathOf(const std::string& name) const { return scratch_.PathOf(name); }

  // Writes the pictures as a video of the given screen, picture i shown at times[i], until `end`.
  static bool Write(files::GifVideo* video, const std::string& path, std::uint32_t width,
                    std::uint32_t height, const std::vector<Picture>& pictures,
                    const std::vector<std::uint64_t>& times, std::uint64_t end, std::string* error) {
    if (!video->Open(path, width, height, platform::DisplayPalette().data(), error)) return false;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const Picture& p = pictures[i];
      if (!video->AddFrame(p.pixels.data(), p.width, p.width, p.height, times[i], error)) return false;
    }
    return video->Finish(end, error);
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  test_common::ScratchDirectory scratch_{"gif_video_test"};
};

// Frames that change everywhere, in a corner, in one pixel, not at all, in all 256 indices (no
// transparent index left), and frames smaller and larger than the screen (from a window resized
// during the run), some with junk past each row: every one comes back exactly, after the palette
// and the endless loop.
TEST_F(GifVideoTest, GivesBackEveryPictureExactly) {
  constexpr std::uint32_t kWidth = 37;
  constexpr std::uint32_t kHeight = 23;
  std::vector<Picture> pictures;
  // Every index, then every pixel one higher: the changes use all 256 indices.
  Picture counting = Filled(kWidth, kHeight, 0);
  for (std::size_t i = 0; i < counting.pixels.size(); ++i) counting.pixels[i] = static_cast<std::uint8_t>(i);
  pictures.push_back(counting);
  for (std::uint8_t& index : counting.pixels) index = static_cast<std::uint8_t>(index + 1);
  pictures.push_back(counting);
  Picture corner = pictures.back();
  for (std::uint32_t y = 3; y < 7; ++y)
    for (std::uint32_t x = 30; x < 35; ++x) corner.pixels[y * kWidth + x] ^= 0x5A;
  pictures.push_back(corner);
  pictures.push_back(corner);  // unchanged
  Picture pixel = corner;
  pixel.pixels.back() = static_cast<std::uint8_t>(pixel.pixels.back() + 1);
  pictures.push_back(pixel);
  Picture first = pixel;
  first.pixels.front() = static_cast<std::uint8_t>(first.pixels.front() + 1);
  pictures.push_back(first);
  pictures.push_back(Filled(kWidth, kHeight, 0));
  // Changes in few indices among many that stay: the transparent index is one they do not use.
  Picture sparse = Noise(kWidth, kHeight, 3, 0, 4);
  pictures.push_back(sparse);
  for (std::size_t i = 0; i < sparse.pixels.size(); i += 3)
    sparse.pixels[i] = static_cast<std::uint8_t>(i % 5);
  pictures.push_back(sparse);
  pictures.push_back(Noise(20, 9, 4, 100, 50));                   // smaller: the rest black
  pictures.push_back(Noise(kWidth + 9, kHeight + 4, 5, 0, 256));  // larger: cut to the screen
  pictures.push_back(Noise(kWidth, 0, 6, 0, 1));                  // no rows
  pictures.push_back(Noise(kWidth - 1, kHeight + 1, 7, 1, 255));
  pictures.push_back(Filled(1, 1, 9));

  std::vector<std::uint64_t> times;
  for (std::size_t i = 0; i < pictures.size(); ++i) times.push_back(i * 50000);
  const std::string path = PathOf("video.gif");
  files::GifVideo video;
  std::string error;
  ASSERT_TRUE(Write(&video, path, kWidth, kHeight, pictures, times, pictures.size() * 50000, &error))
      << error;
  EXPECT_EQ(video.BytesWritten(), fs::file_size(path));

  DecodedVideo decoded;
  ASSERT_TRUE(Decode(path, &decoded));
  EXPECT_EQ(decoded.width, static_cast<int>(kWidth));
  EXPECT_EQ(decoded.height, static_cast<int>(kHeight));
  EXPECT_TRUE(decoded.loopsForever);
  const auto& palette = platform::DisplayPalette();
  ASSERT_EQ(decoded.colours.size(), palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    EXPECT_EQ(decoded.colours[i].red, palette[i].red) << i;
    EXPECT_EQ(decoded.colours[i].green, palette[i].green) << i;
    EXPECT_EQ(decoded.colours[i].blue, palette[i].blue) << i;
  }
  ASSERT_EQ(decoded.frames.size(), pictures.size());
  EXPECT_EQ(video.FramesWritten(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(decoded.frames[i].screen, OnScreen(pictures[i], kWidth, kHeight));
    EXPECT_EQ(decoded.frames[i].delay, 5);
  }
}

// The rows are taken `pitch` bytes apart; what lies past a row's width never reaches the file.
TEST_F(GifVideoTest, TakesRowsAPitchApart) {
  const Picture wide = Noise(13, 6, 8, 0, 256);  // rows of 13 bytes, of which the video takes 10
  files::GifVideo video;
  std::string error;
  const std::string path = PathOf("pitch.gif");
  ASSERT_TRUE(video.Open(path, 10, 6, platform::DisplayPalette().data(), &error)) << error;
  ASSERT_TRUE(video.AddFrame(wide.pixels.data(), 13, 10, 6, 0, &error)) << error;
  ASSERT_TRUE(video.Finish(20000, &error)) << error;
  DecodedVideo decoded;
  ASSERT_TRUE(Decode(path, &decoded));
  ASSERT_EQ(decoded.frames.size(), 1u);
  EXPECT_EQ(decoded.frames[0].screen, OnScreen(wide, 10, 6));
}

struct TimingCase {
  const char* what;
  std::vector<std::uint64_t> times;  // microseconds
  std::uint64_t end;
  std::vector<std::size_t> shown;  // the picture of each frame in the file
  std::vector<int> delays;         // centiseconds
};

// Frames closer than 2 centiseconds are merged, the later picture replacing the earlier one;
// delays come from the rounded times since the first frame; the last frame lasts at least 2
// centiseconds; a delay longer than a GIF holds goes on in images that change nothing.
TEST_F(GifVideoTest, ShowsEachPictureForTheTimeTheClockGave) {
  const TimingCase cases[] = {
      {"frames 40 ms apart", {0, 40000, 80000}, 120000, {0, 1, 2}, {4, 4, 4}},
      {"frames 10 ms apart go in pairs", {0, 10000, 20000, 30000}, 40000, {1, 3}, {2, 2}},
      {"a picture shown under 2 cs gives way to the next",
       {0, 30000, 40000, 70000},
       100000,
       {0, 2, 3},
       {3, 4, 3}},
      {"times rounded to the nearest centisecond", {0, 14999, 35000}, 55000, {1, 2}, {4, 2}},
      {"times count from the first frame", {5000000, 5040000}, 5080000, {0, 1}, {4, 4}},
      {"a time that goes back counts as the latest", {0, 50000, 30000, 90000}, 120000, {0, 2, 3}, {5, 4, 3}},
      {"the last frame lasts 2 cs at least", {0, 40000}, 45000, {0, 1}, {4, 2}},
      {"an end before the last frame", {0, 40000}, 0, {0, 1}, {4, 2}},
      {"a single frame", {7}, 7, {0}, {2}},
      {"a delay past 655.35 s", {0, 700000000}, 700020000, {0, 0, 1}, {65535, 4465, 2}},
      {"a remainder under 2 cs", {0, 655360000}, 655400000, {0, 0, 1}, {65534, 2, 4}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Picture> pictures;
    for (std::size_t i = 0; i < c.times.size(); ++i)
      pictures.push_back(Noise(6, 4, static_cast<std::uint32_t>(i) + 10, 0, 256));
    const std::string path = PathOf("timing.gif");
    files::GifVideo video;
    std::string error;
    ASSERT_TRUE(Write(&video, path, 6, 4, pictures, c.times, c.end, &error)) << error;
    DecodedVideo decoded;
    ASSERT_TRUE(Decode(path, &decoded));
    ASSERT_EQ(decoded.frames.size(), c.shown.size());
    EXPECT_EQ(video.FramesWritten(), c.shown.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      EXPECT_EQ(decoded.frames[i].screen, OnScreen(pictures[c.shown[i]], 6, 4));
      EXPECT_EQ(decoded.frames[i].delay, c.delays[i]);
    }
  }
}

// 10,000 frames 10.9 ms apart: each delay rounds differently, yet the video lasts exactly as long
// as the run, rounded once, and every picture shown starts within the rounding of its own time.
TEST_F(GifVideoTest, RoundingNeverDriftsOverALongVideo) {
  constexpr std::size_t kFrames = 10000;
  constexpr std::uint64_t kApart = 10900;
  const std::string path = PathOf("long.gif");
  files::GifVideo video;
  std::string error;
  ASSERT_TRUE(video.Open(path, 2, 2, platform::DisplayPalette().data(), &error)) << error;
  // Each picture tells its number: its four pixels are the number's bytes.
  for (std::uint32_t i = 0; i < kFrames; ++i) {
    const std::uint8_t pixels[4] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                    static_cast<std::uint8_t>(i >> 16), 0};
    ASSERT_TRUE(video.AddFrame(pixels, 2, 2, 2, i * kApart, &error)) << error;
  }
  // The last picture is shown for 3 cs, longer than the shortest delay.
  constexpr std::uint64_t kEnd = (kFrames - 1) * kApart + 30000;
  ASSERT_TRUE(video.Finish(kEnd, &error)) << error;
  DecodedVideo decoded;
  ASSERT_TRUE(Decode(path, &decoded));
  ASSERT_GT(decoded.frames.size(), kFrames / 3);
  std::int64_t start = 0;  // centiseconds
  int previous = -1;
  for (const ShownFrame& frame : decoded.frames) {
    const int number = frame.screen[0] + (frame.screen[1] << 8) + (frame.screen[2] << 16);
    ASSERT_GT(number, previous);
    previous = number;
    ASSERT_GE(frame.delay, 2);
    // Shown from its own time, or from the rounded time of the one it replaced.
    const std::int64_t own = static_cast<std::int64_t>(number * kApart);
    ASSERT_LE(std::llabs(start * 10000 - own), 25000) << "picture " << number;
    start += frame.delay;
  }
  EXPECT_EQ(previous, static_cast<int>(kFrames - 1));
  EXPECT_EQ(start, static_cast<std::int64_t>((kEnd + 5000) / 10000));
}

// What stands where the video should go and is not a regular file is refused when opening, with
// one line naming it, and left as it was; a link to a regular file is kept, and the file it leads
// to replaced.
TEST_F(GifVideoTest, ReplacesOnlyARegularFile) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case refused[] = {
      {"a directory", "folder.gif", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", "fifo.gif", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to a directory", "to-folder.gif",
       [](const fs::path& p) { fs::create_symlink("folder.gif", p); }},
      {"a link that leads nowhere", "dangling.gif",
       [](const fs::path& p) { fs::create_symlink("nothing", p); }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf(c.name);
    c.make(path);
    const fs::file_status before = fs::symlink_status(path);
    files::GifVideo video;
    std::string error;
    EXPECT_FALSE(video.Open(path, 4, 4, platform::DisplayPalette().data(), &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(fs::symlink_status(path).type(), before.type());
  }
  EXPECT_TRUE(fs::is_empty(PathOf("folder.gif")));
  EXPECT_TRUE(fs::is_fifo(PathOf("fifo.gif")));

  std::ofstream(PathOf("real.gif")) << "old";
  fs::create_symlink("real.gif", PathOf("link.gif"));
  files::GifVideo video;
  std::string error;
  ASSERT_TRUE(Write(&video, PathOf("link.gif"), 4, 4, {Filled(4, 4, 7)}, {0}, 0, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(PathOf("link.gif")));
  DecodedVideo decoded;
  ASSERT_TRUE(Decode(PathOf("real.gif"), &decoded));
  EXPECT_EQ(decoded.frames.size(), 1u);
}

// A video that is not finished leaves no file, whether it is written without a name or under a
// temporary one, and an older file of the name as it was; so does one finished without a frame.
TEST_F(GifVideoTest, LeavesNoFileUnlessFinished) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "written without a name" : "written under a temporary name");
    files::UseUnnamedFiles(unnamed);
    for (bool exists : {false, true}) {
      const std::string path = PathOf("video.gif");
      fs::remove(path);
      if (exists) std::ofstream(path) << "old";
      const Picture picture = Noise(64, 64, 3, 0, 256);
      {
        files::GifVideo abandoned;
        std::string error;
        ASSERT_TRUE(abandoned.Open(path, 64, 64, platform::DisplayPalette().data(), &error)) << error;
        for (std::uint64_t i = 0; i < 40; ++i)
          ASSERT_TRUE(abandoned.AddFrame(picture.pixels.data(), 64, 64, 64 - i, i * 30000, &error)) << error;
      }
      files::GifVideo empty;
      std::string error;
      ASSERT_TRUE(empty.Open(path, 64, 64, platform::DisplayPalette().data(), &error)) << error;
      EXPECT_FALSE(empty.Finish(0, &error));
      EXPECT_NE(error.find(path), std::string::npos) << error;
      EXPECT_EQ(scratch_.Entries().size(), exists ? 1u : 0u);
      if (exists) {
        EXPECT_EQ(Read(path), "old");
      }
    }
  }
}

// A write that fails part way (here at a file size limit, in a child process that has it) is
// reported with the system's reason in one line naming the file, ends the video and leaves the
// older file as it was.
TEST_F(GifVideoTest, AFailedWriteEndsTheVideoAndKeepsTheOldFile) {
  const std::string path = PathOf("video.gif");
  std::ofstream(path) << "old";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    files::GifVideo video;
    std::string error;
    bool written = video.Open(path, 200, 200, platform::DisplayPalette().data(), &error);
    for (std::uint32_t i = 0; written && i < 100; ++i) {
      const Picture picture = Noise(200, 200, i, 0, 256);
      written = video.AddFrame(picture.pixels.data(), 200, 200, 200, i * 40000, &error);
    }
    if (written) written = video.Finish(4000000, &error);
    const bool reported = error.find(path) != std::string::npos &&
                          error.find(std::strerror(EFBIG)) != std::string::npos &&
                          error.find('\n') == std::string::npos;
    // The video is over: nothing more is taken.
    const bool over = !video.AddFrame(nullptr, 0, 0, 0, 0, &error);
    ::_exit(written ? 0 : reported && over ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(scratch_.Entries().size(), 1u);
}

// What cannot make a video is refused before any file is made, with one line.
TEST_F(GifVideoTest, RefusesWhatCannotMakeAVideo) {
  const std::string path = PathOf("video.gif");
  const auto* palette = platform::DisplayPalette().data();
  struct Case {
    const char* what;
    std::string path;
    std::uint32_t width;
    std::uint32_t height;
    const platform::PaletteEntry* palette;
  };
  const Case cases[] = {
      {"no name", "", 4, 4, palette},
      {"no width", path, 0, 4, palette},
      {"a height past 65535", path, 4, 65536, palette},
      {"no palette", path, 4, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files::GifVideo video;
    std::string error;
    EXPECT_FALSE(video.Open(c.path, c.width, c.height, c.palette, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(video.AddFrame(nullptr, 0, 0, 0, 0, &error));
  }
  // A frame whose rows do not fit its pitch is refused, and the video goes on.
  files::GifVideo video;
  std::string error;
  ASSERT_TRUE(video.Open(path, 4, 4, palette, &error)) << error;
  const std::uint8_t pixels[16] = {};
  EXPECT_FALSE(video.AddFrame(pixels, 3, 4, 4, 0, &error));
  EXPECT_NE(error.find("pitch"), std::string::npos) << error;
  EXPECT_FALSE(video.AddFrame(nullptr, 4, 4, 4, 0, &error));
  EXPECT_TRUE(video.AddFrame(pixels, 4, 4, 4, 0, &error)) << error;
  EXPECT_TRUE(video.Finish(0, &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(path));
}

}  // namespace
