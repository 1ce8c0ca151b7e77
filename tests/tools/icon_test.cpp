// The desktop icons: every size is the same drawing widened by a whole number, opaque, and written
// as a PNG that shows exactly the palette's colours in an icon theme's layout.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/pixels/display_palette.h"
#include "png_pixels.h"
#include "tools/icon_art.h"
#include "tools/icon_files.h"

namespace {

namespace fs = std::filesystem;

TEST(Icon, EverySizeIsTheDrawingWidenedAndOpaque) {
  // At size 16 the drawing has its own scale of 1, so it serves as the reference for the other
  // sizes.
  const tools::IndexedImage art = tools::MakeIcon(16);
  for (const std::uint32_t size : tools::kIconSizes) {
    SCOPED_TRACE(size);
    const tools::IndexedImage icon = tools::MakeIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // A size of 48 would give a scale of 3, so columns 0 to 2 must all equal column 0 of the
    // drawing, and column 47 its column 15.
    const std::uint32_t scale = size / 16;
    for (std::uint32_t y = 0; y < size; ++y) {
      for (std::uint32_t x = 0; x < size; ++x) {
        const std::uint8_t index = tools::GetPixel(icon, static_cast<int>(x), static_cast<int>(y));
        ASSERT_NE(index, 0) << x << ", " << y;
        ASSERT_EQ(index, tools::GetPixel(art, static_cast<int>(x / scale), static_cast<int>(y / scale)))
            << x << ", " << y;
      }
    }
  }
}

TEST(Icon, FilesHoldTheDrawingInTheThemeLayout) {
  std::string pattern = (fs::temp_directory_path() / "icon_test.XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern must be writable and holds the real
  // directory name only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path directory = pattern;
  std::string error;
  ASSERT_TRUE(tools::WriteIcons(directory.string(), &error)) << error;
  const auto& palette = platform::DisplayPalette();
  for (const std::uint32_t size : tools::kIconSizes) {
    SCOPED_TRACE(size);
    const std::string side = std::to_string(size);
    const fs::path path = directory / "hicolor" / (side + "x" + side) / "apps" / "quorvane3.png";
    tools_testing::PngPixels picture;
    std::string reason;
    ASSERT_TRUE(tools_testing::ReadPngPixels(path.string(), &picture, &reason)) << reason;
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    // The expected pixels come from the drawing in memory, so the file is compared with what
    // MakeIcon gives for the same size, index by index through the palette.
    const tools::IndexedImage icon = tools::MakeIcon(size);
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
      const platform::PaletteEntry colour = palette[icon.pixels[i]];
      // The pixel is opaque alpha, red, green and blue from the top byte down: red 255, green 128
      // and blue 0 give 0xFFFF8000.
      const std::uint32_t expected =
          0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
      ASSERT_EQ(picture.pixels[i], expected) << "pixel " << i;
    }
  }
  fs::remove_all(directory);
}

TEST(Icon, WriterReportsAFolderItCannotCreate) {
  std::string error;
  // /proc takes no new directories, even from root, so the writer must fail at its first folder
  // and name it in the error.
  EXPECT_FALSE(tools::WriteIcons("/proc/quorvane3-icons", &error));
  EXPECT_NE(error.find("/proc/quorvane3-icons/hicolor"), std::string::npos) << error;
}

}  // namespace
