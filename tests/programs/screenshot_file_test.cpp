// Screenshots: the folder they go to as the desktop names it (xdg-user-dir's rules, then
// ~/Pictures, made when missing, then the working directory), their names, and that one never
// replaces a file.

#include "programs/quorvane3/screenshot_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/png_writer.h"
#include "platform/pixels/display_palette.h"
#include "png_pixels.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of its statement, so the text is in the file before
// the function returns and the code under test can read it at once. A file already there is
// truncated.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

struct FolderCase {
  const char* name;
  const char* userDirs;              // the user-dirs file's text; null for no file
  const char* environment;           // XDG_PICTURES_DIR; null when unset
  std::vector<const char*> folders;  // folders made under the home
  bool configHomeGiven;              // XDG_CONFIG_HOME set to HOME/elsewhere (the file then lives there)
  const char* expected;              // relative to the home
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name on a
// failure, instead of a dump of the struct's bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

// ROOT in the text replaced by the home's path.
std::string AtHome(std::string_view text, const fs::path& home) {
  std::string result;
  // Each turn copies what precedes the next ROOT, adds the home and drops both from the view. With
  // a home of /tmp/h, "ROOT/shots" gives "/tmp/h" and leaves "/shots". The inserted path is not
  // searched again, so a home that itself contains ROOT cannot make the loop endless.
  for (std::size_t at; (at = text.find("ROOT")) != std::string_view::npos; text.remove_prefix(at + 4))
    result.append(text.substr(0, at)).append(home.string());
  // What is left after the last ROOT, or the whole text when it holds none.
  return result.append(text);
}

std::string Quoted(const fs::path& path) {
  // Parentheses choose the constructor that takes a count and a character. Braces would make a
  // two-character string, the first of them the character with code 1.
  std::string quoted(1, '"');
  quoted.append(path.string()).push_back('"');
  return quoted;
}

class ScreenshotFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ScreenshotFolderTest, FollowsXdgUserDirThenPicturesThenTheWorkingDirectory) {
  const FolderCase& c = GetParam();
  test_common::ScratchDirectory home("screenshot_folder_test");
  // An empty path would turn the paths built below into relative ones, and the test would write
  // into the working directory.
  ASSERT_FALSE(home.Path().empty());
  // Only the folders that the case lists exist before the call, so a case makes a folder "missing"
  // by leaving it out of the list.
  for (const char* folder : c.folders) fs::create_directories(home.Path() / folder);
  // The user-dirs file goes where the lookup is to find it: under "elsewhere" when that path is
  // also passed as the configuration home, otherwise under .config with a null argument.
  const fs::path config = home.Path() / (c.configHomeGiven ? "elsewhere" : ".config");
  if (c.userDirs != nullptr) WriteText(config / "user-dirs.dirs", AtHome(c.userDirs, home.Path()));
  const std::string configHome = config.string();
  // The empty string only stands in for an unset variable here; the call below passes null in that
  // case. A null must not reach AtHome either, since a string_view cannot be made from one.
  const std::string environment = c.environment != nullptr ? AtHome(c.environment, home.Path()) : "";
  const demo::ScreenshotFolder folder =
      demo::FindScreenshotFolder(home.Path().c_str(), c.configHomeGiven ? configHome.c_str() : nullptr,
                                 c.environment != nullptr ? environment.c_str() : nullptr);
  EXPECT_EQ(folder.path, (home.Path() / c.expected).string());
  // An empty fallback means that a pictures folder was found or made; the reason for using the
  // working directory would stand here.
  EXPECT_EQ(folder.fallback, "");
  // This is what shows that the folder was really made in PicturesMadeWhenMissing, which starts
  // with no folders at all.
  EXPECT_TRUE(fs::is_directory(folder.path));
}

