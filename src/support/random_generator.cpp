#include "support/random_generator.h"

#include "support/bit_cast.h"

namespace {

constexpr std::int32_t kWordCount = 11;
constexpr std::int32_t kDiscardedSteps = 9;

// One step of the generator: adds the two words, stores the sum rotated left by 13 bits in
// place of the first one, and moves both positions one place down, from 0 round to 10.
std::uint32_t Step(RandomGenerator& generator) {
  const std::uint32_t sum = generator.words[generator.index] + generator.words[generator.lagIndex];
  const std::uint32_t word = (sum << 13) | (sum >> 19);
  generator.words[generator.index] = word;
  generator.index = generator.index == 0 ? kWordCount - 1 : generator.index - 1;
  generator.lagIndex = generator.lagIndex == 0 ? kWordCount - 1 : generator.lagIndex - 1;
  return word;
}

}  // namespace

RandomGenerator::RandomGenerator(std::uint32_t seed) { Seed(seed); }

void RandomGenerator::Seed(std::uint32_t seed) {
  std::uint32_t s = seed == 0 ? 0xFFFFFFFFu : seed;
  for (std::int32_t k = 0; k < kWordCount; ++k) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    words[k] = s;
  }
  index = 0;
  lagIndex = 7;
  for (std::int32_t i = 0; i < kDiscardedSteps; ++i) Step(*this);
}

double RandomGenerator::Next() {
  // The double whose high word is 0x3FF00000 | (x >> 12) and whose low word is x << 20 is
  // exactly 1 + x / 2^32; subtracting 1 leaves x / 2^32 without any rounding.
  const std::uint32_t x = Step(*this);
  const std::uint64_t high = (x >> 12) | 0x3FF00000u;
  const std::uint64_t low = static_cast<std::uint32_t>(x << 20);
  return BitCast<double>((high << 32) | low) - 1.0;
}
