#include "platform/backends/sdl/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "platform/pixels/palette_conversion.h"
#include "platform/pixels/pixel_format.h"
#include "platform/seam/backend.h"

namespace platform {

namespace {

// The window surface's value for a 0xRRGGBB colour.
std::uint32_t MapColour(const SDL_PixelFormat* format, std::uint32_t rgb) {
  const auto red = static_cast<Uint8>(rgb >> 16);
  const auto green = static_cast<Uint8>(rgb >> 8);
  const auto blue = static_cast<Uint8>(rgb);
  if (format->BytesPerPixel == 1) return SDL_MapRGB(format, red, green, blue);
  return (static_cast<std::uint32_t>(red >> format->Rloss) << format->Rshift) |
         (static_cast<std::uint32_t>(green >> format->Gloss) << format->Gshift) |
         (static_cast<std::uint32_t>(blue >> format->Bloss) << format->Bshift) | format->Amask;
}

// Stores the low bytes of the value as one pixel of the window surface (native byte order).
inline void StoreWindowPixel(Uint8* to, std::uint32_t bytesPerPixel, std::uint32_t value) {
  switch (bytesPerPixel) {
    case 4: {
      const Uint32 pixel = value;
      std::memcpy(to, &pixel, 4);
      break;
    }
    case 2: {
      const auto pixel = static_cast<Uint16>(value);
      std::memcpy(to, &pixel, 2);
      break;
    }
    case 3:
      if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        to[0] = static_cast<Uint8>(value);
        to[1] = static_cast<Uint8>(value >> 8);
        to[2] = static_cast<Uint8>(value >> 16);
      } else {
        to[0] = static_cast<Uint8>(value >> 16);
        to[1] = static_cast<Uint8>(value >> 8);
        to[2] = static_cast<Uint8>(value);
      }
      break;
    default:
      to[0] = static_cast<Uint8>(value);
      break;
  }
}

// Widens a window row that holds `columns` converted pixels from pixel `offset` on, in place:
// each becomes a block of kScale pixels from the row's start, up to the visible width, which may
// cut the last block. The converted pixels lie at the row's right end (offset = visible width -
// columns), so the blocks, made from the left, never reach a pixel that is still to be read.
template <std::uint32_t kScale, std::uint32_t kBytes>
void WidenRow(Uint8* row, std::uint32_t offset, std::uint32_t columns, std::uint32_t visibleWidth) {
  const Uint8* converted = row + std::size_t{offset} * kBytes;
  const std::uint32_t wholeBlocks = std::min(columns, visibleWidth / kScale);
  Uint8 pixel[kBytes];
  for (std::uint32_t column = 0; column < wholeBlocks; ++column) {
    std::memcpy(pixel, converted + std::size_t{column} * kBytes, kBytes);
    for (std::uint32_t step = 0; step < kScale; ++step)
      std::memcpy(row + (std::size_t{column} * kScale + step) * kBytes, pixel, kBytes);
  }
  if (wholeBlocks == columns) return;
  std::memcpy(pixel, converted + std::size_t{wholeBlocks} * kBytes, kBytes);
  for (std::uint32_t x = wholeBlocks * kScale; x < visibleWidth; ++x)
    std::memcpy(row + std::size_t{x} * kBytes, pixel, kBytes);
}

template <std::uint32_t kScale>
void WidenRow(Uint8* row, std::uint32_t offset, std::uint32_t columns, std::uint32_t visibleWidth,
              std::uint32_t bytesPerPixel) {
  switch (bytesPerPixel) {
    case 4:
      WidenRow<kScale, 4>(row, offset, columns, visibleWidth);
      break;
    case 3:
      WidenRow<kScale, 3>(row, offset, columns, visibleWidth);
      break;
    case 2:
      WidenRow<kScale, 2>(row, offset, columns, visibleWidth);
      break;
    default:
      WidenRow<kScale, 1>(row, offset, columns, visibleWidth);
      break;
  }
}

void WidenRow(Uint8* row, std::uint32_t offset, std::uint32_t columns, std::uint32_t scale,
              std::uint32_t visibleWidth, std::uint32_t bytesPerPixel) {
  static_assert(kLargestScale == 4);
  switch (scale) {
    case 2:
      WidenRow<2>(row, offset, columns, visibleWidth, bytesPerPixel);
      break;
    case 3:
      WidenRow<3>(row, offset, columns, visibleWidth, bytesPerPixel);
      break;
    default:
      WidenRow<4>(row, offset, columns, visibleWidth, bytesPerPixel);
      break;
  }
}

// The window surface's picture, into which a present converts runs of the frame's rows.
struct WindowPicture {
  Uint8* pixels;
  int pitch;
  const SDL_PixelFormat* format;
  std::uint32_t windowBytes;  // bytes per window pixel
  std::uint32_t windowHeight;
  std::uint32_t scale;
  std::uint32_t frameBits;
  const std::uint32_t* lookup;  // the window's value of each palette entry

