// The speaker: every beep and system sound is counted, and while the audio service is open
// it is also heard, as a short tone on a voice of its own.
#include "kplatform/beep.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "kplatform/audio.h"

namespace kp {
namespace {

std::atomic<int> g_beeps{0};

constexpr int kToneRate = 22050;
constexpr double kTonePi = 3.14159265358979323846;

// A sine at the frequency with 5 ms ramps at both ends (no click), played once; the sample
// is let go at once and its voice plays on to its end.
void play_tone(int frequency_hz, int duration_ms) {
  if (audio_tier() == AudioTier::none) return;
  const int hz = std::clamp(frequency_hz, 37, kToneRate / 2 - 1);
  const int ms = std::clamp(duration_ms, 1, 5000);
  PcmSound tone;
  tone.rate = kToneRate;
  tone.channels = 1;
  const int frames = kToneRate * ms / 1000 + 1;
  const int ramp = std::min(kToneRate / 200, frames / 2);
  tone.samples.resize(static_cast<size_t>(frames));
  for (int i = 0; i < frames; i++) {
    double gain = 1.0;
    if (ramp > 0) gain = std::min({1.0, double(i) / ramp, double(frames - 1 - i) / ramp});
    tone.samples[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(10000.0 * gain * std::sin(2 * kTonePi * hz * i / kToneRate)));
  }
  const int sample = audio_sample_add(std::move(tone), false);
  if (sample <= 0) return;
  audio_play(sample, nullptr);
  audio_sample_free(sample);
}

}  // namespace

void beep(int frequency_hz, int duration_ms) {
  g_beeps.fetch_add(1, std::memory_order_relaxed);
  play_tone(frequency_hz, duration_ms);
}

void system_sound() {
  g_beeps.fetch_add(1, std::memory_order_relaxed);
  play_tone(880, 120);
}

int beep_count() { return g_beeps.load(std::memory_order_relaxed); }

void beep_reset_count() { g_beeps.store(0, std::memory_order_relaxed); }

}  // namespace kp
