// The speaker counts beeps and system sounds, and sounds them while audio is open.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kplatform/audio.h"
#include "kplatform/beep.h"
#include "kplatform/clock.h"

TEST(Beep, Counted) {
  kp::beep_reset_count();
  kp::beep(200, 50);
  kp::system_sound();
  kp::beep(0, 0);
  EXPECT_EQ(kp::beep_count(), 3);
  kp::beep_reset_count();
  EXPECT_EQ(kp::beep_count(), 0);
}

// The tone's pitch and length measured from the mix: zero crossings of the left channel.
TEST(Beep, HeardAsAToneOfItsPitchAndLength) {
  kp::clock_use_simulated(1000);
  ASSERT_TRUE(kp::audio_open(kp::AudioTier::null, nullptr));
  kp::audio_null_capture(true);
  kp::beep(1000, 200);
  kp::clock_advance(400);
  const std::vector<int16_t> mixed = kp::audio_null_take();
  kp::audio_null_capture(false);
  ASSERT_EQ(mixed.size(), size_t(kp::kAudioRate) * 400 / 1000 * 2);
  int crossings = 0, last_loud = -1;
  for (size_t i = 1; i < mixed.size() / 2; i++) {
    const int a = mixed[2 * (i - 1)], b = mixed[2 * i];
    if ((a < 0) != (b < 0)) crossings++;
    if (std::abs(b) > 500) last_loud = int(i);
  }
  // 200 ms of 1000 Hz: 400 crossings (the ramps may lose one or two).
  EXPECT_NEAR(crossings, 400, 3);
  EXPECT_NEAR(last_loud, kp::kAudioRate / 5, kp::kAudioRate / 100);
  kp::audio_close();
  kp::beep(1000, 200);  // closed: counted only
  kp::clock_use_real();
}