  // Converts the pixels [first, end) of the frame's row into the window: each becomes a block of
  // scale x scale window pixels, cut at the visible width and at the window's bottom. The run is
  // converted into the first window row of its blocks, at the right end of the blocks' span, from
  // where it is widened into blocks and then copied into the blocks' other rows.
  void Show(const std::uint8_t* frameRow, std::uint32_t row, std::uint32_t first, std::uint32_t end,
            std::uint32_t visibleWidth) const {
    const std::uint32_t count = end - first;
    const std::uint32_t left = first * scale;
    const std::uint32_t span = std::min(end * scale, visibleWidth) - left;
    const std::uint32_t firstRow = row * scale;
    Uint8* line = pixels + static_cast<std::ptrdiff_t>(firstRow) * pitch + std::size_t{left} * windowBytes;
    Uint8* to = line + std::size_t{span - count} * windowBytes;
    const std::uint32_t frameBytes = BytesPerPixel(frameBits);
    const std::uint8_t* from = frameRow + std::size_t{first} * frameBytes;
    if (frameBits == 8 && windowBytes == 4) {
      // The common case: a palette index to a 32-bit window pixel (rows of 32-bit pixels are
      // 4-byte aligned).
      ConvertRow8To32(from, reinterpret_cast<std::uint32_t*>(to), count, lookup);
    } else if (frameBits == 8) {
      for (std::uint32_t column = 0; column < count; ++column)
        StoreWindowPixel(to + std::size_t{column} * windowBytes, windowBytes, lookup[from[column]]);
    } else {
      for (std::uint32_t column = 0; column < count; ++column)
        StoreWindowPixel(to + std::size_t{column} * windowBytes, windowBytes,
                         MapColour(format, LoadPixel(from + std::size_t{column} * frameBytes, frameBits)));
    }
    if (scale == 1) return;
    WidenRow(line, span - count, count, scale, span, windowBytes);
    const std::uint32_t lastRow = std::min(firstRow + scale, windowHeight);
    for (std::uint32_t copy = firstRow + 1; copy < lastRow; ++copy)
      std::memcpy(pixels + static_cast<std::ptrdiff_t>(copy) * pitch + std::size_t{left} * windowBytes, line,
                  std::size_t{span} * windowBytes);
  }
};

// The window rectangle of the picture rows [first, end), across the visible width.
SDL_Rect RowsRect(std::uint32_t first, std::uint32_t end, std::uint32_t scale, std::uint32_t visibleWidth,
                  std::uint32_t windowHeight) {
  const std::uint32_t top = std::min(first * scale, windowHeight);
  const std::uint32_t bottom = std::min(end * scale, windowHeight);
  return SDL_Rect{0, static_cast<int>(top), static_cast<int>(visibleWidth), static_cast<int>(bottom - top)};
}

}  // namespace

SdlPresenter::~SdlPresenter() { StopWatching(); }

void SdlPresenter::WindowOpened(SDL_Window* window) {
  windowId_ = SDL_GetWindowID(window);
  screen_.ForgetPaletteLookup();
  screen_.Forget();
  if (!watching_) {
    SDL_AddEventWatch(&SdlPresenter::WatchWindowEvents, this);
    watching_ = true;
  }
}

void SdlPresenter::StopWatching() {
  if (watching_) SDL_DelEventWatch(&SdlPresenter::WatchWindowEvents, this);
  watching_ = false;
}

