#include "platform/crt/c_runtime_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using platform::Cosine;
using platform::Sine;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// A deterministic sequence of arguments: a 64-bit linear congruential generator mapped to
// [-range, range] with 53 random bits, the same on every machine.
class Arguments {
 public:
  double Next(double range) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state >> 11) * 0x1.0p-53;  // [0, 1)
    return (2.0 * unit - 1.0) * range;
  }

 private:
  std::uint64_t state = 20240611u;
};

// The sweep: uniform arguments over the ranges the demo and its callers meet, the doubles next to
// multiples of pi/2 (where the reduction cancels most), and huge arguments.
std::vector<double> SweepArguments() {
  std::vector<double> xs;
  Arguments arguments;
  for (const double range : {4.0, 100.0, 1e6, 2.5e7, 1e9})
    for (int i = 0; i < 18000; ++i) xs.push_back(arguments.Next(range));
  const long double halfPi = 1.5707963267948966192313216916397514L;
  for (std::int64_t k = 1; k < 4000000000; k = k * 5 / 4 + 1) {
    const double x = static_cast<double>(static_cast<long double>(k) * halfPi);
    xs.push_back(x);
    xs.push_back(std::nextafter(x, 0.0));
    xs.push_back(std::nextafter(x, kInf));
  }
  for (int i = 0; i < 3000; ++i) xs.push_back(std::ldexp(arguments.Next(1.0), i % 1000));
  return xs;
}

// The error of got in units in the last place of the true value, from a long double reference
// (64-bit mantissa: its own error is a few thousandths of a double's ulp).
double UlpError(double got, long double reference) {
  const double rounded = static_cast<double>(reference);
  if (rounded == 0.0) return got == 0.0 ? 0.0 : kInf;
  const long double ulp = std::ldexp(1.0L, std::max(std::ilogb(rounded) - 52, -1074));
  return static_cast<double>(std::fabs(static_cast<long double>(got) - reference) / ulp);
}

TEST(CRuntimeMathTest, ZerosInfinitiesAndNaN) {
  EXPECT_EQ(Cosine(0.0), 1.0);
  EXPECT_EQ(Cosine(-0.0), 1.0);
  EXPECT_EQ(Bits(Sine(0.0)), Bits(0.0));
  EXPECT_EQ(Bits(Sine(-0.0)), Bits(-0.0));
  for (const double x : {kInf, -kInf, kNaN, -kNaN}) {
    EXPECT_TRUE(std::isnan(Cosine(x))) << x;
    EXPECT_TRUE(std::isnan(Sine(x))) << x;
  }
}

TEST(CRuntimeMathTest, TinyArgumentsGiveTheArgumentAndOne) {
  const double belowLimit = std::nextafter(0x1.0p-27, 0.0);
  for (const double x : {belowLimit, -belowLimit, 1e-10, -1e-200, std::numeric_limits<double>::denorm_min(),
                         -std::numeric_limits<double>::min()}) {
    EXPECT_EQ(Bits(Sine(x)), Bits(x)) << x;
    EXPECT_EQ(Cosine(x), 1.0) << x;
  }
}

TEST(CRuntimeMathTest, CosineIsEvenAndSineOddBitForBit) {
  for (const double x : SweepArguments()) {
    ASSERT_EQ(Bits(Cosine(-x)), Bits(Cosine(x))) << x;
    ASSERT_EQ(Bits(Sine(-x)), Bits(-Sine(x))) << x;
  }
}

TEST(CRuntimeMathTest, WithinOneUlpOfALongDoubleReference) {
  double worstCosine = 0.0, worstSine = 0.0;
  double worstCosineAt = 0.0, worstSineAt = 0.0;
  for (const double x : SweepArguments()) {
    const double c = UlpError(Cosine(x), std::cos(static_cast<long double>(x)));
    const double s = UlpError(Sine(x), std::sin(static_cast<long double>(x)));
    if (c > worstCosine) worstCosine = c, worstCosineAt = x;
    if (s > worstSine) worstSine = s, worstSineAt = x;
  }
  EXPECT_LT(worstCosine, 1.0) << "at " << worstCosineAt;
  EXPECT_LT(worstSine, 1.0) << "at " << worstSineAt;
}

// The exact results of the present algorithm (each is also the correctly rounded value), so that
// any change to it is noticed: a worm's path would change with it.
TEST(CRuntimeMathTest, GoldenBitPatterns) {
  struct Case {
    double x;
    std::uint64_t cosine, sine;
  };
  const Case cases[] = {
      {1.0, Bits(0x1.14a280fb5068cp-1), Bits(0x1.aed548f090ceep-1)},
      {1e6, Bits(0x1.df9df9906d32cp-1), Bits(-0x1.6664b2568d867p-2)},
      {12345.678, Bits(0x1.6b94c3bbe24b8p-1), Bits(-0x1.687d5890974a5p-1)},
      {2e7, Bits(0x1.4ae5185bc07f7p-1), Bits(-0x1.86b5308e2aff2p-1)},
      {1e22, Bits(0x1.0be2cef01c8f4p-1), Bits(-0x1.b453ab76bf397p-1)},
      {0x1.0p1023, Bits(-0x1.a719f26c232bfp-1), Bits(0x1.205248cbdb76p-1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(Cosine(c.x)), c.cosine) << c.x;
    EXPECT_EQ(Bits(Sine(c.x)), c.sine) << c.x;
  }
}

}  // namespace
