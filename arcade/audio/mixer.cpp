// The sound mixer: conversion of sounds to 16-bit stereo, voices resampled by linear
// interpolation in 32.32 fixed point, and the gains of volume and pan.
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvesk {

// Turns PCM sounds into shared 16-bit stereo sample blocks and mixes the playing voices on demand,
// with one voice per buffer number and a single mutex guarding all state. create_buffer converts a
// sound outside the lock, then files a voice in the first free slot, and duplicate shares the
// converted samples. play, stop, rewind, set_volume and set_pan change a voice, and pull runs each
// playing voice through mix_voice into a float accumulator before rounding to 16-bit output. Gains
// are stored as floats and recomputed from volume and pan whenever either changes.
double gain_of_hundredths_db(int v) {
  // At or below -10000 the gain is exactly 0, not the 10^-5 the formula would give, so a silent
  // voice adds nothing to the mix.
  if (v <= kVolumeSilent) return 0.0;
  if (v >= 0) return 1.0;
  // Example: -600 gives 10^-0.3, about 0.501, a 6 dB cut.
  return std::pow(10.0, v / 2000.0);
}

ChannelGains channel_gains(int volume, int pan) {
  double g = gain_of_hundredths_db(volume);
  ChannelGains c{g, g};
  // A pan of +500 leaves the right at g and multiplies the left by 10^-0.25, about 0.56; a pan of
  // 0 changes neither channel.
  if (pan > 0) c.left *= gain_of_hundredths_db(-pan);
  if (pan < 0) c.right *= gain_of_hundredths_db(pan);
  return c;
}

SoundRefusal check_sound_format(const Sound& sound) {
  const SoundFormat& f = sound.format;
  // The checks run in this order and only the first one that fails is reported.
  if (f.tag != kFormatPcm) return SoundRefusal::not_pcm;
  if (f.channels != 1 && f.channels != 2) return SoundRefusal::channels;
  if (f.bits != 8 && f.bits != 16) return SoundRefusal::bits;
  if (f.rate < Mixer::kMinRate || f.rate > Mixer::kMaxRate) return SoundRefusal::rate;
  // The bytes of one frame: 16-bit stereo must give 4, 8-bit mono 1.
  if (f.block_align != f.channels * f.bits / 8) return SoundRefusal::block_align;
  if (sound.samples.empty()) return SoundRefusal::no_samples;
  // A trailing partial frame is refused rather than cut off, so create_buffer can divide the byte
  // count exactly.
  if (sound.samples.size() % f.block_align != 0) return SoundRefusal::partial_frame;
  return SoundRefusal::none;
}

bool Mixer::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_) return false;  // exclusive: one user at a time
  open_ = true;
  return true;
}

bool Mixer::set_primary_format(int channels, int rate, int bits) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only 16-bit output is accepted. A new rate takes effect at the next pull, because mix_voice
  // derives its step from rate_ each time.
  if (!open_ || (channels != 1 && channels != 2) || bits != 16 || rate < int(kMinRate) || rate > int(kMaxRate))
    return false;
  channels_ = channels;
  rate_ = rate;
  return true;
}

void Mixer::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
  voices_.clear();
}

Mixer::Voice* Mixer::voice_locked(int buffer) {
  // Gives null both for numbers out of range and for released slots; callers must hold mutex_.
  if (buffer < 0 || buffer >= static_cast<int>(voices_.size())) return nullptr;
  return voices_[static_cast<size_t>(buffer)].get();
}

const Mixer::Voice* Mixer::voice_locked(int buffer) const {
  if (buffer < 0 || buffer >= static_cast<int>(voices_.size())) return nullptr;
  return voices_[static_cast<size_t>(buffer)].get();
}

int Mixer::add_voice_locked(std::unique_ptr<Voice> v) {
  // The lowest released slot is reused first, so buffer numbers are recycled; kMaxBuffers limits
  // only growth of the table, giving -1 when all 1024 slots are full.
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i]) {
      voices_[i] = std::move(v);
      return static_cast<int>(i);
    }
  if (voices_.size() >= size_t{kMaxBuffers}) return -1;
  voices_.push_back(std::move(v));
  return static_cast<int>(voices_.size() - 1);
}

