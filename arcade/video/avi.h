// The cut-scene file (e.tvd): a RIFF "AVI " file with one video stream of JPEG frames
// ("MJPG") and at most one stream of PCM sound. The reader checks every chunk against
// its parent and the file, the header against the streams, the index (when there is one)
// against the chunks it names, and every frame's JPEG header against the picture size;
// it keeps views into the bytes it was given. The writer makes such files for the
// content generator and the tests.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/sound_file.h"

namespace tarvesk {

constexpr int kMaxVideoSide = 4096;
constexpr uint32_t kMaxVideoFrames = 100000;

struct Movie {
  int width = 0, height = 0;
  uint32_t usec_per_frame = 66667;
  std::vector<std::string_view> frames;  // JPEG images, in playing order
  bool has_sound = false;
  SoundFormat sound_format;              // PCM
  std::vector<std::string_view> sound;   // the sound's chunks, in order
};

// False with a reason when the bytes are not such a file.
bool parse_avi(std::string_view bytes, Movie* out, std::string* why);

// The sound's chunks joined.
std::vector<uint8_t> movie_sound(const Movie& movie);

// What the writer takes: frames as JPEG images of width × height; the sound (when
// `sound_format.channels` is not 0) written in one chunk per frame's worth of time.
struct MovieToWrite {
  int width = 0, height = 0;
  uint32_t usec_per_frame = 66667;
  std::vector<std::string> frames;
  bool has_sound = false;
  SoundFormat sound_format;
  std::vector<uint8_t> sound;
};

std::string write_avi(const MovieToWrite& movie);

}  // namespace tarvesk
