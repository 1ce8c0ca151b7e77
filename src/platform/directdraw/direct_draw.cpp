#include "platform/directdraw/direct_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/directdraw/blitter.h"
#include "platform/directdraw/drawing_device.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/pixels/pixel_format.h"
#include "platform/screen/unseen_drawing.h"
#include "platform/seam/backend.h"
#include "platform/win32/fault_injection.h"
#include "platform/win32/window_services.h"

namespace {

// Surfaces larger than this are refused as out of memory rather than attempted.
constexpr std::uint64_t kMaxSurfaceBytes = 256ull * 1024 * 1024;
constexpr std::uint32_t kMaxSurfaceSide = 32768;

// Rows start on four-byte boundaries.
std::uint32_t PitchFor(std::uint32_t width, std::uint32_t bitsPerPixel) {
  return (width * platform::BytesPerPixel(bitsPerPixel) + 3u) & ~3u;
}

using platform::Area;

Area ToArea(const RECT& rect) { return Area{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The drawing device.

namespace platform {

DrawingDevice::DrawingDevice(HWND window, std::uint32_t bitsPerPixel)
    : window(window), bitsPerPixel(bitsPerPixel) {
  directDraw.device_ = this;
  directDraw3.device_ = this;
}

ULONG DrawingDevice::AddRef() { return ++references; }

ULONG DrawingDevice::Release() {
  const ULONG left = --references;
  if (left == 0) delete this;
  return left;
}

HRESULT DrawingDevice::CreateSurface(const DDSURFACEDESC& description, IDirectDrawSurface** surface) {
  const DWORD caps = (description.dwFlags & DDSD_CAPS) != 0 ? description.ddsCaps.dwCaps : 0;
  const bool primarySurface = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
  const bool sized = (description.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != 0;
  // Memory supplied by the caller is not supported, nor a pixel format other than the display's.
  if ((description.dwFlags & DDSD_LPSURFACE) != 0) return DDERR_INVALIDPARAMS;
  if ((description.dwFlags & DDSD_PIXELFORMAT) != 0 &&
      description.ddpfPixelFormat.dwRGBBitCount != bitsPerPixel)
    return DDERR_INVALIDPARAMS;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (primarySurface) {
    if (sized || (caps & DDSCAPS_OFFSCREENPLAIN) != 0) return DDERR_INVALIDPARAMS;
    if (primary != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (const HRESULT fault = InjectedFaults().createPrimarySurface; fault != S_OK) return fault;
  } else {
    if ((description.dwFlags & DDSD_WIDTH) == 0 || (description.dwFlags & DDSD_HEIGHT) == 0)
      return DDERR_INVALIDPARAMS;
    if (const HRESULT fault = InjectedFaults().createOffscreenSurface; fault != S_OK) return fault;
    width = description.dwWidth;
    height = description.dwHeight;
    if (width == 0 || height == 0) return DDERR_INVALIDPARAMS;
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
        std::uint64_t{PitchFor(width, bitsPerPixel)} * height > kMaxSurfaceBytes)
      return DDERR_OUTOFMEMORY;
  }

  auto* made = new (std::nothrow) IDirectDrawSurface;
  if (made == nullptr) return DDERR_OUTOFMEMORY;
  made->bitsPerPixel_ = bitsPerPixel;
  made->primary_ = primarySurface;
  made->window_ = window;
  made->device_ = this;
  if (primarySurface) {
    made->FollowClientArea();
  } else {
    made->width_ = width;
    made->height_ = height;
    made->pitch_ = PitchFor(width, bitsPerPixel);
    try {
      made->pixels_.assign(std::size_t{made->pitch_} * height, 0);
    } catch (const std::bad_alloc&) {
      delete made;
      return DDERR_OUTOFMEMORY;
    }
  }
  AddRef();
  if (primarySurface) primary = made;
  *surface = made;
  return DD_OK;
}

void DrawingDevice::SetWindow(HWND newWindow) {
  window = newWindow;
  if (primary != nullptr) primary->window_ = newWindow;
}

void DrawingDevice::ForgetSurface(IDirectDrawSurface* surface) {
  if (primary == surface) primary = nullptr;
}

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// The factory.

ULONG IDirectDrawFactory::AddRef() { return ++references_; }

ULONG IDirectDrawFactory::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectDrawFactory::QueryInterface(REFIID interfaceId, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!(interfaceId == IID_IDirectDrawFactory)) return E_NOINTERFACE;
  AddRef();
  *object = this;
  return S_OK;
}

HRESULT IDirectDrawFactory::CreateDirectDraw(GUID* device, HWND window, DWORD, DWORD, void* outer,
                                             IDirectDraw** directDraw) {
  if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
  *directDraw = nullptr;
  if (const HRESULT fault = platform::InjectedFaults().createDirectDraw; fault != S_OK) return fault;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // Only the default display device exists.
  if (device != nullptr) return DDERR_INVALIDPARAMS;
  const std::uint32_t bitsPerPixel = platform::CurrentBackend().DisplayBitsPerPixel();
  if (!platform::IsSupportedDepth(bitsPerPixel)) return DDERR_NODIRECTDRAWHW;
  auto* made = new (std::nothrow) platform::DrawingDevice(window, bitsPerPixel);
  if (made == nullptr) return DDERR_OUTOFMEMORY;
  *directDraw = &made->directDraw;
  return DD_OK;
}

// ---------------------------------------------------------------------------------------------
// The drawing object's two interfaces share the device's reference count.

ULONG IDirectDraw::AddRef() { return device_->AddRef(); }

ULONG IDirectDraw::Release() { return device_->Release(); }

HRESULT IDirectDraw::QueryInterface(REFIID interfaceId, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (const HRESULT fault = platform::InjectedFaults().queryInterface; fault != S_OK) return fault;
  if (!(interfaceId == IID_IDirectDraw3)) return E_NOINTERFACE;
  device_->AddRef();
  *object = &device_->directDraw3;
  return S_OK;
}

ULONG IDirectDraw3::AddRef() { return device_->AddRef(); }

ULONG IDirectDraw3::Release() { return device_->Release(); }

HRESULT IDirectDraw3::QueryInterface(REFIID interfaceId, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!(interfaceId == IID_IDirectDraw3)) return E_NOINTERFACE;
  device_->AddRef();
  *object = this;
  return S_OK;
}

HRESULT IDirectDraw3::SetCooperativeLevel(HWND window, DWORD flags) {
  // Windowed drawing only: the stand-in has no exclusive full-screen mode.
  if ((flags & DDSCL_NORMAL) == 0 || (flags & DDSCL_FULLSCREEN) != 0) return DDERR_INVALIDPARAMS;
  device_->SetWindow(window);
  return DD_OK;
}

HRESULT IDirectDraw3::CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (description == nullptr || description->dwSize != kSurfaceDescVersion) return DDERR_INVALIDPARAMS;
  return device_->CreateSurface(*description, surface);
}

// ---------------------------------------------------------------------------------------------
// Surfaces.

ULONG IDirectDrawSurface::AddRef() { return ++references_; }

ULONG IDirectDrawSurface::Release() {
  const ULONG left = --references_;
  if (left == 0) {
    platform::DestroySurfaceDC(dc_);
    platform::DrawingDevice* device = device_;
    device->ForgetSurface(this);
    delete this;
    device->Release();
  }
  return left;
}

void IDirectDrawSurface::FollowClientArea() {
  if (!primary_ || Busy()) return;
  const RECT client = platform::ClientAreaOnScreen(window_);
  screenX_ = client.left;
  screenY_ = client.top;
  const auto width =
      static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{client.right} - client.left, 0));
  const auto height =
      static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{client.bottom} - client.top, 0));
  if (width == width_ && height == height_) {
    shortage_ = false;
    return;
  }
  // A size that did not fit is not tried again (nor reported again) until the client area changes.
  if (shortage_ && width == shortWidth_ && height == shortHeight_) return;
  const std::uint32_t pitch = PitchFor(std::min(width, kMaxSurfaceSide), bitsPerPixel_);
  const std::uint64_t bytes = std::uint64_t{pitch} * std::min(height, kMaxSurfaceSide);
  try {
    if (platform::InjectedFaults().primarySurfaceMemory) throw std::bad_alloc();
    // Where size_t has 32 bits (the web build), the largest client areas do not even have a size.
    if (bytes > pixels_.max_size()) throw std::bad_alloc();
    // Shrinking keeps the memory; only a larger client area than ever before allocates.
    pixels_.assign(static_cast<std::size_t>(bytes), 0);
    screenFrames_.Touched();
  } catch (const std::bad_alloc&) {
    // The memory and the size held so far stay (a failed assign leaves them as they were): the
    // screen runs on at the size it can hold, showing the top left of the client area.
    shortage_ = true;
    shortWidth_ = width;
    shortHeight_ = height;
    char what[64];
    std::snprintf(what, sizeof what, "a %u x %u client area", width, height);
    platform::CurrentBackend().ReportOutOfMemory(what);
    return;
  }
  shortage_ = false;
  width_ = std::min(width, kMaxSurfaceSide);
  height_ = std::min(height, kMaxSurfaceSide);
  pitch_ = pitch;
}

