// The capture tool as a whole program: the demo's own entry point, scene and loop over the
// headless backend, driven by a script.

#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/bmp/bmp_reader.h"
#include "png_pixels.h"
#include "trail_model.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class CaptureToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        fs::temp_directory_path() / ("quorvane-capture-" + std::to_string(getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path File(const std::string& name) const { return directory_ / name; }

  std::string Script(const std::string& text, const std::string& name = "script.txt") const {
    const fs::path path = File(name);
    std::ofstream(path) << text;
    return path.string();
  }

  // Runs the tool in the build tree that holds the bitmaps.
  Result Run(const std::string& arguments) const {
    return RunShell("", "--assets '" + std::string(QUORVANE_BUILD_DIR) + "' " + arguments,
                    File("stdout.txt"));
  }

  // Runs "prefix tool arguments" in the shell, the standard output going to `out`, and then the
  // redirections given. A run that hangs is ended after a generous while, so that it fails rather
  // than blocks the test. In the sanitizer build the leak check's list of suppressions used stays
  // out of the error output.
  Result RunShell(const std::string& prefix, const std::string& arguments, const fs::path& out,
                  const std::string& redirections = "") const {
    const fs::path err = File("stderr.txt");
    const std::string command = prefix +
                                " LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\"" +
                                " timeout -k 10 60 '" + std::string(QUORVANE_CAPTURE) + "' " + arguments +
                                " >'" + out.string() + "' 2>'" + err.string() + "' " + redirections;
    Result result;
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (fs::is_regular_file(out)) result.out = Read(out);
    result.err = Read(err);
    return result;
  }

  // Starts the program with the arguments as a shell starts one in the foreground, with no signal
  // ignored, its output going to the test's directory, and $TMPDIR set to `temporary` when one is
  // given. Returns its process id.
  pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
              const fs::path& temporary = {}) const {
    const std::string out = File("stdout.txt").string();
    const std::string err = File("stderr.txt").string();
    const pid_t child = ::fork();
    if (child != 0) return child;
    for (int signal : {SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGXFSZ}) ::signal(signal, SIG_DFL);
    if (!temporary.empty()) ::setenv("TMPDIR", temporary.c_str(), 1);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }

  // Whether the child has ended; it is left to be waited for.
  static bool Ended(pid_t child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == child;
  }

  // Waits until `seen` holds while the child runs; false if the child ended first or if it never
  // held in a generous while.
  static bool RunsUntil(pid_t child, const std::function<bool()>& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      if (seen()) return true;
      if (Ended(child)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // The child's wait status once it has ended. One still running after a generous while is killed,
  // which fails the test.
  static int Wait(pid_t child) {
    if (!RunsUntil(child, [child] { return Ended(child); })) {
      ADD_FAILURE() << "the program did not end";
      ::kill(child, SIGKILL);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child ? status : -1;
  }

  // The names in the test's directory, apart from the captured output.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      const std::string name = entry.path().filename();
      if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  // The number after "key": in a state line.
  static double Field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) {
      ADD_FAILURE() << key << " missing from " << line;
      return NAN;
    }
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
  }

  static platform::DecodedBitmap Decode(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    platform::DecodedBitmap bitmap;
    std::string reason;
    EXPECT_TRUE(platform::DecodeBmp(bytes, &bitmap, &reason)) << path << ": " << reason;
    return bitmap;
  }

  fs::path directory_;
};

TEST_F(CaptureToolTest, TheFirstFrameLeavesTheHeadAtTheHundredthTrailPoint) {
  const Result result = Run("--frames 1 --state");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];

  // A new worm's first frame: the oldest point moves one step, and the 100 points follow at one
  // step each, so the head has made 100 steps of (cos 1, sin 1) from the origin.
  TrailModel model(100);
  model.Frame();
  EXPECT_EQ(Field(line, "frame"), 1);
  EXPECT_EQ(Field(line, "x"), model.head.x);
  EXPECT_EQ(Field(line, "y"), model.head.y);
  EXPECT_EQ(Field(line, "speed"), 1.0);
  EXPECT_EQ(Field(line, "heading"), 1.0);
  EXPECT_EQ(Field(line, "turnRate"), 0.0);
  EXPECT_EQ(Field(line, "cameraX"), 0);
  EXPECT_EQ(Field(line, "segments"), 1);
  EXPECT_EQ(Field(line, "average"), 0.0);
}

TEST_F(CaptureToolTest, SteeringReachesItsBoundsThroughTheWindowProcedure) {
  const Result result = Run("--state --input '" + Script("13*+up 5*+right") + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(Field(lines[11], "speedChange"), 0.012000000000000004);
  EXPECT_EQ(Field(lines[12], "speedChange"), 0.012000000000000004);
  EXPECT_EQ(Field(lines[17], "turnChange"), 0.0028);
  // One key message per pass, each steering once: the trail stays 100 points in at most 100
  // segments, and the speed has grown.
  EXPECT_LE(Field(lines[17], "segments"), 18);
  EXPECT_GT(Field(lines[17], "speed"), 1.0);
  // Releasing Up resets the speed control.
  const Result released = Run("--state --input '" + Script("3*+up -up") + "'");
  EXPECT_EQ(Field(Lines(released.out).back(), "speedChange"), 0.0);
}

TEST_F(CaptureToolTest, EscapeAndCloseEndTheRunAfterTheirOwnFrame) {
  for (const char* quit : {"+esc", "close"}) {
    const Result result = Run("--state --input '" + Script(std::string("3*. ") + quit + " 10*.") + "'");
    EXPECT_EQ(result.status, 0) << quit << ": " << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 4u) << quit;
    EXPECT_EQ(Field(lines[3], "frame"), 4);
  }
}

