// The land's synthesised sounds: the same samples on every run, loops that run on into their
// start, an engine that fires at its idle rate and wind that gusts; and the generated
// world's sounds attached to their entities in the binary world and heard at the player's
// camera (null audio tier, simulated clock).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "content_names.h"
#include "kavrel_api.h"
#include "kplatform/audio.h"
#include "kplatform/clock.h"
#include "kplatform/files.h"
#include "sounds/land_sounds.h"
#include "support/content_test.h"
#include "world/generate.h"

using content_test::EngineSession;
using content_test::TempDir;
namespace names = content_names;

namespace {

double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; i++) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(count));
}

// Normalised autocorrelation of the signal at `lag`.
double correlation(const std::vector<int16_t>& s, size_t lag) {
  double xy = 0, xx = 0, yy = 0;
  for (size_t i = 0; i + lag < s.size(); i++) {
    xy += double(s[i]) * s[i + lag];
    xx += double(s[i]) * s[i];
    yy += double(s[i + lag]) * s[i + lag];
  }
  return xy / std::sqrt(xx * yy);
}

// The jump from the last sample back to the first is no bigger than the jumps inside.
void expect_seamless(const kp::PcmSound& s) {
  int biggest = 0;
  for (size_t i = 1; i < s.samples.size(); i++) biggest = std::max(biggest, std::abs(s.samples[i] - s.samples[i - 1]));
  EXPECT_LE(std::abs(s.samples.front() - s.samples.back()), biggest);
}

TEST(LandSounds, TheEngineIdlesAtItsFiringRateAndLoops) {
  const kp::PcmSound idle = content::engine_idle_sound();
  EXPECT_EQ(idle.samples, content::engine_idle_sound().samples);
  EXPECT_EQ(idle.rate, 22050);
  EXPECT_EQ(idle.channels, 1);
  EXPECT_EQ(idle.frames(), 44100u);
  expect_seamless(idle);
  EXPECT_GT(rms(idle.samples, 0, idle.frames()), 3000);
  // Four firings make one turn of the pattern: 25 firings a second, 12.5 turns of the shaft.
  const size_t firing = 22050 / 25;
  EXPECT_GT(correlation(idle.samples, firing * 4), 0.6);
  EXPECT_GT(correlation(idle.samples, firing * 4), correlation(idle.samples, firing * 4 + firing / 2));
}

TEST(LandSounds, TheWindGustsAndLoops) {
  const kp::PcmSound wind = content::wind_sound();
  EXPECT_EQ(wind.samples, content::wind_sound().samples);
  EXPECT_EQ(wind.frames(), 22050u * 6);
  expect_seamless(wind);
  double lowest = 1e9, highest = 0;
  for (size_t second = 0; second < 6; second++) {
    const double level = rms(wind.samples, second * 22050, 22050);
    lowest = std::min(lowest, level);
    highest = std::max(highest, level);
  }
  EXPECT_GT(lowest, 300);
  EXPECT_GT(highest, lowest * 1.5);
  EXPECT_LT(std::abs(correlation(wind.samples, 2205)), 0.5);  // noise, not a tone
}

TEST(LandSounds, TheWorldsSoundsPlayWhereTheyBelong) {
  // The land the build made, or one made here.
  std::string world_dir = std::string(KAVREL_BUILT_DATA_DIR) + "/" + names::kWorldDirectory;
  std::unique_ptr<TempDir> dir;
  if (!kp::file_exists(world_dir + "/" + names::kWorldBinaryFile)) {
    dir = std::make_unique<TempDir>();
    const content::GenerateResult made = content::generate_land(dir->path);
    ASSERT_TRUE(made.ok()) << made.error;
    world_dir = *dir / names::kWorldDirectory;
  }
  kp::clock_use_simulated(1000);
  EngineSession session;
  ASSERT_EQ(Kavrel_engine_load_world(names::kWorldBinaryFile, world_dir.c_str(),
                                     (world_dir + "/" + names::kBitmapsFolderName).c_str(), DONT_LOAD_BITMAPS),
            0)
      << Kavrel_engine_get_last_error();
  struct Expect {
    const char* sound;
    KAVREL_HANDLE entity;
  } expect[] = {{"lorry_idle", Kavrel_object_get_object_using_name(names::kObjectParkedLorry)},
                {"truck_engine", Kavrel_object_get_object_using_name(names::kObjectConvoyTruck)},
                {"wind", Kavrel_group_get_using_name(names::kGroupCheckpoint)}};
  for (const Expect& e : expect) {
    KAVREL_HANDLE s = Kavrel_sound_get_handle_using_name(e.sound);
    ASSERT_NE(s, nullptr) << e.sound;
    ASSERT_NE(e.entity, nullptr) << e.sound;
    EXPECT_EQ(Kavrel_sound_get_handle_using_entity(e.entity), s) << e.sound;
    EXPECT_EQ(Kavrel_sound_play(s, YES), 0) << e.sound;
  }
  ASSERT_EQ(kp::audio_tier(), kp::AudioTier::null);
  KAVREL_HANDLE camera = Kavrel_camera_get_using_name(names::kPlayerCamera);
  ASSERT_EQ(Kavrel_engine_render(nullptr, camera), 0);
  kp::audio_null_capture(true);
  kp::clock_advance(500);
  const std::vector<int16_t> heard = kp::audio_null_take();
  kp::audio_null_capture(false);
  ASSERT_EQ(heard.size(), 22050u * 2);
  EXPECT_GT(rms(heard, 0, heard.size()), 500);  // the wind round the checkpoint
  for (const Expect& e : expect) EXPECT_EQ(Kavrel_sound_is_sound_playing(Kavrel_sound_get_handle_using_name(e.sound)), 1);
  kp::clock_use_real();
}

}  // namespace
