// Sounds and music (.tsd): a RIFF file of form "TARV" with the sample format in an "ESK!"
// chunk (at least 16 bytes; a format other than PCM carries a 2-byte extra size and that
// many extra bytes) and the samples in a "TSDS" chunk. The chunks may come in either
// order and among others; every chunk must lie inside the RIFF data and the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"

namespace tarvesk {

constexpr uint16_t kFormatPcm = 1;

struct SoundFormat {
  uint16_t tag = kFormatPcm;
  uint16_t channels = 2;
  uint32_t rate = 22050;
  uint32_t bytes_per_second = 22050 * 4;
  uint16_t block_align = 4;
  uint16_t bits = 16;
  std::vector<uint8_t> extra;  // only for formats other than PCM
  bool operator==(const SoundFormat&) const = default;
};

struct Sound {
  SoundFormat format;
  std::vector<uint8_t> samples;
  bool operator==(const Sound&) const = default;
};

// False when the file is not such a RIFF file or a chunk is missing, short or oversized.
bool parse_sound(std::string_view bytes, Sound* out);

// Reads a sound file; on failure sets `read_code` (12 for effects, 14 for music) with
// the path as detail.
bool load_sound(const std::string& path, Sound* out, ErrorState& error, int read_code);

// The writer puts the format first unless `samples_first`.
std::string write_sound(const Sound& sound, bool samples_first = false);

}  // namespace tarvesk
