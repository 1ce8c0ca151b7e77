/*
 * Checks how command-line words become a demo::DemoCommandLine and what is then derived from it.
 * Arguments go through Parse to demo::ParseDemoCommandLine, which yields a request, the settings
 * of a run and, for misuse, an error text. Two further steps take a parsed command:
 * AnchorFileArguments rewrites relative file names in place, and WindowStateUseOf tells how the
 * run treats the window state file. One test leaves the process's working directory and has to
 * return to it, because other tests in the same process depend on it.
 */
#include "programs/quorvane3/demo_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_directory.h"

namespace {

// Passes the arguments without a program name in front, so the first string is already an option.
// The pointer array lives only until the return, and for an empty list the count is 0 and data()
// may be null.
demo::DemoCommandLine Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return demo::ParseDemoCommandLine(static_cast<int>(pointers.size()), pointers.data());
}

TEST(DemoOptionsTest, SettingsOfARun) {
  struct Case {
    std::vector<std::string> arguments;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t scale;
  };
  // Width and height stay 0 when no size is given, while scale starts at 1. The third case sits on
  // the limits: 1 and 16384 for the sides, 4 for the scale. A closing "--" with nothing after it
  // is accepted.
  const Case cases[] = {
      {{}, 0, 0, 1},
      {{"--size", "1024x768"}, 1024, 768, 1},
      {{"--size=1x16384", "--scale=4"}, 1, 16384, 4},
      {{"--scale", "2", "--size", "3200x2400"}, 3200, 2400, 2},
      {{"--scale", "3", "--scale", "1"}, 0, 0, 1},  // the later one counts
      {{"--scale", "2", "--"}, 0, 0, 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const demo::DemoCommandLine command = Parse(test.arguments);
    // On failure the parser's own error is printed, which tells why a command that should run was
    // refused.
    EXPECT_EQ(command.request, demo::DemoRequest::Run) << command.error;
    EXPECT_EQ(command.settings.width, test.width);
    EXPECT_EQ(command.settings.height, test.height);
    EXPECT_EQ(command.settings.scale, test.scale);
    EXPECT_EQ(command.settings.bitsPerPixel, 8u);
  }
}

TEST(DemoOptionsTest, RecordingsInBothSpellings) {
  struct Case {
    std::vector<std::string> arguments;
    std::string record;
    std::string play;
    bool timedemo;
  };
  // An option that takes a value takes the next argument whatever it looks like, so "--play
  // --help" plays a file called --help. In the joined spelling the value starts after the first
  // '=', so "--play=a=b" names the file a=b.
  const Case cases[] = {
      {{"--record", "run.txt"}, "run.txt", "", false},
      {{"--record=--run.txt"}, "--run.txt", "", false},
      {{"--play", "--help", "--timedemo"}, "", "--help", true},
      {{"--timedemo", "--play=a=b"}, "", "a=b", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const demo::DemoCommandLine command = Parse(test.arguments);
    EXPECT_EQ(command.request, demo::DemoRequest::Run) << command.error;
    EXPECT_EQ(command.record, test.record);
    EXPECT_EQ(command.play, test.play);
    EXPECT_EQ(command.timedemo, test.timedemo);
  }
}

// Where the player starts, and whether paused: only with --play, and not with --timedemo.
TEST(DemoOptionsTest, ThePlayersStart) {
  struct Case {
    std::vector<std::string> arguments;
    double atSeconds;
    bool paused;
  };
  // The upper limit of 100000000 seconds is itself allowed. In a link the last t counts, so t=1
  // then t=2 gives 2, and unknown parts such as "tt" and "pausedd" are passed over. With
  // --timedemo a link's unreadable t does no harm, while the same link without it is misuse, as
  // the table of errors below shows.
  const Case cases[] = {
      {{"--play", "run.txt"}, 0, false},
      {{"--play", "run.txt", "--at", "83.5"}, 83.5, false},
      {{"--at=0", "--paused", "--play", "run.txt"}, 0, true},
      {{"--play", "run.txt", "--at", "2", "--at", "100000000"}, 100000000, false},
      // A link says where it starts as the page takes it; the options win over it.
      {{"--play", "page.html#run=AAAA&t=12.5&paused"}, 12.5, true},
      {{"--play", "#run=AAAA&paused&t=1&t=2"}, 2, true},
      {{"--play", "#run=AAAA&t=12.5", "--at", "3"}, 3, false},
      {{"--play", "#run=AAAA&tt=5&pausedd"}, 0, false},
      {{"--play", "#run=AAAA&t=soon", "--timedemo"}, 0, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const demo::DemoCommandLine command = Parse(test.arguments);
    EXPECT_EQ(command.request, demo::DemoRequest::Run) << command.error;
    // Exact comparison works because 83.5, 12.5 and the whole numbers here have exact binary
    // forms.
    EXPECT_EQ(command.atSeconds, test.atSeconds);
    EXPECT_EQ(command.paused, test.paused);
  }
}

TEST(DemoOptionsTest, TheConfigFileInBothSpellings) {
  struct Case {
    std::vector<std::string> arguments;
    std::string config;
  };
  // Without the option the name is empty, and of two the later one counts.
  const Case cases[] = {
      {{}, ""},
      {{"--config", "keys.conf"}, "keys.conf"},
      {{"--config=a=b.conf"}, "a=b.conf"},
      {{"--config", "a.conf", "--config", "b.conf"}, "b.conf"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const demo::DemoCommandLine command = Parse(test.arguments);
    EXPECT_EQ(command.request, demo::DemoRequest::Run) << command.error;
    EXPECT_EQ(command.config, test.config);
  }
}

// For a demo that runs in another directory: the files that the caller named, wherever they lie,
// and a link as it was given.
TEST(DemoOptionsTest, RelativeFilesAreTakenFromTheWorkingDirectory) {
  // Taken at run time, since the test may be started from different directories. The slash is
  // included because the expected names are plain concatenations.
  const std::string here = std::filesystem::current_path().string() + "/";
  struct Case {
    std::vector<std::string> arguments;
    std::string record;
    std::string play;
    std::string config;
  };
  // The directory is put in front and the rest left as written: "../up/new\nline.qrec" keeps its
  // dots and its line break. Names that begin with '-' are anchored like others. Absolute names
  // stay as they are, and so does a --play value with "#run=" in it, whether or not a page name
  // comes before the '#'.
  const Case cases[] = {
      {{}, "", "", ""},
      {{"--record", "run.qrec", "--config=my dir/keys.conf"},
       here + "run.qrec",
       "",
       here + "my dir/keys.conf"},
      {{"--play=-run.qrec", "--timedemo"}, "", here + "-run.qrec", ""},
      {{"--play", "../up/new\nline.qrec"}, "", here + "../up/new\nline.qrec", ""},
      {{"--record", "/tmp/run.qrec", "--config", "/etc/keys.conf"}, "/tmp/run.qrec", "", "/etc/keys.conf"},
      {{"--play", "page.html#run=abc&t=1"}, "", "page.html#run=abc&t=1", ""},
      {{"--play=#run=abc", "--config", "k.conf"}, "", "#run=abc", here + "k.conf"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    demo::DemoCommandLine command = Parse(test.arguments);
    // Anchoring is worth checking only on a command that parsed. A failure here ends the whole
    // test, not just this case.
    ASSERT_EQ(command.request, demo::DemoRequest::Run) << command.error;
    std::string error;
    EXPECT_TRUE(demo::AnchorFileArguments(&command, &error)) << error;
    EXPECT_EQ(command.record, test.record);
    EXPECT_EQ(command.play, test.play);
    EXPECT_EQ(command.config, test.config);
  }
}

// A working directory that is gone leaves a relative file nowhere to be found: said in one line,
// nothing changed. Absolute files and links need no working directory.
TEST(DemoOptionsTest, RelativeFilesWithoutAWorkingDirectory) {
  // Saved first, because current_path() fails once the directory is gone.
  const std::filesystem::path before = std::filesystem::current_path();
  test_common::ScratchDirectory scratch("demo_options");
  const std::string gone = scratch.PathOf("gone");
  ASSERT_TRUE(std::filesystem::create_directory(gone));
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  // The order matters: the directory is entered and then removed, which leaves the process in a
  // place without a path. Asking for the working directory then fails with "No such file or
  // directory", the reason quoted in the expected error.
  std::filesystem::remove(gone);

  // An absolute name beside a relative one: a single relative name is enough to make the call
  // fail.
  demo::DemoCommandLine relative = Parse({"--play", "/tmp/run.qrec", "--config", "keys.conf"});
  std::string error;
  const bool anchored = demo::AnchorFileArguments(&relative, &error);
  demo::DemoCommandLine absolute = Parse({"--play", "#run=abc", "--config", "/etc/keys.conf"});
  std::string absoluteError;
  const bool absoluteAnchored = demo::AnchorFileArguments(&absolute, &absoluteError);
  // Both results are stored before this line and checked after it, so the process is back in a
  // real directory before a check can fail. Left in the removed one, later tests that ask for the
  // current path would break.
  ASSERT_EQ(::chdir(before.c_str()), 0);

  EXPECT_FALSE(anchored);
  EXPECT_EQ(error,
            "cannot find \"keys.conf\": the working directory cannot be read (No such file or directory)");
  // The failed call must not leave the command half rewritten, so both names still read as given.
  EXPECT_EQ(relative.play, "/tmp/run.qrec");
  EXPECT_EQ(relative.config, "keys.conf");
  EXPECT_TRUE(absoluteAnchored) << absoluteError;
  EXPECT_EQ(absolute.play, "#run=abc");
  EXPECT_EQ(absolute.config, "/etc/keys.conf");
}

// The window opens as it was left unless the command line says how; a playback brings its own.
TEST(DemoOptionsTest, WhatARunDoesWithTheWindowStateFile) {
  struct Case {
    std::vector<std::string> arguments;
    demo::WindowStateUse use;
  };
  // Giving an option is what counts, not its value: "--scale 1" equals the default and still
  // clears the first flag. --size and --fullscreen clear it too, --record and --config do not.
  // --play clears both flags, with or without other options.
  const Case cases[] = {
      {{}, {true, true}},
      {{"--record", "run.txt"}, {true, true}},
      {{"--config", "a.conf"}, {true, true}},
      {{"--size", "1024x768"}, {false, true}},
      {{"--scale", "1"}, {false, true}},
      {{"--fullscreen"}, {false, true}},
      {{"--record", "run.txt", "--scale", "2"}, {false, true}},
      {{"--play", "run.txt"}, {false, false}},
      {{"--play", "run.txt", "--timedemo", "--size", "800x600"}, {false, false}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const demo::DemoCommandLine command = Parse(test.arguments);
    ASSERT_EQ(command.request, demo::DemoRequest::Run) << command.error;
    EXPECT_EQ(demo::WindowStateUseOf(command), test.use);
  }
}

TEST(DemoOptionsTest, HelpAndVersionComeAsSoonAsTheyAreGiven) {
  struct Case {
    std::vector<std::string> arguments;
    demo::DemoRequest request;
  };
  // Arguments are handled from left to right, and the first one that settles the request ends the
  // parse. So "--help --bogus" is Help, but "--bogus --help" is Misuse. A word used up as a value
  // does not count as a request: "--config --print-config" is a run whose config file has that
  // name.
  const Case cases[] = {
      {{"--help"}, demo::DemoRequest::Help},
      {{"-h"}, demo::DemoRequest::Help},
      {{"--scale", "2", "--help", "--bogus"}, demo::DemoRequest::Help},
      {{"--version"}, demo::DemoRequest::Version},
      {{"--version", "--help"}, demo::DemoRequest::Version},
      {{"--bogus", "--help"}, demo::DemoRequest::Misuse},
      {{"--size", "--help"}, demo::DemoRequest::Misuse},  // "--help" is the value of --size
      {{"--print-config"}, demo::DemoRequest::PrintConfig},
      {{"--config", "a.conf", "--print-config", "--bogus"}, demo::DemoRequest::PrintConfig},
      {{"--print-config", "--help"}, demo::DemoRequest::PrintConfig},
      {{"--config", "--print-config"}, demo::DemoRequest::Run},  // the file's name
      {{"--print-config=yes"}, demo::DemoRequest::Misuse},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    // Only the request is compared here; the texts for misuse are checked in the next test.
    EXPECT_EQ(Parse(test.arguments).request, test.request);
  }
}

// Each misuse is one printable line that names the argument.
TEST(DemoOptionsTest, MisuseNamesTheArgument) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // An option that takes no value is unknown when one is joined to it, as in "--help=yes". After
  // "--" even "--scale" is a plain argument, and so is a lone "-". An absent value and an empty
  // one get different messages: "--config" needs a value, "--config=" needs a file. 4294967297 is
  // 2^32 + 1, which would wrap to a valid 1 if it were cut to 32 bits before the range check.
  // Bytes outside printable ASCII come out as \xHH, so the two bytes C3 A9 give "\xC3\xA9" and a
  // line break gives "\x0A".
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"--help=yes"}, "unknown option \"--help=yes\""},
      {{"tiles.bmp"}, "unexpected argument \"tiles.bmp\""},
      {{"-"}, "unexpected argument \"-\""},
      {{"--", "--scale"}, "unexpected argument \"--scale\""},
      {{"--size"}, "--size needs a value"},
      {{"--scale"}, "--scale needs a value"},
      {{"--size", "0x600"}, "bad value \"0x600\" for --size: give WxH, each side from 1 to 16384"},
      {{"--size", "800x16385"}, "bad value \"800x16385\" for --size: give WxH, each side from 1 to 16384"},
      {{"--size", "800X600"}, "bad value \"800X600\" for --size: give WxH, each side from 1 to 16384"},
      {{"--size", "800x"}, "bad value \"800x\" for --size: give WxH, each side from 1 to 16384"},
      {{"--size", "+800x600"}, "bad value \"+800x600\" for --size: give WxH, each side from 1 to 16384"},
      {{"--size=800x600 "}, "bad value \"800x600 \" for --size: give WxH, each side from 1 to 16384"},
      {{"--size", "99999999999x1"},
       "bad value \"99999999999x1\" for --size: give WxH, each side from 1 to 16384"},
      {{"--scale", "0"}, "bad value \"0\" for --scale: give a whole number from 1 to 4"},
      {{"--scale", "5"}, "bad value \"5\" for --scale: give a whole number from 1 to 4"},
      {{"--scale", "-1"}, "bad value \"-1\" for --scale: give a whole number from 1 to 4"},
      {{"--scale", "2.0"}, "bad value \"2.0\" for --scale: give a whole number from 1 to 4"},
      {{"--scale="}, "bad value \"\" for --scale: give a whole number from 1 to 4"},
      {{"--fullscreen=yes"}, "unknown option \"--fullscreen=yes\""},
      {{"--timedemo=1", "--play", "run.txt"}, "unknown option \"--timedemo=1\""},
      {{"--record="}, "--record needs a file"},
      {{"--play", ""}, "--play needs a file"},
      {{"--config"}, "--config needs a value"},
      {{"--config="}, "--config needs a file"},
      {{"--record", "a.txt", "--play=b.txt"}, "--record and --play do not go together"},
      {{"--timedemo"}, "--timedemo needs --play FILE"},
      {{"--at", "3"}, "--at needs --play FILE"},
      {{"--paused", "--record", "a.txt"}, "--paused needs --play FILE"},
      {{"--play", "a.txt", "--timedemo", "--at", "3"}, "--at does not go with --timedemo"},
      {{"--paused", "--play", "a.txt", "--timedemo"}, "--paused does not go with --timedemo"},
      {{"--play", "a.txt", "--at"}, "--at needs a value"},
      {{"--play", "a.txt", "--at", "-1"}, "bad value \"-1\" for --at: give seconds from 0 to 100000000"},
      {{"--play", "a.txt", "--at", "1:30"}, "bad value \"1:30\" for --at: give seconds from 0 to 100000000"},
      {{"--play", "a.txt", "--at=100000000.5"},
       "bad value \"100000000.5\" for --at: give seconds from 0 to 100000000"},
      {{"--paused=1", "--play", "a.txt"}, "unknown option \"--paused=1\""},
      {{"--play", "#run=AAAA&t=soon"},
       "bad value \"soon\" for t: the link's start: give seconds from 0 to 100000000"},
      {{"--scale", "00005"}, "bad value \"00005\" for --scale: give a whole number from 1 to 4"},
      {{"--scale", "4294967297"}, "bad value \"4294967297\" for --scale: give a whole number from 1 to 4"},
      {{"--sc\x1B[2Jale\n"}, "unknown option \"--sc\\x1B[2Jale\\x0A\""},
      {{"caf\xC3\xA9"}, "unexpected argument \"caf\\xC3\\xA9\""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.arguments));
    const demo::DemoCommandLine command = Parse(test.arguments);
    // The request is checked as well as the text, since a caller that goes by the request would
    // otherwise start a run despite the error.
    EXPECT_EQ(command.request, demo::DemoRequest::Misuse);
    EXPECT_EQ(command.error, test.error);
  }
}

}  // namespace
