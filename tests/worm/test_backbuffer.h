#pragma once
// A real 1600 x 1200 back buffer for the drawing tests, made through the stand-in's drawing
// services (the shared test_common::HeadlessDrawing) on a headless backend of its own, installed
// for its lifetime, at the display's default depth of 8 bits.

#include <cstdint>
#include <set>
#include <utility>

#include "headless_drawing.h"
#include "installed_backend.h"
#include "platform/directdraw/direct_draw.h"

class TestBackbuffer {
 public:
  TestBackbuffer();
  TestBackbuffer(const TestBackbuffer&) = delete;
  TestBackbuffer& operator=(const TestBackbuffer&) = delete;

  IDirectDrawSurface* Surface() const { return surface_; }
  // Sets every byte of the surface's memory to 0.
  void Clear();
  // The pixels that are not 0, as (x, y).
  std::set<std::pair<std::uint32_t, std::uint32_t>> Lit() const;
  BYTE At(std::uint32_t x, std::uint32_t y) const;

 private:
  test_common::InstalledHeadlessBackend installed_;
  test_common::HeadlessDrawing drawing_;
  IDirectDrawSurface* surface_ = nullptr;
};
