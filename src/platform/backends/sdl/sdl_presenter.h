#pragma once
// The presenting of frames in the SDL window: each frame goes through the screen (which picks the
// runs that differ from the frame shown, or takes the frame's own marks) into the window's picture
// in the window's own pixel format, each pixel a block of scale x scale window pixels, and the
// window system hears of the rectangles that changed. The window's picture is trusted to be the
// one that the last present left until the window system may have changed it (an expose, a
// resize, a minimise or restore), or until the picture's memory, size, layout or format changes:
// the next present then shows its frame whole.
//
// Over the frame the window may lay an overlay of its own (a player's progress bar): a band of
// rows drawn after the frame's pixels and never into them, so that the frame kept for a
// screenshot is the frame alone. The rows that an overlay covered are converted from the frame
// again at the next present, so that the window shows the frame whole once the overlay changes or
// goes.

#include <cstdint>
#include <vector>

#include "platform/pixels/frame.h"
#include "platform/pixels/shown_frame.h"
#include "platform/screen/screen.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace platform {

class SdlPresenter {
 public:
  // What a present showed: the top-left columns x rows pixels of the frame, and whether the
  // window takes the next frame's changes since it.
  struct Presented {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    bool takesChanges = false;
  };

  // A band of picture rows from `top` down, `width` x `height` pixels of 32 bits as frames hold
  // them (blue, green, red, a byte unused) in rows `width` x 4 bytes apart, drawn over the frame's
  // left columns; cut at the frame's and the window's edges.
  struct Overlay {
    const std::uint8_t* pixels = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t top = 0;
  };

  SdlPresenter() = default;
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // A window was opened: its picture is new, and so may be its format.
  void WindowOpened(SDL_Window* window);
  // Stops watching the window's events, before it goes.
  void StopWatching();

  // Shows the frame, of a supported depth, in the picture `surface` of the window at the scale.
  // False when nothing could be shown (no picture, or it could not be locked): the next present
  // then shows its frame whole.
  bool Present(const Frame& frame, SDL_Window* window, SDL_Surface* surface, std::uint32_t scale,
               Presented* presented);

  // The overlay that the next presents draw over their frames (its colours read at each present),
  // or none.
  void SetOverlay(const Overlay* overlay) { overlay_ = overlay != nullptr ? *overlay : Overlay{}; }
  // Whether the window system may have changed the window's picture since the last present, which
  // the next present then shows whole.
  bool PictureLost() const { return !surfaceTrusted_; }

  // The frame that the window shows, when it was kept (for a screenshot).
  const ShownFrame& Kept() const { return screen_.Shown(); }

 private:
  // What makes the window's picture the one that the last present left: the same surface, of the
  // same size, layout and format, filled at the same scale.
  struct SurfaceShape {
    const SDL_Surface* surface = nullptr;
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::uint32_t format = 0;
    std::uint32_t scale = 0;
    bool operator==(const SurfaceShape&) const = default;
  };

  // SDL's event watch: a window event after which the window's picture must be made whole again.
  static int WatchWindowEvents(void* presenter, SDL_Event* event);

  // The frame that the window shows, its number, the palette lookup and the changed rectangles.
  Screen screen_;
  std::uint32_t windowId_ = 0;  // SDL's number of the window watched; 0 before the first
  bool watching_ = false;
  // The window's picture as the last present left it; false once the window system may have
  // changed that picture.
  SurfaceShape shownShape_;
  bool surfaceTrusted_ = false;
  // The changed rectangles as the window system takes them; the memory grows only with the client
  // area.
  std::vector<SDL_Rect> changedRects_;
  Overlay overlay_;
  // The picture rows that the window shows covered by the overlay: [coveredTop_, coveredEnd_).
  std::uint32_t coveredTop_ = 0;
  std::uint32_t coveredEnd_ = 0;
};

}  // namespace platform
