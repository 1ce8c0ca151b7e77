#include "platform/crt/c_runtime_math.h"

#include <cstdint>

#include "support/bit_cast.h"

// How it works.
//
// The argument is reduced to r = |x| - k * pi/2 with |r| <= pi/4 (a little more at a rounding
// boundary), held as a pair of doubles hi + lo, and a polynomial kernel for sine or cosine on r is
// picked by the quadrant k mod 4.
//
// Reduction, |x| < 2^27 * pi/2 (about 2.0e8 here, which covers the worm's heading after 1e9 frames
// at the fastest turn): Cody-Waite. pi/2 is split into four parts of at most 26 significant bits
// each, taken from fixed bit positions (2^0..2^-25, 2^-26..2^-51, 2^-52..2^-77, 2^-78..2^-103),
// and a full-precision tail. k * part is exact for |k| < 2^27. |x| - k * part1 is exact (the two
// are within a factor of two), the second subtraction is kept exactly as a pair, and the rest is
// subtracted in double-double arithmetic while the value is already small, so the error is of the
// order of 2^-128 absolute: far below an ulp of r even when |x| lies very close to a multiple of
// pi/2.
//
// Reduction, larger |x|: Payne-Hanek. |x| = m * 2^e with an integer m < 2^53; only a 192-bit window
// of the bits of 2/pi starting near bit e matters for (x * 2/pi) mod 4, the bits before it giving
// multiples of 4 and the bits after it less than 2^-137. The window times m is formed exactly in
// integers; its top two bits are the quadrant and the 128 bits after them the fraction, which is
// rounded to the nearest quadrant and turned into r = fraction * pi/2 in double-double.
//
// Constants: the parts of pi/2, its tail, 2/pi and the 1536 bits of 2/pi below were computed with
// 2000-bit arithmetic (mpmath); 2/pi begins 0.A2F9836E4E441529... in hexadecimal.
//
// Kernels: Taylor series, sine to the x^21 term and cosine to the x^20 term. On |r| <= pi/4 the
// first omitted terms are below 0.786^23/23! < 2e-25 and 0.786^22/22! < 5e-24 relative, well
// under 2^-60; the coefficients are 1/n! rounded to double. Cosine forms r^2 exactly (Dekker's
// product, no fused multiply-add) and computes 1 - r^2/2 with its rounding error recovered, so the
// result carries one final rounding plus a few hundredths of an ulp; sine adds a correction of
// size r^3/6 to r, whose rounding errors stay below about a third of an ulp.