TEST_F(CaptureToolTest, TheOverlayAverageFollowsTheFrameCost) {
  const Result result = Run("--frames 30 --frame-ms 4 --state");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 30u);
  // The first frame's own measurement seeds the average.
  EXPECT_NEAR(Field(lines[0], "average"), 4.0, 1e-3);
  EXPECT_NEAR(Field(lines[29], "average"), 4.0, 1e-3);
}

TEST_F(CaptureToolTest, EveryDepthShowsTheSamePicture) {
  const char* script = "20*+right 30*. 10*+up";
  std::vector<platform::DecodedBitmap> pictures;
  for (int depth : {8, 16, 24, 32}) {
    const fs::path out = File("shot" + std::to_string(depth) + ".bmp");
    const Result result = Run("--depth " + std::to_string(depth) + " --input '" + Script(script) +
                              "' --out '" + out.string() + "'");
    ASSERT_EQ(result.status, 0) << depth << ": " << result.err;
    pictures.push_back(Decode(out));
    ASSERT_EQ(pictures.back().width, 640u);
    ASSERT_EQ(pictures.back().height, 480u);
  }
  // What is copied between surfaces (tiles, console, overlay) comes from bitmaps of palette
  // colours, so it agrees exactly at 8, 24 and 32 bits and within the 5- and 6-bit channels at
  // 16 bits. Plotted stars and trail points are single bytes stored unchanged, which the wider
  // formats show as other colours, so only opaque tile pixels (none of black, the two star greys
  // and white) and the console's opaque text band are compared.
  const auto copied = [&](std::size_t i) {
    const std::uint32_t colour = pictures[0].pixels[i] & 0xFFFFFF;
    const std::size_t x = i % 640;
    const std::size_t y = i / 640;
    if (y >= 472 && x < 29 * 8) return true;
    return colour != 0x000000 && colour != 0xC0C0C0 && colour != 0x808080 && colour != 0xFFFFFF;
  };
  std::size_t compared = 0;
  for (std::size_t i = 0; i < pictures[0].pixels.size(); ++i) {
    if (!copied(i)) continue;
    ++compared;
    const std::uint32_t reference = pictures[0].pixels[i] & 0xFFFFFF;
    ASSERT_EQ(pictures[2].pixels[i] & 0xFFFFFF, reference) << i;
    ASSERT_EQ(pictures[3].pixels[i] & 0xFFFFFF, reference) << i;
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((reference >> shift) & 0xFF);
      const int b = static_cast<int>((pictures[1].pixels[i] >> shift) & 0xFF);
      ASSERT_LE(std::abs(a - b), 8) << i;
    }
  }
  EXPECT_GT(compared, 2000u);
}

TEST_F(CaptureToolTest, ARelativeOutputPathIsTheCallersNotTheDemos) {
  const fs::path before = fs::current_path();
  fs::current_path(directory_);
  const Result result = Run("--out relative.bmp");
  fs::current_path(before);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(File("relative.bmp")));
  EXPECT_FALSE(fs::exists(fs::path(QUORVANE_BUILD_DIR) / "relative.bmp"));
}

TEST_F(CaptureToolTest, ResizesAndAnEmptyClientAreaRunOn) {
  const fs::path out = File("resized.bmp");
  Result result = Run("--input '" + Script("5*. size:800x600 5*.") + "' --out '" + out.string() + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Decode(out).width, 800u);

  result = Run("--size 0x0 --frames 50 --state");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines(result.out).size(), 50u);

  // Nothing has been shown, so there is no picture to write.
  result = Run("--size 0x0 --frames 5 --out '" + File("empty.bmp").string() + "'");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("nothing to write"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(File("empty.bmp")));
}

// Misuse, and whatever can be known to be wrong before the run, is refused before it: one line
// naming the offending argument, with every byte of it printable, then the usage; no frame runs.
// The first line of a recording of an 8 x 8 window, with its clock.
constexpr const char* kRecording = "quorvane3-recording 1 size:8x8 at:0,0 depth:8   clock:1000000\n";