// Many cases also make a folder that a wrong choice would land in: Bilder exists in
// OtherFormsIgnored, so accepting its last line, with text after the closing quote, would give
// Bilder instead of Pictures. In ShellEscapesUndone the backslash goes before a quote, a dollar
// sign or another backslash, but stays before the letter a. The names end up in the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotFolderTest,
    ::testing::Values(
        FolderCase{"HomeRelative",
                   "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                   nullptr,
                   {"Bilder", "Pictures"},
                   false,
                   "Bilder"},
        FolderCase{
            "Absolute", "XDG_PICTURES_DIR=\"ROOT/shots\"\n", nullptr, {"shots", "Pictures"}, false, "shots"},
        FolderCase{
            "ConfigHomeOfItsOwn", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, {"Bilder"}, true, "Bilder"},
        FolderCase{"NamedFolderMissing",
                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                   nullptr,
                   {"Pictures"},
                   false,
                   "Pictures"},
        FolderCase{"HomeItselfMeansUnset",
                   "XDG_PICTURES_DIR=\"$HOME/\"\n",
                   nullptr,
                   {"Pictures"},
                   false,
                   "Pictures"},
        FolderCase{"NoFile", nullptr, nullptr, {"Pictures"}, false, "Pictures"},
        FolderCase{"PicturesMadeWhenMissing", nullptr, nullptr, {}, false, "Pictures"},
        FolderCase{
            "OtherFormsIgnored",
            "XDG_PICTURES_DIR=relative\nXDG_PICTURES_DIR=\"~/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/x$USER\"\n"
            "XDG_PICTURES_DIR=\"$HOME/`id`\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\" more\n",
            nullptr,
            {"Bilder"},
            false,
            "Pictures"},
        FolderCase{"ShellEscapesUndone",
                   "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" \\$1 \\\\ \\a\"\n",
                   nullptr,
                   {"My \"Shots\" $1 \\ \\a"},
                   false,
                   "My \"Shots\" $1 \\ \\a"},
        FolderCase{"LastLineCounts",
                   "  XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n",
                   nullptr,
                   {"Bilder", "Fotos"},
                   false,
                   "Fotos"},
        // The environment's value is what xdg-user-dir gives when the file sets none.
        FolderCase{"Environment", nullptr, "ROOT/shots", {"shots", "Pictures"}, false, "shots"},
        FolderCase{"EnvironmentWithAFileOfOtherFolders",
                   "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
                   "ROOT/shots",
                   {"shots"},
                   false,
                   "shots"},
        FolderCase{"TheFileOverTheEnvironment",
                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                   "ROOT/shots",
                   {"Bilder", "shots"},
                   false,
                   "Bilder"},
        FolderCase{"EnvironmentRelative", nullptr, "shots", {"shots"}, false, "Pictures"},
        FolderCase{"EnvironmentFolderMissing", nullptr, "ROOT/shots", {}, false, "Pictures"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A FIFO in the user-dirs file's place is passed over at once, never waited on.
TEST(ScreenshotFolder, AUserDirsFileThatIsNotRegularIsPassedOver) {
  test_common::ScratchDirectory home("screenshot_fifo_test");
  ASSERT_FALSE(home.Path().empty());
  fs::create_directories(home.Path() / ".config");
  fs::create_directories(home.Path() / "Pictures");
  // A plain open of a FIFO for reading blocks until a writer comes, and none does here, so a
  // lookup that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo((home.Path() / ".config" / "user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(demo::FindScreenshotFolder(home.Path().c_str(), nullptr, nullptr).path,
            (home.Path() / "Pictures").string());
}

// Where no pictures folder can be used, the working directory, by its absolute path, and why.
TEST(ScreenshotFolder, TheWorkingDirectorySaysWhy) {
  EXPECT_EQ(demo::FindScreenshotFolder(nullptr, nullptr, nullptr).fallback,
            "HOME is not set to an absolute folder");
  EXPECT_EQ(demo::FindScreenshotFolder("relative/home", "relative/config", nullptr).fallback,
            "HOME is not set to an absolute folder");
  test_common::ScratchDirectory home("screenshot_fallback_test");
  ASSERT_FALSE(home.Path().empty());
  // A regular file takes the name Pictures, so the folder can neither be used nor made.
  WriteText(home.Path() / "Pictures", "a file");
  const demo::ScreenshotFolder folder = demo::FindScreenshotFolder(home.Path().c_str(), nullptr, nullptr);
  EXPECT_EQ(folder.path, fs::current_path().string());
  EXPECT_EQ(folder.fallback, Quoted(home.Path() / "Pictures") + " is not a directory");
  // Here the home itself does not exist. The expected message shows that only Pictures would be
  // made, not the folders above it.
  const fs::path missing = home.Path() / "missing";
  EXPECT_EQ(demo::FindScreenshotFolder(missing.c_str(), nullptr, nullptr).fallback,
            "cannot make " + Quoted(missing / "Pictures") + ": No such file or directory");
}

// A tm counts years from 1900 and months from 0, so month 11 is December and the names below begin
// with 20261217.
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
  // The milliseconds are padded to three digits, 7 to "007"; 999 is the largest value they can
  // have.
  EXPECT_EQ(demo::ScreenshotName(Moment(), 7), "quorvane3-20261217-040506-007.png");
  EXPECT_EQ(demo::ScreenshotName(Moment(), 999), "quorvane3-20261217-040506-999.png");
}

