#include "backdrop/star_field.h"

#include "display/plotting.h"

namespace {

constexpr std::uint32_t kInitialSeed = 55555;
constexpr std::uint32_t kPlaneCellSize = 256;  // a layer's cell size is this shifted right by its shift

std::uint32_t RotateLeft(std::uint32_t value, std::uint32_t bits) {
  bits &= 31;
  return bits == 0 ? value : (value << bits) | (value >> (32 - bits));
}

}  // namespace

StarField::StarField(DXWindow* window, const char* fileName)
    : sheet(new SpriteSheet(window, fileName, 8, 8)),
      log(new LogFile("debug.log", true)),
      window(window),
      random(kInitialSeed) {}

StarField::~StarField() {
  delete log;
  delete sheet;
}

void StarField::DrawLayer(DWORD shift, BYTE colour) {
  if (window == nullptr || window->backbuffer == nullptr) return;
  // Shifts that leave no whole pixel in a cell are never asked for; they draw nothing.
  if (shift >= 8) return;

  const std::uint32_t cellSize = kPlaneCellSize >> shift;
  // The plane point that shows at the view's top-left corner: the camera centre itself, scaled.
  const std::uint32_t originX = window->cameraX >> shift;
  const std::uint32_t originY = window->cameraY >> shift;
  const std::uint64_t width = window->width;
  const std::uint64_t height = window->height;

  // The whole back buffer, locked into the window's description. A refused lock fills in no
  // memory to write through, so nothing is drawn and nothing is unlocked.
  DDSURFACEDESC& description = window->surfaceDesc;
  description.dwSize = kSurfaceDescVersion;
  if (FAILED(window->backbuffer->Lock(nullptr, &description, kPlotLockFlags, nullptr))) return;

  if (description.lpSurface != nullptr && width != 0 && height != 0) {
    // Every cell whose square meets the view, in 64 bits so that a camera near the top of the
    // unsigned range does not wrap the last column or row around.
    const std::uint64_t firstColumn = originX / cellSize;
    const std::uint64_t lastColumn = (originX + width - 1) / cellSize;
    const std::uint64_t firstRow = originY / cellSize;
    const std::uint64_t lastRow = (originY + height - 1) / cellSize;

    for (std::uint64_t column = firstColumn; column <= lastColumn; ++column) {
      for (std::uint64_t row = firstRow; row <= lastRow; ++row) {
        const std::uint32_t hash =
            static_cast<std::uint32_t>(column) + RotateLeft(static_cast<std::uint32_t>(row), shift + 13);
        random.Seed(hash);
        // The top 14 bits of the generator's word: 128 offsets across and 128 down.
        const std::uint32_t place = static_cast<std::uint32_t>(random.Next() * 16384.0);
        const std::uint64_t starX = column * cellSize + place % 128;
        const std::uint64_t starY = row * cellSize + place / 128;
        // Stars left of or above the view lie below the origin; the subtraction then leaves no
        // point inside the view.
        if (starX < originX || starY < originY) continue;
        const std::uint64_t x = starX - originX;
        const std::uint64_t y = starY - originY;
        if (x < width && y < height)
          PlotPixel(description, static_cast<DWORD>(x), static_cast<DWORD>(y), colour);
      }
    }
  }

  window->backbuffer->Unlock(nullptr);
}
