// Decoded sounds and their decoders. A PcmSound is 16-bit signed samples, mono or stereo
// interleaved, at its own rate. WAV files go through our own RIFF reader (PCM 8 or 16 bits,
// mono or stereo, any rate, every chunk checked against the file); MP3 through libmpg123.
// Both decode from memory and fail with a reason, never read outside the bytes given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kplatform/export.h"

namespace kp {

struct PcmSound {
  int rate = 0;       // frames per second
  int channels = 0;   // 1 or 2
  std::vector<int16_t> samples;  // frames * channels
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Limits shared by the decoders: rates 1000..192000, at most ten minutes of sound.
constexpr int kPcmMinRate = 1000;
constexpr int kPcmMaxRate = 192000;
constexpr size_t kPcmMaxFrames = static_cast<size_t>(600) * 192000;

KP_API bool wav_decode(const uint8_t* data, size_t size, PcmSound* out, std::string* error);
KP_API bool mp3_decode(const uint8_t* data, size_t size, PcmSound* out, std::string* error);

// A canonical WAV file (RIFF, "fmt " of 16 bytes, "data") of 16-bit samples; for tests and
// the content generator.
KP_API std::string wav_encode(const PcmSound& sound);

}  // namespace kp
