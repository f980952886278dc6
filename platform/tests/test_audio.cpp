// The audio service: the WAV reader against hand-made and damaged files, MP3 through the
// decoder on made-up silent frames, the mixer measured offline (gain law, balance, resampling
// of a sine, generations of voice handles), the null tier on the simulated clock and the SDL
// tier on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kplatform/audio.h"
#include "kplatform/audio_mixer.h"
#include "kplatform/audio_pcm.h"
#include "kplatform/clock.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Interleaved PCM of a sine in which each frame carries the same sample on every channel. The
// frame count is rate × seconds truncated, so 22050 Hz for 0.05 s gives 1102 frames; the default
// amplitude of 16000 stays well inside int16_t.
kp::PcmSound sine(int rate, int channels, double hz, double seconds, double amplitude = 16000) {
  kp::PcmSound s;
  s.rate = rate;
  s.channels = channels;
  const int frames = static_cast<int>(rate * seconds);
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++)
      s.samples.push_back(static_cast<int16_t>(std::lrint(amplitude * std::sin(2 * kPi * hz * i / rate))));
  return s;
}

// A flat mono level at 44100 Hz; with every sample equal, any output sample of the mixer shows the
// gain applied to it directly.
kp::PcmSound constant(int frames, int16_t value) {
  kp::PcmSound s;
  s.rate = 44100;
  s.channels = 1;
  s.samples.assign(static_cast<size_t>(frames), value);
  return s;
}

// Passes the string's bytes to wav_decode; when the caller wants no reason, a local string takes
// it so the decoder always has somewhere to write one.
bool decode(const std::string& bytes, kp::PcmSound* out, std::string* why = nullptr) {
  std::string ignored;
  return kp::wav_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, why ? why : &ignored);
}

// Overwrites four bytes at `at` with `v`, least significant byte first as WAV fields are stored;
// the string must already hold at + 4 bytes.
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Eight rate and channel pairs; the decoded samples must equal the encoded ones exactly, not
// merely closely.
TEST(Wav, RoundTripKeepsEverySampleAtAnyRateAndChannels) {
  for (int rate : {8000, 22050, 44100, 96000})
    for (int channels : {1, 2}) {
      const kp::PcmSound s = sine(rate, channels, 440, 0.05);
      kp::PcmSound back;
      ASSERT_TRUE(decode(kp::wav_encode(s), &back)) << rate << " " << channels;
      EXPECT_EQ(back.rate, rate);
      EXPECT_EQ(back.channels, channels);
      EXPECT_EQ(back.samples, s.samples);
    }
}

TEST(Wav, EightBitSamplesAreUnsignedAroundTheMiddle) {
  std::string w = kp::wav_encode(constant(4, 0));
  // Made into 8 bits: rewrite fmt's byte rate, block align and bits, and the data.
  put32(w, 28, 44100);
  // Offsets 28, 32, 34 and 40 are the byte rate, block align, bits per sample and data size of the
  // canonical header; one byte per mono frame makes the byte rate equal the 44100 Hz rate.
  w[32] = 1;
  w[33] = 0;
  w[34] = 8;
  w[35] = 0;
  put32(w, 40, 4);
  // Keeps only the 44-byte header, dropping the eight bytes of 16-bit data. The four 8-bit bytes
  // are appended next, and then the RIFF size at offset 4 is set to the file length minus 8.
  w.resize(44);
  w += std::string("\x00\x80\xff\x40", 4);
  put32(w, 4, static_cast<uint32_t>(w.size() - 8));
  kp::PcmSound s;
  ASSERT_TRUE(decode(w, &s));
  // Each unsigned byte b reads as (b − 128) × 256, so 0x00 gives −32768, 0x80 gives 0 and 0x40
  // gives −64 × 256.
  EXPECT_EQ(s.samples, (std::vector<int16_t>{-32768, 0, 127 * 256, -64 * 256}));
}

