// Fuzz target: the cut-scene file (e.tvd). A file that reads is written again from what
// was read and must read again the same; its first frame is decoded as the player would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "video/avi.h"
#include "video/jpeg_frames.h"

using namespace tarvesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Movie first;
  std::string why;
  if (!parse_avi(bytes, &first, &why)) {
    // A rejected file must always say why.
    if (why.empty()) std::abort();
    return 0;
  }
  // When the first frame decodes, its size must match the header's, with exactly 3 bytes per
  // pixel.
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  if (decode_jpeg_rgb(first.frames[0], &w, &h, &rgb, &why) &&
      (w != first.width || h != first.height || rgb.size() != size_t(w) * size_t(h) * 3))
    std::abort();
  MovieToWrite again;
  again.width = first.width;
  again.height = first.height;
  again.usec_per_frame = first.usec_per_frame;
  // The rewritten movie is built only from what was read, so the second parse checks the writer
  // against the parser's own view.
  for (std::string_view f : first.frames) again.frames.emplace_back(f);
  again.has_sound = first.has_sound;
  again.sound_format = first.sound_format;
  again.sound = movie_sound(first);
  std::string written = write_avi(again);
  Movie second;
  // The writer's output must always parse.
  if (!parse_avi(written, &second, &why)) std::abort();
  if (second.frames != first.frames || movie_sound(second) != again.sound || second.width != first.width ||
      second.usec_per_frame != first.usec_per_frame || second.has_sound != first.has_sound)
    std::abort();
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t*, size_t)) {
  // Two seeds, without and with sound; each has two 8 by 8 frames of one grey level, encoded at
  // two qualities.
  for (bool sound : {false, true}) {
    MovieToWrite m;
    m.width = 8;
    m.height = 8;
    std::vector<uint8_t> rgb(8 * 8 * 3, 77);
    m.frames = {encode_jpeg_rgb(rgb.data(), 8, 8, 50), encode_jpeg_rgb(rgb.data(), 8, 8, 20)};
    if (sound) {
      m.has_sound = true;
      m.sound_format.channels = 1;
      m.sound_format.rate = 8000;
      m.sound_format.bits = 8;
      m.sound_format.block_align = 1;
      m.sound_format.bytes_per_second = 8000;
      // Unsigned 8-bit mono at 8000 Hz: 101 samples of 128, the middle level.
      m.sound.assign(101, 128);
    }
    std::string seed = write_avi(m);
    add(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
  }
}
