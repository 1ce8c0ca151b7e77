// Playing a recording back in the window (--play): the player shows the recorded run, says when it
// has ended and waits, paused, with its progress bar at the bottom of the window; with --timedemo it plays as
// fast as it can and prints its speed. Files that are not recordings, and places that cannot take one, are
// refused with one line before any window opens. A recording whose demo was killed replays up to its last
// whole line.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "png_pixels.h"
#include "recording_lines.h"
#include "text_pattern.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kCaptureLimitMs = 60000;
constexpr int kPlaybackLimitMs = 30000;
// The rows of the player's progress bar, over the bottom of the picture while paused.
constexpr int kBarRows = 14;

// A recording of a few passes, as the window writes one, for the tests that need no window.
constexpr char kSmallRecording[] =
    "quorvane3-recording 1 size:800x600 at:112,84 depth:8 clock:1000000\n"
    "start@1000,20\n"
    "show;@500,300\n"
    "3*@10000,400\n"
    "+left;@10000,400\n"
    "+esc;@10000,400\n";

class PlaybackTest : public DemoWindowFixture {
 protected:
  // Records a short run steered with a held arrow and ends it with Escape; leaves the display up.
  // Use with ASSERT_NO_FATAL_FAILURE.
  void RecordARun() {
    recording_ = scratch_ + "/run.rec";
    ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--record", recording_}));
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_NO_FATAL_FAILURE(HoldKey("Left", 500));
    ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
    const std::vector<RecordingLine> lines = PassLines(ReadWholeFile(recording_));
    ASSERT_FALSE(lines.empty());
    passes_ = lines.back().pass;
  }

  // Waits for the demo to say the line that the pattern matches, and returns its match.
  void WaitForSaying(const std::string& pattern, std::vector<std::string>* said, std::string* errors) {
    const auto deadline = steady_clock::now() + milliseconds(kPlaybackLimitMs);
    const test_support::TextPattern line(pattern);
    while (!line.Finds(*errors = DemoErrors(), said)) {
      ASSERT_TRUE(DemoRunning()) << "the demo ended; it said:\n" << *errors;
      ASSERT_LT(steady_clock::now(), deadline) << "the demo never said " << pattern << "; it said:\n"
                                               << *errors;
      std::this_thread::sleep_for(milliseconds(50));
    }
  }

