// The run-time generator against a reference written from its formula, and the
// seed forcing through KAVREL_SEED.
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "kplatform/random.h"

namespace {

// Reference in 64-bit arithmetic: state = (state * 214013 + 2531011) mod 2^32,
// result = bits 16..30 of the state.
std::vector<int> reference(uint32_t seed, int n) {
  uint64_t state = seed;
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    state = (state * 214013 + 2531011) % 4294967296ull;
    out.push_back(static_cast<int>((state / 65536) % 32768));
  }
  return out;
}

std::vector<int> draw(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(kp::random_next());
  return out;
}

TEST(Random, FirstValuesForTwoSeeds) {
  unsetenv("KAVREL_SEED");
  kp::seed_random(1);
  EXPECT_EQ(draw(10), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
  for (uint32_t seed : {12345u, 0xFFFFFFFFu}) {
    kp::seed_random(seed);
    EXPECT_EQ(kp::random_seed(), seed);
    EXPECT_EQ(draw(1000), reference(seed, 1000)) << seed;
  }
}

TEST(Random, EnvironmentForcesEverySeed) {
  struct Case {
    const char* env;
    uint32_t given, applied;
  } cases[] = {
      {"7", 99, 7},
      {"-1", 99, 0xFFFFFFFFu},
      {"4294967295", 5, 0xFFFFFFFFu},
      {"abc", 99, 99},          // malformed: ignored
      {"12x", 99, 99},
      {"4294967296", 99, 99},   // out of range: ignored
      {"", 42, 42},
  };
  for (const Case& c : cases) {
    setenv("KAVREL_SEED", c.env, 1);
    kp::seed_random(c.given);
    EXPECT_EQ(kp::random_seed(), c.applied) << c.env;
    EXPECT_EQ(draw(20), reference(c.applied, 20)) << c.env;
  }
  unsetenv("KAVREL_SEED");
}

// The forced seed also holds for a program that never seeds (fresh process).
TEST(RandomDeathTest, EnvironmentSeedsTheGeneratorAtStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("KAVREL_SEED", "2024", 1);
  EXPECT_EXIT(std::exit(kp::random_seed() == 2024 && draw(5) == reference(2024, 5) ? 0 : 1),
              testing::ExitedWithCode(0), "");
  unsetenv("KAVREL_SEED");
}

}  // namespace
