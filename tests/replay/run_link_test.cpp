// Runs as links: a recording's text goes into a link and comes back whole, whatever surrounds the
// fragment; a link that is not one to a recording is refused with its line, and a payload that
// inflates past the reader's limit is refused without its text ever being held. The program counts
// the heap bytes that are held: it replaces the global operator new and delete.

#include "replay/run_link.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "heap_peak.h"
#include "replay/script.h"
#include "replay/script_reader.h"

namespace {

std::string ReadmeClip() {
  std::ifstream file(QUORVANE_SOURCE_DIR "/docs/demo.qrec", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// `bytes` zero bytes compressed with raw DEFLATE, without the stream's end when `cut`.
std::vector<unsigned char> Zeros(std::size_t bytes, bool cut = false) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  const std::vector<unsigned char> zeros(std::size_t{1} << 20);
  std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes)) + 64);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  for (std::size_t left = bytes; left > 0;) {
    const std::size_t part = std::min(left, zeros.size());
    left -= part;
    stream.next_in = const_cast<unsigned char*>(zeros.data());
    stream.avail_in = static_cast<uInt>(part);
    deflate(&stream, left == 0 && !cut ? Z_FINISH : Z_NO_FLUSH);
  }
  if (cut) deflate(&stream, Z_SYNC_FLUSH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The bytes in base64url without padding, as a link's fragment.
std::string Fragment(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text = std::string(replay::kRunLinkMark);
  std::uint32_t group = 0;
  int bits = 0;
  for (const unsigned char byte : bytes) {
    group = (group << 8) | byte;
    for (bits += 8; bits >= 6; bits -= 6) text.push_back(kDigits[(group >> (bits - 6)) & 63]);
  }
  if (bits > 0) text.push_back(kDigits[(group << (6 - bits)) & 63]);
  return text;
}

TEST(RunLinkTest, ARecordingComesBackWholeWhateverSurroundsItsFragment) {
  const std::string clip = ReadmeClip();
  ASSERT_FALSE(clip.empty());
  const std::string small = "quorvane3-recording 1 size:8x8 at:0,0 depth:8 clock:1000000\n@5,7\n.\n";
  for (const std::string& text : {clip, small, std::string(300000, 'a')}) {
    const std::string fragment = replay::RunLinkFragment(text);
    ASSERT_TRUE(fragment.starts_with("#run="));
    EXPECT_EQ(
        fragment.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 5),
        std::string::npos);
    for (const std::string& link : {fragment, "https://example.org/quorvane3/index.html" + fragment,
                                    "index.html?play" + fragment + "&t=12.5&paused"}) {
      EXPECT_TRUE(replay::IsRunLink(link));
      std::string back;
      std::string error;
      EXPECT_TRUE(replay::RunLinkText(link, &back, &error)) << error;
      EXPECT_TRUE(back == text);
    }
  }
  // The README's ten-second clip stays well within a link's room.
  EXPECT_LE(replay::RunLinkFragment(clip).size(), 6000u);
  EXPECT_FALSE(replay::IsRunLink("docs/demo.qrec"));
}

TEST(RunLinkTest, ALinkThatIsNotOneToARecordingIsRefusedWithItsLine) {
  const std::string recording = "quorvane3-recording 1 size:8x8 at:0,0 depth:8 clock:1000000\n.\n";
  const std::string good = replay::RunLinkFragment(recording);
  struct Case {
    const char* name;
    std::string link;
    std::string said;
  };
  const Case cases[] = {
      {"nothing after the mark", "index.html#run=", "the link holds no run: nothing follows #run="},
      {"nothing before the next parameter", "#run=&t=5", "the link holds no run"},
      {"a character outside base64url", "#run=ab+c", "not base64url: character 3 is \"+\""},
      {"padding", good + "==", "not base64url"},
      {"a percent escape", "#run=q%2Fw", "not base64url: character 2 is \"%\""},
      {"a lone last character", "#run=AAAAA", "5 characters leave one over"},
      {"bytes that are no DEFLATE stream", Fragment({0xFF, 0xFF, 0xFF, 0xFF}), "not DEFLATE data"},
      {"a stream cut short", good.substr(0, good.size() / 8 * 4), "cut short"},
      {"zeros cut before the stream's end", Fragment(Zeros(5000, true)), "cut short"},
      {"bytes after the stream's end", Fragment([&] {
         std::vector<unsigned char> bytes = Zeros(10);
         bytes.push_back(0);
         return bytes;
       }()),
       "1 bytes follow the end of its stream"},
      {"a bomb past the limit", Fragment(Zeros((std::size_t{64} << 20) + 1)),
       "the link's run inflates past 64 MiB"},
      {"a payload longer than any recording's", "#run=" + std::string(std::size_t{90} << 20, 'A'),
       "the link's run is longer than that of any recording of at most 64 MiB"},
      {"a kilobyte of zeros, no recording", Fragment(Zeros(1000000)), "line 1: unknown script token"},
      {"a script", replay::RunLinkFragment("+up 10*. -up\n"), "the link does not hold a recording"},
      {"a recording after its first line cut", replay::RunLinkFragment(recording.substr(0, 30)),
       "cut off in its first line"},
  };
  for (const Case& c : cases) {
    replay::Script script;
    replay::ScriptReader reader(&script);
    std::string error;
    const test::HeapPeak peak;
    EXPECT_FALSE(replay::ReadFileOrLink(&reader, script, c.link, &error)) << c.name;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
    // What is held beyond the link itself: its bytes, a small buffer, at most the text of a
    // payload whose size is within the limit and what the reader makes of it.
    EXPECT_LT(peak.MostAbove(), c.link.size() + (std::size_t{3} << 20)) << c.name;
  }
  replay::Script script;
  replay::ScriptReader reader(&script);
  std::string error;
  EXPECT_TRUE(replay::ReadFileOrLink(&reader, script, good, &error)) << error;
  EXPECT_TRUE(script.recorded);
  EXPECT_EQ(script.Passes(), 1u);
}

}  // namespace
