// The speaker counts beeps and system sounds.
#include <gtest/gtest.h>

#include "kplatform/beep.h"

TEST(Beep, Counted) {
  kp::beep_reset_count();
  kp::beep(200, 50);
  kp::system_sound();
  kp::beep(0, 0);
  EXPECT_EQ(kp::beep_count(), 3);
  kp::beep_reset_count();
  EXPECT_EQ(kp::beep_count(), 0);
}
