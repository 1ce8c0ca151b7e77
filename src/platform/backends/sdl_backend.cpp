#include "platform/backends/sdl_backend.h"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/pixels/palette_conversion.h"
#include "platform/pixels/pixel_format.h"
#include "platform/win32/win32_types.h"
#include "support/printable_text.h"
#include "support/program_identity.h"

namespace platform {

namespace {

bool HasText(const char* value) { return value != nullptr && value[0] != '\0'; }

// SDL's error when an allocation of its own failed (SDL_OutOfMemory).
constexpr char kSdlOutOfMemory[] = "Out of memory";

// The Win32 virtual-key code of an SDL key, or 0 for a key that the stand-in does not pass on.
std::uint32_t VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint32_t>(VK_F1 + (key - SDLK_F1));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
    return static_cast<std::uint32_t>(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
      return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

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
  static_assert(SdlBackend::kMaxScale == 4);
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

// Keeps out of SDL's queue an auto-repeat that comes right behind an auto-repeat of the same key
// still waiting there, which the message queue would merge into it anyway: under a flood of input
// SDL would otherwise hold every repeat, up to its limit of 65535 events, and then drop whatever
// came next, releases and close requests included. `lastRepeat` holds the key of the auto-repeat
// that came last into SDL's queue, or SDLK_UNKNOWN.
int SDLCALL KeepOutRepeats(void* lastRepeat, SDL_Event* event) {
  auto* last = static_cast<SDL_Keycode*>(lastRepeat);
  const bool repeat = event->type == SDL_KEYDOWN && event->key.repeat != 0;
  if (repeat && event->key.keysym.sym == *last) return 0;
  *last = repeat ? event->key.keysym.sym : SDLK_UNKNOWN;
  return 1;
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

// The SDL error as one printable line.
std::string SdlError() { return support::PrintableText(SDL_GetError()); }

// The displays that the environment names, as "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0".
std::string NamedDisplays() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!HasText(value)) continue;
    if (!named.empty()) named += ' ';
    named += variable;
    named += '=';
    named += support::PrintableText(value);
  }
  return named;
}

}  // namespace

SdlBackend::SdlBackend() : SdlBackend(Settings{}) {}

SdlBackend::SdlBackend(const Settings& settings) : settings_(settings), screenshots_(settings.screenshot) {
  settings_.scale = std::clamp<std::uint32_t>(settings_.scale, 1, kMaxScale);
  scale_ = settings_.scale;
}

