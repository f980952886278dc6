// The game's sound mixer: the Audio device as plain code. Buffers hold PCM sounds (8 or
// 16 bits, mono or stereo, any rate) converted once to 16-bit stereo; duplicates share
// those samples. Each voice plays once or looped at its volume and pan in hundredths of a
// decibel, resampled to the output rate. The output is pulled: by the SDL audio callback
// in the game, by the tests directly. Every call may come from another thread than pull.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "devices/devices.h"

namespace tarvesk {

constexpr int kVolumeSilent = -10000;  // hundredths of a decibel: -100 dB, nothing heard
constexpr int kPanLimit = 10000;

// The linear gain of an attenuation in hundredths of a decibel: 10^(v / 2000); 0 at
// kVolumeSilent and below, 1 at 0 and above.
double gain_of_hundredths_db(int hundredths_db);

struct ChannelGains {
  double left = 1, right = 1;
};
// Volume and pan as gains per channel: a pan to the right attenuates the left channel by
// its size in hundredths of a decibel, and the other way round.
ChannelGains channel_gains(int volume, int pan);

// Why a sound cannot become a buffer; `none` when it can.
enum class SoundRefusal { none, not_pcm, channels, bits, rate, block_align, no_samples, partial_frame };
SoundRefusal check_sound_format(const Sound& sound);

class Mixer : public Audio {
 public:
  static constexpr int kMaxBuffers = 1024;
  static constexpr uint32_t kMinRate = 1000, kMaxRate = 192000;

  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  bool open() override;
  // The output: 1 or 2 channels, 16 bits, kMinRate..kMaxRate.
  bool set_primary_format(int channels, int rate, int bits) override;
  void close() override;
  int create_buffer(const Sound& sound, unsigned flags) override;
  int duplicate(int buffer) override;
  void release(int buffer) override;
  void play(int buffer, bool loop) override;
  void stop(int buffer) override;
  void rewind(int buffer) override;
  // Values outside -10000..0 (volume) or -10000..10000 (pan) are refused and change
  // nothing, as is a control the buffer was made without.
  void set_volume(int buffer, int hundredths_db) override;
  void set_pan(int buffer, int pan) override;

  // Mixes `frames` output frames (interleaved when stereo) into `out`; silence when
  // nothing plays or the mixer is not open.
  void pull(int16_t* out, size_t frames);

  // Inspection.
  bool is_open() const;
  int output_rate() const;
  int output_channels() const;
  bool playing(int buffer) const;
  // The source frame a voice is at; -1 for no such buffer.
  int64_t position(int buffer) const;
  // The converted samples a buffer plays (shared by its duplicates); nullptr when none.
  const void* sample_data(int buffer) const;
  int live_buffers() const;
  int volume(int buffer) const;
  int pan(int buffer) const;

 private:
  struct Samples {
    std::vector<int16_t> stereo;  // interleaved left, right
    uint32_t rate = 0;
    size_t frames() const { return stereo.size() / 2; }
  };
  struct Voice {
    std::shared_ptr<const Samples> samples;
    unsigned flags = 0;
    bool playing = false, loop = false;
    uint64_t position = 0;  // source frames, 32.32 fixed point
    int volume = 0, pan = 0;
    float gain_left = 1, gain_right = 1;
  };
  int add_voice_locked(std::unique_ptr<Voice> v);
  Voice* voice_locked(int buffer);
  const Voice* voice_locked(int buffer) const;
  void mix_voice(Voice& v, float* acc, size_t frames);

  mutable std::mutex mutex_;
  bool open_ = false;
  int rate_ = 22050, channels_ = 2;
  std::vector<std::unique_ptr<Voice>> voices_;  // index = buffer number; empty slots free
  std::vector<float> acc_;
};

}  // namespace tarvesk
