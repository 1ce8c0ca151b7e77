/*
 * Builds the back buffer for the drawing tests and reads it back byte by byte, one byte per pixel.
 * If set-up fails, the constructor records a test failure and surface_ stays null, which Clear and
 * Lit accept by doing nothing or returning an empty set.
 */
#include "test_backbuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TestBackbuffer::TestBackbuffer() {
  if (drawing_.Start(nullptr)) surface_ = drawing_.MakeBackbuffer();
  if (surface_ == nullptr) {
    ADD_FAILURE() << "no back buffer: " << drawing_.failure;
    return;
  }
  EXPECT_EQ(surface_->BitsPerPixel(), 8u);
  Clear();
}

void TestBackbuffer::Clear() {
  if (surface_ == nullptr) return;
  std::memset(surface_->Pixels(), 0, static_cast<std::size_t>(surface_->Pitch()) * surface_->Height());
}

std::set<std::pair<std::uint32_t, std::uint32_t>> TestBackbuffer::Lit() const {
  std::set<std::pair<std::uint32_t, std::uint32_t>> lit;
  if (surface_ == nullptr) return lit;
  const std::uint32_t pitch = surface_->Pitch();
  const BYTE* pixels = static_cast<const IDirectDrawSurface*>(surface_)->Pixels();
  for (std::uint32_t y = 0; y < surface_->Height(); ++y) {
    for (std::uint32_t i = 0; i < pitch; ++i) {
      if (pixels[static_cast<std::size_t>(y) * pitch + i] != 0) lit.insert({i, y});
    }
  }
  return lit;
}

// Needs a surface and a position inside it. With a pitch of 1600, (5, 2) is byte 3205.
BYTE TestBackbuffer::At(std::uint32_t x, std::uint32_t y) const {
  return static_cast<const IDirectDrawSurface*>(surface_)
      ->Pixels()[static_cast<std::size_t>(y) * surface_->Pitch() + x];
}
