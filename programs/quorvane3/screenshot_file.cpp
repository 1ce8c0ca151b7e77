#include "programs/quorvane3/screenshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>

#include "files/png_writer.h"
#include "platform/pixels/display_palette.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/regular_file.h"

namespace demo {
namespace {

// Names tried with a number before giving up, should every one be taken.
constexpr int kNumberedNames = 100;

// The user-dirs file's text: only a regular file is read (a FIFO or a device under its name is
// passed over without waiting on it), and only its first kLargestUserDirs bytes, which hold far more
// than the few lines that such a file has.
constexpr std::size_t kLargestUserDirs = 64 * 1024;

std::string ReadUserDirs(const std::string& file) {
  const support::RegularFile opened = support::OpenRegularFile(file.c_str(), O_RDONLY, 0);
  if (opened.descriptor < 0) return std::string();
  std::string text(kLargestUserDirs, '\0');
  const ssize_t length = support::ReadUpTo(opened.descriptor, text.data(), text.size());
  ::close(opened.descriptor);
  text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
  return text;
}

// What a line XDG_PICTURES_DIR="$HOME/..." or XDG_PICTURES_DIR="/..." of a user-dirs file sets the
// variable to, as the shell that reads the file sets it: $HOME at the start replaced by the home
// folder, backslash escapes undone. Nothing for any other line (a comment, another variable) or a
// form that the file may not hold, such as one that the shell would expand further.
std::optional<std::string> PicturesEntry(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (!line.starts_with(kKey)) return std::nullopt;
  line.remove_prefix(kKey.size());
  std::string value;
  if (line.starts_with("$HOME") && (line.size() == 5 || line[5] == '/' || line[5] == '"')) {
    if (home.empty()) return std::nullopt;
    value = home;
    line.remove_prefix(5);
  } else if (!line.starts_with("/")) {
    return std::nullopt;
  }
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      // The closing quote: only blanks may follow.
      return line.find_first_not_of(" \t", at + 1) == std::string_view::npos ? std::optional(value)
                                                                             : std::nullopt;
    }
    if (c == '$' || c == '`') return std::nullopt;
    if (c == '\\' && at + 1 < line.size() &&
        std::string_view("$`\"\\").find(line[at + 1]) != std::string_view::npos) {
      value += line[++at];
      continue;
    }
    value += c;
  }
  return std::nullopt;
}

// The folder without trailing slashes, as a comparison with the home folder needs it.
std::string_view WithoutTrailingSlashes(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

// Empty when the folder can take screenshots: an absolute directory that this process may write
// into; else why not.
std::string Unusable(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return support::Quoted(folder) + ": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return support::Quoted(folder) + " is not a directory";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return support::Quoted(folder) + " is not writable: " + std::strerror(errno);
  return std::string();
}

std::string WorkingDirectory() {
  std::string path(4096, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  return path;
}

}  // namespace

ScreenshotFolder FindScreenshotFolder(const char* home, const char* configHome, const char* picturesDir) {
  const std::string homeFolder = home != nullptr && home[0] == '/' ? home : "";
  std::string config;
  if (configHome != nullptr && configHome[0] == '/') {
    config = configHome;
  } else if (!homeFolder.empty()) {
    config = homeFolder + "/.config";
  }
  // The user-dirs file sets the variable over what the environment has, as when xdg-user-dir reads
  // it; its last line for the variable counts.
  std::optional<std::string> named;
  if (picturesDir != nullptr && picturesDir[0] != '\0') named = picturesDir;
  if (!config.empty()) {
    std::istringstream in(ReadUserDirs(config + "/user-dirs.dirs"));
    for (std::string line; std::getline(in, line);) {
      if (std::optional<std::string> entry = PicturesEntry(line, homeFolder)) named = std::move(entry);
    }
  }
  if (named && named->starts_with("/") &&
      (homeFolder.empty() || WithoutTrailingSlashes(*named) != WithoutTrailingSlashes(homeFolder)) &&
      Unusable(*named).empty())
    return ScreenshotFolder{*named, std::string()};

  std::string reason = "HOME is not set to an absolute folder";
  if (!homeFolder.empty()) {
    const std::string pictures = homeFolder + "/Pictures";
    if (::mkdir(pictures.c_str(), 0777) != 0 && errno != EEXIST) {
      reason = "cannot make " + support::Quoted(pictures) + ": " + std::strerror(errno);
    } else {
      reason = Unusable(pictures);
      if (reason.empty()) return ScreenshotFolder{pictures, std::string()};
    }
  }
  return ScreenshotFolder{WorkingDirectory(), reason};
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
