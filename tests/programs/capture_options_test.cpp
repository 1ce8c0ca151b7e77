// The capture tool's command line: what each option sets, in both spellings, and the one line that
// names a misuse. Files are not looked at here; the tool's own tests run it with them.
#include "programs/quorvane3-capture/capture_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The defaults matter: a request that the parser leaves alone reads as kRun, and an error it never
// sets stays empty.
struct Parsed {
  bool taken = false;
  capture::Options options;
  capture::Request request = capture::Request::kRun;
  std::string error;
};

// Each call starts from a fresh Parsed, so no option carries over from one case to the next. The
// arguments start after the program's name, which is why an empty list is a valid command line.
Parsed Parse(const std::vector<std::string>& arguments) {
  Parsed parsed;
  parsed.taken = capture::ParseOptions(arguments, &parsed.options, &parsed.request, &parsed.error);
  return parsed;
}

TEST(CaptureOptionsTest, SettingsOfARunInBothSpellings) {
  struct Case {
    std::vector<std::string> arguments;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t depth;
    std::uint64_t frameCostMicroseconds;
    std::uint64_t frames;
    std::vector<std::string> inputs;
  };
  // The first row pins the defaults. A frame count of 0 means that --frames was not given, since
  // the option itself refuses 0. Milliseconds become whole microseconds, so 3.25 gives 3250. The
  // separate spelling takes the next argument as the value even if it starts with dashes, as
  // "--b.txt" does, and the joined one splits at the first equals sign, so "--input=c=d" gives
  // "c=d". Repeated inputs add up in order.
  const Case cases[] = {
      {{}, 640, 480, 8, 0, 0, {}},
      {{"--size", "800x600", "--frame-ms", "3.25", "--frames", "7"}, 800, 600, 8, 3250, 7, {}},
      {{"--size=800x600", "--frame-ms=3.25", "--frames=7"}, 800, 600, 8, 3250, 7, {}},
      {{"--size=0x0", "--depth=32"}, 0, 0, 32, 0, 0, {}},
      {{"--size", "16384x16384", "--depth", "16"}, 16384, 16384, 16, 0, 0, {}},
      {{"--frame-ms", "1000000"}, 640, 480, 8, 1'000'000'000, 0, {}},
      {{"--frame-ms", "0.0005"}, 640, 480, 8, 1, 0, {}},  // rounded to the nearest microsecond
      {{"--frame-ms=-0"}, 640, 480, 8, 0, 0, {}},
      {{"--frames", "18446744073709551615"}, 640, 480, 8, 0, 18446744073709551615u, {}},
      {{"--input=a.txt", "--input", "--b.txt", "--input=c=d"},
       640,
       480,
       8,
       0,
       0,
       {"a.txt", "--b.txt", "c=d"}},
      {{"--frames", "3", "--"}, 640, 480, 8, 0, 3, {}},
  };
  for (const Case& test : cases) {
    // The rows share the checks below, so the trace is what tells which command line failed.
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const Parsed parsed = Parse(test.arguments);
    // A refused command line ends the test here, since its options would mean nothing to the
    // checks below.
    ASSERT_TRUE(parsed.taken) << parsed.error;
    EXPECT_EQ(parsed.request, capture::Request::kRun);
    EXPECT_EQ(parsed.options.run.width, test.width);
    EXPECT_EQ(parsed.options.run.height, test.height);
    EXPECT_EQ(parsed.options.run.bitsPerPixel, test.depth);
    EXPECT_EQ(parsed.options.run.frameCostMicroseconds, test.frameCostMicroseconds);
    EXPECT_EQ(parsed.options.run.frames, test.frames);
    EXPECT_EQ(parsed.options.inputs, test.inputs);
  }
}

TEST(CaptureOptionsTest, FlagsAndFilesInBothSpellings) {
  // --every is taken here only because --video is given too; alone it is a misuse.
  const Parsed parsed =
      Parse({"--state", "--verify", "--assets=dir", "--out=shot.PNG", "--video=run.gif", "--every=3"});
  ASSERT_TRUE(parsed.taken) << parsed.error;
  EXPECT_TRUE(parsed.options.run.state);
  EXPECT_TRUE(parsed.options.run.verify);
  EXPECT_EQ(parsed.options.assets, "dir");
  EXPECT_EQ(parsed.options.run.out, "shot.PNG");
  // The ending is matched without regard to case: "shot.PNG" is a PNG.
  EXPECT_TRUE(capture::WantsPng(parsed.options.run.out));
  EXPECT_EQ(parsed.options.video, "run.gif");
  EXPECT_EQ(parsed.options.every, 3u);
}

TEST(CaptureOptionsTest, HelpAndVersionComeAsSoonAsTheyAreGiven) {
  struct Case {
    std::vector<std::string> arguments;
    capture::Request request;
  };
  // Arguments are read from left to right and reading stops at the first of these options. That is
  // why "--bogus" after --help is no error, and why --version wins over a later --help.
  const Case cases[] = {
      {{"-h"}, capture::Request::kHelp},
      {{"--state", "--help", "--bogus"}, capture::Request::kHelp},
      {{"--frames=2", "--version", "--help"}, capture::Request::kVersion},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const Parsed parsed = Parse(test.arguments);
    EXPECT_TRUE(parsed.taken) << parsed.error;
    EXPECT_EQ(parsed.request, test.request);
  }
}

// Each misuse is one printable line that names the argument.
TEST(CaptureOptionsTest, MisuseNamesTheArgument) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Several rows sit one past a limit: 16385 for a side, 1000001 for --every, and 2^64 for
  // --frames. 4294967304 is 2^32 + 8, which would pass as depth 8 if it were narrowed to 32 bits
  // before the check. A value option takes whatever follows it, so "--frames --help" is a bad
  // value and not a call for help. After "--", even "--state" is a stray argument. The newline in
  // a value comes out as \x0A, which keeps the message on one line. Rules between options, such as
  // --every needing --video, do not depend on a bad value.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--state=1"}, "unknown option \"--state=1\""},
      {{"--help=yes"}, "unknown option \"--help=yes\""},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"-"}, "unexpected argument \"-\""},
      {{"--", "--state"}, "unexpected argument \"--state\""},
      {{"--out"}, "--out needs a value"},
      {{"--frames", "--help"}, "bad value \"--help\" for --frames: expected a whole number of at least 1"},
      {{"--frames=0"}, "bad value \"0\" for --frames: expected a whole number of at least 1"},
      {{"--frames", "18446744073709551616"},
       "bad value \"18446744073709551616\" for --frames: expected a whole number of at least 1"},
      {{"--frames", "0x10"}, "bad value \"0x10\" for --frames: expected a whole number of at least 1"},
      {{"--size=16385x1"}, "bad value \"16385x1\" for --size: expected WxH, each side from 0 to 16384"},
      {{"--size", "640"}, "bad value \"640\" for --size: expected WxH, each side from 0 to 16384"},
      {{"--size", "1\n2"}, "bad value \"1\\x0A2\" for --size: expected WxH, each side from 0 to 16384"},
      {{"--depth", "12"}, "bad value \"12\" for --depth: expected 8, 16, 24 or 32"},
      {{"--depth=4294967304"}, "bad value \"4294967304\" for --depth: expected 8, 16, 24 or 32"},
      {{"--frame-ms", "-1"}, "bad value \"-1\" for --frame-ms: expected milliseconds from 0 to 1000000"},
      {{"--frame-ms=1000000.001"},
       "bad value \"1000000.001\" for --frame-ms: expected milliseconds from 0 to 1000000"},
      {{"--frame-ms", "nan"}, "bad value \"nan\" for --frame-ms: expected milliseconds from 0 to 1000000"},
      {{"--frame-ms", " 1"}, "bad value \" 1\" for --frame-ms: expected milliseconds from 0 to 1000000"},
      {{"--every", "0", "--video", "a.gif"},
       "bad value \"0\" for --every: expected a whole number from 1 to 1000000"},
      {{"--every=1000001"}, "bad value \"1000001\" for --every: expected a whole number from 1 to 1000000"},
      {{"--every=2"}, "--every needs --video FILE.gif"},
      {{"--assets="}, "bad value \"\" for --assets: expected a directory"},
      {{"--input", ""}, "bad value \"\" for --input: expected a file or a link"},
      {{"--from", "-0.5"}, "bad value \"-0.5\" for --from: expected seconds from 0 to 1000000000"},
      {{"--to=inf"}, "bad value \"inf\" for --to: expected seconds from 0 to 1000000000"},
      {{"--to", "1e10"}, "bad value \"1e10\" for --to: expected seconds from 0 to 1000000000"},
      {{"--link", "page.html#run="},
       "bad value \"page.html#run=\" for --link: expected the page's address without a fragment (#)"},
      {{"--link=", "--input", "run.qrec", "--out", "a.png"},
       "--link prints the input's link and runs nothing: it takes --input and no other option"},
      {{"--link="}, "--link needs one --input, the recording to link to"},
      {{"--out=shot.jpg"}, "bad value \"shot.jpg\" for --out: expected a file name ending in .bmp or .png"},
      {{"--video", "run.mp4"}, "bad value \"run.mp4\" for --video: expected a file name ending in .gif"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const Parsed parsed = Parse(test.arguments);
    // These checks do not stop the loop, so one run reports every row that went wrong.
    EXPECT_FALSE(parsed.taken);
    // The whole message is compared, so it carries neither the tool's name in front nor a newline
    // at the end.
    EXPECT_EQ(parsed.error, test.error);
  }
}

}  // namespace
