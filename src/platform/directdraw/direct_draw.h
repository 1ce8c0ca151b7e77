#pragma once
// The drawing services of the stand-in: a factory, the drawing object in its two interface
// versions, and surfaces that are plain memory in 8 (palettised), 16 (RGB 5-6-5), 24 (bytes B, G,
// R) or 32 (bytes B, G, R, unused) bits per pixel, the depth of the display mode.
//
// Rules, as the real services have them:
// - a source or destination rectangle that leaves its offscreen surface is refused with
//   DDERR_INVALIDRECT and nothing is copied;
// - a locked surface refuses copies to or from it with DDERR_SURFACEBUSY, and a second lock;
// - a refused lock hands out no writable memory: lpSurface is null and the size is 0 x 0;
// - the primary surface stands for the whole screen, but only the window's client area can be
//   seen: it keeps memory for that area alone, placed where the last WM_MOVE put it, clips
//   whatever lands outside it, and shows every copy onto it at once.

#include <cstdint>
#include <vector>

#include "platform/screen/screen_frames.h"
#include "platform/screen/unseen_drawing.h"
#include "platform/win32/win32_types.h"

using ULONG = std::uint32_t;

// Flags of the surface description.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

// Surface capabilities.
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;

// Pixel format flags.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_NORMAL = 0x00000008;

// Colour keys.
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

// Lock flags.
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x00000800;

// Blt and BltFast flags.
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x00000002;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;

// Results.
constexpr HRESULT MakeDrawingResult(DWORD code) { return static_cast<HRESULT>(0x88760000u + code); }
constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDrawingResult(130);
constexpr HRESULT DDERR_INVALIDRECT = MakeDrawingResult(150);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDrawingResult(215);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDrawingResult(430);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDrawingResult(540);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDrawingResult(564);
constexpr HRESULT DDERR_NOTLOCKED = MakeDrawingResult(584);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDrawingResult(620);

// The drawing factory's class, which CoCreateInstance makes, and its interface.
inline constexpr CLSID CLSID_DirectDrawFactory = {
    0x4FD2A832, 0x86C8, 0x11D0, {0x8F, 0xCA, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IDirectDrawFactory = {
    0x4FD2A833, 0x86C8, 0x11D0, {0x8F, 0xCA, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IDirectDraw3 = {
    0x618F8AD4, 0x8B7A, 0x11D0, {0x8F, 0xCC, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
  DWORD dwCaps;
};

// The surface description. dwSize names the version of the record that a call expects; this
// is the version whose dwSize is 108.
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
constexpr DWORD kSurfaceDescVersion = 108;

// Blit effects. dwSize names the version of the record, 100.
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};
constexpr DWORD kBltFxVersion = 100;

namespace platform {
struct DrawingDevice;
}

class IDirectDrawSurface {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE event);
  HRESULT Unlock(void* rect);
  HRESULT Blt(RECT* destination, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* effects);
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetSurfaceDesc(DDSURFACEDESC* description);
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);

  // The stand-in's own view of the surface, for the services that work on its memory.
  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  std::uint32_t BitsPerPixel() const { return bitsPerPixel_; }
  std::uint32_t Pitch() const { return pitch_; }
  // Writable memory handed out: the primary surface's may no longer hold the frame it showed.
  BYTE* Pixels() {
    screenFrames_.Touched();
    return pixels_.data();
  }
  const BYTE* Pixels() const { return pixels_.data(); }
  bool IsPrimary() const { return primary_; }

 private:
  friend struct platform::DrawingDevice;
  IDirectDrawSurface() = default;

  bool Busy() const { return locked_ || dc_ != nullptr; }
  // Whether a fill or a copy into the surface is left out: in a pass drawn unseen, the screen's
  // memory and the frame's surfaces hold nothing that a later pass reads (every frame draws them
  // anew), and nothing of them is shown.
  bool DrawsUnseen() const { return (primary_ || copiedToScreen_) && platform::DrawingUnseen(); }
  // The primary surface's memory follows the window's client area: its size, and where it lies
  // on the screen. Reallocates only when the size changed, and never while the memory is out.
  // When the memory for a new size cannot be had, the backend is told once, and the surface keeps
  // the memory and the size that it has.
  void FollowClientArea();
  // Shows the primary surface's memory in the window at once, through the screen's frames.
  void ShowPrimary();
  void Describe(DDSURFACEDESC* description, std::uint32_t width, std::uint32_t height, BYTE* memory) const;
  void Fill(const RECT& area, DWORD value);

  ULONG references_ = 1;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t bitsPerPixel_ = 8;
  std::uint32_t pitch_ = 0;
  std::vector<BYTE> pixels_;
  bool primary_ = false;
  bool locked_ = false;
  bool hasSourceKey_ = false;
  bool copiedToScreen_ = false;  // copied onto the primary surface: a surface that frames are made in
  DDCOLORKEY sourceKey_{};
  HDC dc_ = nullptr;
  HWND window_ = nullptr;
  platform::DrawingDevice* device_ = nullptr;  // held for the surface's lifetime
  std::int32_t screenX_ = 0;                   // primary: where its memory lies on the screen
  std::int32_t screenY_ = 0;
  bool shortage_ = false;  // primary: the client size below got no memory, and has not changed since
  std::uint32_t shortWidth_ = 0;
  std::uint32_t shortHeight_ = 0;
  // primary: what is known of the frames that its memory handed to the window, which decides
  // whether a copy onto it notes its changes. A lock or a device context needs nothing here: the
  // surface refuses copies while either is out, and Unlock and ReleaseDC show what was written.
  platform::ScreenFrames screenFrames_;
};

class IDirectDraw3 {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT QueryInterface(REFIID interfaceId, void** object);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer);

 private:
  friend struct platform::DrawingDevice;
  IDirectDraw3() = default;
  platform::DrawingDevice* device_ = nullptr;
};

class IDirectDraw {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT QueryInterface(REFIID interfaceId, void** object);

 private:
  friend struct platform::DrawingDevice;
  IDirectDraw() = default;
  platform::DrawingDevice* device_ = nullptr;
};

class IDirectDrawFactory {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT QueryInterface(REFIID interfaceId, void** object);
  HRESULT CreateDirectDraw(GUID* device, HWND window, DWORD cooperativeFlags, DWORD reserved, void* outer,
                           IDirectDraw** directDraw);

 private:
  friend HRESULT CoCreateInstance(REFCLSID, void*, DWORD, REFIID, void**);
  IDirectDrawFactory() = default;
  ULONG references_ = 1;
};
