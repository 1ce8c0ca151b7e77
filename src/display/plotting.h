#pragma once
// Pixels and lines written straight into the memory of a locked surface, one byte per pixel
// whatever the surface's depth. The caller locks the surface, passes the description that the
// lock filled in, and unlocks it after its last call.
//
// The description is passed by const reference rather than by value: the routines read the same
// three fields, without copying the whole record for every pixel.

#include "platform/directdraw/direct_draw.h"
#include "platform/win32/win32_types.h"

// How the layers that plot lock the back buffer: wait for the surface, write only, no system lock.
constexpr DWORD kPlotLockFlags = DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK;

// Stores the colour byte at (x, y): at x shifted left by (bits per pixel / 16) bytes into row y,
// so the byte is the whole pixel at 8 bits, the lowest-addressed byte of the pixel at 16 and 32
// bits, and the byte at twice x at 24 bits. A point outside the locked surface, or any point
// when the lock handed out no memory, is not written.
void PlotPixel(const DDSURFACEDESC& surface, DWORD x, DWORD y, BYTE colour);

// Plots the pixels from (x0, y0) towards (x1, y1), the start included and the end left out (one
// pixel when the two coincide). The line runs straight along its longer axis until the distances
// that remain on both axes are equal, then diagonally to the end, so its pixels depend on its
// direction.
void DrawLine(const DDSURFACEDESC& surface, DWORD x0, DWORD y0, DWORD x1, DWORD y1, BYTE colour);