namespace {

int16_t sample_at(const std::vector<uint8_t>& bytes, size_t i, int bits) {
  // i counts samples across channels. 8-bit data is unsigned around 128: byte 0 becomes -32768,
  // 128 becomes 0, 255 becomes 32512.
  if (bits == 8) return static_cast<int16_t>((int(bytes[i]) - 128) * 256);
  // 16-bit data is little-endian, low byte first.
  return static_cast<int16_t>(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
}

}  // namespace

int Mixer::create_buffer(const Sound& sound, unsigned flags) {
  if (check_sound_format(sound) != SoundRefusal::none) return -1;
  auto samples = std::make_shared<Samples>();
  const SoundFormat& f = sound.format;
  const size_t frames = sound.samples.size() / f.block_align;
  samples->rate = f.rate;
  samples->stereo.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    int16_t l = sample_at(sound.samples, i * f.channels, f.bits);
    // Mono frames are copied to both channels, so mixing always reads interleaved pairs.
    int16_t r = f.channels == 2 ? sample_at(sound.samples, i * 2 + 1, f.bits) : l;
    samples->stereo[2 * i] = l;
    samples->stereo[2 * i + 1] = r;
  }
  // The conversion runs before taking the lock so a long sound does not hold up pull; open_ is
  // checked only now, so a sound converted while the mixer closes gets -1.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return -1;
  auto v = std::make_unique<Voice>();
  v->samples = std::move(samples);
  v->flags = flags;
  return add_voice_locked(std::move(v));
}

int Mixer::duplicate(int buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* from = voice_locked(buffer);
  if (!from || !open_) return -1;
  // A copy shares the samples and starts stopped at the start, at full volume, centred.
  auto v = std::make_unique<Voice>();
  // Sharing the pointer keeps the samples alive after the original buffer is released.
  v->samples = from->samples;
  v->flags = from->flags;
  return add_voice_locked(std::move(v));
}

void Mixer::release(int buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The slot is emptied, not erased, so the numbers of later buffers stay valid.
  if (voice_locked(buffer)) voices_[static_cast<size_t>(buffer)].reset();
}

void Mixer::play(int buffer, bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = voice_locked(buffer)) {
    // play does not rewind: a stopped voice resumes where it stopped, a finished one from 0, where
    // mix_voice left it.
    v->playing = true;
    v->loop = loop;
  }
}

void Mixer::stop(int buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = voice_locked(buffer)) v->playing = false;
}

void Mixer::rewind(int buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = voice_locked(buffer)) v->position = 0;
}

void Mixer::set_volume(int buffer, int hundredths_db) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = voice_locked(buffer);
  if (!v || !(v->flags & BUFFER_VOLUME) || hundredths_db < kVolumeSilent || hundredths_db > 0) return;
  v->volume = hundredths_db;
  // Both gains are recomputed from the stored volume and pan, so each setter keeps the other's
  // effect.
  ChannelGains g = channel_gains(v->volume, v->pan);
  v->gain_left = static_cast<float>(g.left);
  v->gain_right = static_cast<float>(g.right);
}

void Mixer::set_pan(int buffer, int pan) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = voice_locked(buffer);
  if (!v || !(v->flags & BUFFER_PAN) || pan < -kPanLimit || pan > kPanLimit) return;
  v->pan = pan;
  ChannelGains g = channel_gains(v->volume, v->pan);
  v->gain_left = static_cast<float>(g.left);
  v->gain_right = static_cast<float>(g.right);
}

