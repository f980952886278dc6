// Our RIFF WAVE reader and writer. Only PCM (8-bit unsigned or 16-bit signed, mono or
// stereo) is read; every chunk must lie inside the file, and the first "fmt " and "data"
// chunks are the ones used, whatever their order.
#include <cstring>

#include "kplatform/audio_pcm.h"

namespace kp {
namespace {

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; i++) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool wav_decode(const uint8_t* data, size_t size, PcmSound* out, std::string* error) {
  if (!data || size < 12) return fail(error, "too short for a RIFF file");
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fail(error, "not a RIFF WAVE file");
  // The RIFF size may be larger than the file (a cut file) or smaller (trailing bytes): the
  // chunks are read up to whichever ends first, and each must lie whole inside it.
  const uint64_t riff_end = 8 + static_cast<uint64_t>(le32(data + 4));
  const size_t end = riff_end < size ? static_cast<size_t>(riff_end) : size;
  const uint8_t* fmt = nullptr;
  uint32_t fmt_size = 0;
  const uint8_t* pcm = nullptr;
  uint32_t pcm_size = 0;
  size_t at = 12;
  while (at + 8 <= end && !(fmt && pcm)) {
    const uint32_t chunk = le32(data + at + 4);
    if (chunk > end - at - 8) return fail(error, "a chunk runs past the end of the file");
    const uint8_t* body = data + at + 8;
    if (!fmt && std::memcmp(data + at, "fmt ", 4) == 0) {
      fmt = body;
      fmt_size = chunk;
    } else if (!pcm && std::memcmp(data + at, "data", 4) == 0) {
      pcm = body;
      pcm_size = chunk;
    }
    at += 8 + static_cast<size_t>(chunk) + (chunk & 1);
  }
  if (!fmt) return fail(error, "no fmt chunk");
  if (!pcm) return fail(error, "no data chunk");
  if (fmt_size < 16) return fail(error, "fmt chunk too short");
  uint16_t format = le16(fmt);
  const uint16_t channels = le16(fmt + 2);
  const uint32_t rate = le32(fmt + 4);
  const uint16_t block_align = le16(fmt + 12);
  const uint16_t bits = le16(fmt + 14);
  if (format == 0xFFFE) {  // extensible: the sub-format's first word is the real one
    if (fmt_size < 26) return fail(error, "extensible fmt chunk too short");
    format = le16(fmt + 24);
  }
  if (format != 1) return fail(error, "not PCM");
  if (channels != 1 && channels != 2) return fail(error, "only mono and stereo are played");
  if (bits != 8 && bits != 16) return fail(error, "only 8 and 16 bits are played");
  if (rate < static_cast<uint32_t>(kPcmMinRate) || rate > static_cast<uint32_t>(kPcmMaxRate))
    return fail(error, "sample rate out of range");
  if (block_align != channels * bits / 8) return fail(error, "block align does not match the format");
  const size_t frames = pcm_size / block_align;  // a partial last frame is dropped
  if (frames == 0) return fail(error, "no samples");
  if (frames > kPcmMaxFrames) return fail(error, "sound too long");

  PcmSound s;
  s.rate = static_cast<int>(rate);
  s.channels = channels;
  s.samples.resize(frames * channels);
  const size_t count = s.samples.size();
  if (bits == 8) {
    for (size_t i = 0; i < count; i++) s.samples[i] = static_cast<int16_t>((pcm[i] - 128) * 256);
  } else {
    for (size_t i = 0; i < count; i++) s.samples[i] = static_cast<int16_t>(le16(pcm + 2 * i));
  }
  *out = std::move(s);
  return true;
}

std::string wav_encode(const PcmSound& sound) {
  const uint32_t bytes = static_cast<uint32_t>(sound.samples.size() * 2);
  std::string s;
  s.reserve(44 + bytes);
  s += "RIFF";
  put32(s, 36 + bytes);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);
  put16(s, static_cast<uint16_t>(sound.channels));
  put32(s, static_cast<uint32_t>(sound.rate));
  put32(s, static_cast<uint32_t>(sound.rate * sound.channels * 2));
  put16(s, static_cast<uint16_t>(sound.channels * 2));
  put16(s, 16);
  s += "data";
  put32(s, bytes);
  for (int16_t v : sound.samples) put16(s, static_cast<uint16_t>(v));
  return s;
}

}  // namespace kp