TEST_F(CaptureToolTest, BadArgumentsAndFilesAreRefusedBeforeTheRunWithTheUsage) {
  ASSERT_EQ(::mkfifo(File("fifo.txt").c_str(), 0600), 0);
  std::ofstream(File("regular.txt")) << ".";
  fs::create_directory(File("folder"));
  const fs::path huge = File("huge.txt");
  std::ofstream(huge).close();
  fs::resize_file(huge, (std::uint64_t{64} << 20) + 1);  // sparse: nothing is written to disk
  struct Case {
    std::string arguments;
    std::string said;  // part of the complaint's line
  };
  const Case cases[] = {
      {"--depth 12", "bad value \"12\" for --depth"},
      {"--size 640", "bad value \"640\" for --size"},
      {"--size 16385x10", "bad value \"16385x10\" for --size"},
      {"--size 10x16385", "bad value \"10x16385\" for --size"},
      {"--size 70000x10", "bad value \"70000x10\" for --size"},
      {"--size '1\n2'", "bad value \"1\\x0A2\" for --size"},
      {"--frames 0", "bad value \"0\" for --frames"},
      {"--frame-ms -1", "bad value \"-1\" for --frame-ms"},
      {"--bogus", "unknown option \"--bogus\""},
      {"--frames 3 --bogus", "unknown option \"--bogus\""},
      {"--state stray", "unexpected argument \"stray\""},
      {"--out", "--out needs a value"},
      {"--out shot.jpg", "bad value \"shot.jpg\" for --out: expected a file name ending in .bmp or .png"},
      {"--out '" + File("missing/shot.bmp").string() + "'", "missing/shot.bmp"},
      {"--out '" + File("regular.txt/shot.png").string() + "'", "regular.txt/shot.png"},
      // The video's directory is checked as the picture's is.
      {"--video '" + File("missing/video.gif").string() + "'", "missing/video.gif"},
      {"--video '" + File("regular.txt/video.gif").string() + "'", "regular.txt/video.gif"},
      {"--input '" + File("missing.txt").string() + "'", "missing.txt"},
      {"--input '" + File("folder").string() + "'", "is a directory, not a regular file"},
      {"--input '" + File("fifo.txt").string() + "'", "is a FIFO, not a regular file"},
      {"--input /dev/zero", "\"/dev/zero\" is a character device, not a regular file"},
      {"--input '" + huge.string() + "'", "is too large: at most 64 MiB"},
      {"--input '" + Script(std::string("+left\n.\n+right ju") + '\0' + "mp", "nul.txt") + "'",
       "line 3: unknown script token \"ju\\x00mp\""},
      {"--input '" + Script("+left jump", "jump.txt") + "'", "unknown script token \"jump\""},
      {"--input '" + Script("0*.", "zero.txt") + "'", "bad repeat count in script token \"0*.\""},
      {"--input '" + Script("+key:300", "key.txt") + "'", "unknown script token \"+key:300\""},
      {"--input '" + Script("size:16385x1", "size.txt") + "'", "unknown script token \"size:16385x1\""},
      {"--assets '" + File("nowhere").string() + "'", "nowhere"},
      // A recording brings its own window and clock, and a video its 256 colours.
      {"--size 320x200 --input '" + Script(kRecording, "shaped.qrec") + "'",
       "a recording brings its own size, depth and clock"},
      {"--input '" + Script(std::string(kRecording).replace(38, 9, "depth:16 "), "deep.qrec") +
           "' --video '" + File("v.gif").string() + "'",
       "--video needs depth 8"},
      {"--depth 32 --video '" + File("v.gif").string() + "'", "--video needs --depth 8"},
      {"--every 2", "--every needs --video FILE.gif"},
      {"--input '" + Script("quorvane3-recording 2 size:8x8 depth:8 clock:1000000\n.\n", "v2.qrec") + "'",
       "line 1: the recording's version \"2\" is not known"},
      {"--input '" + Script(std::string(kRecording) + "@-5\n", "back.qrec") + "'",
       "the clock runs backwards"},
      {"--input '" + Script(std::string(kRecording) + ".\ncheck:xyz:0\n", "hash.qrec") + "'", "bad check"},
      {"--input '" + Script("+up\n", "first.txt") + "' --input '" + Script(kRecording, "second.qrec") + "'",
       "a recording is replayed alone"},
  };
  for (const Case& c : cases) {
    const Result result = Run("--state " + c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    const std::vector<std::string> lines = Lines(result.err);
    EXPECT_EQ(lines.size(), 2u) << c.arguments << ": " << result.err;
    if (lines.size() != 2) continue;
    EXPECT_NE(lines[0].find(c.said), std::string::npos) << c.arguments << ": " << lines[0];
    EXPECT_TRUE(lines[1].starts_with("usage: quorvane3-capture")) << c.arguments << ": " << lines[1];
    EXPECT_TRUE(result.out.empty()) << c.arguments;
  }
  EXPECT_TRUE(fs::is_fifo(File("fifo.txt")));
}

// An output that is one of the inputs, by whatever name, is refused before the run and the input
// is left as it was.
TEST_F(CaptureToolTest, AnOutputThatIsAnInputIsRefused) {
  const std::string script = "20*+right 3*.";
  fs::create_directory(File("folder"));
  const std::string png = Script(script, "run.png");
  const std::string gif = Script(script, "run.gif");
  fs::create_symlink(png, File("link.png"));
  fs::create_hard_link(gif, File("hard.gif"));
  struct Case {
    std::string arguments;
    std::string output;  // as the line names it
    std::string input;
  };
  const Case cases[] = {
      {"--input '" + png + "' --out '" + png + "'", png, png},
      {"--input '" + png + "' --out '" + File("folder/../run.png").string() + "'", File("folder/../run.png"),
       png},
      {"--input '" + png + "' --out '" + File("link.png").string() + "'", File("link.png"), png},
      {"--input '" + File("link.png").string() + "' --out '" + png + "'", png, File("link.png")},
      {"--input '" + gif + "' --video '" + gif + "'", gif, gif},
      {"--input '" + gif + "' --video '" + File("hard.gif").string() + "'", File("hard.gif"), gif},
      {"--input '" + Script(".", "first.txt") + "' --input '" + gif + "' --out '" +
           File("shot.png").string() + "' --video '" + File("hard.gif").string() + "'",
       File("hard.gif"), gif},
  };
  for (const Case& c : cases) {
    const Result result = Run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 2u) << c.arguments << ": " << result.err;
    EXPECT_EQ(lines[0], "quorvane3-capture: refusing to write \"" + c.output + "\": it is the input \"" +
                            c.input + "\"");
    EXPECT_EQ(Read(png), script);
    EXPECT_EQ(Read(gif), script);
    EXPECT_TRUE(fs::is_symlink(File("link.png")));
    EXPECT_FALSE(fs::exists(File("shot.png")));
  }
}

