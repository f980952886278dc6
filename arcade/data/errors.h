// The game's error codes and texts. Every failure stores a code and a detail text; the
// program shows the last one in a single box when it ends (code 99: no box).
#pragma once
#include <string>

namespace tarvesk {

enum ErrorCode : int {
  ERR_REGISTRY_READ = 0,
  ERR_WINDOW = 1,
  ERR_SOUND_INIT = 2,
  ERR_PRIMARY_SOUND_BUFFER = 3,
  ERR_DISPLAY_INIT = 4,
  ERR_INPUT_INIT = 5,
  ERR_PALETTE_READ = 6,
  ERR_PALETTE_CREATE = 7,
  ERR_PICTURE_READ = 8,
  ERR_SURFACE_LOCK = 9,
  ERR_SURFACE_UNLOCK = 10,
  ERR_SURFACE_CREATE = 11,
  ERR_EFFECT_READ = 12,
  ERR_EFFECT_BUFFER = 13,
  ERR_MUSIC_READ = 14,
  ERR_MUSIC_BUFFER = 15,
  ERR_LAYOUT_READ = 16,
  ERR_LAYOUT_BAD = 17,
  ERR_SCHEDULE_READ = 18,
  ERR_SCHEDULE_BAD = 19,
  ERR_DIRECTX_LEVEL = 20,
  ERR_HIGH_SCORES_READ = 21,
  ERR_HIGH_SCORES_WRITE = 22,
  ERR_REGISTRY_WRITE = 23,
  ERR_PICTURE_BAD = 24,
  ERR_PALETTE_BAD = 25,
  ERR_VIDEO_COM = 26,
  ERR_VIDEO_INIT = 27,
  ERR_VIDEO_GRAPH = 28,
  ERR_VIDEO_PAUSE_START = 31,
  ERR_VIDEO_PLAY = 32,
  ERR_VIDEO_FREE = 33,
  ERR_VIDEO_RESUME = 34,
  ERR_VIDEO_PAUSE = 35,
  ERR_NONE = 99,  // no box at the end
};

// The text of a code with its one "%s" ("" for codes without a text).
const char* error_format(int code);

// The box text: the code's text with `detail` put in place of its "%s". The detail is
// inserted as plain text, never read as a format.
std::string format_error(int code, const std::string& detail);

// The last failure: any failure replaces the code, also a non-fatal one.
struct ErrorState {
  int code = ERR_NONE;
  std::string detail;

  void set(int c, std::string d = {}) {
    code = c;
    detail = std::move(d);
  }
  bool none() const { return code == ERR_NONE; }
};

}  // namespace tarvesk
