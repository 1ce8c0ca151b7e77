#include "app/frame_time_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void FormatFrameTime(float averageFrameTime, char (&text)[kFrameTimeTextSize]) {
  std::memset(text, 0, sizeof text);

  // Two decimals, the last rounded half away from zero as the run time's fixed conversion does.
  // A float times 100 needs at most 31 significant bits, so the product is exact in double and
  // the rounding sees the true value. The sign is ignored.
  const double hundredths = std::round(std::fabs(static_cast<double>(averageFrameTime)) * 100.0);
  char number[kFrameTimeTextSize];
  std::snprintf(number, sizeof number, "%.2f", hundredths / 100.0);

  // The digits before the point start with a zero only for averages below 1: leave it out.
  const char* digits = number[0] == '0' && number[1] == '.' ? number + 1 : number;
  std::snprintf(text, sizeof text, "%s MSPF", digits);
}