namespace platform {
namespace {

// pi/2 in four parts of at most 26 significant bits and a tail.
constexpr double kPio2Part1 = 0x1.921fb5p+0;
constexpr double kPio2Part2 = 0x1.110b46p-26;
constexpr double kPio2Part3 = 0x1.1a6262p-54;
constexpr double kPio2Part4 = 0x1.3145c0p-78;
constexpr double kPio2Tail = 0x1.b839a252049c1p-104;

// pi/2 as a double-double, and 2/pi rounded to double.
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// Below this |x| the reduction is Cody-Waite: |k| stays below 2^27.
constexpr double kCodyWaiteLimit = 0x1.0p27 * 1.5;
// pi/4 rounded down to double: at or below it no reduction is needed.
constexpr double kPio4 = 0x1.921fb54442d18p-1;

// Bits of 2/pi after the binary point, most significant first, behind one word of zeros so that
// a window may start a little before the binary point.
constexpr std::uint64_t kTwoOverPiBits[] = {
    0x0000000000000000, 0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041, 0xFE5163ABDEBBC561,
    0xB7246E3A424DD2E0, 0x06492EEA09D1921C, 0xFE1DEB1CB129A73E, 0xE88235F52EBB4484, 0xE99C7026B45F7E41,
    0x3991D639835339F4, 0x9C845F8BBDF9283B, 0x1FF897FFDE05980F, 0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7,
    0x4F463F669E5FEA2D, 0x7527BAC7EBE5F17B, 0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08, 0x56033046FC7B6BAB,
    0xF0CFBC209AF4361D, 0xA9E391615EE61B08, 0x6599855F14A06840, 0x8DFFD8804D732731, 0x06061556CA73A8C9};

__extension__ typedef unsigned __int128 Uint128;

// Taylor coefficients 1/n! with alternating signs.
constexpr double kSin3 = -1.0 / 6.0;
constexpr double kSin5 = 1.0 / 120.0;
constexpr double kSin7 = -1.0 / 5040.0;
constexpr double kSin9 = 1.0 / 362880.0;
constexpr double kSin11 = -1.0 / 39916800.0;
constexpr double kSin13 = 1.0 / 6227020800.0;
constexpr double kSin15 = -1.0 / 1307674368000.0;
constexpr double kSin17 = 1.0 / 355687428096000.0;
constexpr double kSin19 = -1.0 / 121645100408832000.0;
constexpr double kSin21 = 1.0 / 51090942171709440000.0;
constexpr double kCos4 = 1.0 / 24.0;
constexpr double kCos6 = -1.0 / 720.0;
constexpr double kCos8 = 1.0 / 40320.0;
constexpr double kCos10 = -1.0 / 3628800.0;
constexpr double kCos12 = 1.0 / 479001600.0;
constexpr double kCos14 = -1.0 / 87178291200.0;
constexpr double kCos16 = 1.0 / 20922789888000.0;
constexpr double kCos18 = -1.0 / 6402373705728000.0;
constexpr double kCos20 = 1.0 / 2432902008176640000.0;

struct Reduced {
  double hi;
  double lo;
  std::uint32_t quadrant;  // k mod 4
};

// a - b as hi + lo exactly.
void TwoDiff(double a, double b, double& hi, double& lo) {
  hi = a - b;
  const double bVirtual = a - hi;
  const double aVirtual = hi + bVirtual;
  lo = (a - aVirtual) + (bVirtual - b);
}

// a + b as hi + lo exactly, for |a| >= |b| or a == 0.
void FastTwoSum(double a, double b, double& hi, double& lo) {
  hi = a + b;
  lo = b - (hi - a);
}

// Veltkamp's split of a into two halves of 26 bits.
void Split(double a, double& high, double& low) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  high = c - (c - a);
  low = a - high;
}

// a * b as hi + lo exactly (Dekker), for products far from overflow and underflow.
void TwoProduct(double a, double b, double& hi, double& lo) {
  hi = a * b;
  double aHigh, aLow, bHigh, bLow;
  Split(a, aHigh, aLow);
  Split(b, bHigh, bLow);
  lo = ((aHigh * bHigh - hi) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// (hi + lo) - s in double-double.
void SubtractPart(double& hi, double& lo, double s) {
  double t, e;
  TwoDiff(hi, s, t, e);
  e = e + lo;
  FastTwoSum(t, e, hi, lo);
}

// Cody-Waite reduction of 0 <= ax < kCodyWaiteLimit.
Reduced ReduceCodyWaite(double ax) {
  // Nearest integer to ax * 2/pi by the add-and-subtract of 1.5 * 2^52 (exact below 2^51).
  const double k = (ax * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
  double hi = ax - k * kPio2Part1;  // exact
  double lo = 0.0;
  TwoDiff(hi, k * kPio2Part2, hi, lo);  // exact
  SubtractPart(hi, lo, k * kPio2Part3);
  SubtractPart(hi, lo, k * kPio2Part4);
  SubtractPart(hi, lo, k * kPio2Tail);
  return {hi, lo, static_cast<std::uint32_t>(static_cast<std::int64_t>(k)) & 3u};
}

// 64 bits of kTwoOverPiBits starting at bit index q (0 = the leading bit of the zero word).
std::uint64_t TwoOverPiWord(int q) {
  const int word = q / 64;
  const int shift = q % 64;
  if (shift == 0) return kTwoOverPiBits[word];
  return (kTwoOverPiBits[word] << shift) | (kTwoOverPiBits[word + 1] >> (64 - shift));
}

// Payne-Hanek reduction of a finite ax >= kCodyWaiteLimit.
Reduced ReducePayneHanek(double ax) {
  const std::uint64_t bits = BitCast<std::uint64_t>(ax);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = biased - 1075;  // ax = m * 2^e, e >= -25 here
  // The window holds bits e-1 .. e+190 of 2/pi (bit 1 = the first after the binary point); with
  // the padding word first, bit i sits at index i + 63. Then ax * 2/pi = m * window * 2^-190
  // modulo 4 up to less than 2^-137, so the low 192 bits of m * window are what counts.
  const int q = e - 1 + 63;
  const std::uint64_t w2 = TwoOverPiWord(q);
  const std::uint64_t w1 = TwoOverPiWord(q + 64);
  const std::uint64_t w0 = TwoOverPiWord(q + 128);
  const Uint128 p0 = static_cast<Uint128>(m) * w0;
  const Uint128 p1 = static_cast<Uint128>(m) * w1 + static_cast<std::uint64_t>(p0 >> 64);
  const std::uint64_t r0 = static_cast<std::uint64_t>(p0);
  const std::uint64_t r1 = static_cast<std::uint64_t>(p1);
  const std::uint64_t r2 = static_cast<std::uint64_t>(m * w2 + static_cast<std::uint64_t>(p1 >> 64));
  // Top two bits: the quadrant; the next 128: the fraction of a quadrant.
  std::uint32_t quadrant = static_cast<std::uint32_t>(r2 >> 62);
  Uint128 fraction = (static_cast<Uint128>((r2 << 2) | (r1 >> 62)) << 64) | ((r1 << 2) | (r0 >> 62));
  bool negative = false;
  if ((fraction >> 127) != 0) {  // at least half a quadrant: round up, the fraction turns negative
    quadrant = (quadrant + 1) & 3u;
    fraction = ~fraction + 1;
    negative = true;
  }
  if (fraction == 0) return {negative ? -0.0 : 0.0, 0.0, quadrant};
  // Normalise so that the leading one is bit 127, then take 53 + 53 bits.
  int shift = 0;
  while ((fraction >> 127) == 0) {
    fraction <<= 1;
    ++shift;
  }
  const double scale = BitCast<double>(static_cast<std::uint64_t>(1023 - 53 - shift) << 52);
  const double fHi = static_cast<double>(static_cast<std::uint64_t>(fraction >> 75)) * scale;
  const double fLo =
      static_cast<double>(static_cast<std::uint64_t>(fraction >> 22) & ((std::uint64_t{1} << 53) - 1)) *
      (scale * 0x1.0p-53);
  // r = fraction * pi/2 in double-double.
  double hi, lo;
  TwoProduct(fHi, kPio2Hi, hi, lo);
  lo = lo + (fHi * kPio2Lo + fLo * kPio2Hi);
  FastTwoSum(hi, lo, hi, lo);
  if (negative) {
    hi = -hi;
    lo = -lo;
  }
  return {hi, lo, quadrant};
}

// sin(hi + lo) for |hi| <= about pi/4, |lo| <= ulp(hi).
double SineKernel(double hi, double lo) {
  const double z = hi * hi;
  const double v = z * hi;
  const double p =
      kSin5 +
      z * (kSin7 +
           z * (kSin9 +
                z * (kSin11 + z * (kSin13 + z * (kSin15 + z * (kSin17 + z * (kSin19 + z * kSin21)))))));
  const double tail = v * (kSin3 + z * p) + (lo - 0.5 * z * lo);
  return hi + tail;
}

// cos(hi + lo) for |hi| <= about pi/4, |lo| <= ulp(hi).
double CosineKernel(double hi, double lo) {
  double zHi, zLo;
  TwoProduct(hi, hi, zHi, zLo);
  const double q =
      kCos4 +
      zHi * (kCos6 +
             zHi * (kCos8 + zHi * (kCos10 +
                                   zHi * (kCos12 +
                                          zHi * (kCos14 + zHi * (kCos16 + zHi * (kCos18 + zHi * kCos20)))))));
  const double halfZ = 0.5 * zHi;
  const double w = 1.0 - halfZ;
  const double wError = (1.0 - w) - halfZ;  // exact: what rounding w lost
  return w + (wError + ((zHi * zHi * q - 0.5 * zLo) - hi * lo));
}

Reduced Reduce(double ax) {
  if (ax <= kPio4) return {ax, 0.0, 0};
  if (ax < kCodyWaiteLimit) return ReduceCodyWaite(ax);
  return ReducePayneHanek(ax);
}

bool IsFinite(double x) { return (BitCast<std::uint64_t>(x) & 0x7ff0000000000000) != 0x7ff0000000000000; }

}  // namespace

void SineCosine(double x, double* sine, double* cosine) {
  if (!IsFinite(x)) {
    *sine = x - x;  // NaN for infinities, NaN stays NaN
    *cosine = x - x;
    return;
  }
  const double ax = x < 0.0 ? -x : x;
  if (ax < 0x1.0p-27) {
    *sine = x;  // keeps the sign of zero
    *cosine = 1.0;
    return;
  }
  // One reduction serves both: sin and cos of |x| from the two kernels and the quadrant.
  const Reduced r = Reduce(ax);
  const double s = SineKernel(r.hi, r.lo);
  const double c = CosineKernel(r.hi, r.lo);
  double sineOfAx;
  switch (r.quadrant) {
    case 0:
      sineOfAx = s;
      *cosine = c;
      break;
    case 1:
      sineOfAx = c;
      *cosine = -s;
      break;
    case 2:
      sineOfAx = -s;
      *cosine = -c;
      break;
    default:
      sineOfAx = -c;
      *cosine = s;
      break;
  }
  *sine = x < 0.0 ? -sineOfAx : sineOfAx;
}

double Cosine(double x) {
  double sine, cosine;
  SineCosine(x, &sine, &cosine);
  return cosine;
}

double Sine(double x) {
  double sine, cosine;
  SineCosine(x, &sine, &cosine);
  return sine;
}

}  // namespace platform
