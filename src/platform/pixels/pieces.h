#pragma once
// Rows compared in 16-byte pieces: the kept frame of a window's present and the copy onto the
// screen that notes its changes both pass over runs of unchanged pieces four at a time and take a
// piece only when it differs. SSE2 where the machine has it, 64-bit words elsewhere (the web build).

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::pieces {

inline constexpr std::size_t kPieceBytes = 16;
inline constexpr std::size_t kBlockBytes = 4 * kPieceBytes;

#if defined(__SSE2__)

inline __m128i Load(const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// True when the four pieces from `a` are the same as those from `b`: the common case.
inline bool SameBlock(const std::uint8_t* a, const std::uint8_t* b) {
  const __m128i equal01 =
      _mm_and_si128(_mm_cmpeq_epi8(Load(a), Load(b)), _mm_cmpeq_epi8(Load(a + 16), Load(b + 16)));
  const __m128i equal23 =
      _mm_and_si128(_mm_cmpeq_epi8(Load(a + 32), Load(b + 32)), _mm_cmpeq_epi8(Load(a + 48), Load(b + 48)));
  return _mm_movemask_epi8(_mm_and_si128(equal01, equal23)) == 0xFFFF;
}

// Copies the piece at `from` over the one at `to` when they differ; true when it did.
inline bool TakePiece(const std::uint8_t* from, std::uint8_t* to) {
  const __m128i piece = Load(from);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(piece, Load(to))) == 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), piece);
  return true;
}

#else

template <std::size_t kBytes>
bool Same(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t difference = 0;
  for (std::size_t at = 0; at < kBytes; at += 8) {
    std::uint64_t wordA = 0;
    std::uint64_t wordB = 0;
    std::memcpy(&wordA, a + at, 8);
    std::memcpy(&wordB, b + at, 8);
    difference |= wordA ^ wordB;
  }
  return difference == 0;
}

inline bool SameBlock(const std::uint8_t* a, const std::uint8_t* b) { return Same<kBlockBytes>(a, b); }

inline bool TakePiece(const std::uint8_t* from, std::uint8_t* to) {
  if (Same<kPieceBytes>(from, to)) return false;
  std::memcpy(to, from, kPieceBytes);
  return true;
}

#endif

}  // namespace platform::pieces
