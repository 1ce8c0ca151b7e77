/*
 * Folds a frame or the demo's globals into one 64-bit number. Both functions start a fresh Hash,
 * feed it their values in a fixed order and return its mixed value, so the same values give the
 * same number. That order is part of what a recording's checks rest on: a field added, dropped or
 * moved here changes the hashes, and checks stored before no longer match.
 */
#include "replay/run_hash.h"

#include <cstring>

#include "app/main_loop.h"
#include "display/dx_window.h"
#include "worm/steering_input.h"
#include "worm/worm.h"

namespace replay {
namespace {

// A multiply-rotate hash over 64-bit words with a final mix. It is there to notice a departure
// from a recording, not to resist anyone, and it keeps up with memory: one multiply per 8 bytes.
class Hash {
 public:
  void Word(std::uint64_t word) {
    value_ ^= word;
    value_ = (value_ << 31 | value_ >> 33) * 0x9E3779B97F4A7C15u;
  }

  void Bytes(const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, 8);  // every machine that runs the demo is little-endian
      Word(word);
    }
    // The tail word goes in even when no bytes are left. Its top byte, which at most 7 data bytes
    // leave zero, carries their number: 10 bytes give one full word, then a word of the last 2
    // with 2 << 56.
    std::uint64_t last = 0;
    std::memcpy(&last, bytes + at, size - at);
    Word(last ^ (std::uint64_t{size - at} << 56));
  }

  void Double(double value) {
    // The bits are hashed, not the number, so 0.0 and -0.0 differ.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Word(bits);
  }

  std::uint64_t Value() const {
    std::uint64_t mixed = value_;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    return mixed ^ (mixed >> 31);
  }

 private:
  std::uint64_t value_ = 0x6A09E667F3BCC908u;
};

}  // namespace

std::uint64_t HashFrame(const platform::Frame& frame) {
  Hash hash;
  hash.Word(std::uint64_t{frame.width} << 32 | frame.height);
  hash.Word(frame.bitsPerPixel);
  // Without pixels, the size and depth alone make the hash.
  if (frame.pixels == nullptr) return hash.Value();
  const std::size_t rowBytes = std::size_t{frame.width} * (frame.bitsPerPixel / 8);
  for (std::uint32_t row = 0; row < frame.height; ++row)
    hash.Bytes(frame.pixels + std::size_t{row} * frame.pitch, rowBytes);
  return hash.Value();
}

std::uint64_t HashDemoState() {
  Hash hash;
  if (g_worm != nullptr) {
    const Worm& worm = *g_worm;
    for (const double value : {worm.x, worm.y, worm.speed, worm.heading, worm.turnRate}) hash.Double(value);
    hash.Word(static_cast<std::uint64_t>(worm.segments.count));
    for (const ListNode<WormSegment>* node = worm.segments.head; node != nullptr; node = node->next) {
      if (node->data == nullptr) continue;
      const WormSegment& segment = *node->data;
      for (const double value : {segment.x, segment.y, segment.speed, segment.speedChange, segment.heading,
                                 segment.turnRate, segment.turnChange})
        hash.Double(value);
      // The 32-bit cast keeps a negative length's sign from filling the upper bits.
      hash.Word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(segment.length)) << 8 | segment.colour);
    }
  }
  if (g_window != nullptr) {
    const DXWindow& window = *g_window;
    hash.Word(std::uint64_t{window.cameraX} << 32 | window.cameraY);
    hash.Word(std::uint64_t{window.viewX} << 32 | window.viewY);
  }
  hash.Double(g_speedChange);
  hash.Double(g_turnChange);
  hash.Double(g_frameTime);
  hash.Double(g_averageFrameTime);
  return hash.Value();
}

}  // namespace replay