  int Capture(const std::vector<std::string>& arguments, std::string* errors) {
    std::vector<std::string> command{QUORVANE_E2E_CAPTURE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    return RunCommand(command, EnvironmentWithoutDisplay(), scratch_, kCaptureLimitMs, &output, errors);
  }

  std::string recording_;
  std::uint64_t passes_ = 0;
};

class PlaybackEndTest : public PlaybackTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PlaybackEndTest, ShowsTheRecordingAndWaitsForThePlayer) {
  ASSERT_NO_FATAL_FAILURE(RecordARun());
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithDisplay(), {"--play", recording_}));
  ASSERT_NO_FATAL_FAILURE(FindDemoWindow());
  std::vector<std::string> said;
  std::string errors;
  ASSERT_NO_FATAL_FAILURE(
      WaitForSaying("quorvane3: the recording has ended after ([0-9]+) passes; press "
                    "Escape or close the window to leave\n",
                    &said, &errors));
  EXPECT_EQ(std::stoull(said[1]), passes_);
  // It waits, showing the recording's last frame: the capture tool's picture of the whole run,
  // above the progress bar.
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(DemoRunning()) << "the playback did not wait for the player:\n" << DemoErrors();
  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(TakeShot("played", &shot));
  ASSERT_EQ(Capture({"--input", recording_, "--out", scratch_ + "/replayed.png"}, &errors), 0) << errors;
  std::string reason;
  tools_testing::PngPixels replayed;
  ASSERT_TRUE(tools_testing::ReadPngPixels(scratch_ + "/replayed.png", &replayed, &reason)) << reason;
  ASSERT_EQ(shot.width, static_cast<int>(replayed.width));
  ASSERT_EQ(shot.height, static_cast<int>(replayed.height));
  std::size_t differing = 0;
  for (std::size_t index = 0; index < replayed.width * (replayed.height - kBarRows); ++index)
    differing += (replayed.pixels[index] & 0xFFFFFFu) != shot.pixels[index] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "the window's picture is not the recording's last frame";

  ASSERT_NO_FATAL_FAILURE(RequestEnd(GetParam().by));
  ASSERT_NO_FATAL_FAILURE(ExpectClosed(kQuitLimitMs, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Requests, PlaybackEndTest,
                         ::testing::Values(EndCase{"Escape", EndRequest::Escape},
                                           EndCase{"CloseButton", EndRequest::CloseButton}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(PlaybackTest, TimedemoPrintsItsSpeedInOneLine) {
  ASSERT_NO_FATAL_FAILURE(RecordARun());
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithDisplay(), {"--play", recording_, "--timedemo"}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kPlaybackLimitMs, &status, &elapsedMs)) << "the timedemo never ended";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n"
                                                             << DemoErrors();
  const test_support::TextPattern speed(
      "([0-9]+) frames, [0-9]+\\.[0-9]{3} seconds, [0-9]+\\.[0-9] frames per second, [0-9]+\\.[0-9]{3} ms "
      "average drawing time\n");
  std::vector<std::string> said;
  const std::string output = DemoOutput();
  ASSERT_TRUE(speed.Matches(output, &said)) << output;
  EXPECT_EQ(std::stoull(said[1]), passes_);
}

// The recording's link, made by the capture tool, plays as the recording does: every pass, with
// every check holding (a departure would end the timedemo with status 1).
TEST_F(PlaybackTest, ALinkPlaysAsItsRecording) {
  ASSERT_NO_FATAL_FAILURE(RecordARun());
  std::string link;
  std::string errors;
  ASSERT_EQ(
      RunCommand({QUORVANE_E2E_CAPTURE, "--input", recording_, "--link", "https://example.org/index.html"},
                 EnvironmentWithoutDisplay(), scratch_, kCaptureLimitMs, &link, &errors),
      0)
      << errors;
  ASSERT_TRUE(link.ends_with("\n"));
  link.pop_back();
  ASSERT_NO_FATAL_FAILURE(
      StartDemoProcess(EnvironmentWithDisplay(), {"--play", link + "&paused", "--timedemo"}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kPlaybackLimitMs, &status, &elapsedMs)) << "the timedemo never ended";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n"
                                                             << DemoErrors();
  const test_support::TextPattern speed("([0-9]+) frames, .*\n");
  std::vector<std::string> said;
  ASSERT_TRUE(speed.Matches(DemoOutput(), &said)) << DemoOutput();
  EXPECT_EQ(std::stoull(said[1]), passes_);
}

// A playback that does not reach the recording's end says so and ends with status 1: a recording
// that goes on after the pass where its demo ended departed from it, in the player (which stops at
// the pass before, with the capture tool's line) or the timedemo, and a timedemo that the player
// stopped measured only a part of it.
TEST_F(PlaybackTest, APlaybackThatMissesTheRecordingsEndFails) {
  const std::string early = scratch_ + "/early.rec";
  std::ofstream(early) << kSmallRecording << "50*@10000,400\n";
  const std::string departed =
      "quorvane3: the playback departed from the recording after pass 6 \\([0-9.]+ s recorded\\): the demo "
      "ended, and the recording goes on for 50 more passes\n";
  const test_support::TextPattern speed(
      "([0-9]+) frames, [0-9]+\\.[0-9]{3} seconds, [0-9]+\\.[0-9] frames per second, [0-9]+\\.[0-9]{3} ms "
      "average drawing time\n");
  ASSERT_NO_FATAL_FAILURE(StartDisplay(1024, 768));
  int status = 0;
  double elapsedMs = 0.0;
  std::vector<std::string> said;
  {
    SCOPED_TRACE("timedemo of a recording whose demo ended early");
    ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithDisplay(), {"--play", early, "--timedemo"}));
    ASSERT_TRUE(WaitForDemoExit(kPlaybackLimitMs, &status, &elapsedMs)) << "the timedemo never ended";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status) << "\n"
                                                               << DemoErrors();
    EXPECT_TRUE(test_support::TextPattern(departed).Matches(DemoErrors())) << DemoErrors();
    const std::string output = DemoOutput();
    ASSERT_TRUE(speed.Matches(output, &said)) << output;
    EXPECT_EQ(said[1], "6");
  }
  {
    SCOPED_TRACE("playback of a recording whose demo ended early");
    ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithDisplay(), {"--play", early}));
    std::string errors;
    ASSERT_NO_FATAL_FAILURE(WaitForSaying(
        "quorvane3: the demo has ended after 5 passes; press Escape or close the window to leave\n", &said,
        &errors));
    EXPECT_TRUE(
        test_support::TextPattern(
            "quorvane3: the replay departed from the recording after pass 6 \\([0-9.]+ s recorded\\): "
            "the demo ended, and the recording goes on for 50 more passes\n"
            "quorvane3: the demo has ended after 5 passes; press Escape or close the window to leave\n")
            .Matches(errors))
        << errors;
    ASSERT_NO_FATAL_FAILURE(FindDemoWindow());
    ASSERT_NO_FATAL_FAILURE(RequestEnd(EndRequest::Escape));
    ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "Escape did not end the playback";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status) << "\n"
                                                               << DemoErrors();
  }
  {
    SCOPED_TRACE("timedemo stopped by the player");
    const std::string endless = scratch_ + "/endless.rec";
    std::ofstream(endless) << "quorvane3-recording 1 size:800x600 at:112,84 depth:8 clock:1000000\n"
                              "start@1000,20\nshow;@500,300\n1000000*@10000,400\n";
    ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithDisplay(), {"--play", endless, "--timedemo"}));
    ASSERT_NO_FATAL_FAILURE(FindDemoWindow());
    ASSERT_NO_FATAL_FAILURE(RequestEnd(EndRequest::Escape));
    ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "Escape did not end the timedemo";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status) << "\n"
                                                               << DemoErrors();
    const std::string output = DemoOutput();
    ASSERT_TRUE(speed.Matches(output, &said)) << output;
    EXPECT_EQ(DemoErrors(), "quorvane3: the playback was stopped after pass " + said[1] +
                                " of 1000001, before the recording's end\n");
  }
}

