#pragma once
// The drawing objects of a test or benchmark, made through the stand-in the way the display
// set-up makes them: COM, the factory, the first drawing object, its IDirectDraw3 interface at
// the normal cooperative level, and surfaces from it. Everything made is released with the
// record, so a test that fails half-way still gives back what it took.

#include <string>
#include <vector>

#include "platform/directdraw/direct_draw.h"
#include "platform/win32/win32_types.h"

namespace test_common {

// The creation description of an offscreen surface of the display's depth.
DDSURFACEDESC OffscreenDescription(DWORD width, DWORD height);
// The creation description of the primary surface.
DDSURFACEDESC PrimaryDescription();

// Registers the display window's class "Quorva3" with the procedure and opens the window, as the
// display set-up does, with the backend's default client size. Null when it could not be opened.
HWND OpenDisplayWindow(WNDPROC procedure);

struct HeadlessDrawing {
  HeadlessDrawing() = default;
  ~HeadlessDrawing() { Release(); }
  HeadlessDrawing(const HeadlessDrawing&) = delete;
  HeadlessDrawing& operator=(const HeadlessDrawing&) = delete;

  // Makes the drawing objects for the window (null: none), after releasing whatever the record
  // held. True when every step succeeded; otherwise `failure` names the step and its result.
  bool Start(HWND window);
  // Releases the surfaces, the drawing object and the factory.
  void Release();

  // Surfaces of the display's depth, released with the record. Null when the surface could not be
  // made or keyed; `failure` then says which call failed and how.
  IDirectDrawSurface* MakeOffscreen(DWORD width, DWORD height);
  // An offscreen surface with colour 0 as its source colour key, as the sheets and the glyphs have.
  IDirectDrawSurface* MakeKeyedOffscreen(DWORD width, DWORD height);
  // The 1600 x 1200 back buffer that every frame is drawn into.
  IDirectDrawSurface* MakeBackbuffer();
  IDirectDrawSurface* MakePrimary();

  IDirectDrawFactory* factory = nullptr;
  IDirectDraw3* directDraw = nullptr;
  std::vector<IDirectDrawSurface*> surfaces;
  std::string failure;  // the last step that failed and its result; empty while none did
};

}  // namespace test_common