bool SdlPresenter::Present(const Frame& frame, SDL_Window* window, SDL_Surface* surface, std::uint32_t scale,
                           Presented* presented) {
  if (surface == nullptr || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
    screen_.Forget();
    return false;
  }
  const SDL_PixelFormat* format = surface->format;
  const std::uint32_t* lookup =
      frame.bitsPerPixel == 8
          ? screen_.PaletteLookup(format->format,
                                  [format](std::uint32_t rgb) { return MapColour(format, rgb); })
          : nullptr;
  const auto windowWidth = static_cast<std::uint32_t>(std::max(surface->w, 0));
  const auto windowHeight = static_cast<std::uint32_t>(std::max(surface->h, 0));
  const WindowPicture picture{static_cast<Uint8*>(surface->pixels),
                              surface->pitch,
                              format,
                              format->BytesPerPixel,
                              windowHeight,
                              scale,
                              frame.bitsPerPixel,
                              lookup};
  // The part of the frame that the window shows; the last column and row of blocks may be cut by
  // the window's edge.
  const std::uint32_t columns = std::min(frame.width, (windowWidth + scale - 1) / scale);
  const std::uint32_t rows = std::min(frame.height, (windowHeight + scale - 1) / scale);
  const std::uint32_t visibleWidth = std::min(columns * scale, windowWidth);

  // Only what differs from the frame shown before is converted, as long as the window's picture is
  // still the one that the last present left.
  const SurfaceShape shape{surface,        surface->pixels, surface->w, surface->h,
                           surface->pitch, format->format,  scale};
  if (!surfaceTrusted_ || shape != shownShape_) screen_.Forget();
  // The window system hears of the changes as rectangles of a grid: the cells that the changed
  // runs touch, neighbours in a row of cells joined. Its own work grows with the pixels it copies
  // and with the rectangles it is given, so the cells are small but not tiny: 32 x 8 picture
  // pixels, and 16 x 4 when each is a block of window pixels (measured under Xvfb, where these
  // cost it the least at 800 x 600 and at 3840 x 2160 at scale 3).
  const Screen::Cells cells = scale == 1 ? Screen::Cells{5, 3} : Screen::Cells{4, 2};
  const bool changesOnly = screen_.Present(
      frame, columns, rows, &cells,
      [picture, visibleWidth](std::uint32_t row, const std::uint8_t* from, std::uint32_t first,
                              std::uint32_t end) { picture.Show(from, row, first, end, visibleWidth); });
  // The rows that the overlay covered show the frame again (the screen, which compares with the
  // frame alone, leaves them), unless the frame was just shown whole; then the overlay is drawn
  // over them, as a frame of 32 bits.
  const std::uint32_t restoredEnd = changesOnly ? std::min(coveredEnd_, rows) : 0;
  const std::uint32_t restoredTop = std::min(coveredTop_, restoredEnd);
  for (std::uint32_t row = restoredTop; row < restoredEnd; ++row)
    picture.Show(frame.pixels + std::size_t{row} * frame.pitch, row, 0, columns, visibleWidth);
  const std::uint32_t overlayTop = std::min(overlay_.top, rows);
  const std::uint32_t overlayEnd =
      overlay_.pixels != nullptr ? std::min(overlay_.top + overlay_.height, rows) : 0;
  const std::uint32_t overlayColumns = std::min(overlay_.width, columns);
  if (overlayEnd > overlayTop && overlayColumns > 0) {
    WindowPicture overlayPicture = picture;
    overlayPicture.frameBits = 32;
    const std::uint32_t overlayVisible = std::min(overlayColumns * scale, visibleWidth);
    for (std::uint32_t row = overlayTop; row < overlayEnd; ++row)
      overlayPicture.Show(overlay_.pixels + std::size_t{row - overlayTop} * overlay_.width * 4, row, 0,
                          overlayColumns, overlayVisible);
    coveredTop_ = overlayTop;
    coveredEnd_ = overlayEnd;
  } else {
    coveredTop_ = coveredEnd_ = 0;
  }
  // In window pixels, cut by the window's edges; with the rows that the overlay covered or covers.
  const std::span<const PixelRect> changed = screen_.WindowRects(scale, visibleWidth, windowHeight);
  if (changedRects_.size() < changed.size() + 2) changedRects_.resize(changed.size() + 2);
  for (std::size_t index = 0; index < changed.size(); ++index) {
    const PixelRect& rect = changed[index];
    changedRects_[index] = SDL_Rect{static_cast<int>(rect.x), static_cast<int>(rect.y),
                                    static_cast<int>(rect.width), static_cast<int>(rect.height)};
  }
  std::size_t rectCount = changed.size();
  if (restoredEnd > restoredTop)
    changedRects_[rectCount++] = RowsRect(restoredTop, restoredEnd, scale, visibleWidth, windowHeight);
  if (coveredEnd_ > coveredTop_)
    changedRects_[rectCount++] = RowsRect(coveredTop_, coveredEnd_, scale, visibleWidth, windowHeight);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const int updated = !changesOnly    ? SDL_UpdateWindowSurface(window)
                      : rectCount > 0 ? SDL_UpdateWindowSurfaceRects(window, changedRects_.data(),
                                                                     static_cast<int>(rectCount))
                                      : 0;
  shownShape_ = shape;
  surfaceTrusted_ = updated == 0;
  *presented = Presented{columns, rows, surfaceTrusted_ && screen_.Shows(frame.number)};
  return true;
}

int SdlPresenter::WatchWindowEvents(void* presenter, SDL_Event* event) {
  auto* self = static_cast<SdlPresenter*>(presenter);
  if (event->type != SDL_WINDOWEVENT || self->windowId_ == 0 || event->window.windowID != self->windowId_)
    return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      self->surfaceTrusted_ = false;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace platform
