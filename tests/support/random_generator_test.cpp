#include "support/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kSeedOneWords[11] = {0x00042021, 0x04080601, 0x9DCCA8C5, 0x1255994F,
                                             0x8EF917D1, 0x2C6F5BD0, 0x25B2331A, 0x19F91CB2,
                                             0x77877125, 0xADD02374, 0x9E6002CB};

std::uint32_t Rotl13(std::uint32_t v) { return (v << 13) | (v >> 19); }

double WordToDouble(std::uint32_t word) { return static_cast<double>(word) / 4294967296.0; }

// The state after seeding with 1, built from the xorshift words by applying the recurrence
// x = rotl(words[i] + words[i + 7 mod 11], 13) nine times, with i going down from 0.
TEST(RandomGeneratorTest, SeedOneGivesTheKnownStateAndNumbers) {
  std::uint32_t expected[11];
  for (int k = 0; k < 11; ++k) expected[k] = kSeedOneWords[k];
  int i = 0;
  for (int step = 0; step < 9; ++step) {
    expected[i] = Rotl13(expected[i] + expected[(i + 7) % 11]);
    i = (i + 10) % 11;
  }
  ASSERT_EQ(expected[0], 0xA79A633Fu);
  ASSERT_EQ(expected[3], 0x4A3A2B22u);

  RandomGenerator generator(1);
  EXPECT_EQ(generator.index, 2);
  EXPECT_EQ(generator.lagIndex, 9);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(generator.words[k], expected[k]) << "word " << k;

  EXPECT_EQ(generator.Next(), 0.6582270688377321);
  EXPECT_EQ(generator.words[2], 0xA88191B6u);
  EXPECT_EQ(generator.Next(), 0.8470784807577729);
  EXPECT_EQ(generator.words[1], 0xD8DA22A4u);
  EXPECT_EQ(generator.Next(), 0.3167886610608548);
  EXPECT_EQ(generator.words[0], 0x51190FCBu);
}

TEST(RandomGeneratorTest, SeedZeroIsSeedAllOnes) {
  RandomGenerator zero(0);
  RandomGenerator ones(0xFFFFFFFFu);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(zero.words[k], ones.words[k]);
  const double first = zero.Next();
  EXPECT_EQ(first, WordToDouble(0x63006407u));
  EXPECT_EQ(ones.Next(), first);
  for (int n = 0; n < 50; ++n) EXPECT_EQ(zero.Next(), ones.Next());
}

TEST(RandomGeneratorTest, ReseedingStartsTheSequenceOver) {
  RandomGenerator generator(55555);
  double first[20];
  for (double& value : first) value = generator.Next();
  generator.Seed(1);
  generator.Next();
  generator.Seed(55555);
  for (double value : first) EXPECT_EQ(generator.Next(), value);
}

// Every output is the rotated sum of the outputs 11 and 7 places before it, and the two
// positions keep their distance of 7 while they walk down and wrap.
TEST(RandomGeneratorTest, FollowsTheLaggedRecurrence) {
  RandomGenerator generator(12345);
  std::uint32_t outputs[200];
  for (std::uint32_t& output : outputs) {
    const std::int32_t index = generator.index;
    generator.Next();
    output = generator.words[index];
    EXPECT_EQ(generator.lagIndex, (generator.index + 7) % 11);
  }
  for (int n = 11; n < 200; ++n) EXPECT_EQ(outputs[n], Rotl13(outputs[n - 11] + outputs[n - 7])) << n;
}

TEST(RandomGeneratorTest, ConversionIsExactAtBothEnds) {
  RandomGenerator generator(1);
  for (std::uint32_t& word : generator.words) word = 0;
  generator.index = 0;
  generator.lagIndex = 7;
  EXPECT_EQ(generator.Next(), 0.0);

  // words[10] + words[6] = 0xFFFFFFFF, unchanged by the rotation: the largest value.
  generator.words[10] = 0xFFFFFFF0u;
  generator.words[6] = 0x0000000Fu;
  const double largest = generator.Next();
  EXPECT_EQ(largest, 1.0 - 1.0 / 4294967296.0);
  EXPECT_LT(largest, 1.0);
}

}  // namespace
