#include "test_backbuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/dx_window.h"
#include "platform/com.h"

TestBackbuffer::TestBackbuffer() {
  CoInitialize(nullptr);
  CoCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDrawFactory,
                   reinterpret_cast<void**>(&factory_));
  if (factory_ == nullptr) {
    ADD_FAILURE() << "no drawing factory";
    return;
  }
  IDirectDraw* first = nullptr;
  factory_->CreateDirectDraw(nullptr, nullptr, DDSCL_NORMAL, 0, nullptr, &first);
  if (first == nullptr) {
    ADD_FAILURE() << "no drawing object";
    return;
  }
  first->QueryInterface(IID_IDirectDraw3, reinterpret_cast<void**>(&directDraw_));
  first->Release();
  if (directDraw_ == nullptr) {
    ADD_FAILURE() << "no IDirectDraw3";
    return;
  }
  DDSURFACEDESC description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = kSurfaceDescVersion;
  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  description.dwWidth = kBackbufferWidth;
  description.dwHeight = kBackbufferHeight;
  directDraw_->CreateSurface(&description, &surface_, nullptr);
  if (surface_ == nullptr) {
    ADD_FAILURE() << "no back buffer";
    return;
  }
  EXPECT_EQ(surface_->BitsPerPixel(), 8u);
  Clear();
}

TestBackbuffer::~TestBackbuffer() {
  if (surface_ != nullptr) surface_->Release();
  if (directDraw_ != nullptr) directDraw_->Release();
  if (factory_ != nullptr) factory_->Release();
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

BYTE TestBackbuffer::At(std::uint32_t x, std::uint32_t y) const {
  return static_cast<const IDirectDrawSurface*>(surface_)
      ->Pixels()[static_cast<std::size_t>(y) * surface_->Pitch() + x];
}
