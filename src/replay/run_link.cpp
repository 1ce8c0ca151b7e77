#include "replay/run_link.h"

#include <zlib.h>

#include <cstdint>
#include <new>
#include <vector>

#include "support/printable_text.h"

namespace replay {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// A link's text is named so in the reader's messages.
constexpr std::string_view kLinkName = "link";
// The inflater writes into this much at a time while it counts a payload's size.
constexpr std::size_t kCountingBytes = std::size_t{1} << 16;
// The longest payload that a text within the reader's limit can take: stored without compression,
// in blocks of 64 KiB of which each costs 5 bytes more, and in base64url 4 characters for 3 bytes.
constexpr std::uint64_t kLongestPayload =
    (kLargestScriptBytes + (kLargestScriptBytes >> 16) * 5 + 5) / 3 * 4 + 4;

// The value of a base64url character, or -1.
int DigitValue(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string EncodeBase64Url(const std::vector<unsigned char>& bytes) {
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
    for (const int shift : {18, 12, 6, 0}) text.push_back(kAlphabet[(group >> shift) & 63]);
  }
  const std::size_t left = bytes.size() - at;
  if (left > 0) {
    const std::uint32_t group = (bytes[at] << 16) | (left == 2 ? bytes[at + 1] << 8 : 0);
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    if (left == 2) text.push_back(kAlphabet[(group >> 6) & 63]);
  }
  return text;
}

bool DecodeBase64Url(std::string_view text, std::vector<unsigned char>* bytes, std::string* error) {
  bytes->reserve(text.size() / 4 * 3 + 2);
  std::uint32_t group = 0;
  int digits = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const int value = DigitValue(text[at]);
    if (value < 0) {
      *error = "the link's run is not base64url: character " + std::to_string(at + 1) + " is " +
               support::Quoted(text.substr(at, 1)) + ", not one of A-Z a-z 0-9 - _";
      return false;
    }
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++digits == 4) {
      for (const int shift : {16, 8, 0}) bytes->push_back(static_cast<unsigned char>(group >> shift));
      group = 0;
      digits = 0;
    }
  }
  if (digits == 1) {
    *error = "the link's run is not base64url: " + std::to_string(text.size()) +
             " characters leave one over, which holds no byte";
    return false;
  }
  if (digits == 2) bytes->push_back(static_cast<unsigned char>(group >> 4));
  if (digits == 3) {
    bytes->push_back(static_cast<unsigned char>(group >> 10));
    bytes->push_back(static_cast<unsigned char>(group >> 2));
  }
  return true;
}

// A raw DEFLATE stream's inflater, ended when it goes out of scope.
class Inflater {
 public:
  Inflater() {
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates the bytes: into `out` from its start, `room` bytes at a time, or, `filling` it, into
  // its `room` bytes one after the other. False, with the error, when they are not one whole
  // stream alone or inflate past `most` bytes.
  bool Inflate(const std::vector<unsigned char>& bytes, unsigned char* out, std::size_t room, bool filling,
               std::uint64_t most, std::string* error) {
    inflateReset(&stream_);
    stream_.next_in = const_cast<unsigned char*>(bytes.data());
    stream_.avail_in = static_cast<uInt>(bytes.size());
    std::uint64_t total = 0;
    for (;;) {
      const std::size_t part = filling ? room - static_cast<std::size_t>(total) : room;
      stream_.next_out = filling ? out + total : out;
      stream_.avail_out = static_cast<uInt>(part);
      const int status = inflate(&stream_, Z_NO_FLUSH);
      total += part - stream_.avail_out;
      if (total > most) {
        *error = "the link's run inflates past " + std::to_string(most >> 20) + " MiB, the most that is read";
        return false;
      }
      if (status == Z_STREAM_END) break;
      if (status == Z_MEM_ERROR) throw std::bad_alloc();
      if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
        *error = std::string("the link's run is not DEFLATE data: ") +
                 (stream_.msg != nullptr ? stream_.msg : "the stream is malformed");
        return false;
      }
      if (status == Z_BUF_ERROR && stream_.avail_in == 0) {
        *error = "the link's run is cut short: its DEFLATE data ends before the stream does";
        return false;
      }
    }
    if (stream_.avail_in != 0) {
      *error = "the link's run is not DEFLATE data alone: " + std::to_string(stream_.avail_in) +
               " bytes follow the end of its stream";
      return false;
    }
    size_ = total;
    return true;
  }
  std::uint64_t Size() const { return size_; }

 private:
  z_stream stream_{};
  std::uint64_t size_ = 0;
};

}  // namespace

bool IsRunLink(std::string_view argument) { return argument.find(kRunLinkMark) != std::string_view::npos; }

RunLinkStart RunLinkStartOf(std::string_view link) {
  RunLinkStart start;
  std::string_view rest = link.substr(link.find(kRunLinkMark) + kRunLinkMark.size());
  for (std::size_t at = rest.find('&'); at != std::string_view::npos; at = rest.find('&')) {
    rest = rest.substr(at + 1);
    const std::string_view word = rest.substr(0, rest.find('&'));
    if (word == "paused") {
      start.paused = true;
    } else if (word.starts_with("t=")) {
      start.hasSeconds = true;
      start.seconds = word.substr(2);
    }
  }
  return start;
}

std::string RunLinkFragment(std::string_view text) {
  z_stream stream{};
  // The smallest stream that zlib makes: the best compression, the largest window and memory.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  std::vector<unsigned char> bytes(deflateBound(&stream, static_cast<uLong>(text.size())));
  stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  // The bound holds the whole stream, so one call finishes it.
  const int status = deflate(&stream, Z_FINISH);
  bytes.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::bad_alloc();
  return std::string(kRunLinkMark) + EncodeBase64Url(bytes);
}

bool RunLinkText(std::string_view link, std::string* text, std::string* error) {
  std::string_view payload = link.substr(link.find(kRunLinkMark) + kRunLinkMark.size());
  payload = payload.substr(0, payload.find('&'));
  if (payload.empty()) {
    *error = "the link holds no run: nothing follows " + std::string(kRunLinkMark);
    return false;
  }
  if (payload.size() > kLongestPayload) {
    *error = "the link's run is longer than that of any recording of at most " +
             std::to_string(kLargestScriptBytes >> 20) + " MiB";
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!DecodeBase64Url(payload, &bytes, error)) return false;
  Inflater inflater;
  // First the size alone, counted through a small buffer: a payload that inflates past the limit
  // is refused before any of its text is kept.
  std::vector<unsigned char> counting(kCountingBytes);
  if (!inflater.Inflate(bytes, counting.data(), counting.size(), false, kLargestScriptBytes, error))
    return false;
  text->assign(static_cast<std::size_t>(inflater.Size()), '\0');
  return inflater.Inflate(bytes, reinterpret_cast<unsigned char*>(text->data()), text->size(), true,
                          kLargestScriptBytes, error);
}

bool ReadFileOrLink(ScriptReader* reader, const Script& script, const std::string& input, std::string* error,
                    std::string* text) {
  std::string own;
  std::string* kept = text != nullptr ? text : &own;
  if (!IsRunLink(input)) {
    if (text == nullptr) return reader->Read(input, error);
    return reader->ReadFileText(input, kept, error) && reader->ReadText(input, *kept, error);
  }
  if (!RunLinkText(input, kept, error) || !reader->ReadText(kLinkName, *kept, error)) return false;
  if (!script.recorded) {
    *error = "the link does not hold a recording: a link carries a run recorded in the demo, not a script";
    return false;
  }
  return true;
}

}  // namespace replay
