#pragma once
// A backend that hands every call on to another one: the base of the backends that wrap another
// (recording a run, replaying one, the tests' and benchmarks' watchers), which override only the
// calls that they change and reach the wrapped backend through Inner().

#include <cstdint>

#include "platform/seam/backend.h"

namespace platform {

class ForwardingBackend : public Backend {
 public:
  explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) override {
    return inner_.OpenWindow(title, width, height, area);
  }
  void ShowWindow(bool show) override { inner_.ShowWindow(show); }
  void BeginEventPump() override { inner_.BeginEventPump(); }
  bool PollEvent(Event* event) override { return inner_.PollEvent(event); }
  bool Present(const Frame& frame) override { return inner_.Present(frame); }
  void ShowMessageBox(const char* caption, const char* text) override {
    inner_.ShowMessageBox(caption, text);
  }
  std::uint32_t DisplayBitsPerPixel() const override { return inner_.DisplayBitsPerPixel(); }
  std::uint64_t ClockFrequency() const override { return inner_.ClockFrequency(); }
  std::uint64_t ClockCount() const override { return inner_.ClockCount(); }
  void SleepMilliseconds(std::uint32_t milliseconds) override { inner_.SleepMilliseconds(milliseconds); }
  void ReportOutOfMemory(const char* what) override { inner_.ReportOutOfMemory(what); }

 protected:
  Backend& Inner() const { return inner_; }

 private:
  Backend& inner_;
};

}  // namespace platform
