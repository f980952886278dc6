// The sound mixer measured from its pulled output: gains against the decibel formulas,
// a sine's level and pan, duplicates sharing samples, resampling by rate and length,
// playing once, looping, stopping, rewinding, and the formats it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/mixer.h"

using namespace tarvesk;

namespace {

// Used only to build the test sines.
constexpr double kPi = 3.14159265358979323846;

// A sine of `frequency` Hz, `seconds` long, as 8- or 16-bit PCM with `channels` equal
// channels.
Sound sine(double frequency, uint32_t rate, int bits, int channels, double seconds, double amplitude = 16000) {
  Sound s;
  s.format.tag = kFormatPcm;
  s.format.channels = static_cast<uint16_t>(channels);
  s.format.rate = rate;
  s.format.bits = static_cast<uint16_t>(bits);
  // Bytes per frame: 2 channels × 16 bits / 8 = 4; at 22050 Hz, `bytes_per_second` = 88200.
  s.format.block_align = static_cast<uint16_t>(channels * bits / 8);
  s.format.bytes_per_second = rate * s.format.block_align;
  // Truncated: 0.01 s at 22050 Hz is 220.5 frames, which becomes 220.
  const size_t frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i) {
    double v = amplitude * std::sin(2 * kPi * frequency * double(i) / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit PCM is unsigned around 128. Amplitude 16000 / 256 = 62.5 rounds to 63, giving
        // samples from 65 to 191.
        s.samples.push_back(static_cast<uint8_t>(std::lround(v / 256) + 128));
      } else {
        // 16-bit PCM is signed little-endian, low byte first.
        auto x = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v)));
        s.samples.push_back(static_cast<uint8_t>(x));
        s.samples.push_back(static_cast<uint8_t>(x >> 8));
      }
    }
  }
  return s;
}

// The pulled stereo output split into its two channels.
struct Pulled {
  std::vector<int16_t> left, right;
};

// Assumes stereo output, two samples per frame; the mono test calls `pull` directly instead.
Pulled pull(Mixer& m, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  m.pull(out.data(), frames);
  Pulled p;
  for (size_t i = 0; i < frames; ++i) {
    p.left.push_back(out[2 * i]);
    p.right.push_back(out[2 * i + 1]);
  }
  return p;
}

// Over whole periods, a sine of amplitude A has an RMS of A/√2: 16000 gives about 11313.7.
double rms(const std::vector<int16_t>& v) {
  double sum = 0;
  for (int16_t x : v) sum += double(x) * x;
  return std::sqrt(sum / double(v.size()));
}

// Upward zero crossings per second.
double frequency_of(const std::vector<int16_t>& v, int rate) {
  // At 22050 Hz, 441 Hz has 50 samples per period, so 22050 samples hold 441 upward crossings,
  // which gives 441.
  int crossings = 0;
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i - 1] < 0 && v[i] >= 0) ++crossings;
  return crossings * double(rate) / double(v.size());
}

// EXPECT rather than ASSERT: a failed open is reported, but the caller still goes on to use the
// mixer.
Mixer& opened(Mixer& m) {
  EXPECT_TRUE(m.open());
  EXPECT_TRUE(m.set_primary_format(2, 22050, 16));
  return m;
}

constexpr unsigned kControls = BUFFER_VOLUME | BUFFER_PAN;

TEST(Mixer, GainsFollowTheDecibelFormulas) {
  struct Case {
    int volume, pan;
  } cases[] = {{0, 0},     {-1, 0},     {-600, 0},   {-2000, 0},   {-6000, 0},    {-9999, 0},
               {0, 1000},  {0, -1000},  {-600, 2000}, {-300, -4000}, {0, 10000},    {0, -10000},
               {-10000, 0}, {-10000, 500}, {0, 9999}};
  // Volume and pan are in hundredths of a dB, with gain 10^(v/2000); -10000 or below is silence. A
  // positive pan attenuates only the left side and a negative pan only the right, and ±10000
  // silences that side. Example: -600 with pan 2000 gives right = 10^-0.3 ≈ 0.501 and left ≈ 0.501
  // × 0.1 ≈ 0.050.
  for (const Case& c : cases) {
    ChannelGains g = channel_gains(c.volume, c.pan);
    const double base = c.volume <= -10000 ? 0 : std::pow(10.0, c.volume / 2000.0);
    const double left = base * (c.pan > 0 ? (c.pan >= 10000 ? 0 : std::pow(10.0, -c.pan / 2000.0)) : 1);
    const double right = base * (c.pan < 0 ? (c.pan <= -10000 ? 0 : std::pow(10.0, c.pan / 2000.0)) : 1);
    EXPECT_NEAR(g.left, left, 1e-12) << c.volume << " " << c.pan;
    EXPECT_NEAR(g.right, right, 1e-12) << c.volume << " " << c.pan;
  }
  // Landmarks: -6 dB halves the amplitude, -20 dB is a tenth, -100 dB is silence.
  EXPECT_NEAR(gain_of_hundredths_db(-602), 0.5, 1e-3);
  // -2000 must give 0.1 to within a few units in the last place.
  EXPECT_DOUBLE_EQ(gain_of_hundredths_db(-2000), 0.1);
  // At -10000 and below the gain is exactly zero, not 10^-5.
  EXPECT_EQ(gain_of_hundredths_db(-10000), 0.0);
  EXPECT_EQ(gain_of_hundredths_db(-20000), 0.0);
  EXPECT_EQ(gain_of_hundredths_db(0), 1.0);
}

