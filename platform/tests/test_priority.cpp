// The priority service: the calling thread's nice value read and set, the lowest value
// the process may set, and refusals that leave everything as it was. Changes are made on
// threads of their own (each thread has its own nice value), so the test's threads keep
// theirs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <thread>

#include "kplatform/priority.h"

namespace {

int main_thread_nice() {
  int n = 99;
  EXPECT_TRUE(kp::thread_nice(&n));
  return n;
}

TEST(Priority, ReadsTheThreadsNiceValue) {
  int n = 99;
  ASSERT_TRUE(kp::thread_nice(&n));
  EXPECT_GE(n, -20);
  EXPECT_LE(n, 19);
  EXPECT_TRUE(kp::thread_nice(nullptr));
  // Setting the value it has already is always allowed and changes nothing.
  EXPECT_TRUE(kp::set_thread_nice(n));
  EXPECT_EQ(main_thread_nice(), n);
}

TEST(Priority, LowestAllowedFollowsTheProcessLimit) {
  rlimit r{};
  ASSERT_EQ(getrlimit(RLIMIT_NICE, &r), 0);
  int expected = r.rlim_cur == RLIM_INFINITY ? -20 : 20 - static_cast<int>(r.rlim_cur);
  EXPECT_EQ(kp::lowest_allowed_nice(), expected);
  EXPECT_GE(kp::lowest_allowed_nice(), -20);
  EXPECT_LE(kp::lowest_allowed_nice(), 20);
}

TEST(Priority, LoweringIsPerThreadAndRaisingBackIsBestEffort) {
  const int before = main_thread_nice();
  int start = 99, lowered = 99, after = 99;
  bool lowered_ok = false, back_ok = false;
  std::thread worker([&] {
    kp::thread_nice(&start);
    int wanted = start + 3 > 19 ? 19 : start + 3;
    lowered_ok = kp::set_thread_nice(wanted);
    kp::thread_nice(&lowered);
    back_ok = kp::set_thread_nice(start);
    kp::thread_nice(&after);
  });
  worker.join();
  // Lowering one's own priority is always allowed.
  EXPECT_TRUE(lowered_ok);
  EXPECT_EQ(lowered, start + 3 > 19 ? 19 : start + 3);
  // Raising it back succeeds where the limit (or a privilege) allows it; otherwise it
  // is refused and the thread keeps the lowered value.
  if (start >= kp::lowest_allowed_nice()) {
    EXPECT_TRUE(back_ok);
  }
  EXPECT_EQ(after, back_ok ? start : lowered);
  // The test's own thread was not touched.
  EXPECT_EQ(main_thread_nice(), before);
}

TEST(Priority, ValuesOutOfRangeNeverFailHard) {
  int high = 99, low = 99;
  bool low_ok = false;
  std::thread worker([&] {
    low_ok = kp::set_thread_nice(1000);  // the system's bound, 19, at most
    kp::thread_nice(&low);
    kp::set_thread_nice(-1000);  // refused or bounded: never real-time
    kp::thread_nice(&high);
  });
  worker.join();
  EXPECT_TRUE(low_ok);
  EXPECT_EQ(low, 19);
  EXPECT_GE(high, -20);
  EXPECT_LE(high, 19);
}

}  // namespace
