#include "platform/pixels/palette_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Every row length from 0 to 40 and some longer, starting at every byte offset of an 8-byte word
// in the row of indices: each pixel becomes its index's entry, and the pixel after the row keeps
// its value.
TEST(PaletteConversionTest, EveryPixelTakesItsIndexEntry) {
  std::array<std::uint32_t, 256> lookup{};
  for (std::uint32_t index = 0; index < 256; ++index) lookup[index] = 0xFF000000u | (index * 0x00010203u);
  std::vector<std::uint8_t> indices(1100);
  for (std::size_t at = 0; at < indices.size(); ++at)
    indices[at] = static_cast<std::uint8_t>(at * 37 + at / 256);
  std::vector<std::uint32_t> lengths;
  for (std::uint32_t length = 0; length <= 40; ++length) lengths.push_back(length);
  for (const std::uint32_t length : {63u, 64u, 65u, 800u, 1023u}) lengths.push_back(length);
  for (const std::uint32_t length : lengths)
    for (std::uint32_t offset = 0; offset < 8; ++offset) {
      SCOPED_TRACE(std::to_string(length) + " pixels from offset " + std::to_string(offset));
      std::vector<std::uint32_t> pixels(length + 1, 0x12345678u);
      platform::ConvertRow8To32(indices.data() + offset, pixels.data(), length, lookup.data());
      for (std::uint32_t column = 0; column < length; ++column)
        ASSERT_EQ(pixels[column], lookup[indices[offset + column]]) << "pixel " << column;
      EXPECT_EQ(pixels[length], 0x12345678u);
    }
}

}  // namespace
