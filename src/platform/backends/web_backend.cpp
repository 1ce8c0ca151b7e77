/*
 * Runs the program's window on a web page: browser callbacks put events into a fixed ring that
 * PollEvent drains, and Present hands converted frames to the page's script. The callbacks get the
 * WebBackend as their context pointer, so it must outlive their registration. The class yields to
 * the browser through Sleep, which notes the turn in yielded_; BeginEventPump yields itself when
 * nothing has slept since the pump before. Pixels stay in rgba_ between frames, and screen_ tells
 * which runs of them to convert again.
 */
#include "platform/backends/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <span>

#include "platform/backends/web_keys.h"
#include "platform/pixels/palette_conversion.h"
#include "platform/pixels/pixel_format.h"
#include "platform/win32/win32_types.h"

// The page's side, in web_backend.js.
extern "C" {
void WebShowFrame(const void* rgba, int width, int height, int scale, int dirtyX, int dirtyY, int dirtyWidth,
                  int dirtyHeight);
void WebShowCanvas(int show);
void WebSetTitle(const char* title);
int WebViewportWidth(int scale);
int WebViewportHeight(int scale);
void WebOpenNotice(const char* caption, const char* text);
int WebNoticeOpen();
}

namespace platform {

namespace {

constexpr std::uint32_t kNoticePollMilliseconds = 50;

// A translated key is queued whether or not the program takes it; EM_TRUE, which cancels the
// browser's default action, is returned only for a key that it takes.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* key, void* backend) {
  Event event;
  if (!ReadWebKey(type, *key, &event)) return EM_FALSE;
  auto* web = static_cast<WebBackend*>(backend);
  web->Queue(event);
  return web->TakesKey(event.virtualKey) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* backend) {
  auto* web = static_cast<WebBackend*>(backend);
  Event event;
  event.kind = EventKind::Resized;
  event.width = web->ClientWidth();
  event.height = web->ClientHeight();
  web->Queue(event);
  return EM_FALSE;
}

// A hidden tab is a minimised window; its return restores it at the viewport's size.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* change, void* backend) {
  auto* web = static_cast<WebBackend*>(backend);
  Event event;
  if (change->hidden != 0) {
    event.kind = EventKind::Minimized;
  } else {
    event.kind = EventKind::Restored;
    event.width = web->ClientWidth();
    event.height = web->ClientHeight();
  }
  web->Queue(event);
  return EM_FALSE;
}

// A 0xRRGGBB colour as the canvas's RGBA bytes, read as one little-endian word.
std::uint32_t Rgba(std::uint32_t rgb) {
  // Red and blue change places and alpha becomes opaque: 0x112233 gives 0xFF332211, which lies in
  // memory as 11 22 33 FF.
  return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16) | 0xFF000000u;
}

// Converts the pixels [first, end) of a frame's row into the row of RGBA pixels.
void ConvertRun(const std::uint8_t* from, std::uint32_t* to, std::uint32_t first, std::uint32_t end,
                std::uint32_t bitsPerPixel, const std::uint32_t* lookup) {
  // Only 8-bit pixels go through the lookup; deeper ones hold their colour themselves.
  if (bitsPerPixel == 8) {
    ConvertRow8To32(from + first, to + first, end - first, lookup);
    return;
  }
  const std::uint32_t frameBytes = BytesPerPixel(bitsPerPixel);
  for (std::uint32_t column = first; column < end; ++column)
    to[column] = Rgba(LoadPixel(from + std::size_t{column} * frameBytes, bitsPerPixel));
}

}  // namespace

// On false the event is left untouched.
bool ReadWebKey(int type, const EmscriptenKeyboardEvent& key, Event* event) {
  const std::uint32_t virtualKey = WebVirtualKey(key.key, key.code);
  if (virtualKey == 0) return false;
  *event = Event{};
  event->kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
  event->virtualKey = virtualKey;
  event->alt = key.altKey != 0;
  event->shift = key.shiftKey != 0;
  event->repeat = type == EMSCRIPTEN_EVENT_KEYDOWN && key.repeat != 0;
  return true;
}

// A scale of 0 counts as 1. takesKey must point to a function, since TakesKey calls it for each
// translated key.
WebBackend::WebBackend(std::uint32_t bitsPerPixel, std::uint32_t scale, KeyTest takesKey)
    : bitsPerPixel_(bitsPerPixel), scale_(scale < 1 ? 1 : scale), takesKey_(takesKey) {}

WebBackend::~WebBackend() {
  // This removes all HTML5 handlers registered through Emscripten, not only this object's, so that
  // none is called with a pointer to a destroyed backend.
  if (listening_) emscripten_html5_remove_all_event_listeners();
}

