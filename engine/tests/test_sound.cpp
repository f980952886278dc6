// Engine sound on the null audio tier (voices on the simulated clock, output captured):
// names, the volume mapping, positions relative to the camera, voices per play, the
// listener update in a render, deleted entities, bad handles, and the tiers without audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kavrel_api.h"
#include "kplatform/audio.h"
#include "kplatform/audio_pcm.h"
#include "kplatform/clock.h"
#include "kplatform/msgbox.h"
#include "media/sound_record.h"
#include "media/sound_system.h"
#include "support/world_fixture.h"

namespace {

using world_fixture::floor_square;
using world_fixture::WorldBuilder;

// A tone as a WAV file.
void write_tone(const std::string& path, double seconds, int rate = 22050, int channels = 1) {
  // Builds a 440 Hz sine of amplitude 12000 as interleaved 16-bit samples, with the same value on
  // every channel, and writes it through kp::wav_encode. For example, 0.5 s at 22050 Hz gives
  // 11025 frames.
  kp::PcmSound s;
  s.rate = rate;
  s.channels = channels;
  // The frame count truncates seconds * rate.
  for (int i = 0; i < static_cast<int>(seconds * rate); i++)
    for (int c = 0; c < channels; c++)
      s.samples.push_back(static_cast<int16_t>(std::lrint(12000 * std::sin(2 * 3.14159265358979 * 440 * i / rate))));
  std::ofstream(path, std::ios::binary) << kp::wav_encode(s);
}

// Sound handles are read as SoundRecord pointers so the tests can check the record's fields
// directly.
SoundRecord* record(KAVREL_HANDLE h) { return reinterpret_cast<SoundRecord*>(h); }

// Every test starts on the null tier with step.wav in the working directory. TearDown picks the
// null tier again so that a test which switched to none or sdl does not pass that choice on.
class Sound : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sound_manager_choose_tier(kp::AudioTier::null);
    write_tone("step.wav", 0.5);
  }
  void TearDown() override {
    WorldTest::TearDown();
    sound_manager_choose_tier(kp::AudioTier::null);
  }

  // A world 1000 units wide (world sound scale 2), a camera at (0, 0, 10) looking along +x
  // and an object "car" 100 units in front of it.
  KAVREL_HANDLE wide_world_with_car() {
    WorldBuilder b(VIEWER_MODE);
    EXPECT_TRUE(b.loaded());
    b.coloured("ground", nullptr, floor_square(0, 0, 0, 500), 90, 120, 60);
    b.finish();
    KAVREL_HANDLE camera = Kavrel_camera_get_current();
    EXPECT_NE(camera, nullptr);
    Kavrel_camera_set_location(camera, 0, 0, 10);
    Kavrel_camera_set_direction(camera, 1, 0, 0);
    KAVREL_HANDLE car = Kavrel_object_create("car");
    EXPECT_NE(car, nullptr);
    // The car sits 100 units along the camera's +x view direction, at the camera's height.
    Kavrel_object_set_location(car, 100, 0, 10);
    return car;
  }

  // Mean absolute level of each channel over the next `ms` of the null tier's output.
  static std::pair<double, double> levels(uint32_t ms) {
    // Capture is on only around the clock advance, so only output made during those ms is taken.
    // The samples are left/right pairs. An empty capture returns (0, 0) instead of dividing by
    // zero.
    kp::audio_null_capture(true);
    kp::clock_advance(ms);
    const std::vector<int16_t> out = kp::audio_null_take();
    kp::audio_null_capture(false);
    double l = 0, r = 0;
    // The i + 1 < size test drops an odd trailing sample.
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
      l += std::abs(out[i]);
      r += std::abs(out[i + 1]);
    }
    const double n = out.size() / 2.0;
    return {n ? l / n : 0, n ? r / n : 0};
  }
};