TEST(Mixer, SineLevelAndPanMeasuredFromPulledSamples) {
  struct Case {
    int volume, pan;
  } cases[] = {{0, 0}, {-600, 0}, {-600, -1200}, {-1500, 2500}, {0, 10000}};
  for (const Case& c : cases) {
    Mixer m;
    opened(m);
    const double amplitude = 16000;
    int b = m.create_buffer(sine(441, 22050, 16, 1, 1.0, amplitude), kControls);
    ASSERT_GE(b, 0);
    m.set_volume(b, c.volume);
    m.set_pan(b, c.pan);
    m.play(b, true);
    // 22050 frames of a 1-second looped sine are whole periods, so the RMS measures the gain with
    // no end effects. For example, -600/-1200 expects left ≈ 11313.7 × 0.501 and right ≈ 11313.7 ×
    // 0.126.
    Pulled p = pull(m, 22050);  // 441 whole periods
    ChannelGains g = channel_gains(c.volume, c.pan);
    const double full = amplitude / std::sqrt(2.0);
    EXPECT_NEAR(rms(p.left), full * g.left, 1.0) << c.volume << " " << c.pan;
    EXPECT_NEAR(rms(p.right), full * g.right, 1.0) << c.volume << " " << c.pan;
    // Measures the right channel unless its gain is zero; no case here pans fully right, so the
    // right is always used.
    EXPECT_NEAR(frequency_of(p.right.size() && g.right > 0 ? p.right : p.left, 22050), 441, 1);
  }
}

TEST(Mixer, ControlsOutsideTheirRangeOrNotAskedForChangeNothing) {
  Mixer m;
  opened(m);
  Sound s = sine(441, 22050, 16, 1, 0.1);
  int both = m.create_buffer(s, kControls);
  int volume_only = m.create_buffer(s, BUFFER_VOLUME);
  // Accepted volumes run from -10000 to 0, so 1 and -10001 are ignored and -500 stays.
  m.set_volume(both, -500);
  m.set_volume(both, 1);
  m.set_volume(both, -10001);
  EXPECT_EQ(m.volume(both), -500);
  // Accepted pans run from -10000 to 10000, so ±10001 are ignored and 300 stays.
  m.set_pan(both, 300);
  m.set_pan(both, 10001);
  m.set_pan(both, -10001);
  EXPECT_EQ(m.pan(both), 300);
  // A buffer created without `BUFFER_PAN` ignores pan changes, and one with no controls ignores
  // volume too.
  m.set_pan(volume_only, 300);
  EXPECT_EQ(m.pan(volume_only), 0);
  int none = m.create_buffer(s, 0);
  m.set_volume(none, -500);
  EXPECT_EQ(m.volume(none), 0);
}