void IDirectDrawSurface::ShowPrimary() {
  if (width_ == 0 || height_ == 0) {
    screenFrames_.Touched();
    return;
  }
  if (platform::DrawingUnseen()) return screenFrames_.ShowUndrawn(width_, height_, bitsPerPixel_);
  screenFrames_.Show(pixels_.data(), pitch_, width_, height_, bitsPerPixel_);
}

void IDirectDrawSurface::Describe(DDSURFACEDESC* description, std::uint32_t width, std::uint32_t height,
                                  BYTE* memory) const {
  *description = DDSURFACEDESC{};
  description->dwSize = kSurfaceDescVersion;
  description->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  if (memory != nullptr) description->dwFlags |= DDSD_LPSURFACE;
  description->dwWidth = width;
  description->dwHeight = height;
  description->lPitch = static_cast<LONG>(pitch_);
  description->lpSurface = memory;
  DDPIXELFORMAT& format = description->ddpfPixelFormat;
  format.dwSize = sizeof(DDPIXELFORMAT);
  format.dwFlags = DDPF_RGB;
  format.dwRGBBitCount = bitsPerPixel_;
  switch (bitsPerPixel_) {
    case 8:
      format.dwFlags |= DDPF_PALETTEINDEXED8;
      break;
    case 16:
      format.dwRBitMask = 0xF800;
      format.dwGBitMask = 0x07E0;
      format.dwBBitMask = 0x001F;
      break;
    default:
      format.dwRBitMask = 0xFF0000;
      format.dwGBitMask = 0x00FF00;
      format.dwBBitMask = 0x0000FF;
      break;
  }
  description->ddsCaps.dwCaps = primary_ ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_OFFSCREENPLAIN;
}

