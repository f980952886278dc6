// Palette fades and flashes, as levels over the scene palette: the fade-in raises a level
// 0..256 by elapsed/8 (remainder kept), the fade-out lowers every component by the same,
// and a flash brightens chosen components above the scene's colours and back.
#pragma once
#include <cstdint>

#include "data/palette.h"
#include "game/rules.h"
#include "game/world.h"

namespace tarvesk {

constexpr int kFadeMsPerStep = 8;

// Entry scaled so that its largest component is level * largest / 255, the others in
// their ratio to it.
Palette faded_palette(const Palette& scene, int level);
// Every component lowered by `amount`, not below 0.
void lower_palette(Palette* palette, int amount);

class FadeIn {
 public:
  void start() { level_ = 0, div_ = {}, running_ = true; }
  // Advances by elapsed/8; true when the palette changed. At 256 the fade is over.
  bool advance(int32_t elapsed_ms);
  bool running() const { return running_; }
  int level() const { return level_; }
  void finish() { level_ = 256, running_ = false; }

 private:
  int level_ = 256;
  Divider div_;
  bool running_ = false;
};

class FadeOut {
 public:
  void start() { div_ = {}; }
  // The amount to lower every component by in this frame.
  int advance(int32_t elapsed_ms) { return div_.add(elapsed_ms, kFadeMsPerStep); }

 private:
  Divider div_;
};

struct FlashKind {
  double rate;
  int peak;
  bool red, green, blue;
};
FlashKind flash_kind(Flash which);

// A flash: requested (ignored while one runs), armed by the first frame, then rising by
// rate x elapsed to above its peak and falling back; while above 255 the palette is the
// scene's with the chosen components brightened.
class PaletteFlash {
 public:
  void request(Flash which);
  // One frame; `fade_level` is where the flash starts. Sets *palette and returns true
  // when the palette is to be set this frame.
  bool advance(int32_t elapsed_ms, int fade_level, const Palette& scene, Palette* palette);
  bool active() const { return state_ != State::idle; }
  int level() const { return level_; }

 private:
  enum class State { idle, requested, running } state_ = State::idle;
  FlashKind kind_{};
  int level_ = 0;
  bool rising_ = true;
};

}  // namespace tarvesk
