// The null devices behave as their real twins must: the clock sleeps by advancing, the
// display keeps surfaces, locks, keys and flips, input reads only while acquired, the
// fake video completes, the settings keep their missing key.
#include <gtest/gtest.h>

#include "devices/null_devices.h"
#include "support/scratch_data.h"

using namespace tarvesk;

namespace {

TEST(NullDevices, ClockSleepAdvances) {
  SimulatedClock c(500);
  EXPECT_EQ(c.now_ms(), 500u);
  c.sleep_ms(10);
  c.advance(5);
  EXPECT_EQ(c.now_ms(), 515u);
  EXPECT_EQ(c.slept(), 10u);
  SimulatedClock wrap(0xFFFFFFF0u);
  wrap.sleep_ms(0x20);
  EXPECT_EQ(wrap.now_ms(), 0x10u);
}

TEST(NullDevices, DisplaySurfacesLocksAndModes) {
  MemoryDisplay d;
  EXPECT_EQ(d.create_surface(4, 4), -1);  // not open yet
  ASSERT_TRUE(d.open());
  EXPECT_EQ(d.create_surface(0, 4), -1);
  int s = d.create_surface(4, 2);
  ASSERT_GE(s, 0);
  int pitch = 0;
  uint8_t* px = d.lock(s, &pitch);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(pitch, 4);
  EXPECT_EQ(d.lock(s, &pitch), nullptr);  // already locked
  EXPECT_EQ(d.blit(s, Rect{0, 0, 4, 2}, 0, 0), BlitResult::busy);
  for (int i = 0; i < 8; ++i) px[i] = static_cast<uint8_t>(i + 1);
  EXPECT_TRUE(d.unlock(s));
  EXPECT_FALSE(d.unlock(s));
  // A source rectangle beyond the surface and a place beyond the screen are clipped.
  EXPECT_EQ(d.blit(s, Rect{-5, -5, 50, 50}, Display::kWidth - 2, Display::kHeight - 1), BlitResult::done);
  EXPECT_EQ(d.blit(s, Rect{0, 0, 4, 2}, 5000, 5000), BlitResult::done);
  EXPECT_EQ(d.blit(s, Rect{0, 0, 4, 2}, -5000, -5000), BlitResult::done);
  d.flip();
  EXPECT_EQ(d.front()[size_t(Display::kHeight - 1) * Display::kWidth + Display::kWidth - 2], 1);
  EXPECT_EQ(d.front()[size_t(Display::kHeight - 1) * Display::kWidth + Display::kWidth - 1], 2);
  EXPECT_EQ(d.flips(), 1);
  // A mode change loses every surface.
  ASSERT_TRUE(d.set_mode(16));
  EXPECT_EQ(d.live_surfaces(), 0);
  EXPECT_EQ(d.blit(s, Rect{0, 0, 4, 2}, 0, 0), BlitResult::failed);
  d.release_surface(s);
  d.release_surface(-1);
  d.release_surface(99);
  d.close();
  EXPECT_FALSE(d.flip());
}

TEST(NullDevices, KeyboardAndJoystickReadOnlyWhileAcquired) {
  ScriptedKeyboard k;
  KeyState keys{};
  EXPECT_FALSE(k.acquire());  // not open
  ASSERT_TRUE(k.open());
  ASSERT_TRUE(k.acquire());
  k.set_down(kp::DIK_SPACE, true);
  ASSERT_TRUE(k.read(&keys));
  EXPECT_EQ(keys[kp::DIK_SPACE], 0x80);
  EXPECT_EQ(keys[kp::DIK_LEFT], 0);
  k.unacquire();
  EXPECT_FALSE(k.read(&keys));

  ScriptedJoystick j;
  EXPECT_FALSE(j.open());  // none attached
  j.attached = true;
  ASSERT_TRUE(j.open());
  JoystickState st;
  EXPECT_FALSE(j.poll(&st));
  ASSERT_TRUE(j.acquire());
  j.state.x = 300;
  ASSERT_TRUE(j.poll(&st));
  EXPECT_EQ(st.x, 300);
}

TEST(NullDevices, FakeVideoNeedsItsFile) {
  arcade_test::DataDir dir;
  dir.put("e.tvd", "v");
  FakeVideo v;
  EXPECT_FALSE(v.open(dir / "e.tvd"));  // not initialised
  ASSERT_TRUE(v.init());
  EXPECT_FALSE(v.open(dir / "none.tvd"));
  ASSERT_TRUE(v.open(dir / "e.tvd"));
  EXPECT_FALSE(v.completed());  // not playing
  v.polls_to_complete = 2;
  ASSERT_TRUE(v.play());
  EXPECT_FALSE(v.completed());
  EXPECT_TRUE(v.completed());
}

TEST(NullDevices, SettingsWithoutKeyNeitherReadNorWrite) {
  MemorySettings s;
  s.key = false;
  uint32_t v;
  EXPECT_FALSE(s.write("joypad", 1));
  EXPECT_TRUE(s.values.empty());
  EXPECT_FALSE(s.read("joypad", &v));
  s.key = true;
  EXPECT_TRUE(s.write("joypad", 1));
  EXPECT_TRUE(s.read("joypad", &v));
  EXPECT_EQ(v, 1u);
}

}  // namespace