// --help prints the usage and every option, one line each, and --version the name and version,
// both on the standard output; they take effect where they stand and nothing runs.
TEST_F(CaptureToolTest, HelpAndVersionExplainTheTool) {
  const char* const options[] = {"--assets DIR",
                                 "--size WxH",
                                 "--depth N",
                                 "--frame-ms T",
                                 "--input SCRIPT|LINK",
                                 "--frames N",
                                 "--from T",
                                 "--to T",
                                 "--out FILE.bmp|FILE.png",
                                 "--state",
                                 "--verify",
                                 "--video FILE.gif",
                                 "--every N",
                                 "--link BASE",
                                 "-h, --help",
                                 "--version"};
  for (const char* help : {"--help", "-h", "--size 70x70 --help --bogus"}) {
    const Result result = Run(help);
    EXPECT_EQ(result.status, 0) << help << ": " << result.err;
    EXPECT_TRUE(result.err.empty()) << help << ": " << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty()) << help;
    EXPECT_TRUE(lines[0].starts_with("usage: quorvane3-capture ")) << lines[0];
    for (const char* option : options) {
      const auto described = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(std::string("  ") + option + " ");
      });
      EXPECT_EQ(described, 1) << help << ": " << option;
    }
  }
  const Result version = Run("--version --bogus");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "quorvane3-capture " QUORVANE_VERSION "\n");
  EXPECT_TRUE(version.err.empty()) << version.err;
}

// --out writes PNG or BMP by the name's ending; both hold the same colours at every depth.
TEST_F(CaptureToolTest, APngHoldsTheColoursOfTheBmp) {
  const std::string script = Script("20*+right 30*. 10*+up size:333x201 3*.");
  for (int depth : {8, 16, 24, 32}) {
    const std::string common =
        "--depth " + std::to_string(depth) + " --frame-ms 2.5 --input '" + script + "'";
    const fs::path bmp = File("shot.bmp");
    const fs::path png = File("shot.PNG");
    ASSERT_EQ(Run(common + " --out '" + bmp.string() + "'").status, 0) << depth;
    const Result result = Run(common + " --out '" + png.string() + "'");
    ASSERT_EQ(result.status, 0) << depth << ": " << result.err;
    const platform::DecodedBitmap expected = Decode(bmp);
    tools_testing::PngPixels picture;
    std::string reason;
    ASSERT_TRUE(tools_testing::ReadPngPixels(png.string(), &picture, &reason)) << depth << ": " << reason;
    EXPECT_EQ(picture.width, 333u);
    EXPECT_EQ(picture.height, 201u);
    EXPECT_EQ(picture.pixels, expected.pixels) << depth;
  }
}

// A name that is taken by something other than a regular file is refused before the run with one
// line, and left as it was; so is a picture whose writing fails part way, which leaves no file.
TEST_F(CaptureToolTest, TheOutputReplacesOnlyARegularFileAndOnlyWhole) {
  ASSERT_EQ(::mkfifo(File("fifo.bmp").c_str(), 0600), 0);
  fs::create_directories(File("folder.png/inside"));
  fs::create_symlink("/dev/full", File("full.bmp"));
  fs::create_symlink(File("fifo.bmp"), File("to-fifo.png"));
  fs::create_symlink(File("nothing"), File("dangling.bmp"));
  fs::create_directories(File("folder.gif/inside"));
  fs::create_symlink(File("fifo.bmp"), File("to-fifo.gif"));
  const std::vector<std::string> before = Entries();
  // The video is refused as the picture is.
  for (const char* name :
       {"fifo.bmp", "folder.png", "full.bmp", "to-fifo.png", "dangling.bmp", "folder.gif", "to-fifo.gif"}) {
    const std::string option = std::string(name).ends_with(".gif") ? "--video" : "--out";
    const Result result = Run("--state --frames 3 " + option + " '" + File(name).string() + "'");
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(Lines(result.err).size(), 1u) << name << ": " << result.err;
    EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << name;
  }
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(fs::is_fifo(File("fifo.bmp")));
  EXPECT_TRUE(fs::is_directory(File("folder.png/inside")));
  EXPECT_EQ(fs::read_symlink(File("full.bmp")), "/dev/full");
  EXPECT_TRUE(fs::is_character_file(File("full.bmp")));

  // A file size limit makes the writes fail part way (SIGXFSZ ignored, so the write reports it).
  for (const char* name : {"old.bmp", "old.png"}) {
    std::ofstream(File(name)) << "old";
    const Result result = RunShell(
        "trap '' XFSZ; ulimit -f 4;",
        "--assets '" + std::string(QUORVANE_BUILD_DIR) + "' --frames 2 --out '" + File(name).string() + "'",
        File("stdout.txt"));
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(Lines(result.err).size(), 1u) << name << ": " << result.err;
    EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
    EXPECT_EQ(Read(File(name)), "old");
  }
  EXPECT_EQ(Entries().size(), before.size() + 2);  // nothing but the two old files
}

