// The arithmetic of the frame: the scroll and its two parallax layers driven by elapsed
// milliseconds with every remainder kept, the score rule of the scroll, where schedule
// records appear, and the volume and pan formulas of effects and music. Plain functions
// and small values, so that the frame and the tests share one definition.
#pragma once
#include <algorithm>
#include <cstdint>

namespace tarvesk {

// Scene step (0..9) to scene (1..10): the title first, the ending last.
constexpr int scene_of_step(int step) {
  constexpr int table[10] = {7, 1, 2, 3, 4, 5, 6, 8, 9, 10};
  return step >= 0 && step <= 9 ? table[step] : 7;
}

constexpr int kPreRunSteps = 1200;         // layout steps run at load, positions 0..1199
constexpr int kScoreStep = 10;             // units past the last scored point
constexpr int kScene9WrapTo = -300;
constexpr int kRingSize = 2000;
constexpr int kQueueSize = 200;

// A division of elapsed time that keeps its remainder, so no millisecond is lost at any
// frame rate: add(ms) returns whole units.
struct Divider {
  int32_t remainder = 0;
  int32_t add(int32_t numerator_times_ms, int32_t denominator) {
    const int32_t total = numerator_times_ms + remainder;
    remainder = total % denominator;
    return total / denominator;
  }
};

// The two parallax layers: far scenery at 2/5 of the scroll, near scenery at 5/2.
constexpr int32_t layer1_of(int32_t scroll) { return scroll * 2 / 5; }
constexpr int32_t layer2_of(int32_t scroll) { return scroll * 5 / 2; }

// Where a schedule record's object appears: in world units, its screen x being `offset`
// at the moment the scroll reaches `trigger`.
constexpr int32_t schedule_position(int trigger, int offset) { return trigger + offset - 800; }

// Positional effects: pan from the object's x and the speaker sign, volume from the sound
// volume and the distance from the middle of the screen.
constexpr int effect_pan(int x, int channel_sign) {
  return std::clamp((x * 4 - 1600) * channel_sign, -10000, 10000);
}
constexpr int64_t effect_distance_term(int x) {
  const int64_t d = x > 400 ? x - 400 : 400 - x;
  return d <= 350 ? 0 : d * d / 30000000;
}
constexpr int64_t effect_volume(int x, int sound_volume) {
  const int64_t q = 9 - sound_volume;
  return -123 * (q * q + effect_distance_term(x));
}
constexpr int64_t kSilence = -10000;  // an effect below this is not played

// Music: -13 (9 - volume)^3 hundredths of a decibel.
constexpr int music_volume_db(int volume) {
  const int q = 9 - volume;
  return -13 * q * q * q;
}
// The closing fade over the last 1000 units: `set` read once (0 taken as 1), `d` units past
// the start of the fade.
constexpr int closing_fade_volume(int set, int d) {
  if (set == 0) set = 1;
  return set < -5 * d ? set : -6 * d;
}
constexpr int kClosingFadeUnits = 1000;
// After the level: 18000 - 3 * end timer, while that is below the set volume.
constexpr int end_fade_volume(int set, int end_timer) {
  const int v = 18000 - 3 * end_timer;
  return v < set ? v : set;
}

}  // namespace tarvesk