SdlBackend::~SdlBackend() {
  if (watching_) SDL_DelEventWatch(&SdlBackend::WatchWindowEvents, this);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // The window is gone at once; the screenshot being written is finished as the queue goes, and
  // one that waits is let go.
  if (screenshots_.Stop() > 0)
    std::fputs(QUORVANE_DEMO_NAME ": the screenshot that waited is not saved: the demo ended\n", stderr);
  if (videoReady_) {
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Quit();
}

bool SdlBackend::StartVideo() {
  if (videoTried_) return videoReady_;
  videoTried_ = true;
  const bool driverAsked = HasText(std::getenv("SDL_VIDEODRIVER"));
  // No window system named at all: do not even start SDL's video, which would only find a driver
  // that shows nothing.
  if (!driverAsked && !HasText(std::getenv("DISPLAY")) && !HasText(std::getenv("WAYLAND_DISPLAY"))) {
    videoFailure_ = "no X11 or Wayland display: set DISPLAY or WAYLAND_DISPLAY";
    return false;
  }
  // SDL would turn SIGINT and SIGTERM into a quit event behind every event that waits; the process
  // handles them itself (RequestClose).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    videoFailure_ = "cannot start the video: " + SdlError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool x11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
  const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
  if (!x11 && !wayland && !driverAsked) {
    // SDL passes over a display that does not answer and settles on one that shows nothing.
    videoFailure_ = "no X11 or Wayland display answers at " + NamedDisplays();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The frame is a plain software picture copied into the window. X11 takes it as it is: no GL
  // context for it, which would only add a renderer between the pixels and the window (and under a
  // software-rendering X server can stall the whole process). Wayland has no such path: a window
  // surface there is a texture of SDL's renderer, so the choice is left to SDL. SDL reads the hint
  // when the window's surface is first made.
  if (!wayland) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  lastQueuedRepeat_ = SDLK_UNKNOWN;
  SDL_SetEventFilter(KeepOutRepeats, &lastQueuedRepeat_);
  videoReady_ = true;
  return true;
}

std::uint32_t SdlBackend::PictureSize(int windowPixels) const {
  const auto pixels = static_cast<std::uint32_t>(std::max(windowPixels, 0));
  return (pixels + scale_ - 1) / scale_;
}

std::int32_t SdlBackend::PicturePosition(int windowPixels) const {
  // Rounded down, so that a window partly left of or above the screen stays there.
  const auto scale = static_cast<int>(scale_);
  return windowPixels >= 0 ? windowPixels / scale : -((-windowPixels + scale - 1) / scale);
}

void SdlBackend::FitScreen(int* width, int* height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const int divisor = std::max((*width + usable.w - 1) / usable.w, (*height + usable.h - 1) / usable.h);
  *width = (*width + divisor - 1) / divisor;
  *height = (*height + divisor - 1) / divisor;
}

bool SdlBackend::OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) {
  windowFailure_.clear();
  if (!StartVideo()) {
    windowFailure_ = videoFailure_;
    return false;
  }
  // One window: a second request replaces the first.
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // The size asked for is in picture pixels; the window's own size from the settings is not.
  const bool sizeGiven = settings_.width != 0 && settings_.height != 0;
  const std::uint64_t windowWidth = sizeGiven ? settings_.width : std::uint64_t{width} * settings_.scale;
  const std::uint64_t windowHeight = sizeGiven ? settings_.height : std::uint64_t{height} * settings_.scale;
  int askedWidth = static_cast<int>(std::clamp<std::uint64_t>(windowWidth, 1, kLargestClientSide));
  int askedHeight = static_cast<int>(std::clamp<std::uint64_t>(windowHeight, 1, kLargestClientSide));
  if (settings_.fitScreen && !sizeGiven) FitScreen(&askedWidth, &askedHeight);
  // A fullscreen window keeps the size asked for as the one to come back to when it leaves
  // fullscreen.
  scale_ = settings_.fullscreen ? FullscreenScale(0) : settings_.scale;
  const Uint32 fullscreen = settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  window_ = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             askedWidth, askedHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | fullscreen);
  if (window_ == nullptr) {
    windowFailure_ = "cannot open a window: " + SdlError();
    return false;
  }
  // The window's pixels: without them it would run on unseen (a Wayland window is shown only
  // once it has a picture), so their failure is the window's. Only a lack of memory for them is
  // not: that is said once when a frame is shown, and the demo runs on until the window is made
  // small enough (WindowSurface).
  SDL_ClearError();
  if (SDL_GetWindowSurface(window_) == nullptr && std::strcmp(SDL_GetError(), kSdlOutOfMemory) != 0) {
    const std::string error = SdlError();
    windowFailure_ = "cannot get the window's surface from SDL's " +
                     support::PrintableText(SDL_GetCurrentVideoDriver()) + " video driver" +
                     (error.empty() ? std::string() : ": " + error);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  // Keys arrive as key events only; no text-input machinery is wanted.
  SDL_StopTextInput();
  lookupFormat_ = 0;
  shown_.Forget();
  if (!watching_) {
    SDL_AddEventWatch(&SdlBackend::WatchWindowEvents, this);
    watching_ = true;
  }
  windowClosed_ = false;
  int x = 0;
  int y = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &clientWidth, &clientHeight);
  if (area != nullptr)
    *area = ClientArea{PicturePosition(x), PicturePosition(y), PictureSize(clientWidth),
                       PictureSize(clientHeight)};
  return true;
}

void SdlBackend::ShowWindow(bool show) {
  if (window_ == nullptr) return;
  if (show)
    SDL_ShowWindow(window_);
  else
    SDL_HideWindow(window_);
}

void SdlBackend::BeginEventPump() {
  if (videoReady_) SDL_PumpEvents();
}

