// Fades and flashes of the scene palette.
#include "game/palette_fx.h"

#include <algorithm>

namespace tarvesk {

// Each entry is scaled so its brightest component becomes level × top / 255, with the others
// keeping their ratio. For example, (200, 100, 0) at level 128 gives new_top 100 and then (100,
// 50, 0). Entries with all components 0 are skipped, keeping the value `out` was built with.
Palette faded_palette(const Palette& scene, int level) {
  Palette out;
  for (size_t i = 0; i < scene.entries.size(); ++i) {
    const Rgb& c = scene.entries[i];
    const int top = std::max({c.r, c.g, c.b});
    if (top == 0) continue;
    const int new_top = level * top / 255;
    // The clamp covers level 256, where new_top can round to just above top.
    auto scale = [&](int v) { return static_cast<uint8_t>(std::clamp(v * new_top / top, 0, 255)); };
    out.entries[i] = {scale(c.r), scale(c.g), scale(c.b)};
  }
  return out;
}

// Lowers each component, stopping at 0; called once per frame with the FadeOut amount.
void lower_palette(Palette* palette, int amount) {
  for (Rgb& c : palette->entries) {
    c.r = static_cast<uint8_t>(std::max(0, c.r - amount));
    c.g = static_cast<uint8_t>(std::max(0, c.g - amount));
    c.b = static_cast<uint8_t>(std::max(0, c.b - amount));
  }
}

// The level rises by whole 8 ms steps, keeping the remainder, and is capped at 256. For example,
// 20 ms adds 2 and carries 4. It returns true on every call while running, including the one that
// ends the fade.
bool FadeIn::advance(int32_t elapsed_ms) {
  if (!running_) return false;
  level_ = std::min(256, level_ + div_.add(elapsed_ms, kFadeMsPerStep));
  if (level_ >= 256) running_ = false;
  return true;
}

FlashKind flash_kind(Flash which) {
  switch (which) {
    case Flash::white: return {6.0, 600, true, true, true};
    case Flash::red: return {2.0, 500, true, false, false};
    case Flash::yellow: return {1.0, 400, true, true, false};
    case Flash::long_yellow: return {1.0, 900, true, true, false};
  }
  return {1.0, 400, true, true, false};
}

// A request is ignored while a flash is requested or running.
void PaletteFlash::request(Flash which) {
  if (state_ != State::idle) return;  // one flash at a time
  kind_ = flash_kind(which);
  state_ = State::requested;
}

// The first call after a request only arms the flash, starting from fade_level. After that, the
// level rises by rate × elapsed (truncated) until it passes the peak, then falls. For white, rate
// 6 from 256 over 16 ms gives 352.
bool PaletteFlash::advance(int32_t elapsed_ms, int fade_level, const Palette& scene, Palette* palette) {
  if (state_ == State::idle) return false;
  if (state_ == State::requested) {
    state_ = State::running;  // the first frame only arms it
    level_ = fade_level;
    rising_ = true;
    return false;
  }
  const int step = static_cast<int>(kind_.rate * elapsed_ms);
  if (rising_) {
    level_ += step;
    if (level_ > kind_.peak) rising_ = false;
  } else {
    level_ -= step;
  }
  // At or below 255 the flash is over. The scene palette is restored and the state returns to
  // idle.
  if (level_ <= 255) {
    state_ = State::idle;
    *palette = scene;
    return true;
  }
  *palette = scene;
  // Chosen components are multiplied by level / 255 and capped at 255; at level 352, a component
  // of 100 becomes 138.
  auto up = [&](uint8_t c) { return static_cast<uint8_t>(std::min(255, level_ * c / 255)); };
  for (Rgb& c : palette->entries) {
    if (kind_.red) c.r = up(c.r);
    if (kind_.green) c.g = up(c.g);
    if (kind_.blue) c.b = up(c.b);
  }
  return true;
}

}  // namespace tarvesk