// State lines or help that the standard output does not take are a failure, not a success.
TEST_F(CaptureToolTest, AFullStandardOutputFails) {
  const std::string assets = "--assets '" + std::string(QUORVANE_BUILD_DIR) + "' ";
  for (const char* arguments : {"--frames 3 --state", "--help", "--version"}) {
    const Result result = RunShell("", assets + arguments, "/dev/full");
    EXPECT_EQ(result.status, 1) << arguments;
  }
}

// Without --assets the tool finds the bitmaps that the build put beside it, wherever it is run.
TEST_F(CaptureToolTest, TheBitmapsBesideTheProgramAreFoundFromAnywhere) {
  const fs::path out = File("anywhere.bmp");
  const fs::path before = fs::current_path();
  fs::current_path(directory_);
  const Result result = RunShell("", "--frames 5 --out '" + out.string() + "'", File("stdout.txt"));
  fs::current_path(before);
  ASSERT_EQ(result.status, 0) << result.err;
  const Result reference = Run("--frames 5 --out '" + File("reference.bmp").string() + "'");
  ASSERT_EQ(reference.status, 0) << reference.err;
  EXPECT_EQ(Read(out), Read(File("reference.bmp")));
}

// A client area that the tool cannot give memory ends the run with one line naming it and status 1
// (no uncaught exception, no abort), and no picture: whether the screen's own memory or the copy
// that the tool keeps of it runs short, at the first size or after a resize.
TEST_F(CaptureToolTest, AClientAreaWithoutMemoryEndsTheRunWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limits that this test sets";
#endif
  struct Case {
    std::string arguments;
    std::uint64_t limitBytes;  // of address space
  };
  const Case cases[] = {
      {"--size 16384x16384 --frames 2", 400000000},
      {"--input '" + Script("size:16384x16384 3*.") + "'", 400000000},
      {"--size 16384x16384 --depth 32 --frames 2", 500000000},
  };
  const std::vector<std::string> before = Entries();
  for (const Case& c : cases) {
    const Result result = RunShell("ulimit -v " + std::to_string(c.limitBytes / 1024) + ";",
                                   "--assets '" + std::string(QUORVANE_BUILD_DIR) + "' --state " +
                                       c.arguments + " --out '" + File("big.png").string() + "'",
                                   File("stdout.txt"));
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_EQ(result.err, "quorvane3-capture: not enough memory for a 16384 x 16384 client area\n")
        << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
    EXPECT_EQ(Entries(), before) << c.arguments;
  }
}

// A run that a signal ends while the picture is being written leaves nothing of it: SIGINT and
// SIGTERM end the tool by that signal as ever (a shell reports 130 and 143), and not even SIGKILL
// leaves a temporary file behind. A picture of 16384 x 16384 at 32 bits takes a while to write.
TEST_F(CaptureToolTest, APictureInterruptedWhileItIsWrittenLeavesNoFile) {
  const std::string prefix = directory_.string() + "/";
  // Whether the tool has a file open in the test's directory, other than its own output.
  const auto writing = [&](pid_t child) {
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", failed)) {
      const std::string target = fs::read_symlink(entry.path(), failed).string();
      if (!failed && target.starts_with(prefix) && !target.ends_with("/stdout.txt") &&
          !target.ends_with("/stderr.txt"))
        return true;
    }
    return false;
  };
  for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t child =
        Start(QUORVANE_CAPTURE, {"--assets", QUORVANE_BUILD_DIR, "--size", "16384x16384", "--depth", "32",
                                 "--frames", "1", "--out", File("big.png").string()});
    ASSERT_GT(child, 0);
    const bool caught = RunsUntil(child, [&] { return writing(child); });
    if (caught) ::kill(child, signal);
    const int status = Wait(child);
    ASSERT_TRUE(caught) << "the picture was never seen being written; the tool said:\n"
                        << Read(File("stderr.txt"));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
    EXPECT_EQ(Entries(), std::vector<std::string>{});
  }
}

