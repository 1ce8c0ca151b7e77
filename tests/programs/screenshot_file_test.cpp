// Screenshots: the folder they go to as the desktop names it, their names, and that one never
// replaces a file.

#include "programs/quorvane3/screenshot_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pixels/display_palette.h"
#include "png_pixels.h"
#include "scratch_directory.h"
#include "files/png_writer.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

struct FolderCase {
  const char* name;
  const char* userDirs;  // the user-dirs file's text; null for no file
  const char* folders;   // folders made under the home, separated by spaces
  bool configHomeGiven;  // XDG_CONFIG_HOME set to HOME/elsewhere (the file then lives there)
  const char* expected;  // relative to the home, or "." for the working directory
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class ScreenshotFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ScreenshotFolderTest, FollowsTheUserDirsFileThenPicturesThenTheWorkingDirectory) {
  const FolderCase& c = GetParam();
  test_common::ScratchDirectory home("screenshot_folder_test");
  ASSERT_FALSE(home.Path().empty());
  std::string folders = c.folders;
  for (std::size_t start = 0; start < folders.size();) {
    const std::size_t end = std::min(folders.find(' ', start), folders.size());
    fs::create_directories(home.Path() / folders.substr(start, end - start));
    start = end + 1;
  }
  const fs::path config = home.Path() / (c.configHomeGiven ? "elsewhere" : ".config");
  if (c.userDirs != nullptr) {
    std::string text = c.userDirs;
    for (std::size_t at; (at = text.find("ROOT")) != std::string::npos;)
      text.replace(at, 4, home.Path().string());
    WriteText(config / "user-dirs.dirs", text);
  }
  const std::string configHome = config.string();
  const std::string folder =
      demo::ScreenshotFolder(home.Path().c_str(), c.configHomeGiven ? configHome.c_str() : nullptr);
  const std::string expected =
      std::string(c.expected) == "." ? std::string(".") : (home.Path() / c.expected).string();
  EXPECT_EQ(folder, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotFolderTest,
    ::testing::Values(
        FolderCase{"HomeRelative", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                   "Bilder Pictures", false, "Bilder"},
        FolderCase{"Absolute", "XDG_PICTURES_DIR=\"ROOT/shots\"\n", "shots Pictures", false, "shots"},
        FolderCase{"ConfigHomeOfItsOwn", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder", true, "Bilder"},
        FolderCase{"NamedFolderMissing", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Pictures", false,
                   "Pictures"},
        FolderCase{"HomeItselfMeansUnset", "XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures", false, "Pictures"},
        FolderCase{"NoFile", nullptr, "Pictures", false, "Pictures"},
        FolderCase{"NothingAtAll", nullptr, "", false, "."},
        FolderCase{"OtherFormsIgnored", "XDG_PICTURES_DIR=relative\nXDG_PICTURES_DIR=\"~/Bilder\"\n",
                   "Bilder", false, "."}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A FIFO in the user-dirs file's place is passed over at once, never waited on.
TEST(ScreenshotFolder, AUserDirsFileThatIsNotRegularIsPassedOver) {
  test_common::ScratchDirectory home("screenshot_fifo_test");
  ASSERT_FALSE(home.Path().empty());
  fs::create_directories(home.Path() / ".config");
  fs::create_directories(home.Path() / "Pictures");
  ASSERT_EQ(::mkfifo((home.Path() / ".config" / "user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(demo::ScreenshotFolder(home.Path().c_str(), nullptr), (home.Path() / "Pictures").string());
}

TEST(ScreenshotFolder, WithoutAHomeTheWorkingDirectory) {
  EXPECT_EQ(demo::ScreenshotFolder(nullptr, nullptr), ".");
  EXPECT_EQ(demo::ScreenshotFolder(nullptr, "relative/config"), ".");
}

std::tm Moment() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 17;
  local.tm_hour = 4;
  local.tm_min = 5;
  local.tm_sec = 6;
  return local;
}

TEST(ScreenshotName, IsTheLocalTimeToTheMillisecond) {
  EXPECT_EQ(demo::ScreenshotName(Moment(), 7), "quorvane3-20261217-040506-007.png");
  EXPECT_EQ(demo::ScreenshotName(Moment(), 999), "quorvane3-20261217-040506-999.png");
}

TEST(SaveScreenshot, WritesThePictureAndNeverReplacesAFile) {
  test_common::ScratchDirectory folder("save_screenshot_test");
  ASSERT_FALSE(folder.Path().empty());
  constexpr std::uint32_t kWidth = 5;
  constexpr std::uint32_t kHeight = 3;
  constexpr std::uint32_t kPitch = 8;
  std::uint8_t pixels[kPitch * kHeight] = {};
  for (std::uint32_t i = 0; i < sizeof pixels; ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
  const std::string first = folder.PathOf("quorvane3-20261217-040506-007.png");
  WriteText(first, "someone else's file");

  std::string path;
  std::string error;
  ASSERT_TRUE(demo::SaveScreenshot(folder.Path().string(), Moment(), 7, kWidth, kHeight, 8, pixels, kPitch,
                                    &path, &error))
      << error;
  EXPECT_EQ(path, folder.PathOf("quorvane3-20261217-040506-007-2.png"));
  std::ifstream kept(first);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's file");

  tools_testing::PngPixels picture;
  ASSERT_TRUE(tools_testing::ReadPngPixels(path, &picture, &error)) << error;
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);
  const auto& palette = platform::DisplayPalette();
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const platform::PaletteEntry& colour = palette[pixels[y * kPitch + x]];
      EXPECT_EQ(picture.pixels[y * kWidth + x] & 0xFFFFFFu,
                (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue);
    }
  }

  // A third one in the same millisecond takes the next number.
  ASSERT_TRUE(demo::SaveScreenshot(folder.Path().string(), Moment(), 7, kWidth, kHeight, 8, pixels, kPitch,
                                    &path, &error))
      << error;
  EXPECT_EQ(path, folder.PathOf("quorvane3-20261217-040506-007-3.png"));
}

// The same frame gives the same bytes as the capture tool's picture of it.
TEST(SaveScreenshot, WritesTheBytesOfTheCaptureToolsPng) {
  test_common::ScratchDirectory folder("screenshot_bytes_test");
  ASSERT_FALSE(folder.Path().empty());
  std::vector<std::uint8_t> pixels(std::size_t{64} * 48);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * i % 251);
  std::string path;
  std::string error;
  ASSERT_TRUE(
      demo::SaveScreenshot(folder.Path().string(), Moment(), 7, 64, 48, 8, pixels.data(), 64, &path, &error))
      << error;
  const std::string captured = folder.PathOf("capture.png");
  ASSERT_TRUE(files::WritePng(captured.c_str(), 64, 48, 8, pixels.data(), 64,
                              platform::DisplayPalette().data(), &error))
      << error;
  std::ifstream screenshot(path, std::ios::binary);
  std::ifstream capture(captured, std::ios::binary);
  const std::string screenshotBytes(std::istreambuf_iterator<char>(screenshot), {});
  const std::string captureBytes(std::istreambuf_iterator<char>(capture), {});
  EXPECT_FALSE(screenshotBytes.empty());
  EXPECT_TRUE(screenshotBytes == captureBytes);
}

TEST(SaveScreenshot, AFolderThatCannotBeWrittenIsTheError) {
  const std::uint8_t pixel = 1;
  std::string path;
  std::string error;
  EXPECT_FALSE(demo::SaveScreenshot("/proc", Moment(), 7, 1, 1, 8, &pixel, 1, &path, &error));
  EXPECT_NE(error.find("/proc/quorvane3-20261217-040506-007.png"), std::string::npos) << error;
}

}  // namespace