TEST(SaveScreenshot, WritesThePictureAndNeverReplacesAFile) {
  test_common::ScratchDirectory folder("save_screenshot_test");
  ASSERT_FALSE(folder.Path().empty());
  constexpr std::uint32_t kWidth = 5;
  constexpr std::uint32_t kHeight = 3;
  // Rows are three bytes longer in memory than the picture is wide. A writer that took the width
  // for the pitch would start the second row at byte 5 instead of byte 8.
  constexpr std::uint32_t kPitch = 8;
  std::uint8_t pixels[kPitch * kHeight] = {};
  // The 24 bytes all differ, the padding among them, so a pixel read from the wrong place shows up
  // as another palette index. Byte 8, for example, is 296 - 256 = 40.
  for (std::uint32_t i = 0; i < sizeof pixels; ++i) pixels[i] = static_cast<std::uint8_t>(i * 37);
  const std::string first = folder.PathOf("quorvane3-20261217-040506-007.png");
  // Takes the name that the first save would use, which forces it to the numbered one.
  WriteText(first, "someone else's file");

  std::string path;
  std::string error;
  ASSERT_TRUE(demo::SaveScreenshot(folder.Path().string(), Moment(), 7, kWidth, kHeight, 8, pixels, kPitch,
                                   &path, &error))
      << error;
  EXPECT_EQ(path, folder.PathOf("quorvane3-20261217-040506-007-2.png"));
  std::ifstream kept(first);
  // The saved picture must leave the file that had the name with its own text.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's file");

  tools_testing::PngPixels picture;
  ASSERT_TRUE(tools_testing::ReadPngPixels(path, &picture, &error)) << error;
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);
  const auto& palette = platform::DisplayPalette();
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      // The source is stepped by the pitch and the decoded picture by the width: for x = 0, y = 1
      // that is byte 8 against pixel 5.
      const platform::PaletteEntry& colour = palette[pixels[y * kPitch + x]];
      // The mask leaves out the top byte, so only red, green and blue are compared, with red
      // highest.
      EXPECT_EQ(picture.pixels[y * kWidth + x] & 0xFFFFFFu,
                (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue);
    }
  }

  // A third one in the same millisecond takes the next number.
  ASSERT_TRUE(demo::SaveScreenshot(folder.Path().string(), Moment(), 7, kWidth, kHeight, 8, pixels, kPitch,
                                   &path, &error))
      << error;
  // Both the plain name and the one ending in -2 are taken by now.
  EXPECT_EQ(path, folder.PathOf("quorvane3-20261217-040506-007-3.png"));
}

// The same frame gives the same bytes as the capture tool's picture of it.
TEST(SaveScreenshot, WritesTheBytesOfTheCaptureToolsPng) {
  test_common::ScratchDirectory folder("screenshot_bytes_test");
  ASSERT_FALSE(folder.Path().empty());
  std::vector<std::uint8_t> pixels(std::size_t{64} * 48);
  // The remainder is at most 250, so the cast loses nothing; i = 16 gives 256 % 251 = 5.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * i % 251);
  std::string path;
  std::string error;
  ASSERT_TRUE(
      demo::SaveScreenshot(folder.Path().string(), Moment(), 7, 64, 48, 8, pixels.data(), 64, &path, &error))
      << error;
  const std::string captured = folder.PathOf("capture.png");
  // Same size, depth, pixels, pitch and palette as the screenshot, so any difference in the bytes
  // comes from how SaveScreenshot writes them.
  ASSERT_TRUE(files::WritePng(captured.c_str(), 64, 48, 8, pixels.data(), 64,
                              platform::DisplayPalette().data(), &error))
      << error;
  std::ifstream screenshot(path, std::ios::binary);
  std::ifstream capture(captured, std::ios::binary);
  const std::string screenshotBytes(std::istreambuf_iterator<char>(screenshot), {});
  const std::string captureBytes(std::istreambuf_iterator<char>(capture), {});
  // Two files that could not be read would give two empty strings, which compare equal.
  EXPECT_FALSE(screenshotBytes.empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files' binary contents.
  EXPECT_TRUE(screenshotBytes == captureBytes);
}

TEST(SaveScreenshot, AFolderThatCannotBeWrittenIsTheError) {
  const std::uint8_t pixel = 1;
  std::string path;
  std::string error;
  // The proc file system lets no user create files in it, root included, so the failure does not
  // depend on who runs the test.
  EXPECT_FALSE(demo::SaveScreenshot("/proc", Moment(), 7, 1, 1, 8, &pixel, 1, &path, &error));
  // The error names the full path of the first name tried, without a number.
  EXPECT_NE(error.find("/proc/quorvane3-20261217-040506-007.png"), std::string::npos) << error;
}

}  // namespace
