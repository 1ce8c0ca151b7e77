#pragma once
// A small, fast and fully deterministic pseudo-random generator: a lagged Fibonacci generator
// with lags 7 and 11 whose sums are rotated left by 13 bits, seeded by a xorshift sequence.
// Every output is x(n) = rotl(x(n-11) + x(n-7), 13). The same seed gives the same numbers on
// every machine, and seeding is cheap and allocates nothing, so an owner may reseed it often.

#include <cstdint>

struct RandomGenerator {
  // Seeds the state as Seed does.
  explicit RandomGenerator(std::uint32_t seed);

  // Resets the whole state from the seed; seed 0 is taken as 0xFFFFFFFF, since a xorshift
  // sequence started from 0 would stay 0.
  void Seed(std::uint32_t seed);

  // Performs one step and returns its output word divided by 2^32: a value in [0, 1) that
  // carries all 32 bits of the word.
  double Next();

  std::int32_t index;       // the word that the next step replaces and returns, 0 to 10
  std::int32_t lagIndex;    // the second word that the next step adds, always index + 7 mod 11
  std::uint32_t words[11];  // the state
};
