#include "programs/quorvane3/screenshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string_view>

#include "platform/pixels/display_palette.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/regular_file.h"
#include "files/png_writer.h"

namespace demo {
namespace {

// Names tried with a number before giving up, should every one be taken.
constexpr int kNumberedNames = 100;

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The user-dirs file's text: only a regular file is read (a FIFO or a device under its name is
// passed over without waiting on it), and only its first kLargestUserDirs bytes, which hold far more
// than the few lines that such a file has.
constexpr std::size_t kLargestUserDirs = 64 * 1024;

std::string ReadUserDirs(const std::string& file) {
  const support::RegularFile opened = support::OpenRegularFile(file.c_str(), O_RDONLY, 0);
  if (opened.descriptor < 0) return std::string();
  std::string text(kLargestUserDirs, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t got = support::ReadRetrying(opened.descriptor, text.data() + length, text.size() - length);
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  ::close(opened.descriptor);
  text.resize(length);
  return text;
}

// The pictures folder of a user-dirs file: the line XDG_PICTURES_DIR="$HOME/..." or
// XDG_PICTURES_DIR="/...", the forms that the file may hold; empty when there is none. A value of
// "$HOME/" alone names the home folder itself, which xdg-user-dirs uses for "not set".
std::string PicturesEntry(const std::string& file, const std::string& home) {
  std::istringstream in(ReadUserDirs(file));
  std::string folder;
  for (std::string line; std::getline(in, line);) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    if (!line.starts_with(kKey) || line.size() < kKey.size() + 1 || line.back() != '"') continue;
    const std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.starts_with("$HOME/") || value == "$HOME") {
      folder = home.empty() ? std::string() : home + value.substr(5);
    } else if (value.starts_with("/")) {
      folder = value;
    }
  }
  if (!folder.empty() && (folder == home || folder == home + "/")) return std::string();
  return folder;
}

}  // namespace

std::string ScreenshotFolder(const char* home, const char* configHome) {
  const std::string homeFolder = home != nullptr ? home : "";
  std::string config;
  if (configHome != nullptr && configHome[0] == '/') {
    config = configHome;
  } else if (!homeFolder.empty()) {
    config = homeFolder + "/.config";
  }
  if (!config.empty()) {
    const std::string pictures = PicturesEntry(config + "/user-dirs.dirs", homeFolder);
    if (IsDirectory(pictures)) return pictures;
  }
  if (!homeFolder.empty() && IsDirectory(homeFolder + "/Pictures")) return homeFolder + "/Pictures";
  return ".";
}

std::string ScreenshotName(const std::tm& local, int milliseconds) {
  char name[64];
  std::snprintf(name, sizeof name, "%s-%04d%02d%02d-%02d%02d%02d-%03d.png", QUORVANE_DEMO_NAME,
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, milliseconds);
  return name;
}

bool SaveScreenshot(const std::string& folder, const std::tm& local, int milliseconds, std::uint32_t width,
                    std::uint32_t height, std::uint32_t bitsPerPixel, const std::uint8_t* pixels,
                    std::uint32_t pitch, std::string* path, std::string* error) {
  const std::string name = ScreenshotName(local, milliseconds);
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  for (int number = 1; number <= kNumberedNames; ++number) {
    *path = number == 1 ? stem + ".png" : stem + "-" + std::to_string(number) + ".png";
    struct stat status {};
    if (::lstat(path->c_str(), &status) == 0) continue;
    if (files::WriteNewPng(path->c_str(), width, height, bitsPerPixel, pixels, pitch,
                    platform::DisplayPalette().data(), error))
      return true;
    // Taken between the look and the write: the next number.
    if (::lstat(path->c_str(), &status) != 0) return false;
  }
  *error =
      "cannot write a screenshot into " + support::Quoted(folder) + ": every name for this moment is taken";
  return false;
}

}  // namespace demo
