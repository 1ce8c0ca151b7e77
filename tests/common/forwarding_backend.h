#pragma once
// A backend that hands every call on to another one, for tests and benchmarks that watch or change
// a few of the calls: they derive from it and override only those.

#include <cstdint>

#include "platform/backends/backend.h"

namespace test_common {

class ForwardingBackend : public platform::Backend {
 public:
  explicit ForwardingBackend(platform::Backend& inner) : inner_(inner) {}

  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height,
                  platform::ClientArea* area) override {
    return inner_.OpenWindow(title, width, height, area);
  }
  void ShowWindow(bool show) override { inner_.ShowWindow(show); }
  void BeginEventPump() override { inner_.BeginEventPump(); }
  bool PollEvent(platform::Event* event) override { return inner_.PollEvent(event); }
  void Present(const platform::Frame& frame) override { inner_.Present(frame); }
  bool TakesFrameChanges() const override { return inner_.TakesFrameChanges(); }
  void ShowMessageBox(const char* caption, const char* text) override {
    inner_.ShowMessageBox(caption, text);
  }
  std::uint32_t DisplayBitsPerPixel() const override { return inner_.DisplayBitsPerPixel(); }
  std::uint64_t ClockFrequency() const override { return inner_.ClockFrequency(); }
  std::uint64_t ClockCount() const override { return inner_.ClockCount(); }
  void SleepMilliseconds(std::uint32_t milliseconds) override { inner_.SleepMilliseconds(milliseconds); }
  void ReportOutOfMemory(const char* what) override { inner_.ReportOutOfMemory(what); }

 private:
  platform::Backend& inner_;
};

}  // namespace test_common