// Repeated loads of one file are named from its base name: first the bare name, then step_1 to
// step_9. After step_9, numbering moves onto step_1, giving step_1_1 and step_1_2. Backslash
// separators reach the nested file.
TEST_F(Sound, NamesAreTheBaseThenNumberedThenNumberedAgain) {
  const char* expect[] = {"step", "step_1", "step_2", "step_3", "step_4", "step_5", "step_6",
                          "step_7", "step_8", "step_9", "step_1_1", "step_1_2"};
  std::filesystem::create_directories("a/b");
  write_tone("a/b/step.wav", 0.1);
  for (const char* name : expect) {
    KAVREL_HANDLE s = Kavrel_sound_load("a\\b\\step.wav", nullptr, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(Kavrel_sound_get_sound_name(s), name);
  }
  KAVREL_HANDLE first = Kavrel_sound_get_handle_using_name("step");
  // Records are listed in load order: "step" first, then "step_1".
  EXPECT_EQ(Kavrel_sound_get_first(), first);
  EXPECT_STREQ(Kavrel_sound_get_sound_name(Kavrel_sound_get_next(first)), "step_1");
  // Names are unique and exact.
  EXPECT_EQ(Kavrel_sound_set_sound_name(first, "step_2"), -1);
  EXPECT_EQ(Kavrel_sound_set_sound_name(first, "step"), -1);  // its own: in use all the same
  EXPECT_EQ(Kavrel_sound_set_sound_name(first, "Step_2"), 0);
  EXPECT_EQ(Kavrel_sound_get_handle_using_name("step"), nullptr);
  EXPECT_EQ(Kavrel_sound_set_sound_name(first, std::string(50, 'x').c_str()), -1);
}

// The extension picks the loader. The .ogg file and the null path return null. The bad .wav logs a
// wave-file error and the missing .mp3 logs an mpeg error. Only the good load leaves a record.
TEST_F(Sound, LoadsByTheExtensionInThePathAndFailsOnBadFiles) {
  write("noise.wav", "RIFF....WAVEjunk");
  write("tone.ogg", "whatever");
  EXPECT_EQ(Kavrel_sound_load("tone.ogg", nullptr, 1), nullptr);
  EXPECT_EQ(Kavrel_sound_load("noise.wav", nullptr, 1), nullptr);
  EXPECT_NE(error_log_text().find("Could not load wave file noise.wav"), std::string::npos);
  EXPECT_EQ(Kavrel_sound_load("missing.mp3", nullptr, 1), nullptr);
  EXPECT_NE(error_log_text().find("Could not load mpeg file missing.mp3"), std::string::npos);
  EXPECT_EQ(Kavrel_sound_load(nullptr, nullptr, 1), nullptr);
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", nullptr, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(record(s)->format, SOUND_FORMAT_WAV);
  EXPECT_EQ(Kavrel_sound_get_first(), s);  // the failures left no record
  EXPECT_EQ(Kavrel_sound_get_next(s), nullptr);
}

TEST_F(Sound, VolumeMapsOneToAThousandOntoTheVoicesScale) {
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", nullptr, 1);
  ASSERT_NE(s, nullptr);
  // Before any play there is no voice, so volume and frequency read -1.
  EXPECT_EQ(Kavrel_sound_get_volume(s), -1);  // no voice yet
  EXPECT_EQ(Kavrel_sound_get_frequency(s), -1);
  struct Case {
    int set;
    double stored;
  } cases[] = {{5000, 254}, {1000, 254}, {500, 127}, {0, 0}, {-7, 0}, {1, 0}, {4, 1}, {999, 253}};
  for (const Case& c : cases) {
    EXPECT_EQ(Kavrel_sound_set_volume(s, c.set), 0);
    EXPECT_EQ(record(s)->volume, c.stored) << c.set;
  }
  // Once a voice exists, reads map back: stored 127 gives 127*1000/254 = 500. The frequency reads
  // the file's 22050 until it is set.
  ASSERT_EQ(Kavrel_sound_play(s, 0), 0);
  EXPECT_EQ(Kavrel_sound_get_frequency(s), 22050);
  Kavrel_sound_set_volume(s, 1000);
  EXPECT_EQ(Kavrel_sound_get_volume(s), 1000);
  Kavrel_sound_set_volume(s, 500);
  EXPECT_EQ(Kavrel_sound_get_volume(s), 500);  // 127 * 1000 / 254
  Kavrel_sound_set_frequency(s, 11025);
  EXPECT_EQ(Kavrel_sound_get_frequency(s), 11025);
}

// Each play starts a new voice, and the record's channel moves to the newest one while the older
// voice drops to SOUND_MIDDLE_VOLUME. Stop ends only the current voice and sets channel to 0, so
// is_sound_playing reads 0 while the older voice still plays until stop_all.
TEST_F(Sound, ASecondPlayMakesASecondVoiceAndStopEndsOnlyIt) {
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", nullptr, 1);
  ASSERT_EQ(Kavrel_sound_play(s, 0), 0);
  const int first = record(s)->channel;
  Kavrel_sound_set_volume(s, 1000);
  ASSERT_EQ(Kavrel_sound_play(s, 0), 0);
  const int second = record(s)->channel;
  EXPECT_NE(first, second);
  EXPECT_EQ(kp::audio_get_volume(first), SOUND_MIDDLE_VOLUME);  // the previous voice drops to 127
  EXPECT_EQ(Kavrel_sound_stop(s), 0);
  EXPECT_EQ(record(s)->channel, 0);
  EXPECT_FALSE(kp::audio_is_playing(second));
  EXPECT_TRUE(kp::audio_is_playing(first));
  EXPECT_EQ(Kavrel_sound_is_sound_playing(s), 0);
  EXPECT_EQ(Kavrel_sound_stop_all_sounds(), 0);
  EXPECT_FALSE(kp::audio_is_playing(first));
}

// Voices run on the simulated clock, so the 500 ms tone still plays at 499 ms and ends at 500.
// After a looped play, a later play with 0 still loops. While paused the output level is 0.
TEST_F(Sound, VoicesEndOnTheClockAndLoopsKeepTheModeOnTheSample) {
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", nullptr, 1);  // 500 ms
  ASSERT_EQ(Kavrel_sound_play(s, 0), 0);
  kp::clock_advance(499);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(s), 1);
  kp::clock_advance(1);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(s), 0);
  ASSERT_EQ(Kavrel_sound_play(s, 1), 0);
  kp::clock_advance(60000);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(s), 1);
  Kavrel_sound_stop(s);
  ASSERT_EQ(Kavrel_sound_play(s, 0), 0);  // the sample loops from now on
  kp::clock_advance(60000);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(s), 1);
  Kavrel_sound_set_pause_mode(s, YES);
  EXPECT_EQ(levels(50).first, 0.0);
  Kavrel_sound_set_pause_mode(s, NO);
  EXPECT_GT(levels(50).first, 1000.0);
}

