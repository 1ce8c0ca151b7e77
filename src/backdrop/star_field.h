#pragma once
// The parallax star field: layers of one-pixel stars that scroll more slowly than the camera. No
// star is stored. Each layer's plane is cut into square cells of one star each, and the star's
// place in its cell comes from the generator seeded with a hash of the cell's column and row, so
// the same stars show whenever the camera comes back to a place.

#include <cstdint>

#include "display/dx_window.h"
#include "display/sprite_sheet.h"
#include "support/log_file.h"
#include "support/random_generator.h"

struct StarField {
  // Loads a sheet of 8 x 8 cells from the file and opens "debug.log" for appending; the field uses
  // neither afterwards.
  StarField(DXWindow* window, const char* fileName);
  ~StarField();
  StarField(const StarField&) = delete;
  StarField& operator=(const StarField&) = delete;

  // Draws the layer of the given shift (cells of 256 >> shift pixels, scrolling at 1 / 2^shift of
  // the camera's speed) in the colour, under its own lock of the back buffer. Draws nothing when
  // the back buffer is missing or refuses the lock, and never writes outside the view or the back
  // buffer.
  void DrawLayer(DWORD shift, BYTE colour);

  SpriteSheet* sheet;  // owned; nothing draws from it
  LogFile* log;        // owned; never written
  DXWindow* window;
  RandomGenerator random;  // reseeded for every cell drawn
};