bool SdlBackend::PollEvent(Event* event) {
  if (!videoReady_ || event == nullptr) return false;
  if (closeRequested_ != 0) {
    closeRequested_ = 0;
    *event = Event{};
    event->kind = EventKind::Close;
    return true;
  }
  // The client area in picture pixels at a scale that has changed, whether or not the window
  // system also reports a new size for the window.
  if (resizePending_ && window_ != nullptr) {
    resizePending_ = false;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    *event = Event{};
    event->kind = EventKind::Resized;
    event->width = PictureSize(width);
    event->height = PictureSize(height);
    return true;
  }
  // What SDL gathered for the pass, without gathering more (SDL_PollEvent would gather again for
  // every event, and never end a pass while events keep coming).
  SDL_Event sdlEvent;
  while (SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    *event = Event{};
    switch (sdlEvent.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (TakeWindowKey(sdlEvent)) break;
        const std::uint32_t key = VirtualKey(sdlEvent.key.keysym.sym);
        if (key == 0) break;
        event->kind = sdlEvent.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
        event->virtualKey = key;
        event->alt = (sdlEvent.key.keysym.mod & KMOD_ALT) != 0;
        event->repeat = sdlEvent.key.repeat != 0;
        return true;
      }
      case SDL_QUIT:
        // The quit that follows the close of the last window is the same request.
        if (windowClosed_) {
          windowClosed_ = false;
          break;
        }
        event->kind = EventKind::Close;
        return true;
      case SDL_WINDOWEVENT: {
        const SDL_WindowEvent& change = sdlEvent.window;
        switch (change.event) {
          case SDL_WINDOWEVENT_CLOSE:
            windowClosed_ = true;
            event->kind = EventKind::Close;
            return true;
          case SDL_WINDOWEVENT_MOVED:
            event->kind = EventKind::Moved;
            event->x = PicturePosition(change.data1);
            event->y = PicturePosition(change.data2);
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            event->kind = EventKind::Resized;
            event->width = PictureSize(change.data1);
            event->height = PictureSize(change.data2);
            return true;
          case SDL_WINDOWEVENT_MINIMIZED:
            event->kind = EventKind::Minimized;
            return true;
          case SDL_WINDOWEVENT_RESTORED: {
            int width = 0;
            int height = 0;
            if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
            event->kind = EventKind::Restored;
            event->width = PictureSize(width);
            event->height = PictureSize(height);
            return true;
          }
          case SDL_WINDOWEVENT_SHOWN:
            event->kind = EventKind::Shown;
            return true;
          case SDL_WINDOWEVENT_HIDDEN:
            event->kind = EventKind::Hidden;
            return true;
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
  }
  lastQueuedRepeat_ = SDLK_UNKNOWN;  // nothing waits in SDL's queue now
  return false;
}

void SdlBackend::Present(const Frame& frame) {
  if (window_ == nullptr || frame.pixels == nullptr || !IsSupportedDepth(frame.bitsPerPixel)) return;
  SDL_Surface* surface = WindowSurface();
  if (surface == nullptr || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
    shown_.Forget();
    return;
  }
  const SDL_PixelFormat* format = surface->format;
  // The palette's values in the window's format: worked out once, again only if the format changes.
  if (frame.bitsPerPixel == 8 && lookupFormat_ != format->format) {
    for (std::size_t index = 0; index < paletteLookup_.size(); ++index) {
      const auto pixel = static_cast<std::uint8_t>(index);
      paletteLookup_[index] = MapColour(format, LoadPixel(&pixel, 8));
    }
    lookupFormat_ = format->format;
  }
  const std::uint32_t scale = scale_;
  const auto windowWidth = static_cast<std::uint32_t>(std::max(surface->w, 0));
  const auto windowHeight = static_cast<std::uint32_t>(std::max(surface->h, 0));
  const WindowPicture picture{static_cast<Uint8*>(surface->pixels),
                              surface->pitch,
                              format,
                              format->BytesPerPixel,
                              windowHeight,
                              scale,
                              frame.bitsPerPixel,
                              paletteLookup_.data()};
  // The part of the frame that the window shows; the last column and row of blocks may be cut by
  // the window's edge.
  const std::uint32_t columns = std::min(frame.width, (windowWidth + scale - 1) / scale);
  const std::uint32_t rows = std::min(frame.height, (windowHeight + scale - 1) / scale);
  const std::uint32_t visibleWidth = std::min(columns * scale, windowWidth);

  // Only what differs from the frame shown before is converted, as long as the window's picture is
  // still the one that the last present left.
  const SurfaceShape shape{surface,        surface->pixels, surface->w, surface->h,
                           surface->pitch, format->format,  scale};
  if (!surfaceTrusted_ || shape != shownShape_) {
    shown_.Forget();
    shownNumber_ = 0;
  }
  // A frame that says where it differs from the one that the window shows needs no comparison, and
  // is not kept either (a screenshot asked for meanwhile is taken of the next frame presented).
  static_assert(kChangedPieceBytes == ShownFrame::kPieceBytes);
  const std::uint32_t frameBytes = BytesPerPixel(frame.bitsPerPixel);
  const FrameChanges* known = frame.changes != nullptr && frame.changes->since != 0 &&
                                      frame.changes->since == shownNumber_ &&
                                      shown_.Shows(columns, rows, frameBytes)
                                  ? frame.changes
                                  : nullptr;
  const bool changesOnly = known != nullptr || shown_.Prepare(columns, rows, frameBytes);
  // The window system hears of the changes as rectangles of a grid: the cells that the changed
  // runs touch, neighbours in a row of cells joined. Its own work grows with the pixels it copies
  // and with the rectangles it is given, so the cells are small but not tiny: 32 x 8 picture
  // pixels, and 16 x 4 when each is a block of window pixels (measured under Xvfb, where these
  // cost it the least at 800 x 600 and at 3840 x 2160 at scale 3).
  changedCells_.Begin(columns, rows, scale == 1 ? 5 : 4, scale == 1 ? 3 : 2);
  if (changedRects_.size() < changedCells_.MostRects()) changedRects_.resize(changedCells_.MostRects());
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint8_t* from = frame.pixels + std::size_t{row} * frame.pitch;
    if (!changesOnly) {
      shown_.Keep(row, from);
      picture.Show(from, row, 0, columns, visibleWidth);
      continue;
    }
    const std::span<const PixelRun> runs =
        known != nullptr ? shown_.MarkedRuns(known->words + std::size_t{row} * known->wordsPerRow)
                         : shown_.ChangedRuns(row, from);
    for (const PixelRun& run : runs) {
      picture.Show(from, row, run.first, run.end, visibleWidth);
      changedCells_.Add(run);
    }
    changedCells_.EndRow(row);
  }
  // In window pixels, cut by the window's edges.
  const std::span<const PixelRect> changed = changedCells_.Rects();
  for (std::size_t index = 0; index < changed.size(); ++index) {
    const PixelRect& rect = changed[index];
    const std::uint32_t left = rect.x * scale;
    const std::uint32_t top = rect.y * scale;
    changedRects_[index] =
        SDL_Rect{static_cast<int>(left), static_cast<int>(top),
                 static_cast<int>(std::min((rect.x + rect.width) * scale, visibleWidth) - left),
                 static_cast<int>(std::min((rect.y + rect.height) * scale, windowHeight) - top)};
  }
  const std::size_t rectCount = changed.size();
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const int updated = !changesOnly    ? SDL_UpdateWindowSurface(window_)
                      : rectCount > 0 ? SDL_UpdateWindowSurfaceRects(window_, changedRects_.data(),
                                                                     static_cast<int>(rectCount))
                                      : 0;
  shownShape_ = shape;
  shownNumber_ = frame.number;
  surfaceTrusted_ = updated == 0;
  for (; screenshotsPending_ > 0; --screenshotsPending_)
    HandOverScreenshot(frame.pixels, frame.pitch, columns, rows, frame.bitsPerPixel);
}

bool SdlBackend::TakeWindowKey(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  const bool pressed = event.type == SDL_KEYDOWN;
  const bool firstPress = pressed && event.key.repeat == 0;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  if (key.sym == SDLK_F11 || (enter && pressed && (key.mod & KMOD_ALT) != 0)) {
    if (enter) enterHeldForFullscreen_ = true;
    if (firstPress) ToggleFullscreen();
    return true;
  }
  if (enter && !pressed && enterHeldForFullscreen_) {
    enterHeldForFullscreen_ = false;
    return true;
  }
  if (key.sym == SDLK_F12 || key.sym == SDLK_PRINTSCREEN) {
    if (firstPress) TakeScreenshot();
    return true;
  }
  return false;
}

std::uint32_t SdlBackend::FullscreenScale(int display) const {
  if (settings_.scaleChosen) return settings_.scale;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return settings_.scale;
  const int fits = std::min(mode.w / 800, mode.h / 600);
  return static_cast<std::uint32_t>(std::clamp(fits, 1, static_cast<int>(kMaxScale)));
}

void SdlBackend::ToggleFullscreen() {
  if (window_ == nullptr) return;
  // SDL's desktop fullscreen: the window covers its display at the display's own mode, which
  // stays as it is; leaving it, the window gets its earlier size and place back.
  const bool entering =
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  if (SDL_SetWindowFullscreen(window_, entering ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": cannot %s fullscreen: %s\n", entering ? "enter" : "leave",
                 SdlError().c_str());
    return;
  }
  const std::uint32_t scale = entering ? FullscreenScale(display) : settings_.scale;
  if (scale != scale_) {
    scale_ = scale;
    resizePending_ = true;
  }
}

void SdlBackend::TakeScreenshot() {
  if (settings_.screenshot == nullptr) return;
  // Refused before the frame is copied: the loop never waits for a screenshot, and the memory held
  // for them stays within two frames, counting those that wait for the next present.
  if (!screenshots_.HasRoom(screenshotsPending_ + 1)) {
    std::fputs(QUORVANE_DEMO_NAME ": no screenshot: one is being saved and another waits\n", stderr);
    return;
  }
  if (shown_.Pixels() == nullptr && shown_.Outdated()) {
    // The window shows a frame that was not kept: the next present hands its frame over.
    ++screenshotsPending_;
    return;
  }
  if (shown_.Pixels() == nullptr) {
    std::fputs(QUORVANE_DEMO_NAME ": no screenshot: the window shows no picture yet\n", stderr);
    return;
  }
  HandOverScreenshot(shown_.Pixels(), shown_.RowBytes(), shown_.Width(), shown_.Height(),
                     settings_.bitsPerPixel);
}

void SdlBackend::HandOverScreenshot(const std::uint8_t* pixels, std::size_t pitch, std::uint32_t width,
                                    std::uint32_t height, std::uint32_t bitsPerPixel) {
  const std::size_t rowBytes = std::size_t{width} * BytesPerPixel(bitsPerPixel);
  std::vector<std::uint8_t> copy;
  copy.reserve(rowBytes * height);
  // A large copy is made of huge pages where the system gives them: fresh memory costs a fault per
  // page at its first touch, which at 16384 x 16384 made the copy twenty times slower.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(copy.data());
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + copy.capacity()) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  for (std::uint32_t row = 0; row < height; ++row)
    copy.insert(copy.end(), pixels + row * pitch, pixels + row * pitch + rowBytes);
  screenshots_.Add(std::move(copy), width, height, bitsPerPixel);
}

