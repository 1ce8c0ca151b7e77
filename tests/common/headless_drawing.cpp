/*
 * Makes the DirectDraw objects step by step and keeps them in a HeadlessDrawing, which holds one
 * reference to each until Release gives it back. Surfaces come from directDraw, so Start has to
 * run first. Offscreen and primary surfaces both go through MakeSurface, which adds them to the
 * list that Release walks. A failed step writes its name and result into failure, and whatever was
 * made before it stays in the record until the next Release.
 */
#include "headless_drawing.h"

#include "display/dx_window.h"
#include "platform/com/com.h"
#include "platform/win32/window_services.h"

namespace test_common {
namespace {

constexpr const char* kClassName = "Quorva3";

// Keeps the failed step and its result, in signed decimal as the display set-up shows them.
bool Failed(std::string& failure, const char* step, HRESULT result) {
  // A primary surface asked for before Start gives "CreateSurface(primary) failed with
  // -2147467261", which is E_POINTER, 0x80004003.
  failure = std::string(step) + " failed with " + std::to_string(result);
  return false;
}

// Creates the surface and keeps it in the record, to be released with it.
IDirectDrawSurface* MakeSurface(HeadlessDrawing& drawing, DDSURFACEDESC description, const char* step) {
  if (drawing.directDraw == nullptr) {
    Failed(drawing.failure, step, E_POINTER);
    return nullptr;
  }
  IDirectDrawSurface* surface = nullptr;
  const HRESULT result = drawing.directDraw->CreateSurface(&description, &surface, nullptr);
  if (surface == nullptr) {
    Failed(drawing.failure, step, result);
    return nullptr;
  }
  drawing.surfaces.push_back(surface);
  return surface;
}

}  // namespace

DDSURFACEDESC OffscreenDescription(DWORD width, DWORD height) {
  DDSURFACEDESC description{};
  description.dwSize = kSurfaceDescVersion;
  // No pixel format is flagged, so the surface gets the display's.
  description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  description.dwWidth = width;
  description.dwHeight = height;
  return description;
}

DDSURFACEDESC PrimaryDescription() {
  DDSURFACEDESC description{};
  description.dwSize = kSurfaceDescVersion;
  // A primary surface takes its size from the display, so neither width nor height is flagged.
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  return description;
}

HWND OpenDisplayWindow(WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);
  return CreateWindowExA(WS_EX_LEFT, kClassName, "Quorvane 3", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

bool HeadlessDrawing::Start(HWND window) {
  Release();
  failure.clear();
  CoInitialize(nullptr);
  HRESULT result = CoCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IDirectDrawFactory, reinterpret_cast<void**>(&factory));
  if (factory == nullptr) return Failed(failure, "CoCreateInstance", result);
  IDirectDraw* first = nullptr;
  result = factory->CreateDirectDraw(nullptr, window, DDSCL_NORMAL, 0, nullptr, &first);
  if (first == nullptr) return Failed(failure, "CreateDirectDraw", result);
  // QueryInterface hands out a reference of its own, so the first interface can be released
  // straight away, whether or not the query succeeded.
  result = first->QueryInterface(IID_IDirectDraw3, reinterpret_cast<void**>(&directDraw));
  first->Release();
  if (directDraw == nullptr) return Failed(failure, "QueryInterface", result);
  result = directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
  if (result != DD_OK) return Failed(failure, "SetCooperativeLevel", result);
  return true;
}

void HeadlessDrawing::Release() {
  // Surfaces go before the drawing object that made them, and that goes before the factory.
  // Emptying the list and nulling the pointers makes a second call harmless, such as the
  // destructor's after an explicit Release.
  for (IDirectDrawSurface* surface : surfaces) surface->Release();
  surfaces.clear();
  if (directDraw != nullptr) directDraw->Release();
  directDraw = nullptr;
  if (factory != nullptr) factory->Release();
  factory = nullptr;
}

IDirectDrawSurface* HeadlessDrawing::MakeOffscreen(DWORD width, DWORD height) {
  return MakeSurface(*this, OffscreenDescription(width, height), "CreateSurface(offscreen)");
}

IDirectDrawSurface* HeadlessDrawing::MakeKeyedOffscreen(DWORD width, DWORD height) {
  IDirectDrawSurface* surface = MakeOffscreen(width, height);
  if (surface == nullptr) return nullptr;
  // Both ends of the key range are 0, so colour 0 alone is transparent.
  DDCOLORKEY key{0, 0};
  const HRESULT result = surface->SetColorKey(DDCKEY_SRCBLT, &key);
  if (result != DD_OK) {
    Failed(failure, "SetColorKey", result);
    // The surface is not released here: it is already in the list, and Release would then give it
    // back a second time.
    return nullptr;
  }
  return surface;
}

IDirectDrawSurface* HeadlessDrawing::MakeBackbuffer() {
  return MakeOffscreen(kBackbufferWidth, kBackbufferHeight);
}

IDirectDrawSurface* HeadlessDrawing::MakePrimary() {
  return MakeSurface(*this, PrimaryDescription(), "CreateSurface(primary)");
}

}  // namespace test_common