TEST(Wav, DamagedFilesFailWithAReason) {
  const std::string good = kp::wav_encode(sine(22050, 2, 300, 0.01));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", ""});
  cases.push_back({"not RIFF", "RIFX" + good.substr(4)});
  // 36 bytes are the RIFF header and the fmt chunk alone, 12 + 8 + 16, so no data chunk remains.
  cases.push_back({"no data chunk", good.substr(0, 36)});
  std::string past = good;
  put32(past, 40, 0x7FFFFFF0);  // data longer than the file
  cases.push_back({"data past the end", past});
  std::string fmt_past = good;
  put32(fmt_past, 16, 0xFFFFFFFF);
  cases.push_back({"fmt past the end", fmt_past});
  std::string not_pcm = good;
  not_pcm[20] = 3;  // float samples
  cases.push_back({"not PCM", not_pcm});
  std::string three = good;
  // Offsets 22, 34, 32 and 24 hold the channel count, bits per sample, block align and sample rate
  // of the canonical header.
  three[22] = 3;
  cases.push_back({"three channels", three});
  std::string bits = good;
  bits[34] = 24;
  cases.push_back({"24 bits", bits});
  std::string align = good;
  align[32] = 7;
  cases.push_back({"block align", align});
  std::string rate = good;
  put32(rate, 24, 10);
  cases.push_back({"rate", rate});
  for (const Case& c : cases) {
    kp::PcmSound s;
    std::string why;
    // Each case must fail and also leave a non-empty reason.
    EXPECT_FALSE(decode(c.bytes, &s, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // Every cut of a good file either fails or gives only whole frames of it.
  for (size_t n = 0; n < good.size(); n += 7) {
    kp::PcmSound s;
    // The source is stereo, so whole frames mean an even sample count; cuts step by 7 bytes
    // through header and data alike.
    if (decode(good.substr(0, n), &s)) EXPECT_EQ(s.samples.size() % 2, 0u);
  }
}

// MPEG-1 layer III frames, 128 kbit/s, 44100 Hz, joint stereo, with empty side information:
// each decodes to 1152 frames of silence.
std::string silent_mp3(int frames) {
  // One frame is four header bytes followed by zeros, which leaves its side information empty; the
  // same frame is repeated `frames` times.
  std::string one(417, '\0');
  one[0] = static_cast<char>(0xFF);
  one[1] = static_cast<char>(0xFB);
  one[2] = static_cast<char>(0x90);
  one[3] = static_cast<char>(0x64);
  std::string s;
  for (int i = 0; i < frames; i++) s += one;
  return s;
}

TEST(Mp3, SilentFramesDecodeToSilenceAtTheStreamsRate) {
  const std::string bytes = silent_mp3(20);
  kp::PcmSound s;
  std::string why;
  ASSERT_TRUE(kp::mp3_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &s, &why)) << why;
  EXPECT_EQ(s.rate, 44100);
  EXPECT_EQ(s.channels, 2);
  // The bounds allow up to five of the twenty frames to yield no output, but never more than
  // twenty frames' worth.
  EXPECT_GE(s.frames(), 1152u * 15);
  EXPECT_LE(s.frames(), 1152u * 20);
  for (int16_t v : s.samples) ASSERT_EQ(v, 0);
}

TEST(Mp3, GarbageAndCutStreamsNeverCrash) {
  std::string garbage(5000, '\0');
  // A fixed byte pattern with no valid stream in it; decoding must fail and give a reason.
  for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<char>((i * 7919u) >> 3);
  kp::PcmSound s;
  std::string why;
  EXPECT_FALSE(kp::mp3_decode(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size(), &s, &why));
  EXPECT_FALSE(why.empty());
  const std::string good = silent_mp3(4);
  for (size_t n = 0; n < good.size(); n += 101)
    kp::mp3_decode(reinterpret_cast<const uint8_t*>(good.data()), n, &s, &why);
}

// Mixed output of one voice over `frames`.
std::vector<int16_t> mix_one(const kp::VoiceStart& start, int frames, int frequency = 0) {
  // The mixer runs at 44100 Hz and the handle must be positive. A nonzero frequency replaces the
  // sound's playback rate, and the output is interleaved stereo with two samples per frame.
  kp::Mixer m(44100);
  const int v = m.play(start);
  EXPECT_GT(v, 0);
  if (frequency) m.set_frequency(v, frequency);
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  m.mix(out.data(), frames);
  return out;
}

TEST(Mixer, PositionalGainIsTheMinimumOverTheClampedDistance) {
  struct Case {
    float distance, expect;
  } cases[] = {{0.5f, 1.0f}, {2, 1.0f}, {4, 0.5f}, {10, 0.2f}, {500, 0.004f}, {1000, 0.002f}, {5000, 0.002f}};
  auto sound = std::make_shared<const kp::PcmSound>(constant(64, 20000));
  for (const Case& c : cases) {
    kp::VoiceStart start;
    start.sound = sound;
    start.positional = true;
    start.min_distance = 2;
    start.max_distance = 1000;
    start.position[1] = c.distance;  // straight above: both sides alike
    const std::vector<int16_t> out = mix_one(start, 32);
    // The sample as a fraction of 32768, times the gain, scaled to 32767: at distance 4 that is
    // 20000 / 32768 × 0.5 × 32767 ≈ 9999.7.
    const double expect = 20000.0 / 32768.0 * c.expect * 32767.0;
    // Frame 10 (samples 20 and 21) is read, well inside the 32 mixed frames.
    EXPECT_NEAR(out[20], expect, 1.0) << c.distance;
    EXPECT_NEAR(out[21], expect, 1.0) << c.distance;
    float l, r;
    kp::positional_gains(start.position, 2, 1000, &l, &r);
    EXPECT_NEAR(l, c.expect, 1e-6) << c.distance;
  }
}

TEST(Mixer, BalanceFollowsTheSideOfTheListener) {
  auto sound = std::make_shared<const kp::PcmSound>(constant(64, 20000));
  struct Case {
    float x, z;
    int sign;  // of right - left
  } cases[] = {{3, 0, 1}, {-3, 0, -1}, {3, 3, 1}, {-3, -3, -1}, {0, 3, 0}, {0, -3, 0}};
  for (const Case& c : cases) {
    kp::VoiceStart start;
    start.sound = sound;
    start.positional = true;
    start.min_distance = 2;
    start.position[0] = c.x;
    start.position[2] = c.z;
    const std::vector<int16_t> out = mix_one(start, 8);
    // Frame 5: out[10] is left, out[11] right.
    const int diff = out[11] - out[10];
    EXPECT_EQ((diff > 0) - (diff < 0), c.sign) << c.x << " " << c.z;
  }
  // Wholly to one side, the other side is silent.
  float l, r;
  const float right[3] = {10, 0, 0};
  kp::positional_gains(right, 2, 1000, &l, &r);
  EXPECT_EQ(l, 0.0f);
  // At x = 10 all of the gain goes right, and its size matches the distance law, 2 / 10.
  EXPECT_NEAR(r, 0.2f, 1e-6);
}

// The frequency of the left channel from its rising zero crossings.
double measured_hz(const std::vector<int16_t>& stereo, int rate) {
  std::vector<double> rises;
  // A rising crossing lies between frame i/2 − 1 and i/2; linear interpolation adds −a / (b − a),
  // so a = −100, b = 300 puts it a quarter of the way.
  for (size_t i = 2; i < stereo.size(); i += 2)
    if (stereo[i - 2] < 0 && stereo[i] >= 0) {
      const double a = stereo[i - 2], b = stereo[i];
      rises.push_back(static_cast<double>(i / 2 - 1) + (-a) / (b - a));
    }
  if (rises.size() < 2) return 0;
  // Whole periods between the first and last crossing, divided by their span in seconds; fewer
  // than two crossings give 0.
  return (rises.size() - 1) * rate / (rises.back() - rises.front());
}

TEST(Mixer, ResamplingKeepsTheSinesPitchAndFollowsTheFrequency) {
  struct Case {
    int source_rate, frequency;  // 0: the sound's own rate
    double tone, expect;
  } cases[] = {{22050, 0, 1000, 1000}, {11025, 0, 440, 440}, {48000, 0, 3000, 3000},
               {22050, 44100, 1000, 2000}, {44100, 22050, 1000, 500}, {8000, 12000, 500, 750}};
  for (const Case& c : cases) {
    kp::VoiceStart start;
    start.sound = std::make_shared<const kp::PcmSound>(sine(c.source_rate, 1, c.tone, 1.0));
    // Looping keeps the voice going for all 22050 output frames even when the one-second source is
    // used up faster.
    start.loop = true;
    const std::vector<int16_t> out = mix_one(start, 22050, c.frequency);
    EXPECT_NEAR(measured_hz(out, 44100), c.expect, c.expect * 0.002) << c.source_rate << " " << c.tone;
  }
}

TEST(Mixer, StaleHandlesNeverReachTheVoiceThatTookTheirPlace) {
  // The second argument limits the mixer to two voices, as the third play shows.
  kp::Mixer m(44100, 2);
  kp::VoiceStart start;
  start.sound = std::make_shared<const kp::PcmSound>(constant(100, 1000));
  const int a = m.play(start);
  const int b = m.play(start);
  EXPECT_EQ(m.play(start), -1);  // every voice busy
  ASSERT_TRUE(m.stop(a));
  // The freed voice is reused, but its new handle differs, so a's handle no longer matches it.
  const int c = m.play(start);  // a's voice again, a new generation
  ASSERT_GT(c, 0);
  EXPECT_NE(c, a);
  EXPECT_FALSE(m.is_playing(a));
  EXPECT_FALSE(m.set_volume(a, 3));
  EXPECT_FALSE(m.stop(a));
  // The new voice starts at the default volume 255, untouched by the refused set_volume on a.
  EXPECT_EQ(m.volume(c), 255);
  EXPECT_TRUE(m.is_playing(b));
  for (int bad : {0, -1, 12345678}) EXPECT_FALSE(m.is_playing(bad));
}

TEST(Mixer, AVoiceEndsAfterItsFramesAndALoopNever) {
  kp::Mixer m(44100);
  kp::VoiceStart once;
  once.sound = std::make_shared<const kp::PcmSound>(constant(441, 1000));
  kp::VoiceStart loop = once;
  loop.loop = true;
  const int a = m.play(once), b = m.play(loop);
  // The 441-frame sound still plays after 440 frames and has ended after one more.
  m.skip(440);
  EXPECT_TRUE(m.is_playing(a));
  m.skip(1);
  EXPECT_FALSE(m.is_playing(a));
  m.skip(44100 * 100);
  EXPECT_TRUE(m.is_playing(b));
  m.set_paused(b, true);
  std::vector<int16_t> out(200);
  m.mix(out.data(), 100);
  // 100 stereo frames: the paused loop adds nothing, and no other voice is left.
  EXPECT_EQ(out, std::vector<int16_t>(200, 0));  // paused: silent
}

TEST(AudioService, NullTierRunsVoicesOnTheClockAndGivesTheMix) {
  // The simulated clock starts at 5000 and moves only through clock_advance, so the null tier
  // mixes exactly as much as the clock advances.
  kp::clock_use_simulated(5000);
  ASSERT_TRUE(kp::audio_open(kp::AudioTier::null, nullptr));
  EXPECT_EQ(kp::audio_tier(), kp::AudioTier::null);
  // 22050 frames at 44100 Hz make half a second.
  const int half_second = kp::audio_sample_add(constant(22050, 8000), false);
  ASSERT_GT(half_second, 0);
  const int v = kp::audio_play(half_second, nullptr);
  ASSERT_GT(v, 0);
  kp::audio_null_capture(true);
  kp::clock_advance(100);
  const std::vector<int16_t> mixed = kp::audio_null_take();
  // 100 ms at 44100 Hz is 4410 frames, two samples each.
  EXPECT_EQ(mixed.size(), 4410u * 2);
  EXPECT_NEAR(mixed[100], 8000.0 / 32768 * 32767, 1.0);
  kp::clock_advance(399);
  // After 499 ms of the 500 the voice plays on; the next millisecond ends it.
  EXPECT_TRUE(kp::audio_is_playing(v));
  kp::clock_advance(1);
  EXPECT_FALSE(kp::audio_is_playing(v));
  kp::audio_sample_set_loop(half_second, true);
  const int loop = kp::audio_play(half_second, nullptr);
  kp::audio_null_capture(false);
  // An hour of simulated time with capture off; the looping voice must still be alive.
  kp::clock_advance(3600 * 1000);
  EXPECT_TRUE(kp::audio_is_playing(loop));
  kp::audio_close();
  EXPECT_EQ(kp::audio_tier(), kp::AudioTier::none);
  EXPECT_EQ(kp::audio_play(half_second, nullptr), -1);
  kp::clock_use_real();
}

TEST(AudioService, SdlTierOpensAndPlaysOnTheDummyDriver) {
  // The dummy driver lets the SDL tier open without sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  ASSERT_TRUE(kp::audio_open(kp::AudioTier::sdl, &why)) << why;
  EXPECT_EQ(kp::audio_tier(), kp::AudioTier::sdl);
  const int sample = kp::audio_sample_add(constant(4410, 1000), false);  // 100 ms
  const int v = kp::audio_play(sample, nullptr);
  ASSERT_GT(v, 0);
  EXPECT_TRUE(kp::audio_is_playing(v));
  // The dummy device pulls in real time: the voice ends within a few seconds.
  for (int i = 0; i < 500 && kp::audio_is_playing(v); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Up to 500 polls of 10 ms, five seconds, are allowed for the 100 ms voice to end.
  EXPECT_FALSE(kp::audio_is_playing(v));
  kp::audio_close();
}

TEST(AudioService, NoDeviceLeavesTheServiceClosed) {
  // A driver name SDL does not know makes opening fail with a reason.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::string why;
  EXPECT_FALSE(kp::audio_open(kp::AudioTier::sdl, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(kp::audio_tier(), kp::AudioTier::none);
  // With the service closed, adding a sample yields 0, not a handle.
  EXPECT_EQ(kp::audio_sample_add(constant(10, 1), false), 0);
  // Cleared so later tests do not inherit the bad driver.
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
