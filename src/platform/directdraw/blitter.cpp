#include "platform/directdraw/blitter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What a colour key leaves out of pixels of one size, worked out once per copy: no value of that
// size, every value, the single value 0 (the key of every bitmap that the display loads), another
// single value, or a range [low, high] of values.
enum class KeyKind { None, All, Zero, Single, Range };

struct PixelKey {
  KeyKind kind = KeyKind::None;
  DWORD low = 0;
  DWORD high = 0;
};

PixelKey KeyForPixelSize(DWORD low, DWORD span, std::uint32_t bytesPerPixel) {
  const std::uint64_t largest = bytesPerPixel >= 4 ? 0xFFFFFFFFull : (1ull << (8 * bytesPerPixel)) - 1;
  const std::uint64_t high = std::min<std::uint64_t>(std::uint64_t{low} + span, largest);
  if (low > largest) return PixelKey{};
  KeyKind kind = KeyKind::Range;
  if (low == 0 && high == largest)
    kind = KeyKind::All;
  else if (low == high)
    kind = low == 0 ? KeyKind::Zero : KeyKind::Single;
  return PixelKey{kind, low, static_cast<DWORD>(high)};
}

#if defined(__SSE2__)

// The key applied to sixteen bytes of pixels of 1, 2 or 4 bytes each, lane by lane.
template <std::uint32_t kBytes>
class VectorKey {
 public:
  explicit VectorKey(const PixelKey& key) {
    if constexpr (kBytes == 1) {
      low_ = _mm_set1_epi8(static_cast<char>(key.low));
      span_ = _mm_set1_epi8(static_cast<char>(key.high - key.low));
    } else if constexpr (kBytes == 2) {
      low_ = _mm_set1_epi16(static_cast<short>(key.low));
      span_ = _mm_set1_epi16(static_cast<short>(key.high - key.low));
    } else {
      // Unsigned 32-bit lanes compare as signed ones with their top bits flipped. The range is not
      // every value (that copy does nothing), so span + 1 does not wrap.
      low_ = _mm_set1_epi32(static_cast<int>(key.low));
      span_ = _mm_set1_epi32(static_cast<int>((key.high - key.low + 1u) ^ 0x80000000u));
    }
  }

  // The pixels that the destination takes: its own where the source's value is keyed, the
  // source's elsewhere. A keyed source lane of a single key value holds exactly that value, which
  // saves work over a blend: with key 0, OR the destination into the keyed lanes; with key k, add
  // (destination - k) there.
  template <KeyKind kKind>
  __m128i Copied(__m128i to, __m128i from) const {
    if constexpr (kKind == KeyKind::Zero)
      return _mm_or_si128(from, _mm_and_si128(Equal(from, _mm_setzero_si128()), to));
    if constexpr (kKind == KeyKind::Single)
      return Add(from, _mm_and_si128(Equal(from, low_), Subtract(to, low_)));
    if constexpr (kKind == KeyKind::Range) {
      const __m128i keyed = InRange(from);
      return _mm_or_si128(_mm_and_si128(keyed, to), _mm_andnot_si128(keyed, from));
    }
  }

 private:
  static __m128i Equal(__m128i a, __m128i b) {
    if constexpr (kBytes == 1) return _mm_cmpeq_epi8(a, b);
    if constexpr (kBytes == 2) return _mm_cmpeq_epi16(a, b);
    if constexpr (kBytes == 4) return _mm_cmpeq_epi32(a, b);
  }
  static __m128i Add(__m128i a, __m128i b) {
    if constexpr (kBytes == 1) return _mm_add_epi8(a, b);
    if constexpr (kBytes == 2) return _mm_add_epi16(a, b);
    if constexpr (kBytes == 4) return _mm_add_epi32(a, b);
  }
  static __m128i Subtract(__m128i a, __m128i b) {
    if constexpr (kBytes == 1) return _mm_sub_epi8(a, b);
    if constexpr (kBytes == 2) return _mm_sub_epi16(a, b);
    if constexpr (kBytes == 4) return _mm_sub_epi32(a, b);
  }
  // All ones in the lanes whose value lies in the key range.
  __m128i InRange(__m128i value) const {
    const __m128i offset = Subtract(value, low_);
    if constexpr (kBytes == 1) return _mm_cmpeq_epi8(_mm_subs_epu8(offset, span_), _mm_setzero_si128());
    if constexpr (kBytes == 2) return _mm_cmpeq_epi16(_mm_subs_epu16(offset, span_), _mm_setzero_si128());
    if constexpr (kBytes == 4)
      return _mm_cmpgt_epi32(span_, _mm_xor_si128(offset, _mm_set1_epi32(INT32_MIN)));
  }