TEST(Mixer, DuplicatesShareSamplesAndPlayOnTheirOwn) {
  Mixer m;
  opened(m);
  int first = m.create_buffer(sine(441, 22050, 16, 2, 0.5), kControls);
  ASSERT_GE(first, 0);
  std::vector<int> copies{first};
  for (int i = 1; i < 20; ++i) {
    int d = m.duplicate(first);
    ASSERT_GE(d, 0);
    // Equal pointers: duplicates share the first buffer's samples instead of holding their own
    // copy.
    EXPECT_EQ(m.sample_data(d), m.sample_data(first));
    copies.push_back(d);
  }
  EXPECT_EQ(m.live_buffers(), 20);
  // An unknown id yields -1.
  EXPECT_EQ(m.duplicate(12345), -1);
  // Each copy has its own volume and place; the samples outlive the buffer they came from.
  m.set_volume(copies[1], -2000);
  EXPECT_EQ(m.volume(copies[2]), 0);
  m.play(copies[1], false);
  // The source buffer is released while a copy plays. Its sample pointer turns null, but the copy
  // keeps sounding, so the samples outlive it.
  m.release(first);
  EXPECT_EQ(m.sample_data(first), nullptr);
  Pulled p = pull(m, 2200);  // 44 whole periods
  // Only `copies[1]` plays, at -2000 (gain 0.1): about 1131.4. 2200 frames are 44 periods of 50
  // samples.
  EXPECT_NEAR(rms(p.left), 16000 / std::sqrt(2.0) * 0.1, 1.0);
  EXPECT_EQ(m.position(copies[1]), 2200);
  EXPECT_EQ(m.position(copies[2]), 0);
  // Two copies playing in step add up.
  m.play(copies[2], false);
  m.rewind(copies[1]);
  m.set_volume(copies[1], 0);
  p = pull(m, 2200);
  // Both copies now start from 0 at full volume over the same samples, so they add to 2 × 11313.7
  // ≈ 22627, which stays below the 16-bit limit.
  EXPECT_NEAR(rms(p.left), 2 * 16000 / std::sqrt(2.0), 2.0);
}

TEST(Mixer, ResamplesEveryRateAndSampleSize) {
  struct Case {
    uint32_t rate;
    int bits, channels;
  } cases[] = {{11025, 8, 1}, {11025, 16, 2}, {22050, 8, 2}, {44100, 16, 1}, {8000, 16, 1}, {48000, 8, 2}};
  for (const Case& c : cases) {
    Mixer m;
    opened(m);
    // Half a second of 300 Hz at the sound's rate plays for half a second of output, at 300 Hz.
    Sound s = sine(300, c.rate, c.bits, c.channels, 0.5);
    int b = m.create_buffer(s, kControls);
    ASSERT_GE(b, 0) << c.rate;
    m.play(b, false);
    const size_t frames = s.samples.size() / s.format.block_align;
    // The output length is ceil(frames × 22050 / rate). At 11025 Hz, 5512 frames give 11024; at
    // 48000 Hz, 24000 frames give 11025.
    const auto length = static_cast<size_t>(std::ceil(double(frames) * 22050 / c.rate));
    Pulled p = pull(m, length - 1);
    EXPECT_NEAR(frequency_of(p.left, 22050), 300, 2) << c.rate << " " << c.bits << " " << c.channels;
    // 8-bit sounds get a wider tolerance because each 8-bit step is 256 in 16-bit terms.
    EXPECT_NEAR(rms(p.left), 16000 / std::sqrt(2.0), c.bits == 8 ? 120.0 : 60.0) << c.rate;
    EXPECT_TRUE(m.playing(b)) << c.rate;
    pull(m, 2);  // over after its length, give or take the rounding of the step
    EXPECT_FALSE(m.playing(b)) << c.rate;
    Pulled after = pull(m, 100);
    // Once a sound has ended, the output is exact silence.
    EXPECT_EQ(rms(after.left), 0) << c.rate;
    // Looped, it goes round without a gap: a second of output keeps the level and pitch.
    m.play(b, true);
    Pulled looped = pull(m, 22050);
    EXPECT_TRUE(m.playing(b)) << c.rate;
    EXPECT_NEAR(frequency_of(looped.left, 22050), 300, 3) << c.rate;
    EXPECT_NEAR(rms(looped.left), 16000 / std::sqrt(2.0), c.bits == 8 ? 120.0 : 60.0) << c.rate;
  }
}

TEST(Mixer, PlaysOnceLoopsStopsAndRewinds) {
  Mixer m;
  opened(m);
  // 0.01 s at 22050 Hz is 220 frames.
  int b = m.create_buffer(sine(441, 22050, 16, 1, 0.01), kControls);  // 220 frames
  m.play(b, false);
  pull(m, 100);
  EXPECT_TRUE(m.playing(b));
  EXPECT_EQ(m.position(b), 100);
  m.stop(b);
  pull(m, 100);
  EXPECT_EQ(m.position(b), 100);  // stopping keeps the place
  m.rewind(b);
  EXPECT_EQ(m.position(b), 0);
  m.play(b, false);
  Pulled p = pull(m, 300);
  EXPECT_FALSE(m.playing(b));
  // Frame 250 is past the 220 frames, so it is silent. Frame 5 is 16000 × sin(2π × 0.1) ≈ 9405.
  EXPECT_EQ(p.left[250], 0);
  EXPECT_NE(p.left[5], 0);
  m.play(b, true);
  pull(m, 1000);
  EXPECT_TRUE(m.playing(b));
  // 1000 frames wrap round the 220-frame sound four times (880) and leave the position at 120.
  EXPECT_EQ(m.position(b), 1000 % 220);
}

