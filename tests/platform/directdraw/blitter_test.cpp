#include "platform/directdraw/blitter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::CopyJob;

// A key as a surface keeps it: the low value and how far the range reaches above it.
struct Key {
  const char* name;
  DWORD low;
  DWORD span;
};

// Keys that take each way through the blitter at some depth: the value 0, another single value,
// ranges inside and across the largest value of a depth, a range past every value of the smaller
// depths, one that covers every value, ranges across the sign bit of a 32-bit lane, and one that
// wraps past the largest 32-bit value.
const Key kKeys[] = {
    {"zero", 0, 0},
    {"single", 0x81, 0},
    {"single 16-bit", 0x8001, 0},
    {"single 32-bit", 0x80FF0001u, 0},
    {"range", 3, 40},
    {"range up to the largest byte", 0xF0, 0x0F},
    {"range past the largest byte", 0xF0, 0x20},
    {"range above every byte", 0x100, 5},
    {"every byte", 0, 0xFF},
    {"every value", 0, 0xFFFFFFFFu},
    {"range across the 16-bit sign", 0x7FF0, 0x20},
    {"range across the 32-bit sign", 0x7FFFFFF0u, 0x20},
    {"range wrapping past 2^32", 0xFFFFFFF0u, 0x20},
};

DWORD Largest(std::uint32_t bytes) { return bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

DWORD Read(const BYTE* pixel, std::uint32_t bytes) {
  DWORD value = 0;
  for (std::uint32_t index = 0; index < bytes; ++index) value |= DWORD{pixel[index]} << (8 * index);
  return value;
}

void Write(BYTE* pixel, std::uint32_t bytes, DWORD value) {
  for (std::uint32_t index = 0; index < bytes; ++index)
    pixel[index] = static_cast<BYTE>(value >> (8 * index));
}

// Fills memory with pixels: about a third of them the values at and around the key's edges (so
// that every key leaves out some pixels and keeps their neighbours), the rest pseudo-random.
void FillPixels(std::vector<BYTE>& memory, std::uint32_t bytes, const Key& key, std::uint32_t seed) {
  const DWORD high = key.low + key.span;
  const DWORD edges[] = {key.low - 1, key.low, key.low + 1, high - 1, high, high + 1, 0, Largest(bytes)};
  std::uint32_t state = seed;
  for (std::size_t at = 0; at + bytes <= memory.size(); at += bytes) {
    state = state * 1664525u + 1013904223u;
    const DWORD value = (state >> 8) % 3 == 0 ? edges[(state >> 16) % 8] : state ^ (state << 13);
    Write(&memory[at], bytes, value & Largest(bytes));
  }
}

// What the copy must leave in `to`: every source pixel whose value lies outside the key range,
// written over the destination, with the source read whole before anything is written (so that a
// copy within one block behaves as memmove does).
std::vector<BYTE> Expected(const std::vector<BYTE>& fromMemory, std::vector<BYTE> toMemory,
                           const CopyJob& job, std::ptrdiff_t fromStart, std::ptrdiff_t toStart) {
  const std::uint32_t bytes = job.bytesPerPixel;
  std::vector<DWORD> source;
  for (std::uint32_t row = 0; row < job.rows; ++row)
    for (std::uint32_t column = 0; column < job.columns; ++column)
      source.push_back(Read(&fromMemory[fromStart + row * job.fromPitch + column * bytes], bytes));
  for (std::uint32_t row = 0; row < job.rows; ++row)
    for (std::uint32_t column = 0; column < job.columns; ++column) {
      const DWORD value = source[std::size_t{row} * job.columns + column];
      if (!job.keyed || value - job.keyLow > job.keySpan)
        Write(&toMemory[toStart + row * job.toPitch + column * bytes], bytes, value);
    }
  return toMemory;
}

// The first byte where two blocks differ, or an empty text when they are the same.
std::string FirstDifference(const std::vector<BYTE>& actual, const std::vector<BYTE>& expected) {
  for (std::size_t at = 0; at < actual.size(); ++at)
    if (actual[at] != expected[at])
      return "byte " + std::to_string(at) + ": " + std::to_string(actual[at]) + ", expected " +
             std::to_string(expected[at]);
  return "";
}

// Copies between two surfaces, every depth and key, rows of 1 to 40 pixels and some longer (the
// vector path's 8- and 16-byte steps and their overlapping tails, and the pixel-by-pixel rows
// below them). The source's memory holds exactly the copied rows, so that a read past them is a
// fault the sanitizer build reports; the copy lands one pixel in from the destination's edges,
// which must keep their pixels.
TEST(BlitterTest, KeyedCopiesBetweenSurfacesMatchThePixelModel) {
  std::vector<std::uint32_t> widths;
  for (std::uint32_t width = 1; width <= 40; ++width) widths.push_back(width);
  for (const std::uint32_t width : {47u, 64u, 65u, 100u}) widths.push_back(width);
  for (const std::uint32_t bytes : {1u, 2u, 3u, 4u})
    for (const Key& key : kKeys)
      for (const std::uint32_t width : widths)
        for (const std::uint32_t rows : {1u, 3u, 16u}) {
          SCOPED_TRACE(std::string(key.name) + ", " + std::to_string(bytes) + " bytes, " +
                       std::to_string(width) + " x " + std::to_string(rows));
          const std::uint32_t toWidth = width + 2;
          std::vector<BYTE> from(std::size_t{width} * bytes * rows);
          std::vector<BYTE> to(std::size_t{toWidth} * bytes * (rows + 2));
          FillPixels(from, bytes, key, width * 31 + rows);
          FillPixels(to, bytes, key, width * 17 + rows + 1);
          CopyJob job;
          job.from = from.data();
          job.fromPitch = static_cast<std::ptrdiff_t>(width * bytes);
          const std::ptrdiff_t toStart = static_cast<std::ptrdiff_t>((toWidth + 1) * bytes);
          job.to = to.data() + toStart;
          job.toPitch = static_cast<std::ptrdiff_t>(toWidth * bytes);
          job.columns = width;
          job.rows = rows;
          job.bytesPerPixel = bytes;
          job.keyed = true;
          job.keyLow = key.low;
          job.keySpan = key.span;
          const std::vector<BYTE> expected = Expected(from, to, job, 0, toStart);
          platform::CopyPixels(job);
          ASSERT_EQ(FirstDifference(to, expected), "");
        }
}

// Copies within one surface onto a place that overlaps the source, in every direction, opaque and
// keyed, at every depth: the result is as if the source had been read whole first.
TEST(BlitterTest, OverlappingCopiesWithinOneSurfaceReadTheSourceFirst) {
  struct Shift {
    std::int32_t dx, dy;
  };
  const Shift shifts[] = {{1, 0}, {-1, 0}, {3, 0}, {-5, 0},  {17, 0}, {-16, 0},
                          {0, 1}, {0, -1}, {2, 1}, {-2, -1}, {4, -1}, {-4, 1}};
  const Key keys[] = {{"zero", 0, 0}, {"range", 3, 40}};
  constexpr std::uint32_t kWidth = 64;
  constexpr std::uint32_t kHeight = 6;
  for (const std::uint32_t bytes : {1u, 2u, 3u, 4u})
    for (const Shift& shift : shifts)
      for (const std::uint32_t columns : {5u, 16u, 23u})
        for (const int keyed : {0, 1, 2}) {
          const Key& key = keys[keyed == 2 ? 1 : 0];
          SCOPED_TRACE(std::to_string(bytes) + " bytes, shift " + std::to_string(shift.dx) + "," +
                       std::to_string(shift.dy) + ", " + std::to_string(columns) + " columns, " +
                       (keyed != 0 ? key.name : "opaque"));
          std::vector<BYTE> memory(std::size_t{kWidth} * bytes * kHeight);
          FillPixels(memory, bytes, key, bytes * 7 + columns);
          const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(kWidth * bytes);
          const std::ptrdiff_t fromStart = 2 * pitch + 20 * static_cast<std::ptrdiff_t>(bytes);
          const std::ptrdiff_t toStart =
              fromStart + shift.dy * pitch + shift.dx * static_cast<std::ptrdiff_t>(bytes);
          CopyJob job;
          job.from = memory.data() + fromStart;
          job.to = memory.data() + toStart;
          job.fromPitch = job.toPitch = pitch;
          job.columns = columns;
          job.rows = 3;
          job.bytesPerPixel = bytes;
          job.sameSurface = true;
          job.keyed = keyed != 0;
          job.keyLow = key.low;
          job.keySpan = key.span;
          const std::vector<BYTE> expected = Expected(memory, memory, job, fromStart, toStart);
          platform::CopyPixels(job);
          ASSERT_EQ(FirstDifference(memory, expected), "");
        }
}

}  // namespace