  __m128i low_;
  __m128i span_;
};

template <std::uint32_t kBytes, KeyKind kKind>
inline void CopyKeyed16(BYTE* to, const BYTE* from, const VectorKey<kBytes>& key) {
  const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), key.template Copied<kKind>(target, source));
}

template <std::uint32_t kBytes, KeyKind kKind>
inline void CopyKeyed8(BYTE* to, const BYTE* from, const VectorKey<kBytes>& key) {
  const __m128i source = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
  const __m128i target = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), key.template Copied<kKind>(target, source));
}

// The rows of a keyed copy between two places that do not overlap, sixteen bytes at a time. A row
// whose length is not a multiple of sixteen ends with a vector that overlaps the one before it:
// copying a pixel again gives the same value, since its source is unchanged. Rows of 8 to 15
// bytes take two overlapping halves; shorter rows go pixel by pixel.
template <std::uint32_t kBytes, KeyKind kKind>
[[gnu::always_inline]] inline void CopyKeyedRows(const CopyJob& job, const PixelKey& pixelKey) {
  const VectorKey<kBytes> key(pixelKey);
  // The job's fields in locals: the byte stores below may alias anything, the job included.
  const std::size_t rowBytes = std::size_t{job.columns} * kBytes;
  const std::ptrdiff_t toPitch = job.toPitch;
  const std::ptrdiff_t fromPitch = job.fromPitch;
  const std::uint32_t rows = job.rows;
  BYTE* to = job.to;
  const BYTE* from = job.from;
  if (rowBytes == 16 && rows == 16) {
    // A whole 16 x 16 cell of 8 bits, the tile view's copy: one vector a row, without a loop.
    for (std::uint32_t row = 0; row < 16; ++row)
      CopyKeyed16<kBytes, kKind>(to + row * toPitch, from + row * fromPitch, key);
  } else if (rowBytes == 16) {
    // One vector a row, four rows a step.
    std::uint32_t row = 0;
    for (; row + 4 <= rows; row += 4, to += 4 * toPitch, from += 4 * fromPitch) {
      CopyKeyed16<kBytes, kKind>(to, from, key);
      CopyKeyed16<kBytes, kKind>(to + toPitch, from + fromPitch, key);
      CopyKeyed16<kBytes, kKind>(to + 2 * toPitch, from + 2 * fromPitch, key);
      CopyKeyed16<kBytes, kKind>(to + 3 * toPitch, from + 3 * fromPitch, key);
    }
    for (; row < rows; ++row, to += toPitch, from += fromPitch) CopyKeyed16<kBytes, kKind>(to, from, key);
  } else if (rowBytes > 16) {
    for (std::uint32_t row = 0; row < rows; ++row, to += toPitch, from += fromPitch) {
      std::size_t at = 0;
      for (; at + 16 <= rowBytes; at += 16) CopyKeyed16<kBytes, kKind>(to + at, from + at, key);
      if (at < rowBytes) CopyKeyed16<kBytes, kKind>(to + rowBytes - 16, from + rowBytes - 16, key);
    }
  } else if (rowBytes >= 8) {
    for (std::uint32_t row = 0; row < rows; ++row, to += toPitch, from += fromPitch) {
      CopyKeyed8<kBytes, kKind>(to, from, key);
      CopyKeyed8<kBytes, kKind>(to + rowBytes - 8, from + rowBytes - 8, key);
    }
  } else {
    const std::uint32_t columns = job.columns;
    for (std::uint32_t row = 0; row < rows; ++row, to += toPitch, from += fromPitch)
      CopyKeyedRow<kBytes>(to, from, columns, pixelKey.low, pixelKey.high - pixelKey.low, false);
  }
}

#else