// A long gap in a recording (the machine slept) is played as a short pause and said in one line,
// and whatever the recording says, the playback hears the player while it waits: Escape ends a
// gap of seconds at once.
TEST_F(PlaybackTest, AGapInTheRecordingNeitherHoldsUpNorDeafensThePlayback) {
  const auto withGap = [&](const std::string& name, const std::string& gap) {
    const std::string path = scratch_ + "/" + name;
    std::ofstream(path) << "quorvane3-recording 1 size:800x600 at:112,84 depth:8 clock:1000000\n"
                           "start@1000,20\nshow;@500,300\n3*@10000,400\n@"
                        << gap << ",400\n3*@10000,400\n";
    return path;
  };
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--play", withGap("hour.rec", "3600000000")}));
  std::vector<std::string> said;
  std::string errors;
  ASSERT_NO_FATAL_FAILURE(WaitForSaying("the recording has ended", &said, &errors));
  EXPECT_EQ(
      errors,
      "quorvane3: 3600.000 s went by in the recording after pass 4 (the window was hidden, or the machine "
      "slept): played as a pause of 1 s\n"
      "quorvane3: the recording has ended after 8 passes; press Escape or close the window to leave\n");
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());

  ASSERT_NO_FATAL_FAILURE(
      StartDemoProcess(EnvironmentWithDisplay(), {"--play", withGap("seconds.rec", "4900000")}));
  ASSERT_NO_FATAL_FAILURE(FindDemoWindow());
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(DemoErrors(), "");
}

// A recording made in a window larger than the screen plays in a window that fits the screen,
// showing every 4th pixel of every 4th row of the recorded picture: the replay itself, as the
// capture tool makes it, at the recorded size.
TEST_F(PlaybackTest, ARecordingLargerThanTheScreenIsShownShrunkToFit) {
  const std::string recording = scratch_ + "/large.rec";
  std::ofstream(recording) << "quorvane3-recording 1 size:2000x1500 at:0,0 depth:8 clock:1000000\n"
                              "start@1000,20\nshow;@500,300\n+right;@10000,400\n40*@10000,400\n";
  ASSERT_NO_FATAL_FAILURE(StartDemo(640, 480, {"--play", recording}));
  std::vector<std::string> said;
  std::string errors;
  ASSERT_NO_FATAL_FAILURE(WaitForSaying("the recording has ended", &said, &errors));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadWindowSize(x_, window_, &width, &height));
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 375);
  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(TakeShot("large", &shot));
  ASSERT_EQ(Capture({"--input", recording, "--out", scratch_ + "/large.png"}, &errors), 0) << errors;
  std::string reason;
  tools_testing::PngPixels replayed;
  ASSERT_TRUE(tools_testing::ReadPngPixels(scratch_ + "/large.png", &replayed, &reason)) << reason;
  ASSERT_EQ(replayed.width, 2000u);
  ASSERT_EQ(replayed.height, 1500u);
  std::size_t differing = 0;
  for (int y = 0; y < height - kBarRows; ++y) {
    for (int x = 0; x < width; ++x)
      differing +=
          (replayed.pixels[std::size_t{4} * y * 2000 + std::size_t{4} * x] & 0xFFFFFFu) != shot.At(x, y);
  }
  EXPECT_EQ(differing, 0u) << "the window does not show the recording's picture shrunk";
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