HRESULT IDirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC* description, DWORD, HANDLE) {
  if (description == nullptr || description->dwSize != kSurfaceDescVersion) return DDERR_INVALIDPARAMS;
  // A refused lock hands out no memory: whoever writes through the description writes nowhere.
  auto refuse = [description](HRESULT result) {
    description->lpSurface = nullptr;
    description->dwWidth = 0;
    description->dwHeight = 0;
    return result;
  };
  if (Busy()) return refuse(DDERR_SURFACEBUSY);
  FollowClientArea();
  Area area{0, 0, width_, height_};
  if (rect != nullptr) {
    // On the primary surface the rectangle is in screen coordinates.
    area = ToArea(*rect);
    if (primary_) area.Move(-screenX_, -screenY_);
    if (area.Empty() || !area.Inside(width_, height_)) return refuse(DDERR_INVALIDRECT);
  }
  BYTE* memory = pixels_.empty() ? nullptr
                                 : pixels_.data() + area.top * pitch_ +
                                       area.left * platform::BytesPerPixel(bitsPerPixel_);
  Describe(description, static_cast<std::uint32_t>(area.right - area.left),
           static_cast<std::uint32_t>(area.bottom - area.top), memory);
  locked_ = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(void*) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // What was written into the screen shows at once.
  if (primary_) ShowPrimary();
  return DD_OK;
}