// Without vectors: every destination byte is rewritten with either the source byte or itself, a
// form that compilers turn into vector blends where the target has them.
void CopyKeyedBytes(BYTE* __restrict to, const BYTE* __restrict from, std::uint32_t columns, DWORD low,
                    DWORD span) {
  for (std::uint32_t column = 0; column < columns; ++column) {
    const BYTE value = from[column];
    to[column] = DWORD{value} - low > span ? value : to[column];
  }
}

template <std::uint32_t kBytes, KeyKind>
void CopyKeyedRows(const CopyJob& job, const PixelKey& key) {
  BYTE* to = job.to;
  const BYTE* from = job.from;
  for (std::uint32_t row = 0; row < job.rows; ++row, to += job.toPitch, from += job.fromPitch) {
    if constexpr (kBytes == 1)
      CopyKeyedBytes(to, from, job.columns, key.low, key.high - key.low);
    else
      CopyKeyedRow<kBytes>(to, from, job.columns, key.low, key.high - key.low, false);
  }
}

#endif

// The keyed rows of any key that leaves out some values but not all. Kept out of line, so that the
// kernels inlined here do not swell the copy's entry.
template <std::uint32_t kBytes>
[[gnu::noinline]] void CopyKeyedRows(const CopyJob& job, const PixelKey& key) {
  switch (key.kind) {
    case KeyKind::Zero:
      return CopyKeyedRows<kBytes, KeyKind::Zero>(job, key);
    case KeyKind::Single:
      return CopyKeyedRows<kBytes, KeyKind::Single>(job, key);
    default:
      return CopyKeyedRows<kBytes, KeyKind::Range>(job, key);
  }
}

void CopyOpaque(const CopyJob& job, bool backward) {
  const std::size_t rowBytes = std::size_t{job.columns} * job.bytesPerPixel;
  for (std::uint32_t step = 0; step < job.rows; ++step) {
    const std::uint32_t row = backward ? job.rows - 1 - step : step;
    BYTE* to = job.to + row * job.toPitch;
    const BYTE* from = job.from + row * job.fromPitch;
    if (job.sameSurface)
      std::memmove(to, from, rowBytes);
    else
      std::memcpy(to, from, rowBytes);
  }
}

// A keyed copy pixel by pixel: within one surface, at 3 bytes per pixel, or with a key range that
// wraps past the largest value.
void CopyEachPixel(const CopyJob& job, bool backward) {
  for (std::uint32_t step = 0; step < job.rows; ++step) {
    const std::uint32_t row = backward ? job.rows - 1 - step : step;
    BYTE* to = job.to + row * job.toPitch;
    const BYTE* from = job.from + row * job.fromPitch;
    switch (job.bytesPerPixel) {
      case 1:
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

}  // namespace

void CopyBytesKeyedOnZero(BYTE* to, std::ptrdiff_t toPitch, const BYTE* from, std::ptrdiff_t fromPitch,
                          std::uint32_t columns, std::uint32_t rows) {
  CopyJob job;
  job.to = to;
  job.toPitch = toPitch;
  job.from = from;
  job.fromPitch = fromPitch;
  job.columns = columns;
  job.rows = rows;
  CopyKeyedRows<1, KeyKind::Zero>(job, PixelKey{KeyKind::Zero, 0, 0});
}

void CopyAnyPixels(const CopyJob& job) {
  // Within one surface, a copy onto a later place runs from the end, as memmove does, so that no
  // source pixel is overwritten before it is read.
  const bool backward = job.sameSurface && job.to > job.from;
  if (!job.keyed) return CopyOpaque(job, backward);
  // A keyed copy between two surfaces whose key range does not wrap past the largest 32-bit value:
  // what the key leaves out is decided once for the pixel's size, and the rows go in vectors.
  const bool wraps = std::uint64_t{job.keyLow} + job.keySpan > 0xFFFFFFFFu;
  if (job.sameSurface || wraps || job.bytesPerPixel == 3) return CopyEachPixel(job, backward);
  const PixelKey key = KeyForPixelSize(job.keyLow, job.keySpan, job.bytesPerPixel);
  switch (key.kind) {
    case KeyKind::None:
      return CopyOpaque(job, false);
    case KeyKind::All:
      return;
    default:
      break;
  }
  switch (job.bytesPerPixel) {
    case 1:
      return CopyKeyedRows<1>(job, key);
    case 2:
      return CopyKeyedRows<2>(job, key);
    default:
      return CopyKeyedRows<4>(job, key);
  }
}

}  // namespace platform
