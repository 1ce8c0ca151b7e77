/*
 * Draws the icon afresh for each size and saves it in that size's own folder, which is made first.
 * The first failure ends the run, and the icons written before it stay.
 */
#include "icon_files.h"

#include <filesystem>
#include <system_error>

#include "files/png_writer.h"
#include "icon_art.h"
#include "platform/pixels/display_palette.h"
#include "support/printable_text.h"

namespace tools {

bool WriteIcons(const std::string& directory, std::string* error) {
  for (const std::uint32_t size : kIconSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(directory) / "hicolor" / (side + "x" + side) / "apps";
    std::error_code failure;
    // Folders that already exist are no failure, so the icons can be written again over an earlier
    // set.
    std::filesystem::create_directories(folder, failure);
    if (failure) {
      if (error != nullptr)
        *error = "cannot create " + support::PrintableText(folder.string()) + ": " + failure.message();
      return false;
    }
    const IndexedImage icon = MakeIcon(size);
    const std::string path = (folder / "quorvane3.png").string();
    // Rows have no padding, so the width is also the pitch.
    if (!files::WritePng(path.c_str(), icon.width, icon.height, 8, icon.pixels.data(), icon.width,
                         platform::DisplayPalette().data(), error)) {
      return false;
    }
  }
  return true;
}

}  // namespace tools
