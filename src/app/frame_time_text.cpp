#include "app/frame_time_text.h"

#include <cmath>
#include <cstring>

#include "support/floating_chars.h"

void FormatFrameTime(float averageFrameTime, char (&text)[kFrameTimeTextSize]) {
  std::memset(text, 0, sizeof text);

  // The average in hundredths, the last digit rounded half away from zero as the run time's
  // two-decimal fixed conversion does. A float times 100 needs at most 31 significant bits, so
  // the product is exact in double and the rounding sees the true value. The sign is ignored.
  const double hundredths = std::round(std::fabs(static_cast<double>(averageFrameTime)) * 100.0);

  // At most 41 digits: the largest float is about 3.4e38.
  char digits[48];
  const std::size_t count =
      static_cast<std::size_t>(WholeNumberToChars(digits, digits + sizeof digits, hundredths).ptr - digits);

  // The digits before the point, with no zero put in front of an average below 1, then the point
  // and the two decimals.
  char* out = text;
  if (count > 2) {
    std::memcpy(out, digits, count - 2);
    out += count - 2;
  }
  *out++ = '.';
  *out++ = count >= 2 ? digits[count - 2] : '0';
  *out++ = digits[count - 1];
  std::memcpy(out, " MSPF", 5);
}
