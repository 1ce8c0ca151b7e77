#include "platform/blitter.h"

#include <cstring>

namespace platform {
namespace {

// The pixel as one little-endian number: the value that colour keys compare.
template <std::uint32_t kBytes>
inline DWORD ReadPixel(const BYTE* pixel) {
  if constexpr (kBytes == 1) return pixel[0];
  if constexpr (kBytes == 2) return DWORD{pixel[0]} | (DWORD{pixel[1]} << 8u);
  if constexpr (kBytes == 3) return DWORD{pixel[0]} | (DWORD{pixel[1]} << 8u) | (DWORD{pixel[2]} << 16u);
  if constexpr (kBytes == 4)
    return DWORD{pixel[0]} | (DWORD{pixel[1]} << 8u) | (DWORD{pixel[2]} << 16u) | (DWORD{pixel[3]} << 24u);
}

// Copies the pixels of one row whose value lies outside [low, low + span]. Backward runs from the
// right end, for a copy onto an overlapping place further right in the same surface.
template <std::uint32_t kBytes>
void CopyKeyedRow(BYTE* to, const BYTE* from, std::uint32_t columns, DWORD low, DWORD span, bool backward) {
  if (!backward) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      const BYTE* source = from + std::size_t{column} * kBytes;
      if (ReadPixel<kBytes>(source) - low > span)
        std::memcpy(to + std::size_t{column} * kBytes, source, kBytes);
    }
  } else {
    for (std::uint32_t column = columns; column-- > 0;) {
      const BYTE* source = from + std::size_t{column} * kBytes;
      if (ReadPixel<kBytes>(source) - low > span)
        std::memcpy(to + std::size_t{column} * kBytes, source, kBytes);
    }
  }
}

// 8 bits, the demo's own case: a plain byte loop.
template <>
void CopyKeyedRow<1>(BYTE* to, const BYTE* from, std::uint32_t columns, DWORD low, DWORD span,
                     bool backward) {
  if (!backward) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      const BYTE value = from[column];
      if (DWORD{value} - low > span) to[column] = value;
    }
  } else {
    for (std::uint32_t column = columns; column-- > 0;) {
      const BYTE value = from[column];
      if (DWORD{value} - low > span) to[column] = value;
    }
  }
}

// 8 bits between two surfaces: every destination byte is rewritten with either the source byte
// or itself, a form that the compiler turns into vector blends.
void CopyKeyedBytes(BYTE* __restrict to, const BYTE* __restrict from, std::uint32_t columns, DWORD low,
                    DWORD span) {
  for (std::uint32_t column = 0; column < columns; ++column) {
    const BYTE value = from[column];
    to[column] = DWORD{value} - low > span ? value : to[column];
  }
}

}  // namespace

void CopyPixels(const CopyJob& job) {
  // Within one surface, a copy onto a later place runs from the end, as memmove does, so that no
  // source pixel is overwritten before it is read.
  const bool backward = job.sameSurface && job.to > job.from;
  const std::size_t rowBytes = std::size_t{job.columns} * job.bytesPerPixel;
  for (std::uint32_t step = 0; step < job.rows; ++step) {
    const std::uint32_t row = backward ? job.rows - 1 - step : step;
    BYTE* to = job.to + row * job.toPitch;
    const BYTE* from = job.from + row * job.fromPitch;
    if (!job.keyed) {
      if (job.sameSurface)
        std::memmove(to, from, rowBytes);
      else
        std::memcpy(to, from, rowBytes);
      continue;
    }
    switch (job.bytesPerPixel) {
      case 1:
        if (!job.sameSurface)
          CopyKeyedBytes(to, from, job.columns, job.keyLow, job.keySpan);
        else
          CopyKeyedRow<1>(to, from, job.columns, job.keyLow, job.keySpan, backward);
        break;
      case 2:
        CopyKeyedRow<2>(to, from, job.columns, job.keyLow, job.keySpan, backward);
        break;
      case 3:
        CopyKeyedRow<3>(to, from, job.columns, job.keyLow, job.keySpan, backward);
        break;
      default:
        CopyKeyedRow<4>(to, from, job.columns, job.keyLow, job.keySpan, backward);
        break;
    }
  }
}

}  // namespace platform
