// quorvane3-capture: the demo's own WinMain, set-up, scene, loop and window procedure over the
// headless backend, driven by a script of input, for reproducible pictures, bug reports and tests.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_replay.h"

int main(int argc, char** argv) {
  capture::Options options;
  std::string error;
  if (!capture::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "quorvane3-capture: %s\n%s\n", error.c_str(), capture::kUsage);
    return 2;
  }
  // The picture's path is the caller's, not the demo's working directory.
  if (!options.out.empty()) options.out = std::filesystem::absolute(options.out).string();
  if (chdir(options.assets.c_str()) != 0) {
    std::fprintf(stderr, "quorvane3-capture: cannot run in %s: %s\n%s\n", options.assets.c_str(),
                 std::strerror(errno), capture::kUsage);
    return 2;
  }
  return capture::Replay(options);
}
