// The sound file format.
#include "data/sound_file.h"

#include "data/bytes.h"
#include "data/data_files.h"

namespace tarvesk {

namespace {

// Finds a chunk by its identifier among the chunks of [begin, end), the way a descent
// from the start of the RIFF data finds it; a chunk that runs past `end` stops the search.
bool find_chunk(std::string_view bytes, size_t begin, size_t end, std::string_view id,
                std::string_view* body) {
  // Cutting the view at `end` makes a chunk reaching past the RIFF data look too large, and
  // seeking to `begin` skips the RIFF header and form.
  ByteReader r(bytes.substr(0, end));
  r.seek(begin);
  while (r.remaining() >= 8) {
    std::string_view ck;
    uint32_t size = 0;
    // A size larger than what is left before `end` ends the search with false instead of skipping
    // the chunk.
    if (!r.bytes(4, &ck) || !r.u32(&size) || size > r.remaining()) return false;
    std::string_view data;
    // Each body is taken whole; example: a chunk of size 5 spans 8 header bytes and 5 body bytes,
    // and the pad skip below puts the next header 14 bytes on.
    r.bytes(size, &data);
    if (ck == id) {
      *body = data;
      return true;
    }
    if (size % 2 != 0) r.skip(1);  // chunks are word aligned; a missing last pad is harmless
  }
  return false;
}

bool parse_format(std::string_view body, SoundFormat* f) {
  ByteReader r(body);
  if (!r.u16(&f->tag) || !r.u16(&f->channels) || !r.u32(&f->rate) || !r.u32(&f->bytes_per_second) ||
      !r.u16(&f->block_align) || !r.u16(&f->bits))
    return false;
  f->extra.clear();
  // PCM stops after the 16 fixed bytes; anything further in the body is ignored.
  if (f->tag == kFormatPcm) return true;
  uint16_t extra_size;
  std::string_view extra;
  // Other formats need a 2-byte length and that many bytes inside the chunk body.
  if (!r.u16(&extra_size) || !r.bytes(extra_size, &extra)) return false;
  f->extra.assign(extra.begin(), extra.end());
  return true;
}

}  // namespace

bool parse_sound(std::string_view bytes, Sound* out) {
  ByteReader r(bytes);
  std::string_view riff, form;
  uint32_t size;
  if (!r.bytes(4, &riff) || !r.u32(&size) || riff != "RIFF") return false;
  // The declared size must hold at least the 4-byte form and fit in the file; example: size 100
  // needs 100 bytes after the 8-byte header, and end becomes 108.
  if (size < 4 || size > r.remaining()) return false;
  r.bytes(4, &form);
  if (form != "TARV") return false;
  size_t begin = r.offset(), end = 8 + size_t{size};
  std::string_view format_body, samples;
  Sound sound;
  // Each search starts again at `begin`, so the two chunks are found in either order.
  if (!find_chunk(bytes, begin, end, "ESK!", &format_body) || !parse_format(format_body, &sound.format))
    return false;
  if (!find_chunk(bytes, begin, end, "TSDS", &samples)) return false;
  sound.samples.assign(samples.begin(), samples.end());
  *out = std::move(sound);
  return true;
}

bool load_sound(const std::string& path, Sound* out, ErrorState& error, int read_code) {
  std::string bytes;
  if (!read_data_file(path, &bytes) || !parse_sound(bytes, out)) {
    error.set(read_code, path);
    return false;
  }
  return true;
}

std::string write_sound(const Sound& sound, bool samples_first) {
  ByteWriter fmt;
  const SoundFormat& f = sound.format;
  fmt.u16(f.tag);
  fmt.u16(f.channels);
  fmt.u32(f.rate);
  fmt.u32(f.bytes_per_second);
  fmt.u16(f.block_align);
  fmt.u16(f.bits);
  if (f.tag != kFormatPcm) {
    fmt.u16(static_cast<uint16_t>(f.extra.size()));
    fmt.bytes({reinterpret_cast<const char*>(f.extra.data()), f.extra.size()});
  }
  // Each chunk is its id, its 32-bit size and its body, with a zero pad after an odd body that is
  // not counted in the size.
  auto chunk = [](ByteWriter& w, std::string_view id, std::string_view body) {
    w.bytes(id);
    w.u32(static_cast<uint32_t>(body.size()));
    w.bytes(body);
    if (body.size() % 2 != 0) w.u8(0);
  };
  std::string_view samples(reinterpret_cast<const char*>(sound.samples.data()), sound.samples.size());
  ByteWriter body;
  body.bytes("TARV");
  if (samples_first) chunk(body, "TSDS", samples);
  chunk(body, "ESK!", fmt.data());
  if (!samples_first) chunk(body, "TSDS", samples);
  ByteWriter w;
  w.bytes("RIFF");
  // The RIFF size covers the form "TARV" and every chunk with its pads, but not the 8-byte RIFF
  // header itself.
  w.u32(static_cast<uint32_t>(body.data().size()));
  w.bytes(body.data());
  return w.data();
}

}  // namespace tarvesk
