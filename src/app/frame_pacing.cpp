#include "app/frame_pacing.h"

#include "app/frame_timer.h"
#include "app/main_loop.h"
#include "app/render_frame.h"
#include "platform/win32/timing.h"

std::uint32_t PacingSleepMilliseconds(float averageFrameTime) {
  if (!(averageFrameTime < 10.0f)) return 0;
  return static_cast<std::uint32_t>(10 - static_cast<int>(averageFrameTime));
}

void RunFrame() {
  // The reading before drawing is held at the timer's full precision: it grows with the
  // process's age, and as a 32-bit float it would round to whole milliseconds after a few hours,
  // swamping the drawing time that is measured against it. The difference is small and fits a
  // float.
  const double drawingStart = g_timer->Elapsed();
  RenderFrame();
  g_frameTime = static_cast<float>(g_timer->Elapsed() - drawingStart);

  // The first frame seeds the average; after that every measurement has weight one half.
  if (g_averageFrameTime == 0.0f) {
    g_averageFrameTime = g_frameTime;
  } else {
    g_averageFrameTime = static_cast<float>((g_averageFrameTime + g_frameTime) * 0.5);
  }

  const std::uint32_t pause = PacingSleepMilliseconds(g_averageFrameTime);
  if (pause != 0) Sleep(pause);
}
