// The capture tool as a whole program: the demo's own entry point, scene and loop over the
// headless backend, driven by a script.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bmp_reader.h"
#include "platform/c_runtime_math.h"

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

  std::string Script(const std::string& text) const {
    const fs::path path = File("script.txt");
    std::ofstream(path) << text;
    return path.string();
  }

  // Runs the tool in the build tree that holds the bitmaps.
  Result Run(const std::string& arguments) const {
    const fs::path out = File("stdout.txt");
    const fs::path err = File("stderr.txt");
    const std::string command = '\'' + std::string(QUORVANE_CAPTURE) + "' --assets '" + QUORVANE_BUILD_DIR +
                                "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    Result result;
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = Read(out);
    result.err = Read(err);
    return result;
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
  double x = 0.0;
  double y = 0.0;
  for (int step = 0; step < 100; ++step) {
    x = x + 1.0 * platform::Cosine(1.0);
    y = y + 1.0 * platform::Sine(1.0);
  }
  EXPECT_EQ(Field(line, "frame"), 1);
  EXPECT_EQ(Field(line, "x"), x);
  EXPECT_EQ(Field(line, "y"), y);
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

TEST_F(CaptureToolTest, BadArgumentsAndTokensAreRefusedWithTheUsage) {
  const std::string bad[] = {
      "--depth 12",
      "--size 640",
      "--size 70000x10",
      "--frames 0",
      "--frame-ms -1",
      "--bogus",
      "--out",
      "--input '" + File("missing.txt").string() + "'",
      "--input '" + Script("+left jump") + "'",
      "--input '" + Script("0*.") + "'",
      "--input '" + Script("+key:300") + "'",
      "--assets '" + File("nowhere").string() + "'",
  };
  for (const std::string& arguments : bad) {
    const Result result = Run(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_NE(result.err.find("usage: quorvane3-capture"), std::string::npos)
        << arguments << ": " << result.err;
    EXPECT_TRUE(result.out.empty()) << arguments;
  }
}

}  // namespace