// Descriptors 0 to 2 that the tool is started without are never taken by a file of its own: the
// state lines never land in the demo's log, which stays empty, nor do the lines meant for stderr.
// State lines that a closed stdout cannot take are an error, said on stderr where it is open.
TEST_F(CaptureToolTest, ClosedStandardStreamsAreNeverTakenByTheLog) {
  const fs::path assets = File("assets");
  fs::create_directory(assets);
  fs::copy_file(fs::path(QUORVANE_BUILD_DIR) / "font.bmp", assets / "font.bmp");
  ASSERT_EQ(::mkfifo((assets / "tiles.bmp").c_str(), 0600), 0);  // refused with a line on stderr
  const std::string cannotWrite = "quorvane3-capture: cannot write to standard output: Bad file descriptor\n";
  struct Case {
    const char* arguments;
    const char* closed;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"--frames 3 --state", ">&-", 1, cannotWrite},
      {"--frames 3 --state", "<&- >&-", 1, cannotWrite},
      {"--frames 3", ">&-", 0, ""},
      {"--frames 3 --state", "2>&-", 0, ""},
      {"--frames 3 --state", "<&- >&- 2>&-", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + " " + c.closed);
    fs::remove(assets / "debug.log");
    const Result result =
        RunShell("", "--assets '" + assets.string() + "' " + c.arguments, File("stdout.txt"), c.closed);
    EXPECT_EQ(result.status, c.status);
    if (std::string(c.closed).find("2>&-") == std::string::npos) {
      EXPECT_TRUE(result.err.starts_with(assets.string() + "/tiles.bmp: cannot load bitmap")) << result.err;
      EXPECT_TRUE(result.err.ends_with(c.err)) << result.err;
    }
    ASSERT_TRUE(fs::is_regular_file(assets / "debug.log"));
    EXPECT_EQ(fs::file_size(assets / "debug.log"), 0u) << Read(assets / "debug.log");
  }
}

// An --out name as long as the directory allows is written, though a temporary name made by
// adding to it would not fit, whether it is new or replaces a file; nothing else is left.
TEST_F(CaptureToolTest, TheLongestNameIsWrittenAfterTheRun) {
  const long longest = ::pathconf(directory_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 8);
  for (const char* ending : {".png", ".bmp"}) {
    const std::string name = std::string(static_cast<std::size_t>(longest) - 4, 'n') + ending;
    for (bool exists : {false, true}) {
      SCOPED_TRACE(std::string(ending) + (exists ? ", replacing a file" : ", a new file"));
      if (exists) std::ofstream(File(name)) << "old";
      const Result result = Run("--frames 3 --out '" + File(name).string() + "'");
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_GT(fs::file_size(File(name)), 1000u);
      EXPECT_EQ(Entries(), std::vector<std::string>{name});
    }
    fs::remove(File(name));
  }
}

// Without --assets the tool runs in a directory of its own under $TMPDIR, holding the bitmaps that
// come with it: the demo's log never lands beside the program (in the installation), and the
// directory goes when the run ends, also when SIGINT or SIGTERM ends it. The program is a copy
// with its bitmaps beside it, as the build leaves it.
TEST_F(CaptureToolTest, WithoutAssetsTheRunLeavesNothingBesideTheProgramOrBehind) {
  const fs::path program = File("program");
  const fs::path temporary = File("tmp");
  fs::create_directories(program);
  fs::create_directories(temporary);
  for (const char* name : {"quorvane3-capture", "tiles.bmp", "font.bmp"})
    fs::copy_file(fs::path(QUORVANE_BUILD_DIR) / name, program / name);
  const std::string copy = (program / "quorvane3-capture").string();
  const auto leftovers = [&] {
    std::vector<std::string> names;
    for (const fs::path& folder : {program, temporary})
      for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = leftovers();

  const int status = Wait(Start(copy, {"--frames", "5", "--out", File("copy.bmp").string()}, temporary));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(File("stderr.txt"));
  const Result reference = Run("--frames 5 --out '" + File("reference.bmp").string() + "'");
  ASSERT_EQ(reference.status, 0) << reference.err;
  EXPECT_EQ(Read(File("copy.bmp")), Read(File("reference.bmp")));
  EXPECT_EQ(leftovers(), before);

  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t child = Start(copy, {"--frames", "100000000"}, temporary);
    ASSERT_GT(child, 0);
    // Running once the demo has made its log in the run's directory.
    const bool running = RunsUntil(child, [&] {
      std::error_code failed;
      for (const auto& entry : fs::directory_iterator(temporary, failed))
        if (fs::exists(entry.path() / "debug.log", failed)) return true;
      return false;
    });
    if (running) ::kill(child, signal);
    const int ended = Wait(child);
    ASSERT_TRUE(running) << "the run never started; the tool said:\n" << Read(File("stderr.txt"));
    EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == signal) << "wait status " << ended;
    EXPECT_EQ(leftovers(), before);
  }
}

}  // namespace

