#include "captured_frame.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "replay/run.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "captured_frame: %s\n", what.c_str());
  std::abort();
}

// The memory that the child writes the picture into: its size, then its rows.
struct Shared {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t pixels[1];
};

Shared* g_shared = nullptr;
std::size_t g_capacity = 0;

// The replay's picture writer in the child: the picture goes into the shared memory, and the
// child ends there, its work done.
bool KeepPicture(const char*, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                 const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry*,
                 std::string*) {
  if (bitsPerPixel != 8 || std::size_t{width} * height > g_capacity) _exit(3);
  g_shared->width = width;
  g_shared->height = height;
  for (std::uint32_t row = 0; row < height; ++row)
    std::memcpy(g_shared->pixels + std::size_t{row} * width, pixels + std::size_t{row} * pitch, width);
  _exit(0);
}

}  // namespace

CapturedFrame CaptureFrame(std::uint32_t width, std::uint32_t height, double frameMs,
                           const std::string& scriptPath, std::uint64_t frame) {
  g_capacity = std::size_t{width} * height;
  const std::size_t bytes = sizeof(Shared) + g_capacity;
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) Fail("no shared memory");
  g_shared = static_cast<Shared*>(memory);
  g_shared->width = 0;
  g_shared->height = 0;
  // The replay runs in a directory of its own holding the bitmaps, where the demo makes its log.
  namespace fs = std::filesystem;
  const test_common::ScratchDirectory directory("captured_frame");
  std::error_code error;
  for (const char* name : {"tiles.bmp", "font.bmp"})
    fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, directory.PathOf(name), error);
  if (directory.Path().empty() || error) Fail("no working directory for the replay");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) Fail("cannot start the replay");
  if (child == 0) {
    if (chdir(directory.Path().c_str()) != 0) _exit(4);
    replay::RunSettings settings;
    replay::Script script;
    settings.width = width;
    settings.height = height;
    settings.frameCostMicroseconds = static_cast<std::uint64_t>(std::llround(frameMs * 1000.0));
    settings.frames = frame;
    settings.out = "frame.bmp";  // never written: the writer keeps the picture
    std::string reason;
    if (!scriptPath.empty() && !replay::ScriptReader(&script).Read(scriptPath, &reason)) _exit(5);
    replay::Run run(settings, script, &KeepPicture);
    while (run.Step()) {
    }
    _exit(6);  // the demo quit before the frame
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail("the replay of frame " + std::to_string(frame) + " failed");
  CapturedFrame captured;
  captured.width = g_shared->width;
  captured.height = g_shared->height;
  captured.pixels.assign(g_shared->pixels, g_shared->pixels + std::size_t{captured.width} * captured.height);
  munmap(memory, bytes);
  return captured;
}