// Play-all starts every record. A volume of 500 is the stored middle value 127 mapped back.
TEST_F(Sound, PlayAllStartsEveryoneAtTheMiddleVolume) {
  KAVREL_HANDLE a = Kavrel_sound_load("step.wav", nullptr, 1);
  KAVREL_HANDLE b = Kavrel_sound_load("step.wav", nullptr, 1);
  EXPECT_EQ(Kavrel_sound_play_all_sounds(), 0);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(a), 1);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(b), 1);
  EXPECT_EQ(Kavrel_sound_get_volume(a), 500);
}

// The world is 1000 units wide, so the scale is 2. The car, 100 units ahead, comes out at (0, 0,
// -50): axes reordered, camera x negated, all divided by 2.
TEST_F(Sound, PositionsAreInCameraSpaceOverTheWorldScale) {
  KAVREL_HANDLE car = wide_world_with_car();
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", car, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(sound_world_scale(), 2.0);
  EXPECT_EQ(record(s)->entity_kind, SOUND_ENTITY_OBJECT);
  EXPECT_EQ(Kavrel_sound_get_handle_using_entity(car), s);
  EXPECT_EQ(Kavrel_sound_get_handle_using_entity(nullptr), nullptr);
  float at[3];
  ASSERT_TRUE(sound_entity_position(record(s), at));
  // (camera y, camera z, camera x); camera x points backward.
  EXPECT_NEAR(at[0], 0, 1e-4);
  EXPECT_NEAR(at[1], 0, 1e-4);
  EXPECT_NEAR(at[2], -50, 1e-4);
  // Reach 0 counts as 1; a reach R divides by R * 0.02.
  struct Case {
    double reach, distance;
  } cases[] = {{0, 50}, {1, 50}, {1000, 5}, {50, 100}};
  for (const Case& c : cases) {
    Kavrel_sound_set_distance_reach(s, c.reach);
    ASSERT_TRUE(sound_entity_position(record(s), at));
    EXPECT_NEAR(std::sqrt(at[0] * at[0] + at[1] * at[1] + at[2] * at[2]), c.distance, 1e-3) << c.reach;
  }
}

TEST_F(Sound, EveryRenderMovesTheVoicesToTheirEntities) {
  KAVREL_HANDLE car = wide_world_with_car();
  KAVREL_HANDLE camera = Kavrel_camera_get_current();
  // The sound is loaded with reach 1000, so each render places it at the car's distance / 20.
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", car, 1000);
  ASSERT_EQ(Kavrel_sound_play(s, 1), 0);
  // To the camera's right (-y when looking along +x), then to its left.
  Kavrel_object_set_location(car, 0, -100, 10);
  ASSERT_EQ(Kavrel_engine_render(nullptr, camera), 0);
  auto [l, r] = levels(50);
  EXPECT_GT(r, 1000.0);
  EXPECT_LT(l, r * 0.2);
  Kavrel_object_set_location(car, 0, 100, 10);
  ASSERT_EQ(Kavrel_engine_render(nullptr, camera), 0);
  std::tie(l, r) = levels(50);
  EXPECT_GT(l, 1000.0);
  EXPECT_LT(r, l * 0.2);
  // Far away it is faint: 2 / distance.
  Kavrel_object_set_location(car, 0, 4000, 10);  // 4000 / 20 = 200 units: gain 0.01
  ASSERT_EQ(Kavrel_engine_render(nullptr, camera), 0);
  const double faint = levels(50).first;
  EXPECT_LT(faint, 150.0);
  EXPECT_GT(faint, 0.0);
}

