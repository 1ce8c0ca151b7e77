// quorvane3-capture: the demo's own WinMain, set-up, scene, loop and window procedure over the
// headless backend, driven by a script of input, for reproducible pictures, bug reports and tests.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "files/bmp_writer.h"
#include "files/output_file.h"
#include "files/png_writer.h"
#include "programs/quorvane3-capture/capture_input.h"
#include "programs/quorvane3-capture/capture_options.h"
#include "programs/quorvane3-capture/capture_video.h"
#include "programs/quorvane3-capture/capture_watch.h"
#include "programs/quorvane3-capture/run_directory.h"
#include "replay/run.h"
#include "replay/run_clip.h"
#include "replay/run_link.h"
#include "replay/script.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/standard_streams.h"

namespace {

namespace fs = std::filesystem;

// A complaint about the command line: one line naming what is wrong, then the usage.
int Misuse(const std::string& error) {
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n%s\n", error.c_str(), capture::kUsage);
  return 2;
}

// A failure that is not the caller's: one line.
int Failure(const std::string& error) {
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
  return 1;
}

// Prints the text, and fails if the standard output does not take it.
int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return support::FlushStandardOutput(QUORVANE_CAPTURE_NAME) ? 0 : 1;
}

// Whether the two paths name one file, on one device with one inode, whatever the names.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Checks before the run that a file named for the tool to write can be written, and makes its path
// absolute: the caller's, not the demo's working directory. One rule for every output: a directory
// that cannot take it, or a name that leads to one of the inputs, is a misuse (status 2), a name
// held by a directory, FIFO or device a failure (status 1). 0 when it can be written.
int CheckOutput(std::string* path, const std::vector<std::string>& inputs) {
  std::error_code failed;
  const fs::path absolute = fs::absolute(*path, failed);
  if (failed) return Misuse("cannot write " + support::Quoted(*path) + ": " + failed.message());
  *path = absolute.string();
  std::string target;
  std::string error;
  switch (files::CheckOutputPath(*path, &target, &error)) {
    case files::OutputProblem::kNone:
      break;
    case files::OutputProblem::kDirectory:
      return Misuse(error);
    case files::OutputProblem::kTarget:
      return Failure(error);
  }
  for (const std::string& input : inputs) {
    if (SameFile(target, input)) {
      return Misuse("refusing to write " + support::Quoted(*path) + ": it is the input " +
                    support::Quoted(input));
    }
  }
  return 0;
}

// The demo's bitmaps that come with the program: installed, in the data directory found at the
// same place relative to the program as at build time; in the build tree, beside the program,
// where the build copies them.
std::string DefaultAssets() {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return fs::current_path(failed).string();
  const fs::path installed = program.parent_path() / QUORVANE_RELATIVE_DATADIR;
  if (fs::is_directory(installed, failed)) return installed.lexically_normal().string();
  return program.parent_path().string();
}

int Run(const std::vector<std::string>& arguments) {
  capture::Options options;
  capture::Request request = capture::Request::kRun;
  std::string error;
  if (!capture::ParseOptions(arguments, &options, &request, &error)) return Misuse(error);
  if (request == capture::Request::kHelp) return Print(capture::kHelp);
  if (request == capture::Request::kVersion) return Print(support::VersionLine(QUORVANE_CAPTURE_NAME) + "\n");

  // Everything that can be known before the run is checked before it.
  for (std::string* output : {&options.run.out, &options.video}) {
    if (output->empty()) continue;
    if (const int status = CheckOutput(output, options.inputs); status != 0) return status;
  }
  replay::Script script;
  std::string note;
  std::string text;
  if (!capture::ReadScripts(&options, &script, &error, &note, options.link ? &text : nullptr))
    return Misuse(error);
  if (!note.empty()) std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", note.c_str());
  if (options.link) return Print(options.linkBase + replay::RunLinkFragment(text) + "\n");
  // The video's screen holds the largest client area of the run.
  capture::CaptureVideo video;
  if (!options.video.empty()) {
    const std::uint32_t width =
        std::max(script.recorded ? script.window.area.width : options.run.width, script.WidestResize());
    const std::uint32_t height =
        std::max(script.recorded ? script.window.area.height : options.run.height, script.TallestResize());
    if (!video.Open(options.video, std::max(width, 1u), std::max(height, 1u), options.every, &error))
      return Failure(error);
  }
  // The run's own directory of bitmaps goes once the run has let go of it.
  capture::RunDirectory runDirectory;
  if (options.assets.empty()) {
    if (!runDirectory.Make(DefaultAssets(), &error)) return Failure(error);
    options.assets = runDirectory.Path();
  }
  if (chdir(options.assets.c_str()) != 0) {
    return Misuse("cannot run in " + support::Quoted(options.assets) + ": " + std::strerror(errno));
  }
  // A clip's passes are found before the run; a search that departed from the recording has said so.
  if (const int status = replay::FitRunToClip(script, &options.run); status != 0) return status;
  // A long run shows its progress on a terminal, unless its state lines go to the same one.
  capture::CaptureWatch watch(options.run.frames, options.video.empty() ? nullptr : &video,
                              !(options.run.state && isatty(STDOUT_FILENO)));
  replay::Run run(options.run, script,
                  capture::WantsPng(options.run.out) ? &files::WritePng : &files::WriteBmp, &watch);
  while (run.Step()) {
  }
  return run.Status();
}

}  // namespace

int main(int argc, char** argv) {
  support::ReserveStandardDescriptors();
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    // The places that can run on without the memory do; anywhere else the tool ends, saying why.
    std::fputs(QUORVANE_CAPTURE_NAME ": not enough memory\n", stderr);
    return 1;
  }
}
