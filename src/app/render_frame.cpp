#include "app/render_frame.h"

#include <algorithm>
#include <cstdint>

#include "app/frame_time_text.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "backdrop/star_field.h"
#include "backdrop/text_console.h"
#include "backdrop/tile_map_view.h"
#include "display/bitmap_font.h"
#include "display/dx_window.h"
#include "support/truncate.h"
#include "worm/worm.h"
#include "worm/worm_set.h"

namespace {

// The client rectangle cut down to the back buffer: the window may be larger than the
// 1600 x 1200 buffer, and the clear and the present must not ask for pixels outside it.
RECT BackbufferPartOfClient(const RECT& client) {
  RECT part = client;
  part.right = std::min<LONG>(part.right, static_cast<LONG>(kBackbufferWidth));
  part.bottom = std::min<LONG>(part.bottom, static_cast<LONG>(kBackbufferHeight));
  return part;
}

}  // namespace

void RenderFrame() {
  DXWindow& window = *g_window;

  // Camera on the head of the first worm, truncated toward zero; a head left of or above the
  // arena wraps around in the unsigned fields.
  window.cameraX = static_cast<DWORD>(TruncateToInt32(g_worm->x));
  window.cameraY = static_cast<DWORD>(TruncateToInt32(g_worm->y));
  window.viewX = window.cameraX > window.halfWidth ? window.cameraX - window.halfWidth : 0;
  window.viewY = window.cameraY > window.halfHeight ? window.cameraY - window.halfHeight : 0;

  RECT visible = BackbufferPartOfClient(window.clientRect);
  window.backbuffer->Blt(&visible, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &window.clearFx);

  // Back to front: the far star layer at a quarter of the camera's speed, the near one at half.
  g_starField->DrawLayer(2, 8);
  g_starField->DrawLayer(1, 7);
  g_wormSet->AdvanceAndDraw();
  g_tileView->Draw();
  g_console->Draw();

  char text[kFrameTimeTextSize];
  FormatFrameTime(g_averageFrameTime, text);
  g_font->DrawStringKeyed(window.backbuffer, 1, 1, text);

  if (window.screen != nullptr) {
    window.screen->BltFast(window.windowX, window.windowY, window.backbuffer, &visible, DDBLTFAST_WAIT);
  }
}
