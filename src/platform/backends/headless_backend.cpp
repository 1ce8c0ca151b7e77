#include "platform/backends/headless_backend.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/pixels/pixel_format.h"

namespace platform {

namespace {
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
}

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::HeadlessBackend(const Settings& settings) : settings_(settings) {}

bool HeadlessBackend::OpenWindow(const char* title, std::uint32_t, std::uint32_t, ClientArea* area) {
  if (!settings_.displayAvailable) return false;
  title_ = title != nullptr ? title : "";
  open_ = true;
  shown_ = false;
  // The pretend window system gives the window the size and place of the settings, whatever size
  // was asked for, as a real one may.
  if (area != nullptr) *area = ClientArea{settings_.x, settings_.y, settings_.width, settings_.height};
  return true;
}

void HeadlessBackend::ShowWindow(bool show) { shown_ = show; }

void HeadlessBackend::BeginEventPump() {
  if (pumpObserver_ != nullptr) pumpObserver_(pumpContext_);
}

bool HeadlessBackend::PollEvent(Event* event) {
  if (events_.empty() || event == nullptr) return false;
  *event = events_.front();
  events_.pop_front();
  return true;
}

bool HeadlessBackend::Present(const Frame& frame) {
  const std::uint32_t bytesPerPixel = BytesPerPixel(frame.bitsPerPixel);
  const std::size_t rowBytes = std::size_t{frame.width} * bytesPerPixel;
  // The screen keeps its memory from frame to frame; it grows only when the client area does. A
  // frame that it cannot hold is not shown, and the screen keeps the last one that it could.
  try {
    if (rowBytes != 0 && frame.height > screen_.max_size() / rowBytes) throw std::bad_alloc();
    screen_.resize(rowBytes * frame.height);
  } catch (const std::bad_alloc&) {
    char what[64];
    std::snprintf(what, sizeof what, "a %u x %u client area", frame.width, frame.height);
    ReportOutOfMemory(what);
    return false;
  }
  const std::size_t size = screen_.size();
  screenWidth_ = frame.width;
  screenHeight_ = frame.height;
  screenDrawn_ = frame.pixels != nullptr || size == 0;
  if (frame.pixels != nullptr && rowBytes != 0) {
    // Rows without padding between them, as the demo's client area has, go in one copy: one large
    // copy runs faster than many row-sized ones.
    if (frame.pitch == rowBytes) {
      std::memcpy(screen_.data(), frame.pixels, size);
    } else {
      for (std::uint32_t row = 0; row < frame.height; ++row)
        std::memcpy(screen_.data() + row * rowBytes, frame.pixels + std::size_t{row} * frame.pitch, rowBytes);
    }
  }
  ++presents_;
  clockMicroseconds_ += settings_.frameCostMicroseconds;
  // Tests and the capture tool read the frame whole: its changes are of no use here.
  return false;
}

void HeadlessBackend::ShowMessageBox(const char* caption, const char* text) {
  messageBoxes_.push_back(MessageBox{caption != nullptr ? caption : "", text != nullptr ? text : ""});
  std::fprintf(stderr, "%s: %s\n", messageBoxes_.back().caption.c_str(), messageBoxes_.back().text.c_str());
}

std::uint32_t HeadlessBackend::DisplayBitsPerPixel() const { return settings_.bitsPerPixel; }

std::uint64_t HeadlessBackend::ClockFrequency() const { return kMicrosecondsPerSecond; }

std::uint64_t HeadlessBackend::ClockCount() const { return clockMicroseconds_; }

void HeadlessBackend::SleepMilliseconds(std::uint32_t milliseconds) {
  clockMicroseconds_ += std::uint64_t{milliseconds} * 1000u;
  sleptMilliseconds_ += milliseconds;
  ++sleepCalls_;
  lastSleep_ = milliseconds;
}

void HeadlessBackend::ReportOutOfMemory(const char* what) {
  // Kept without allocating, as memory is short.
  if (shortage_[0] == '\0') std::snprintf(shortage_.data(), shortage_.size(), "%s", what);
  ++shortageReports_;
}

void HeadlessBackend::PushEvent(const Event& event) { events_.push_back(event); }

void HeadlessBackend::SetFrameCostMicroseconds(std::uint64_t microseconds) {
  settings_.frameCostMicroseconds = microseconds;
}

void HeadlessBackend::SetClock(std::uint64_t microseconds) { clockMicroseconds_ = microseconds; }

void HeadlessBackend::SetPumpObserver(void (*observer)(void* context), void* context) {
  pumpObserver_ = observer;
  pumpContext_ = context;
}

const std::string& HeadlessBackend::WindowTitle() const { return title_; }

bool HeadlessBackend::WindowOpen() const { return open_; }

bool HeadlessBackend::WindowShown() const { return shown_; }

const std::vector<std::uint8_t>& HeadlessBackend::Screen() const { return screen_; }

bool HeadlessBackend::ScreenDrawn() const { return screenDrawn_; }

std::uint32_t HeadlessBackend::ScreenWidth() const { return screenWidth_; }

std::uint32_t HeadlessBackend::ScreenHeight() const { return screenHeight_; }

std::uint64_t HeadlessBackend::PresentCount() const { return presents_; }

const char* HeadlessBackend::Shortage() const { return shortage_.data(); }

std::uint32_t HeadlessBackend::ShortageReports() const { return shortageReports_; }

const std::vector<HeadlessBackend::MessageBox>& HeadlessBackend::MessageBoxes() const {
  return messageBoxes_;
}

std::uint64_t HeadlessBackend::TotalSleepMilliseconds() const { return sleptMilliseconds_; }

std::uint32_t HeadlessBackend::SleepCalls() const { return sleepCalls_; }

std::uint32_t HeadlessBackend::LastSleepMilliseconds() const { return lastSleep_; }

}  // namespace platform
