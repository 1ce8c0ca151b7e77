#pragma once
// A backend without a display: events are pushed by the caller, the shown picture can be read
// back, and the clock is virtual, moving only by Sleep and by a fixed cost per presented frame.
// Tests, the capture tool and the benchmarks run on it, so every run gives the same picture for
// the same input.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/seam/backend.h"

namespace platform {

class HeadlessBackend final : public Backend {
 public:
  struct Settings {
    std::uint32_t width = 640;  // client size reported when the window opens
    std::uint32_t height = 480;
    std::int32_t x = 0;  // client position reported when the window opens
    std::int32_t y = 0;
    std::uint32_t bitsPerPixel = 8;
    std::uint64_t frameCostMicroseconds = 0;  // virtual time that each presented frame costs
    bool displayAvailable = true;             // false: OpenWindow fails, as with no display
  };

  struct MessageBox {
    std::string caption;
    std::string text;
  };

  HeadlessBackend();
  explicit HeadlessBackend(const Settings& settings);

  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) override;
  void ShowWindow(bool show) override;
  void BeginEventPump() override;
  bool PollEvent(Event* event) override;
  bool Present(const Frame& frame) override;
  void ShowMessageBox(const char* caption, const char* text) override;
  std::uint32_t DisplayBitsPerPixel() const override;
  std::uint64_t ClockFrequency() const override;
  std::uint64_t ClockCount() const override;
  void SleepMilliseconds(std::uint32_t milliseconds) override;
  // Keeps the first report, for Shortage, counts them all, and writes nothing.
  void ReportOutOfMemory(const char* what) override;

  // What the caller drives and reads back.
  void PushEvent(const Event& event);
  void SetFrameCostMicroseconds(std::uint64_t microseconds);
  // Sets the clock (ClockCount), for a caller that goes back to an earlier moment (the replay).
  void SetClock(std::uint64_t microseconds);
  // Calls the observer at the start of every pass's message pump, before the pass's events are
  // taken: the place to push them, and to look at the frame that the pass before drew.
  void SetPumpObserver(void (*observer)(void* context), void* context);
  const std::string& WindowTitle() const;
  bool WindowOpen() const;
  bool WindowShown() const;
  // The last presented client area: its bytes, rows of Width() x bytes per pixel, top row first.
  // A frame without pixels (a pass drawn unseen) changes its size alone, and leaves it undrawn.
  const std::vector<std::uint8_t>& Screen() const;
  // False while the screen holds a frame of some size that came without pixels: its bytes are an
  // older frame's.
  bool ScreenDrawn() const;
  std::uint32_t ScreenWidth() const;
  std::uint32_t ScreenHeight() const;
  std::uint64_t PresentCount() const;
  // What could not be given memory first, by the stand-in or by Present itself ("a 640 x 480
  // client area"): frames from then on are not what the screen should show. Empty while nothing
  // was short.
  const char* Shortage() const;
  std::uint32_t ShortageReports() const;
  const std::vector<MessageBox>& MessageBoxes() const;
  std::uint64_t TotalSleepMilliseconds() const;
  std::uint32_t SleepCalls() const;
  std::uint32_t LastSleepMilliseconds() const;

 private:
  Settings settings_;
  std::deque<Event> events_;
  std::string title_;
  bool open_ = false;
  bool shown_ = false;
  std::vector<std::uint8_t> screen_;
  std::uint32_t screenWidth_ = 0;
  std::uint32_t screenHeight_ = 0;
  bool screenDrawn_ = true;
  std::uint64_t presents_ = 0;
  std::array<char, 64> shortage_{};
  std::uint32_t shortageReports_ = 0;
  std::vector<MessageBox> messageBoxes_;
  std::uint64_t clockMicroseconds_ = 0;
  std::uint64_t sleptMilliseconds_ = 0;
  std::uint32_t sleepCalls_ = 0;
  std::uint32_t lastSleep_ = 0;
  void (*pumpObserver_)(void*) = nullptr;
  void* pumpContext_ = nullptr;
};

}  // namespace platform
