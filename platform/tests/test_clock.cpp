// The process clock: simulated wrap-around, simulated sleep, the real clock's
// never-zero rule and selection of the simulated clock from the environment.
#include <gtest/gtest.h>
#include <cstdlib>
#include <thread>
#include "kplatform/clock.h"

namespace {

TEST(Clock, SimulatedWrapsAtTwoToTheThirtyTwoAndNeverShowsZero) {
  struct Case {
    uint32_t start, advance, expect;
  } cases[] = {
      {0, 0, 1},                         // 0 is "not started": the clock starts at 1
      {0, 5, 6},
      {0xFFFFFFF0u, 0x0F, 0xFFFFFFFFu},
      {0xFFFFFFF0u, 0x10, 1},            // would read 0
      {0xFFFFFFF0u, 0x11, 1},
      {0xFFFFFFF0u, 0x20, 0x10},         // the skipped 0 does not shift later readings
      {0x80000000u, 0x80000005u, 5},
  };
  for (const Case& c : cases) {
    kp::clock_use_simulated(c.start);
    kp::clock_advance(c.advance);
    EXPECT_EQ(kp::ticks_ms(), c.expect) << std::hex << c.start << " + " << c.advance;
  }
  kp::clock_set(0);
  EXPECT_EQ(kp::ticks_ms(), 1u);
}

TEST(Clock, ElapsedTimeAcrossTheWrapIsExact) {
  kp::clock_use_simulated(0xFFFFFF00u);
  uint32_t before = kp::ticks_ms();
  kp::clock_advance(0x1FF);
  EXPECT_EQ(static_cast<uint32_t>(kp::ticks_ms() - before), 0x1FFu);
}

TEST(Clock, SimulatedSleepAdvancesTheClockAtOnce) {
  kp::clock_use_simulated(5000);
  ASSERT_TRUE(kp::clock_is_simulated());
  kp::sleep_ms(250);
  kp::sleep_ms(0);
  kp::sleep_ms(750);
  EXPECT_EQ(kp::ticks_ms(), 6000u);
}

TEST(Clock, SimulatedAdvancesFromTwoThreadsAllCount) {
  kp::clock_use_simulated(1);
  auto work = [] {
    for (int i = 0; i < 20000; ++i) kp::clock_advance(1);
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(kp::ticks_ms(), 40001u);
}

TEST(Clock, RealClockIsNeverZeroAndDoesNotRunBackwards) {
  kp::clock_use_real();
  ASSERT_FALSE(kp::clock_is_simulated());
  uint32_t prev = kp::ticks_ms();
  for (int i = 0; i < 1000; ++i) {
    uint32_t now = kp::ticks_ms();
    ASSERT_NE(now, 0u);
    ASSERT_LT(static_cast<uint32_t>(now - prev), 0x80000000u);  // forward, modulo the wrap
    prev = now;
  }
  kp::clock_advance(1000);  // no effect on the real clock, and no harm
  EXPECT_FALSE(kp::clock_is_simulated());
}

TEST(Clock, LocalTimeFieldsAreInRange) {
  kp::LocalTime t = kp::local_time();
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
  EXPECT_TRUE(t.second >= 0 && t.second <= 59);
  EXPECT_TRUE(t.weekday >= 0 && t.weekday <= 6);
}

// The environment is read when the clock is first used, so this runs in a fresh
// process (the "threadsafe" death-test style re-executes the test program).
TEST(ClockDeathTest, EnvironmentSelectsTheSimulatedClockAtStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("KAVREL_SIMULATED_CLOCK", "1", 1);
  EXPECT_EXIT(std::exit(kp::clock_is_simulated() && kp::ticks_ms() == 1000u ? 0 : 1),
              testing::ExitedWithCode(0), "");
  unsetenv("KAVREL_SIMULATED_CLOCK");
}

}  // namespace