TEST(Mixer, LoudVoicesClipInsteadOfWrapping) {
  Mixer m;
  opened(m);
  // Four voices at amplitude 32000 sum to about 128000. The mix must saturate at the 16-bit ends
  // instead of wrapping round to the other sign.
  int b = m.create_buffer(sine(441, 22050, 16, 1, 0.1, 32000), kControls);
  for (int i = 0; i < 4; ++i) {
    int d = i == 0 ? b : m.duplicate(b);
    m.play(d, true);
  }
  Pulled p = pull(m, 2205);
  int16_t top = *std::max_element(p.left.begin(), p.left.end());
  int16_t bottom = *std::min_element(p.left.begin(), p.left.end());
  EXPECT_EQ(top, 32767);
  EXPECT_EQ(bottom, -32768);
}

TEST(Mixer, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    void (*spoil)(Sound&);
    SoundRefusal why;
  } cases[] = {
      {"compressed", [](Sound& s) { s.format.tag = 2; }, SoundRefusal::not_pcm},
      {"three channels", [](Sound& s) { s.format.channels = 3; }, SoundRefusal::channels},
      {"24 bits", [](Sound& s) { s.format.bits = 24; }, SoundRefusal::bits},
      {"rate 0", [](Sound& s) { s.format.rate = 0; }, SoundRefusal::rate},
      {"block align", [](Sound& s) { s.format.block_align = 3; }, SoundRefusal::block_align},
      {"no samples", [](Sound& s) { s.samples.clear(); }, SoundRefusal::no_samples},
      {"half a frame", [](Sound& s) { s.samples.push_back(0); }, SoundRefusal::partial_frame},
  };
  for (const Case& c : cases) {
    // A valid stereo 16-bit sound, 4 bytes per frame; each case spoils one field. One extra byte,
    // for example, leaves a partial frame.
    Sound s = sine(441, 22050, 16, 2, 0.01);
    c.spoil(s);
    EXPECT_EQ(check_sound_format(s), c.why) << c.what;
    Mixer m;
    opened(m);
    EXPECT_EQ(m.create_buffer(s, kControls), -1) << c.what;
  }
  // A mixer that was never opened refuses buffers and formats, and a second `open` is refused.
  Mixer closed;
  EXPECT_EQ(closed.create_buffer(sine(441, 22050, 16, 2, 0.01), kControls), -1);
  EXPECT_FALSE(closed.set_primary_format(2, 22050, 16));
  ASSERT_TRUE(closed.open());
  EXPECT_FALSE(closed.open());  // exclusive
  // The primary format accepts 1 or 2 channels at 16 bits, so 8 bits and 3 channels are refused.
  EXPECT_FALSE(closed.set_primary_format(2, 22050, 8));
  EXPECT_FALSE(closed.set_primary_format(3, 22050, 16));
  EXPECT_TRUE(closed.set_primary_format(1, 44100, 16));
  closed.close();
  // After `close`, `pull` overwrites the 7s with silence.
  std::vector<int16_t> out(10, 7);
  closed.pull(out.data(), 10);
  EXPECT_EQ(out, std::vector<int16_t>(10, 0));
}

TEST(Mixer, MonoOutputAveragesTheChannels) {
  Mixer m;
  ASSERT_TRUE(m.open());
  ASSERT_TRUE(m.set_primary_format(1, 22050, 16));
  int b = m.create_buffer(sine(441, 22050, 16, 1, 1.0), kControls);
  // Mono output is (L + R) / 2, so with the left silenced the level is 11313.7 / 2 ≈ 5656.9.
  m.set_pan(b, 10000);  // left silent: the mono output is half the right channel
  m.play(b, true);
  // In mono, one frame is one sample, so 22050 samples hold a second.
  std::vector<int16_t> out(22050);
  m.pull(out.data(), out.size());
  EXPECT_NEAR(rms(out), 16000 / std::sqrt(2.0) / 2, 1.0);
}

}  // namespace
