#include "worm/worm.h"

#include "display/plotting.h"
#include "support/truncate.h"

Worm* g_worm = nullptr;

namespace {

constexpr std::uint8_t kFirstColour = 255;

DWORD Distance(DWORD a, DWORD b) { return a < b ? b - a : a - b; }

}  // namespace

Worm::Worm(DXWindow* window, MotionLimits* limits, std::int32_t trailLength)
    : trailLength(trailLength),
      speed(0.0),
      heading(0.0),
      turnRate(0.0),
      window(window),
      limits(limits),
      x(0.0),
      y(0.0) {
  segments.PushFront(
      new WormSegment(0.0, 0.0, limits->minSpeed, 0.0, 1.0, 0.0, 0.0, limits, trailLength, kFirstColour));
}

void Worm::AdvanceAndDraw() {
  if (segments.head == nullptr) return;

  // The oldest segment gives up its first point; once it has none left it goes, unless it is
  // also the newest, which is about to gain a point.
  ListNode<WormSegment>* oldest = segments.head;
  oldest->data->Move();
  oldest->data->length -= 1;
  if (oldest->data->length == 0 && oldest != segments.tail) segments.Remove(oldest);

  // Screen position = arena position - (camera - half the view), all unsigned and wrapping.
  const DWORD left = window->cameraX - window->halfWidth;
  const DWORD top = window->cameraY - window->halfHeight;
  const DWORD viewX = window->viewX;
  const DWORD viewY = window->viewY;
  const DWORD width = window->width;
  const DWORD height = window->height;

  // Without a back buffer, or when the lock is refused, nothing is drawn; the trail still moves
  // and the head state is still kept.
  IDirectDrawSurface* const backbuffer = window->backbuffer;
  const bool locked = backbuffer != nullptr &&
                      SUCCEEDED(backbuffer->Lock(nullptr, &window->surfaceDesc, kPlotLockFlags, nullptr));
  const DDSURFACEDESC& surface = window->surfaceDesc;

  // Consecutive visible points form one chain; a point outside the view breaks it. The mark
  // spans the whole worm, so the chain goes on across segment boundaries.
  bool previousDrawn = false;
  DWORD previousX = 0;
  DWORD previousY = 0;
  WormSegment copy = *segments.head->data;  // overwritten for every segment below

  for (ListNode<WormSegment>* node = segments.head; node != nullptr; node = node->next) {
    WormSegment* const segment = node->data;
    if (node == segments.tail) segment->length += 1;
    copy = *segment;
    copy.countdown = copy.length;
    // Every point of the segment: the one the copy holds, then one per accepted step, so
    // exactly length points; the refused last step leaves the copy at its last point.
    do {
      const DWORD px = static_cast<DWORD>(TruncateToInt32(copy.x));
      const DWORD py = static_cast<DWORD>(TruncateToInt32(copy.y));
      const DWORD sx = px - left;
      const DWORD sy = py - top;
      if (px >= viewX && py >= viewY && sx < width && sy < height) {
        if (locked) {
          // DrawLine leaves out its end point, the previous point, which is drawn already.
          if (previousDrawn && (Distance(previousX, sx) > 1 || Distance(previousY, sy) > 1)) {
            DrawLine(surface, sx, sy, previousX, previousY, segment->colour);
          } else {
            PlotPixel(surface, sx, sy, segment->colour);
          }
        }
        previousX = sx;
        previousY = sy;
        previousDrawn = true;
      } else {
        previousDrawn = false;
      }
    } while (copy.Step());
  }

  // The newest segment's copy ends at the trail's last point: that is the head state.
  x = copy.x;
  y = copy.y;
  speed = copy.speed;
  heading = copy.heading;
  turnRate = copy.turnRate;

  if (locked) backbuffer->Unlock(nullptr);
}

void Worm::Steer(double speedChange, double turnChange) {
  // The newest segment hands its last point to the new one. A segment left with no point goes;
  // that happens only when two steers come without a frame between them.
  if (segments.tail != nullptr) {
    ListNode<WormSegment>* const newest = segments.tail;
    newest->data->length -= 1;
    if (newest->data->length == 0) segments.Remove(newest);
  }
  // Every segment inherits the colour of the one before it. A worm whose only point was just
  // given up (trail length 1) starts again from the first segment's colour.
  const std::uint8_t colour = segments.tail != nullptr ? segments.tail->data->colour : kFirstColour;
  segments.PushBack(
      new WormSegment(x, y, speed, speedChange, heading, turnRate, turnChange, limits, 1, colour));
}