void Mixer::mix_voice(Voice& v, float* acc, size_t frames) {
  const Samples& s = *v.samples;
  const uint64_t n = s.frames();
  // n is at least 1 because empty sounds are refused; last is where the final frame starts, end
  // one frame beyond it.
  const uint64_t end = n << 32, last = (n - 1) << 32;
  // Source frames per output frame in 32.32. Example: 11025 Hz into 22050 gives 2^31, half a
  // frame.
  const uint64_t step = (uint64_t{s.rate} << 32) / uint64_t(rate_);
  const int16_t* d = s.stereo.data();
  const float gl = v.gain_left, gr = v.gain_right;
  constexpr float kFrac = 1.0f / 4294967296.0f;
  uint64_t pos = v.position;
  size_t k = 0;
  while (k < frames) {
    if (pos >= end) pos %= end;  // looping (a sound played once has stopped below)
    // The run of frames whose two neighbouring samples both lie inside the sound: no
    // checks inside it.
    size_t run = 0;
    // Output frames whose position stays below last, rounded up. Example: 4 frames, step one half,
    // pos 0: last is 3.0, run is 6, covering 0 to 2.5.
    if (pos < last) run = static_cast<size_t>(std::min<uint64_t>(frames - k, (last - pos + step - 1) / step));
    // After this path run is zero, so the interpolating loop below does nothing.
    if (step == (uint64_t{1} << 32) && (pos & 0xFFFFFFFFu) == 0) {
      // The sound's own rate is the output's: sample for sample, nothing between.
      const int16_t* a = d + 2 * (pos >> 32);
      float* to = acc + 2 * k;
      for (size_t r = 0; r < run; ++r) {
        to[2 * r] += a[2 * r] * gl;
        to[2 * r + 1] += a[2 * r + 1] * gr;
      }
      k += run;
      pos += uint64_t{run} << 32;
      run = 0;
    }
    for (size_t r = 0; r < run; ++r, ++k) {
      const int16_t* a = d + 2 * (pos >> 32);
      const float t = static_cast<float>(pos & 0xFFFFFFFFu) * kFrac;
      acc[2 * k] += (a[0] + (a[2] - a[0]) * t) * gl;
      acc[2 * k + 1] += (a[1] + (a[3] - a[1]) * t) * gr;
      pos += step;
    }
    if (k == frames) break;
    if (pos >= end) {  // a step of more than one sample went past the end
      // continue wraps pos at the top. Example: 5 frames, step 3: run covers positions 0 and 3,
      // pos becomes 6, past end 5, and wraps to 1.
      if (v.loop) continue;
      v.playing = false;
      pos = 0;
      break;
    }
    // A frame at the last sample: its neighbour is the first (looping) or itself.
    const uint64_t i = pos >> 32;
    // A voice played once holds its last frame rather than blending towards anything.
    const uint64_t j = v.loop ? 0 : i;
    const float t = static_cast<float>(pos & 0xFFFFFFFFu) * kFrac;
    acc[2 * k] += (d[2 * i] + (d[2 * j] - d[2 * i]) * t) * gl;
    acc[2 * k + 1] += (d[2 * i + 1] + (d[2 * j + 1] - d[2 * i + 1]) * t) * gr;
    ++k;
    pos += step;
    if (pos >= end && !v.loop) {
      v.playing = false;
      pos = 0;  // a finished sound stands at its start, ready to play again
      break;
    }
  }
  // Stored even when the voice stopped, so a later play starts at 0.
  v.position = pos;
}

void Mixer::pull(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t channels = size_t(channels_);
  if (!open_) {
    std::fill(out, out + frames * channels, int16_t{0});
    return;
  }
  // The accumulator is always stereo; assign keeps its capacity between pulls.
  acc_.assign(frames * 2, 0.0f);
  // A silent voice still moves on, as a playing sound does.
  for (auto& v : voices_)
    if (v && v->playing) mix_voice(*v, acc_.data(), frames);
  auto clamp = [](float x) {
    // Rounded to the nearest value, then limited: a sum of 40000.4 gives 32767.
    float r = std::nearbyint(x);
    r = std::min(r, 32767.0f);
    r = std::max(r, -32768.0f);
    return static_cast<int16_t>(r);
  };
  if (channels == 2) {
    for (size_t k = 0; k < frames * 2; ++k) out[k] = clamp(acc_[k]);
  } else {
    // Mono output averages the two channels.
    for (size_t k = 0; k < frames; ++k) out[k] = clamp((acc_[2 * k] + acc_[2 * k + 1]) * 0.5f);
  }
}

bool Mixer::is_open() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

int Mixer::output_rate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rate_;
}

int Mixer::output_channels() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return channels_;
}

bool Mixer::playing(int buffer) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = voice_locked(buffer);
  return v && v->playing;
}

int64_t Mixer::position(int buffer) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = voice_locked(buffer);
  // Only the whole-frame part of the 32.32 position is reported.
  return v ? static_cast<int64_t>(v->position >> 32) : -1;
}

const void* Mixer::sample_data(int buffer) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = voice_locked(buffer);
  return v ? v->samples->stereo.data() : nullptr;
}

int Mixer::live_buffers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v != nullptr; }));
}

int Mixer::volume(int buffer) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = voice_locked(buffer);
  return v ? v->volume : 0;
}

int Mixer::pan(int buffer) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = voice_locked(buffer);
  return v ? v->pan : 0;
}

}  // namespace tarvesk
