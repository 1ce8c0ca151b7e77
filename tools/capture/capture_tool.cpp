// quorvane3-capture: the demo's own WinMain, set-up, scene, loop and window procedure over the
// headless backend, driven by a script of input, for reproducible pictures, bug reports and tests.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/printable_text.h"
#include "tools/bmp_writer.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_replay.h"
#include "tools/capture/script.h"
#include "tools/output_file.h"
#include "tools/png_writer.h"

namespace {

namespace fs = std::filesystem;

// A complaint about the command line: one line naming what is wrong, then the usage.
int Misuse(const std::string& error) {
  std::fprintf(stderr, "quorvane3-capture: %s\n%s\n", error.c_str(), capture::kUsage);
  return 2;
}

// Prints the text, and fails if the standard output does not take it.
int Print(const char* text) {
  std::fputs(text, stdout);
  return capture::FlushStandardOutput() ? 0 : 1;
}

// The demo's bitmaps that come with the program: installed, in the data directory found at the
// same place relative to the program as at build time; in the build tree, beside the program,
// where the build copies them.
std::string DefaultAssets() {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return ".";
  const fs::path installed = program.parent_path() / QUORVANE_RELATIVE_DATADIR;
  if (fs::is_directory(installed, failed)) return installed.lexically_normal().string();
  return program.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  capture::Options options;
  capture::Request request = capture::Request::kRun;
  std::string error;
  if (!capture::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &request, &error)) {
    return Misuse(error);
  }
  if (request == capture::Request::kHelp) return Print(capture::kHelp);
  if (request == capture::Request::kVersion) return Print(capture::kVersion);

  // Everything that can be known before the run is checked before it. The picture's path is the
  // caller's, not the demo's working directory.
  if (!options.out.empty()) {
    std::error_code failed;
    const fs::path out = fs::absolute(options.out, failed);
    if (failed) return Misuse("cannot write " + support::Quoted(options.out) + ": " + failed.message());
    options.out = out.string();
    std::string target;
    switch (tools::CheckOutputPath(options.out, &target, &error)) {
      case tools::OutputProblem::kNone:
        break;
      case tools::OutputProblem::kDirectory:
        return Misuse(error);
      case tools::OutputProblem::kTarget:
        std::fprintf(stderr, "quorvane3-capture: %s\n", error.c_str());
        return 1;
    }
  }
  capture::Script script;
  if (!capture::ReadScripts(&options, &script, &error)) return Misuse(error);
  if (options.assets.empty()) options.assets = DefaultAssets();
  if (chdir(options.assets.c_str()) != 0) {
    return Misuse("cannot run in " + support::Quoted(options.assets) + ": " + std::strerror(errno));
  }

  // The replay may end the process from inside the demo's loop; main's options and script live
  // until then.
  return capture::Replay(options, script,
                         capture::WantsPng(options.out) ? &tools::WritePng : &tools::WriteBmp);
}