TEST_F(PlaybackTest, KilledRecordingReplaysToItsLastWholeLine) {
  recording_ = scratch_ + "/killed.rec";
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--record", recording_}));
  // Steered for over a second, then killed once passes and a check have reached the file.
  ASSERT_NO_FATAL_FAILURE(HoldKey("Left", 1300));
  const auto deadline = steady_clock::now() + milliseconds(kPlaybackLimitMs);
  const auto checked = [](const std::vector<RecordingLine>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const RecordingLine& line) { return line.check; });
  };
  while (!checked(PassLines(ReadWholeFile(recording_)))) {
    ASSERT_LT(steady_clock::now(), deadline) << "no check reached the recording while the demo ran";
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_EQ(kill(demo_, SIGKILL), 0);
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs));
  const std::string text = ReadWholeFile(recording_);
  // The recording is written in whole lines; should the kill have come in the middle of a write,
  // the capture tool notes the cut.
  const std::string whole = text.substr(0, text.rfind('\n') + 1);

  // As the file was left, and cut in the middle of its last line.
  const std::string cut = scratch_ + "/cut.rec";
  const std::size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
  { std::ofstream(cut) << whole.substr(0, lastLine + (whole.size() - lastLine) / 2); }
  auto note = [&](const std::string& path, std::size_t wholeLength) {
    const std::string kept = whole.substr(0, wholeLength);
    return "quorvane3-capture: the recording \"" + path + "\" is cut off in line " +
           std::to_string(std::count(kept.begin(), kept.end(), '\n') + 1) + ": replaying its first " +
           std::to_string(PassLines(kept).back().pass) + " passes\n";
  };
  // Every check that is left holds; a file cut before its only check has nothing to verify.
  auto verified = [&](std::size_t wholeLength) {
    const std::vector<RecordingLine> lines = PassLines(whole.substr(0, wholeLength));
    const auto checks = std::to_string(
        std::count_if(lines.begin(), lines.end(), [](const RecordingLine& line) { return line.check; }));
    return checks == "0" ? "quorvane3-capture: nothing to verify: the input holds no checks\n"
                         : "quorvane3-capture: " + checks + " of the input's " + checks + " checks held\n";
  };
  struct Case {
    std::string path;
    std::string note;
    std::string verified;
  };
  for (const Case& test :
       {Case{recording_, text == whole ? "" : note(recording_, whole.size()), verified(whole.size())},
        Case{cut, note(cut, lastLine), verified(lastLine)}}) {
    SCOPED_TRACE(test.path);
    std::string errors;
    status = Capture({"--input", test.path, "--verify"}, &errors);
    const int expected = test.verified.find("checks held") != std::string::npos ? 0 : 1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected) << DescribeStatus(status) << "\n"
                                                                      << errors;
    EXPECT_EQ(errors, test.note + test.verified);
  }
}

// Refused before any window: run without a display, where an attempt at one would add a line
// saying that there is none.
struct RefusalCase {
  const char* name;
  const char* option;  // --play or --record
  const char* file;    // in the scratch directory
  int status;
  const char* error;  // the one line on stderr, after the file's quoted path
};

void PrintTo(const RefusalCase& value, std::ostream* out) { *out << value.name; }

