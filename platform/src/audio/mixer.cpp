// The voices and their mix: float accumulation per output frame, clipped to 16 bits once.
#include "kplatform/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace kp {
namespace {

// A voice handle is (generation << 8 | slot) + 1. For example, slot 3 with generation 2 gives 515
// + 1 = 516. Eight index bits and 22 generation bits keep every handle a positive int.
constexpr int kIndexBits = 8;
constexpr uint32_t kGenerationMask = (1u << 22) - 1;

}  // namespace

// The gain falls with distance: min / clamp(d, min, max). Pan is x / d. For example, with min 1,
// max 100 and a sound at (4, 0, 0): gain 0.25 and pan 1, so left = 0 and right = 0.25.
void positional_gains(const float where[3], float min_distance, float max_distance, float* left, float* right) {
  const double x = where[0], y = where[1], z = where[2];
  const double d = std::sqrt(x * x + y * y + z * z);
  // A non-positive minimum becomes 0.0001 to keep the division finite. A maximum below the minimum
  // collapses to it, which gives a constant gain of 1.
  const double lo = min_distance > 0 ? min_distance : 0.0001;
  const double hi = max_distance > lo ? max_distance : lo;
  const double gain = lo / std::clamp(d, lo, hi);
  // Balance: the side away from the sound fades as the sound moves round to the other side.
  const double pan = d > 0 ? std::clamp(x / d, -1.0, 1.0) : 0.0;
  *left = static_cast<float>(gain * std::min(1.0, 1.0 - pan));
  *right = static_cast<float>(gain * std::min(1.0, 1.0 + pan));
}

// The voice count is clamped to 1..256 so every slot index fits in the handle's 8 index bits.
Mixer::Mixer(int output_rate, int voices) : rate_(output_rate > 0 ? output_rate : 44100) {
  voices_.resize(static_cast<size_t>(std::clamp(voices, 1, 1 << kIndexBits)));
}

// Refuses a handle that is non-positive, names a slot beyond the pool, or names an inactive slot.
// A generation mismatch is refused too, so a stale handle to a reused slot reaches nothing.
Mixer::Voice* Mixer::find(int voice) {
  if (voice <= 0) return nullptr;
  const uint32_t h = static_cast<uint32_t>(voice - 1);
  const uint32_t index = h & ((1u << kIndexBits) - 1);
  if (index >= voices_.size()) return nullptr;
  Voice& v = voices_[index];
  if (!v.active || v.generation != (h >> kIndexBits)) return nullptr;
  return &v;
}

const Mixer::Voice* Mixer::find(int voice) const { return const_cast<Mixer*>(this)->find(voice); }

void Mixer::update_gains(Voice& v) const {
  // Volume 0..255 maps to a factor of 0..1.
  const float volume = static_cast<float>(v.volume) / 255.0f;
  if (!v.positional) {
    v.gain_left = v.gain_right = volume;
    return;
  }
  float l = 1, r = 1;
  positional_gains(v.where, v.min_distance, v.max_distance, &l, &r);
  v.gain_left = l * volume;
  v.gain_right = r * volume;
}

int Mixer::play(const VoiceStart& start) {
  if (!start.sound || start.sound->frames() == 0) return -1;
  for (size_t i = 0; i < voices_.size(); i++) {
    Voice& v = voices_[i];
    if (v.active) continue;
    // The generation is bumped and masked to 22 bits, skipping 0 on wrap, so a reused slot gets a
    // handle its previous voice never had.
    const uint32_t generation = (v.generation + 1) & kGenerationMask;
    // Resetting to the defaults first keeps the previous occupant's volume, pause and position
    // from carrying over.
    v = Voice{};
    v.active = true;
    v.generation = generation ? generation : 1;
    v.sound = start.sound;
    // Starting at the sound's own rate plays it at its natural pitch. mix steps frequency / output
    // rate source frames per output frame.
    v.frequency = start.sound->rate;
    v.loop = start.loop;
    v.positional = start.positional;
    v.min_distance = start.min_distance;
    v.max_distance = start.max_distance;
    std::copy(start.position, start.position + 3, v.where);
    update_gains(v);
    return static_cast<int>((v.generation << kIndexBits) | i) + 1;
  }
  // -1 when all slots are busy; no voice is taken over.
  return -1;
}

bool Mixer::stop(int voice) {
  Voice* v = find(voice);
  if (!v) return false;
  v->active = false;
  v->sound.reset();
  return true;
}

void Mixer::stop_all() {
  for (Voice& v : voices_) {
    v.active = false;
    v.sound.reset();
  }
}

bool Mixer::is_playing(int voice) const { return find(voice) != nullptr; }

bool Mixer::set_volume(int voice, int volume) {
  Voice* v = find(voice);
  if (!v) return false;
  v->volume = std::clamp(volume, 0, 255);
  update_gains(*v);
  return true;
}

int Mixer::volume(int voice) const {
  const Voice* v = find(voice);
  return v ? v->volume : -1;
}