// --verify succeeds only when every check of the input was reached and held; a recorded demo that
// went on after the replayed one ended departed from it, --verify or not. A run that fails so
// writes nothing.
TEST_F(CaptureToolTest, OnlyARunThatReachedAndHeldEveryCheckIsVerified) {
  const std::string demo = Read(std::string(QUORVANE_SOURCE_DIR) + "/docs/demo.qrec");
  // Escape pressed in the recording's 97th pass, which the recorded demo did not see.
  std::vector<std::string> lines = Lines(demo);
  lines[99].insert(0, "+esc;");
  std::string escaped;
  for (const std::string& line : lines) escaped += line + "\n";
  const std::string recording = Script(demo, "demo.qrec");
  const std::string quits = Script(escaped, "escaped.qrec");
  const std::string unchecked = Script(std::string(kRecording) + "start@5\n3*@10000,100\n", "unchecked.qrec");
  const std::string script = Script("20*+right 3*.");
  struct Case {
    std::string arguments;
    int status;
    std::string said;  // the whole of stderr
  };
  const Case cases[] = {
      {"--verify --input '" + recording + "'", 0, "quorvane3-capture: 9 of the input's 9 checks held\n"},
      {"--verify --frames 200 --input '" + recording + "'", 1,
       "quorvane3-capture: not verified: 2 of the input's 9 checks held, and the run ended after pass 200 of "
       "720, before the others\n"},
      // A shorter run of a recording is no departure, only not verified.
      {"--frames 200 --input '" + recording + "'", 0, ""},
      {"--verify --input '" + quits + "'", 1,
       "quorvane3-capture: the replay departed from the recording after pass 97 (1.086 s recorded): the demo "
       "ended, and the recording goes on for 623 more passes\n"},
      {"--input '" + quits + "'", 1,
       "quorvane3-capture: the replay departed from the recording after pass 97 (1.086 s recorded): the demo "
       "ended, and the recording goes on for 623 more passes\n"},
      {"--verify --input '" + unchecked + "'", 1,
       "quorvane3-capture: nothing to verify: the input holds no checks\n"},
      {"--verify --input '" + script + "'", 1,
       "quorvane3-capture: nothing to verify: the input holds no checks\n"},
      // A script's demo may end before the script does.
      {"--input '" + Script("3*. +esc 10*.", "escape.txt") + "'", 0, ""},
  };
  for (const Case& c : cases) {
    const fs::path out = File("out.png");
    const Result result = Run(c.arguments + " --out '" + out.string() + "'");
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_EQ(result.err, c.said) << c.arguments;
    EXPECT_EQ(fs::exists(out), c.status == 0) << c.arguments;
    fs::remove(out);
  }
}

// The delays of a GIF's images, in centiseconds, as giflib reads them.
std::vector<int> GifDelays(const fs::path& path) {
  std::vector<int> delays;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << path << ": " << GifErrorString(error);
    return delays;
  }
  if (DGifSlurp(gif) == GIF_OK) {
    for (int image = 0; image < gif->ImageCount; ++image) {
      GraphicsControlBlock control{};
      DGifSavedExtensionToGCB(gif, image, &control);
      delays.push_back(control.DelayTime);
    }
  } else {
    ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
  }
  DGifCloseFile(gif, &error);
  return delays;
}

// A recording whose clock jumps by an hour, or by nearly 2^63 counts (the machine slept, or the
// demo was held up), makes a video of a frame or two a pass: each gap of more than five seconds is
// shown as a pause of one second, as a playback shows it, and the rest keeps to the recorded clock.
TEST_F(CaptureToolTest, ALongGapInARecordingIsOneShortFrameOfTheVideo) {
  const std::string recording = Script(
      "quorvane3-recording 1 size:320x240 depth:8 clock:1000000\nstart@1000\n"
      "5*@10000,10\n@3600000000,10\n5*@10000,10\n@9000000000000000000,10\n5*@20000,10\n",
      "gaps.qrec");
  const fs::path video = File("gaps.gif");
  // Should the video grow without end, a file size limit ends it soon.
  const Result result = RunShell("trap '' XFSZ; ulimit -f 4096;",
                                 "--assets '" + std::string(QUORVANE_BUILD_DIR) + "' --input '" + recording +
                                     "' --video '" + video.string() + "'",
                                 File("stdout.txt"));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<int> delays = GifDelays(video);
  EXPECT_LE(delays.size(), 17u);
  // From the first frame to the last, then the last for as long as the one before it: 9 steps of
  // 10.01 ms, 2 gaps shown as a second each and 6 steps of 20.01 ms, in centiseconds rounded.
  int total = 0;
  for (const int delay : delays) total += delay;
  EXPECT_EQ(total, (9 * 10010 + 2 * 1000000 + 6 * 20010 + 5000) / 10000) << ::testing::PrintToString(delays);
}

// The README's moving picture is the tool's, from the recording beside it: made again, it is the same
// file byte for byte, and every check of the recording, made in the window, holds.
TEST_F(CaptureToolTest, TheReadmesMovingPictureIsMadeAgainByteForByte) {
  const std::string docs = std::string(QUORVANE_SOURCE_DIR) + "/docs/";
  const fs::path video = File("demo.gif");
  const Result result =
      Run("--verify --input '" + docs + "demo.qrec' --video '" + video.string() + "' --every 3");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "quorvane3-capture: 9 of the input's 9 checks held\n");
  EXPECT_TRUE(Read(video) == Read(docs + "demo.gif")) << "docs/demo.gif is not what the tool makes";
}