class PlaybackRefusalTest : public DemoWindowFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PlaybackRefusalTest, SaysWhyInOneLine) {
  const RefusalCase& test = GetParam();
  const std::string path = scratch_ + "/" + test.file;
  std::ofstream(scratch_ + "/script.txt") << ". +left 3*. -left\n";
  std::ofstream(scratch_ + "/foreign.rec") << "quorvane-recording 1 size:800x600\nstart@1\n.\n";
  std::ofstream(scratch_ + "/newer.rec")
      << "quorvane3-recording 2 size:800x600 at:0,0 depth:8 clock:1000000\nstart@1\n.\n";
  std::filesystem::create_directory(scratch_ + "/folder");
  ASSERT_EQ(mkfifo((scratch_ + "/fifo").c_str(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithoutDisplay(), {test.option, path}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "the demo was still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == test.status) << DescribeStatus(status);
  std::string error = test.error;
  error.replace(error.find("%s"), 2, "\"" + path + "\"");
  EXPECT_EQ(DemoErrors(), "quorvane3: " + error + "\n");
  EXPECT_EQ(DemoOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlaybackRefusalTest,
    ::testing::Values(
        RefusalCase{"PlayScript", "--play", "script.txt", 2,
                    "%s is a script, not a recording: quorvane3-capture --input replays it"},
        RefusalCase{"PlayForeignFirstLine", "--play", "foreign.rec", 2,
                    "%s line 1: unknown script token \"quorvane-recording\""},
        RefusalCase{"PlayUnknownVersion", "--play", "newer.rec", 2,
                    "%s line 1: the recording's version \"2\" is not known: this program reads version 1"},
        RefusalCase{"RecordIntoFolder", "--record", "folder", 1,
                    "cannot record into %s: it is a directory, not a regular file"},
        RefusalCase{"RecordIntoFifo", "--record", "fifo", 1,
                    "cannot record into %s: it is a FIFO, not a regular file"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A link that holds no recording is refused as a file that holds none is: one line, before any
// window.
struct LinkCase {
  const char* name;
  const char* link;
  const char* error;  // the one line on stderr
};

void PrintTo(const LinkCase& value, std::ostream* out) { *out << value.name; }

class LinkRefusalTest : public DemoWindowFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkRefusalTest, SaysWhyInOneLine) {
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithoutDisplay(), {"--play", GetParam().link}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "the demo was still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << DescribeStatus(status);
  EXPECT_EQ(DemoErrors(), std::string("quorvane3: ") + GetParam().error + "\n");
  EXPECT_EQ(DemoOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkRefusalTest,
    ::testing::Values(
        LinkCase{"NoRun", "index.html#run=", "the link holds no run: nothing follows #run="},
        LinkCase{"NotBase64Url", "#run=a.b",
                 "the link's run is not base64url: character 2 is \".\", not one of A-Z a-z 0-9 - _"},
        LinkCase{"NotDeflate", "#run=____", "the link's run is not DEFLATE data: invalid block type"},
        // "+up\n" compressed: a script, which a link never carries.
        LinkCase{
            "Script", "#run=0y4t4AIA&t=1",
            "the link does not hold a recording: a link carries a run recorded in the demo, not a script"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

struct NoWindowCase {
  const char* name;
  std::vector<std::string> options;  // after --play FILE
};

// Test names and messages show the case by its name.
void PrintTo(const NoWindowCase& value, std::ostream* out) { *out << value.name; }

class NoWindowPlaybackTest : public DemoWindowFixture, public ::testing::WithParamInterface<NoWindowCase> {};

// Without a window nothing is played: the demo ends at once, waits for no one to stop it, and makes
// up no speed.
TEST_P(NoWindowPlaybackTest, EndsAtOnceAndSaysWhy) {
  std::ofstream(scratch_ + "/small.rec") << kSmallRecording;
  std::vector<std::string> arguments = {"--play", scratch_ + "/small.rec"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithoutDisplay(), arguments));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "the demo was still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
  EXPECT_EQ(DemoOutput(), "");
  EXPECT_NE(DemoErrors().find("quorvane3: no X11 or Wayland display"), std::string::npos) << DemoErrors();
  EXPECT_EQ(DemoErrors().find("the demo has ended"), std::string::npos) << DemoErrors();
}

INSTANTIATE_TEST_SUITE_P(Paces, NoWindowPlaybackTest,
                         ::testing::Values(NoWindowCase{"Recorded", {}},
                                           NoWindowCase{"Timedemo", {"--timedemo"}}),
                         [](const ::testing::TestParamInfo<NoWindowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