bool Mixer::set_frequency(int voice, int hz) {
  Voice* v = find(voice);
  if (!v) return false;
  // Any rate is accepted but clamped, so the step stays positive and bounded.
  v->frequency = std::clamp(hz, 100, 705600);
  return true;
}

int Mixer::frequency(int voice) const {
  const Voice* v = find(voice);
  return v ? v->frequency : -1;
}

bool Mixer::set_paused(int voice, bool paused) {
  Voice* v = find(voice);
  if (!v) return false;
  v->paused = paused;
  return true;
}

bool Mixer::paused(int voice) const {
  const Voice* v = find(voice);
  return v && v->paused;
}

bool Mixer::set_position(int voice, const float position[3]) {
  Voice* v = find(voice);
  if (!v) return false;
  std::copy(position, position + 3, v->where);
  update_gains(*v);
  return true;
}

int Mixer::active_voices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

void Mixer::mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  // Interleaved stereo floats, zeroed for this call and reused across calls to avoid allocating
  // each time.
  accumulator_.assign(static_cast<size_t>(frames) * 2, 0.0f);
  float* acc = accumulator_.data();
  for (Voice& v : voices_) {
    if (!v.active || v.paused) continue;
    const PcmSound& s = *v.sound;
    const int16_t* data = s.samples.data();
    const size_t length = s.frames();
    const double end = static_cast<double>(length);
    // For example, a 22050 Hz sound mixed at 44100 gives a step of 0.5, so each source frame spans
    // two output frames.
    const double step = static_cast<double>(v.frequency) / rate_;
    // Pre-scaled by 1/32768 so sums are in units of full scale.
    const float gl = v.gain_left * (1.0f / 32768.0f), gr = v.gain_right * (1.0f / 32768.0f);
    const bool stereo = s.channels == 2;
    double pos = v.position;
    int f = 0;
    while (f < frames) {
      // Past the end, a non-looping voice stops adding. A looping one wraps with fmod, keeping the
      // overshoot.
      if (pos >= end) {
        if (!v.loop) break;
        pos = std::fmod(pos, end);
      }
      // A run in which every frame and its successor lie inside the sound.
      const double safe = end - 1.0;
      int run = frames - f;
      if (pos < safe) {
        // One frame short of the exact count, so that rounding in the steps never reaches
        // the last frame inside the run.
        const double fit = std::max(1.0, std::ceil((safe - pos) / step) - 1);
        if (fit < run) run = static_cast<int>(fit);
      } else {
        // Within the last frame, one output frame at a time goes through the tail branch.
        run = 1;
      }
      float* a = acc + 2 * f;
      if (pos < safe) {
        if (stereo) {
          for (int k = 0; k < run; k++, pos += step) {
            const size_t i = static_cast<size_t>(pos);
            const float t = static_cast<float>(pos - static_cast<double>(i));
            const int16_t* p = data + 2 * i;
            a[2 * k] += (p[0] + (p[2] - p[0]) * t) * gl;
            a[2 * k + 1] += (p[1] + (p[3] - p[1]) * t) * gr;
          }
        } else {
          for (int k = 0; k < run; k++, pos += step) {
            const size_t i = static_cast<size_t>(pos);
            const float t = static_cast<float>(pos - static_cast<double>(i));
            const float x = data[i] + (data[i + 1] - data[i]) * t;
            a[2 * k] += x * gl;
            a[2 * k + 1] += x * gr;
          }
        }
      } else {
        // The last frame leads into the first again in a loop, into silence otherwise.
        const size_t i = length - 1;
        const float t = static_cast<float>(pos - static_cast<double>(i));
        const size_t c = static_cast<size_t>(s.channels);
        // For mono (c = 1) both sides read the same sample. For stereo, the right one is at offset
        // c - 1.
        const float l0 = data[c * i], r0 = data[c * i + c - 1];
        const float l1 = v.loop ? data[0] : 0.0f, r1 = v.loop ? data[c - 1] : 0.0f;
        a[0] += (l0 + (l1 - l0) * t) * gl;
        a[1] += (r0 + (r1 - r0) * t) * gr;
        pos += step;
      }
      f += run;
    }
    v.position = pos;
    // A finished non-looping voice frees its slot and sound here.
    if (!v.loop && pos >= end) {
      v.active = false;
      v.sound.reset();
    }
  }
  // Clipping happens only after all voices are summed, so loud overlaps saturate instead of
  // wrapping.
  for (int i = 0; i < frames * 2; i++) {
    const float x = std::clamp(acc[i], -1.0f, 1.0f) * 32767.0f;
    out[i] = static_cast<int16_t>(std::lrint(x));
  }
}

// Advances the voices as mix would, with the same step, without producing samples. Paused voices
// stay where they are.
void Mixer::skip(int64_t frames) {
  if (frames <= 0) return;
  for (Voice& v : voices_) {
    if (!v.active || v.paused) continue;
    const double length = static_cast<double>(v.sound->frames());
    v.position += static_cast<double>(frames) * v.frequency / rate_;
    if (v.position < length) continue;
    if (v.loop) {
      v.position = std::fmod(v.position, length);
    } else {
      v.active = false;
      v.sound.reset();
    }
  }
}

}  // namespace kp