int SdlBackend::WatchWindowEvents(void* backend, SDL_Event* event) {
  auto* self = static_cast<SdlBackend*>(backend);
  if (event->type != SDL_WINDOWEVENT || self->window_ == nullptr ||
      event->window.windowID != SDL_GetWindowID(self->window_))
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

SDL_Surface* SdlBackend::WindowSurface() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (surfaceFailed_ && width == failedWidth_ && height == failedHeight_) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  surfaceFailed_ = surface == nullptr;
  if (surfaceFailed_) {
    // Said once, and not tried again, until the window's size changes: the demo runs on, and
    // shows its picture again once the window is made small enough to hold one.
    failedWidth_ = width;
    failedHeight_ = height;
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": cannot show the window at %d x %d: %s\n", width, height,
                 SdlError().c_str());
  }
  return surface;
}

void SdlBackend::ShowMessageBox(const char* caption, const char* text) {
  const char* title = caption != nullptr ? caption : "";
  const char* message = text != nullptr ? text : "";
  if (StartVideo() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, message, window_) == 0)
    return;
  std::fprintf(stderr, "%s: %s\n", title, message);
}

std::uint32_t SdlBackend::DisplayBitsPerPixel() const { return settings_.bitsPerPixel; }

// The clock counts microseconds, as the page's does: finer than any frame time that the demo
// shows, and a recording of an hour's readings stays small.
std::uint64_t SdlBackend::ClockFrequency() const { return kClockFrequency; }

std::uint64_t SdlBackend::ClockCount() const {
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  const std::uint64_t count = SDL_GetPerformanceCounter();
  // Whole seconds and the rest apart, so that no product overflows.
  return count / frequency * kClockFrequency + count % frequency * kClockFrequency / frequency;
}

void SdlBackend::SleepMilliseconds(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

const std::string& SdlBackend::WindowFailure() const { return windowFailure_; }

volatile std::sig_atomic_t SdlBackend::closeRequested_ = 0;

void SdlBackend::RequestClose() { closeRequested_ = 1; }

}  // namespace platform