void IDirectDrawSurface::Fill(const RECT& area, DWORD value) {
  const std::uint32_t bytesPerPixel = platform::BytesPerPixel(bitsPerPixel_);
  const auto columns = static_cast<std::size_t>(area.right - area.left);
  const auto rows = static_cast<std::size_t>(area.bottom - area.top);
  const std::size_t rowBytes = columns * bytesPerPixel;
  BYTE* first = pixels_.data() + static_cast<std::size_t>(area.top) * pitch_ +
                static_cast<std::size_t>(area.left) * bytesPerPixel;
  // The pixel value is the low bytes of the fill colour, stored little-endian.
  const BYTE pattern[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8u),
                           static_cast<BYTE>(value >> 16u), static_cast<BYTE>(value >> 24u)};
  if (bytesPerPixel == 1) {
    for (std::size_t row = 0; row < rows; ++row) std::memset(first + row * pitch_, pattern[0], rowBytes);
    return;
  }
  for (std::size_t column = 0; column < columns; ++column)
    std::memcpy(first + column * bytesPerPixel, pattern, bytesPerPixel);
  for (std::size_t row = 1; row < rows; ++row) std::memcpy(first + row * pitch_, first, rowBytes);
}

HRESULT IDirectDrawSurface::Blt(RECT* destination, IDirectDrawSurface*, RECT*, DWORD flags,
                                DDBLTFX* effects) {
  // Colour fills are the only blits the stand-in does; copies go through BltFast.
  if ((flags & DDBLT_COLORFILL) == 0) return DDERR_INVALIDPARAMS;
  if (effects == nullptr || effects->dwSize != kBltFxVersion) return DDERR_INVALIDPARAMS;
  if (Busy()) return DDERR_SURFACEBUSY;
  FollowClientArea();
  if (!primary_) {
    const Area area = destination != nullptr ? ToArea(*destination) : Area{0, 0, width_, height_};
    if (area.Empty() || !area.Inside(width_, height_)) return DDERR_INVALIDRECT;
    if (DrawsUnseen()) return DD_OK;
    Fill(RECT{static_cast<LONG>(area.left), static_cast<LONG>(area.top), static_cast<LONG>(area.right),
              static_cast<LONG>(area.bottom)},
         effects->dwFillColor);
    return DD_OK;
  }
  // The primary surface: a rectangle of the screen, of which the client area is filled and shown.
  Area area = destination != nullptr ? ToArea(*destination)
                                     : Area{screenX_, screenY_, std::int64_t{screenX_} + width_,
                                            std::int64_t{screenY_} + height_};
  if (area.Empty()) return DDERR_INVALIDRECT;
  area.left = std::max<std::int64_t>(area.left - screenX_, 0);
  area.top = std::max<std::int64_t>(area.top - screenY_, 0);
  area.right = std::min<std::int64_t>(area.right - screenX_, width_);
  area.bottom = std::min<std::int64_t>(area.bottom - screenY_, height_);
  if (area.Empty()) return DD_OK;
  if (DrawsUnseen()) {
    ShowPrimary();
    return DD_OK;
  }
  Fill(RECT{static_cast<LONG>(area.left), static_cast<LONG>(area.top), static_cast<LONG>(area.right),
            static_cast<LONG>(area.bottom)},
       effects->dwFillColor);
  ShowPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect,
                                    DWORD flags) {
  if (source == nullptr) return DDERR_INVALIDPARAMS;
  if ((flags & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT)) != 0)
    return DDERR_INVALIDPARAMS;
  if ((flags & DDBLTFAST_SRCCOLORKEY) != 0 && (flags & DDBLTFAST_DESTCOLORKEY) != 0)
    return DDERR_INVALIDPARAMS;
  if (source->bitsPerPixel_ != bitsPerPixel_) return DDERR_INVALIDPARAMS;
  // The stand-in's blitter is never busy, so DDBLTFAST_WAIT changes nothing; a lock does refuse.
  if (Busy() || source->Busy()) return DDERR_SURFACEBUSY;
  // Destination colour keys are never kept.
  if ((flags & DDBLTFAST_DESTCOLORKEY) != 0) return DDERR_NOCOLORKEY;
  const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0;
  if (keyed && !source->hasSourceKey_) return DDERR_NOCOLORKEY;

  // Only the primary surface's memory follows the window: an offscreen copy, the common one, skips
  // the calls.
  if (primary_) FollowClientArea();
  if (source->primary_) source->FollowClientArea();
  // The source rectangle, in the source's memory (the primary surface's is in screen coordinates).
  Area from = sourceRect != nullptr ? ToArea(*sourceRect) : Area{0, 0, source->width_, source->height_};
  if (sourceRect != nullptr && source->primary_) from.Move(-source->screenX_, -source->screenY_);
  if (from.Empty() || !from.Inside(source->width_, source->height_)) return DDERR_INVALIDRECT;

  std::int64_t toX = x;
  std::int64_t toY = y;
  if (!primary_) {
    if (!platform::FitsInside(from, toX, toY, width_, height_)) return DDERR_INVALIDRECT;
  } else {
    // Screen coordinates, signed (a window may lie partly left of or above the screen's origin)
    // and clipped to the client area, which is all of the screen that is kept.
    toX = std::int64_t{static_cast<std::int32_t>(x)} - screenX_;
    toY = std::int64_t{static_cast<std::int32_t>(y)} - screenY_;
    if (!platform::ClipToDestination(&from, &toX, &toY, width_, height_)) return DD_OK;
  }

  if (primary_) source->copiedToScreen_ = true;
  if (DrawsUnseen()) {
    if (primary_) ShowPrimary();
    return DD_OK;
  }
  const std::uint32_t bytesPerPixel = platform::BytesPerPixel(bitsPerPixel_);
  platform::CopyJob job;
  job.to = pixels_.data() + toY * pitch_ + toX * bytesPerPixel;
  job.from = source->pixels_.data() + from.top * source->pitch_ + from.left * bytesPerPixel;
  job.toPitch = pitch_;
  job.fromPitch = source->pitch_;
  job.columns = static_cast<std::uint32_t>(from.right - from.left);
  job.rows = static_cast<std::uint32_t>(from.bottom - from.top);
  job.bytesPerPixel = bytesPerPixel;
  job.sameSurface = source == this;
  job.keyed = keyed;
  job.keyLow = source->sourceKey_.dwColorSpaceLowValue;
  job.keySpan = source->sourceKey_.dwColorSpaceHighValue - source->sourceKey_.dwColorSpaceLowValue;
  // An opaque copy from another surface onto a screen whose window still shows what its memory
  // holds, and takes the changes since: the copy notes which pieces it changed, and the frame
  // carries them.
  if (primary_ && !keyed && source != this &&
      screenFrames_.NotesChanges(std::size_t{width_} * bytesPerPixel, height_)) {
    screenFrames_.Copy(pixels_.data(), pitch_, static_cast<std::size_t>(toX) * bytesPerPixel,
                       static_cast<std::uint32_t>(toY), job.from, source->pitch_,
                       std::size_t{job.columns} * bytesPerPixel, job.rows);
    ShowPrimary();
    return DD_OK;
  }
  platform::CopyPixels(job);
  if (primary_) ShowPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  // Source keys for copies are the only kind kept.
  if ((flags & DDCKEY_SRCBLT) == 0) return DDERR_INVALIDPARAMS;
  if (key == nullptr) {
    hasSourceKey_ = false;
    sourceKey_ = DDCOLORKEY{};
    return DD_OK;
  }
  sourceKey_ = *key;
  // A high value below the low one names the single colour of the low value.
  if (sourceKey_.dwColorSpaceHighValue < sourceKey_.dwColorSpaceLowValue)
    sourceKey_.dwColorSpaceHighValue = sourceKey_.dwColorSpaceLowValue;
  hasSourceKey_ = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* description) {
  if (description == nullptr || description->dwSize != kSurfaceDescVersion) return DDERR_INVALIDPARAMS;
  FollowClientArea();
  Describe(description, width_, height_, nullptr);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* dc) {
  if (dc == nullptr) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (Busy()) return DDERR_SURFACEBUSY;
  FollowClientArea();
  dc_ = platform::CreateSurfaceDC(this);
  if (dc_ == nullptr) return DDERR_OUTOFMEMORY;
  *dc = dc_;
  return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc) {
  if (dc_ == nullptr || dc != dc_) return DDERR_INVALIDPARAMS;
  platform::DestroySurfaceDC(dc_);
  dc_ = nullptr;
  if (primary_) ShowPrimary();
  return DD_OK;
}