// Deleting the attached object clears the record's entity, and lookup by that entity then fails.
// Attaching to a polygon works. Attaching a handle that is not an entity returns 0 but leaves the
// sound detached.
TEST_F(Sound, ADeletedEntityDetachesItsSounds) {
  KAVREL_HANDLE car = wide_world_with_car();
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", car, 1);
  ASSERT_EQ(Kavrel_sound_play(s, 1), 0);
  ASSERT_EQ(Kavrel_object_delete(car), 0);
  EXPECT_EQ(record(s)->entity, nullptr);
  EXPECT_EQ(Kavrel_sound_get_handle_using_entity(car), nullptr);
  Kavrel_sound_update_listener();  // nothing to follow, nothing read
  KAVREL_HANDLE ground = Kavrel_polygon_get_handle_using_name("ground");
  EXPECT_EQ(Kavrel_sound_attach(s, ground), 0);
  EXPECT_EQ(record(s)->entity_kind, SOUND_ENTITY_POLYGON);
  EXPECT_EQ(Kavrel_sound_attach(s, reinterpret_cast<KAVREL_HANDLE>(s)), 0);  // not an entity: detached
  EXPECT_EQ(record(s)->entity_kind, SOUND_ENTITY_NONE);
}

// A small integer or null given as a sound returns -1 or null and logs the expected-sound error,
// with no message box. On the null tier the CD calls report 0 tracks and play returns 0.
TEST_F(Sound, SomethingElseThanASoundIsLoggedAndFails) {
  KAVREL_HANDLE bogus = reinterpret_cast<KAVREL_HANDLE>(0x10);
  EXPECT_EQ(Kavrel_sound_play(bogus, 0), -1);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(nullptr), -1);
  EXPECT_EQ(Kavrel_sound_get_volume(bogus), -1);
  EXPECT_EQ(Kavrel_sound_get_sound_name(bogus), nullptr);
  EXPECT_EQ(Kavrel_sound_get_next(bogus), nullptr);
  EXPECT_EQ(Kavrel_sound_attach(bogus, nullptr), -1);
  EXPECT_NE(error_log_text().find("Expected a sound object but recieved something else"), std::string::npos);
  EXPECT_TRUE(kp::message_box_records().empty());
  EXPECT_EQ(Kavrel_sound_CD_get_num_of_tracks(), 0);
  EXPECT_EQ(Kavrel_sound_CD_play(1), 0);
}

// On the none tier, sound calls return -1 or null and CD stop returns 0. There is no message box;
// only a log note is written.
TEST_F(Sound, WithoutAudioEveryCallFailsQuietly) {
  sound_manager_choose_tier(kp::AudioTier::none);
  EXPECT_EQ(Kavrel_sound_load("step.wav", nullptr, 1), nullptr);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(nullptr), -1);
  EXPECT_EQ(Kavrel_sound_get_first(), nullptr);
  EXPECT_EQ(Kavrel_sound_play_all_sounds(), -1);
  EXPECT_EQ(Kavrel_sound_CD_get_track(), -1);
  EXPECT_EQ(Kavrel_sound_CD_get_num_of_tracks(), -1);
  EXPECT_EQ(Kavrel_sound_CD_stop(), 0);
  EXPECT_TRUE(kp::message_box_records().empty());
  EXPECT_NE(log_text().find("If you dont use sound ignore this message."), std::string::npos);
}

// An unknown SDL driver makes both loads fail, but the warning box appears only once. The variable
// is removed afterwards so later tests are unaffected.
TEST_F(Sound, WithoutADeviceTheWarningIsShownOnceAndSoundStaysOff) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  sound_manager_choose_tier(kp::AudioTier::sdl);
  EXPECT_EQ(Kavrel_sound_load("step.wav", nullptr, 1), nullptr);
  EXPECT_EQ(Kavrel_sound_load("step.wav", nullptr, 1), nullptr);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(kp::message_box_records().size(), 1u);
  EXPECT_EQ(kp::message_box_records()[0].caption, "Warning");
  EXPECT_EQ(kp::message_box_records()[0].text, "Could not init the sound card - sound will not be available.");
}

// SDL's dummy driver opens a device that plays nothing audible, so the SDL tier can play and stop
// without sound hardware.
TEST_F(Sound, TheSdlTierPlaysOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sound_manager_choose_tier(kp::AudioTier::sdl);
  KAVREL_HANDLE s = Kavrel_sound_load("step.wav", nullptr, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(kp::audio_tier(), kp::AudioTier::sdl);
  EXPECT_EQ(Kavrel_sound_play(s, 1), 0);
  EXPECT_EQ(Kavrel_sound_is_sound_playing(s), 1);
  EXPECT_EQ(Kavrel_sound_stop(s), 0);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