bool WebBackend::OpenWindow(const char* title, std::uint32_t, std::uint32_t, ClientArea* area) {
  WebSetTitle(title != nullptr ? title : "");
  // Opening again sets the title and reports the area without registering the handlers twice.
  if (!listening_) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, &OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, &OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibilityChange);
    listening_ = true;
  }
  // The page is the window: its viewport is the client area, at the top-left of the screen.
  if (area != nullptr) *area = ClientArea{0, 0, ClientWidth(), ClientHeight()};
  return true;
}

void WebBackend::ShowWindow(bool show) { WebShowCanvas(show ? 1 : 0); }

void WebBackend::BeginEventPump() {
  // The flag is cleared after the possible Sleep, which sets it; in the other order the next pump
  // would wrongly skip its turn.
  if (!yielded_) Sleep(0);
  yielded_ = false;
  if (passStart_ != nullptr) passStart_(passStartContext_);
}

void WebBackend::OnPassStart(PassStart call, void* context) {
  passStart_ = call;
  passStartContext_ = context;
}

bool WebBackend::PollEvent(Event* event) {
  if (eventCount_ == 0 || event == nullptr) return false;
  *event = events_[firstEvent_];
  firstEvent_ = (firstEvent_ + 1) % kQueueCapacity;
  --eventCount_;
  return true;
}

bool WebBackend::Present(const Frame& frame) {
  if (frame.pixels == nullptr || !IsSupportedDepth(frame.bitsPerPixel)) return false;
  const std::size_t count = std::size_t{frame.width} * frame.height;
  // The buffer never shrinks and may move when it grows, so its address is taken only afterwards.
  if (rgba_.size() < count) rgba_.resize(count);
  // Each palette entry as the canvas's RGBA bytes, read as one little-endian word.
  const std::uint32_t* lookup = screen_.PaletteLookup(0, &Rgba);
  // Only what differs from the frame shown before is converted, and the page puts only the
  // rectangle that holds the changes on the canvas; a frame of another size is converted whole.
  const std::uint32_t width = frame.width;
  const std::uint32_t bitsPerPixel = frame.bitsPerPixel;
  std::uint32_t* rgba = rgba_.data();
  // A run goes to row * width + first: in a frame 320 wide, row 2 from column 5 starts at element
  // 645.
  screen_.Present(frame, frame.width, frame.height, nullptr,
                  [rgba, width, bitsPerPixel, lookup](std::uint32_t row, const std::uint8_t* from,
                                                      std::uint32_t first, std::uint32_t end) {
                    ConvertRun(from, rgba + std::size_t{row} * width, first, end, bitsPerPixel, lookup);
                  });
  const PixelRect& changed = screen_.Bounds();
  WebShowFrame(rgba_.data(), static_cast<int>(frame.width), static_cast<int>(frame.height),
               static_cast<int>(scale_), static_cast<int>(changed.x), static_cast<int>(changed.y),
               static_cast<int>(changed.width), static_cast<int>(changed.height));
  // False after a shown frame too, so it is no sign of failure.
  return false;
}

void WebBackend::ShowMessageBox(const char* caption, const char* text) {
  // Each Sleep in the wait lets the browser handle the click that closes the notice; without it
  // the loop would never end. Keys and resizes are still queued meanwhile.
  WebOpenNotice(caption != nullptr ? caption : "", text != nullptr ? text : "");
  while (WebNoticeOpen() != 0) Sleep(kNoticePollMilliseconds);
}

std::uint32_t WebBackend::DisplayBitsPerPixel() const { return bitsPerPixel_; }

// performance.now() in milliseconds, counted in microseconds.
std::uint64_t WebBackend::ClockFrequency() const { return 1000000; }

std::uint64_t WebBackend::ClockCount() const {
  // Fractions of a microsecond are cut off: 12.3456 ms counts as 12345.
  return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}

void WebBackend::SleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void WebBackend::Queue(const Event& event) {
  if (eventCount_ == kQueueCapacity) return;
  // The slot after the newest event, wrapping round: with firstEvent_ at 250 and 10 events
  // waiting, 260 becomes 4.
  events_[(firstEvent_ + eventCount_) % kQueueCapacity] = event;
  ++eventCount_;
}

bool WebBackend::TakesKey(std::uint32_t virtualKey) const { return takesKey_(virtualKey); }

std::uint32_t WebBackend::ClientWidth() const {
  // A negative width becomes 0 here, as the cast alone would make it a huge number.
  const int width = WebViewportWidth(static_cast<int>(scale_));
  return width > 0 ? static_cast<std::uint32_t>(width) : 0;
}

std::uint32_t WebBackend::ClientHeight() const {
  const int height = WebViewportHeight(static_cast<int>(scale_));
  return height > 0 ? static_cast<std::uint32_t>(height) : 0;
}

void WebBackend::Sleep(std::uint32_t milliseconds) {
  // The browser's callbacks run during this call, even for 0 milliseconds, so the queue may be
  // longer on return.
  emscripten_sleep(milliseconds);
  yielded_ = true;
}

}  // namespace platform