// A recording's link replays as the recording does, with every check holding; --link prints it
// after the page's address (or alone), and runs nothing else.
TEST_F(CaptureToolTest, ALinkReplaysAsItsRecording) {
  const std::string docs = std::string(QUORVANE_SOURCE_DIR) + "/docs/";
  // --link takes --input alone: the runs here name no bitmaps.
  const auto Run = [this](const std::string& arguments) {
    return RunShell("", arguments, File("stdout.txt"));
  };
  const Result fragment = Run("--input '" + docs + "demo.qrec' --link ''");
  ASSERT_EQ(fragment.status, 0) << fragment.err;
  ASSERT_TRUE(fragment.out.starts_with("#run=")) << fragment.out;
  ASSERT_TRUE(fragment.out.ends_with("\n"));
  const std::string link = fragment.out.substr(0, fragment.out.size() - 1);
  const std::string page = "https://example.org/quorvane3/index.html";
  const Result addressed = Run("--input '" + docs + "demo.qrec' --link " + page);
  EXPECT_EQ(addressed.out, page + fragment.out);
  // A link's link is the same link, whatever the page's own parameters after it.
  EXPECT_EQ(Run("--input '" + page + link + "&t=2.5&paused' --link ''").out, fragment.out);

  const Result file =
      Run("--verify --state --input '" + docs + "demo.qrec' --out '" + File("file.bmp").string() + "'");
  const Result linked =
      Run("--verify --state --input '" + page + link + "' --out '" + File("link.bmp").string() + "'");
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(linked.err, "quorvane3-capture: 9 of the input's 9 checks held\n");
  EXPECT_TRUE(linked.out == file.out);
  EXPECT_TRUE(Read(File("link.bmp")) == Read(File("file.bmp")));

  const std::string script = Script("+up 10*.");
  const std::string recording = docs + "demo.qrec";
  const std::pair<std::string, std::string> misuses[] = {
      {"--link '' --state --input '" + recording + "'", "--link prints the input's link and runs nothing"},
      {"--link '' --to 2 --input '" + recording + "'", "--link prints the input's link and runs nothing"},
      {"--link ''", "--link needs one --input"},
      {"--link '' --input '" + recording + "' --input '" + recording + "'", "--link needs one --input"},
      {"--link 'index.html#play' --input '" + recording + "'", "the page's address without a fragment"},
      {"--link '' --input '" + script + "'", "--link needs a recording: \"" + script + "\" is a script"},
      {"--input '#run=" + link.substr(5, 40) + "'", "the link's run is cut short"},
  };
  for (const auto& [arguments, said] : misuses) {
    const Result result = Run(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 2u) << arguments << ": " << result.err;
    EXPECT_NE(lines[0].find(said), std::string::npos) << arguments << ": " << lines[0];
    EXPECT_TRUE(result.out.empty()) << arguments;
  }
}

// A clip covers the passes from the pass at --from to the pass at --to: the last pass complete at
// or before each time, or the first when none is. In this recording pass N is complete at N times
// 10 ms. Its state lines are those of the whole run's passes, its picture that of --frames at the
// pass at --to, and its video holds a frame a pass.
TEST_F(CaptureToolTest, AClipCoversThePassesAtItsTimes) {
  const std::string recording =
      Script("quorvane3-recording 1 size:64x48 depth:8 clock:1000\nstart@0\n20*@10\n", "steady.qrec");
  const std::vector<std::string> whole = Lines(Run("--state --input '" + recording + "'").out);
  ASSERT_EQ(whole.size(), 20u);
  struct Case {
    std::string clip;
    std::size_t first;
    std::size_t last;
    int centiseconds;  // the video's length: a GIF shows a lone frame for 2 at the least
  };
  const Case cases[] = {
      {"--from 0.055 --to 0.1", 5, 10, 6}, {"--from 0 --to 0", 1, 1, 2},   {"--to 0.0999", 1, 9, 10},
      {"--from 0.2", 20, 20, 2},           {"--from 7 --to 9", 20, 20, 2}, {"--from=.03 --to=.03", 3, 3, 2},
  };
  for (const Case& c : cases) {
    const fs::path out = File("clip.bmp");
    const fs::path video = File("clip.gif");
    const Result clip = Run("--state " + c.clip + " --input '" + recording + "' --out '" + out.string() +
                            "' --video '" + video.string() + "'");
    ASSERT_EQ(clip.status, 0) << c.clip << ": " << clip.err;
    EXPECT_EQ(Lines(clip.out), std::vector<std::string>(whole.begin() + static_cast<long>(c.first) - 1,
                                                        whole.begin() + static_cast<long>(c.last)))
        << c.clip;
    // From the clip's first frame to its last, then the last as long as the one before.
    const std::vector<int> delays = GifDelays(video);
    EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), c.centiseconds)
        << c.clip << ": " << ::testing::PrintToString(delays);
    const Result frames = Run("--input '" + recording + "' --frames " + std::to_string(c.last) + " --out '" +
                              File("frames.bmp").string() + "'");
    EXPECT_TRUE(Read(out) == Read(File("frames.bmp"))) << c.clip;
  }
  const std::pair<std::string, std::string> misuses[] = {
      {"--from -1", "bad value \"-1\" for --from: expected seconds from 0 to 1000000000"},
      {"--to soon", "bad value \"soon\" for --to"},
      {"--to nan", "bad value \"nan\" for --to"},
      {"--from 0.2 --to 0.1", "--from comes after --to"},
      {"--to 0.1 --frames 5", "--to and --frames both say where the run ends"},
  };
  for (const auto& [arguments, said] : misuses) {
    const Result result = Run(arguments + " --input '" + recording + "'");
    EXPECT_EQ(result.status, 2) << arguments;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 2u) << arguments << ": " << result.err;
    EXPECT_NE(lines[0].find(said), std::string::npos) << arguments << ": " << lines[0];
  }
}
