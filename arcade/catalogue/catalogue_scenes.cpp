// The scenes of the catalogue: each scene's kinds, sprite list, effects and tables; the
// timed sounds of scenes 5 and 8, the cheat keys and the title's placements.
#include <algorithm>
#include <cstdio>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_build.h"
#include "kplatform/input.h"

namespace tarvesk {

using catalogue_build::finish_scene_pictures;
using catalogue_build::kinds_between;

namespace {

// Builds an effect file name from a letter and a three-digit number, so numbered('x', 9) gives
// "x009.tsd"; numbers above 999 would print more digits, which the 16-byte buffer still holds.
std::string numbered(char prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%03d.tsd", prefix, n);
  return buf;
}

// The common set, slots 0-17, and slots 21 and 22.
const char* const kCommonSounds[18] = {"pick_up", "blip",   "charge",  "scrape",  "bang_small", "bang_medium",
                                       "bang_big", "enemy_fire", "lost", "click", "ping", "entry",
                                       "zap",     "seeker", "charged", "extra",   "shot",       "twin"};

// One of a scene's own sounds: the effects slot it fills, what it sounds like for tarvesk-content,
// and how many copies can play at once.
struct OwnEffect {
  int slot;
  const char* sound;
  int copies;
};

// Slots 0-17 get the common set, with files common+001 to common+018 and five copies each. Slots
// 21 and 22 get common+019 and common+020 with one copy each. Then each own effect overwrites its
// slot. Slots named by neither keep an empty name. effect_count is taken from `used` as given, not
// counted: scene 1 passes 27, one past its highest slot, 26.
void level_effects(SceneInfo& s, char common, char own, int used, std::initializer_list<OwnEffect> mine) {
  for (int i = 0; i < 18; ++i) s.effects[static_cast<size_t>(i)] = {numbered(common, i + 1), 5, kCommonSounds[i]};
  s.effects[21] = {numbered(common, 19), 1, "banner"};
  s.effects[22] = {numbered(common, 20), 1, "menu"};
  // Own files are numbered in list order, not by slot: in scene 1 slot 23 ("sand") is the fourth
  // entry and gets a004.tsd.
  int n = 1;
  for (const OwnEffect& e : mine) s.effects[static_cast<size_t>(e.slot)] = {numbered(own, n++), e.copies, e.sound};
  s.effect_count = used;
}

// Paths: points from the right edge (x) and the spawn's coordinate (y).
std::vector<std::vector<PathPoint>> level_paths(int wobble) {
  // Six paths of 61 points each, i from 0 to 60. Every path but path 4 moves 16 left per step,
  // ending at x = -960.
  std::vector<std::vector<PathPoint>> paths(6);
  for (int i = 0; i <= 60; ++i) {
    const int16_t x = static_cast<int16_t>(-i * 16);
    // Example with amp 45 (scene 1: 40 + wobble 5) and period 20: i = 0 gives ph 0 and y -45, i =
    // 5 gives 0, i = 10 gives ph 90 and y +45, i = 15 gives 0, and i = 20 wraps back to -45.
    auto wave = [&](int amp, int period) {
      // A triangle wave: whole numbers only, the same on every machine.
      int ph = (i * 4 * amp / period) % (4 * amp);
      // The first half of the cycle climbs from -amp towards +amp, and the second half falls back.
      return static_cast<int16_t>(ph < 2 * amp ? ph - amp : 3 * amp - ph);
    };
    paths[0].push_back({x, 0});                                                          // straight
    paths[1].push_back({x, wave(40 + wobble, 20)});                                      // wave
    // y grows 6 a step to 144 at i = 24 and reaches 150 at i = 25. It then shrinks 4 a step to 10
    // at i = 60. Path 3 is the same with the sign turned.
    paths[2].push_back({x, static_cast<int16_t>(i < 25 ? i * 6 : 150 - (i - 25) * 4)});  // dive and climb
    paths[3].push_back({x, static_cast<int16_t>(i < 25 ? -i * 6 : -150 + (i - 25) * 4)});  // climb and dive
    // x races left 20 a step to -380, then jumps to -400 and eases right 6 a step to -286 while y
    // goes 0 to 95. From i = 40 it holds y at 100 and leaves at 30 a step, ending at -880.
    paths[4].push_back({static_cast<int16_t>(i < 20 ? -i * 20 : i < 40 ? -400 + (i - 20) * 6 : -280 - (i - 40) * 30),
                        static_cast<int16_t>(i < 20 ? 0 : i < 40 ? (i - 20) * 5 : 100)});  // in, back, away
    // The period is 12 + wobble / 10 in integer division: 12 for scenes 1-3, 13 for scene 4, and
    // 16 for scene 9 (wobble 45).
    paths[5].push_back({x, wave(90, 12 + wobble / 10)});                                 // zigzag
  }
  return paths;
}

}  // namespace

void catalogue_build::build_scenes(std::array<SceneInfo, 10>& scenes, std::span<const KindInfo> kinds) {
  struct Level {
    int scene;
    const char* name;
    int32_t length;
    int first, last;  // the level's own kind range
    std::vector<uint16_t> extra;
    std::vector<uint16_t> ends;
  };
  // Only the eight playable scenes are listed; scenes 7 (the title) and 10 (the ending) are filled
  // after the loop.
  const Level levels[] = {
      {1, "the dunes", 19400, 10, 34, {}, {195}},
      {2, "the reef", 20690, 250, 274, {331, 335}, {330, 331}},
      {3, "the glacier", 20230, 400, 424, {486, 490}, {488}},
      {4, "the swamp", 19940, 550, 574, {}, {592}},
      {5, "the volcano", 21450, 650, 674, {sprite::kLightning}, {707}},
      {6, "the caves", 16690, 750, 774, {794}, {822}},
      {8, "the station", 37770, 1030, 1054, {1024, 1025}, {1023, 1024, 1025}},
      {9, "the core", 14500, 1095, 1119, {}, {1122}},
  };
  for (const Level& l : levels) {
    // Scene numbers are 1-based, so the scene's array index is scene - 1.
    SceneInfo& s = scenes[static_cast<size_t>(l.scene - 1)];
    s.scene = l.scene;
    s.name = l.name;
    s.level_length = l.length;
    s.first_kind = static_cast<uint16_t>(l.first);
    // Every level starts from the shared kinds 1-5 and 105-203. Sprites 348 and 349 lie outside
    // those ranges, so they are added by id.
    s.kinds = kinds_between(kinds, 1, 5);
    for (uint16_t id : kinds_between(kinds, 105, 203)) {
      // 105-203 shared, but 195 is scene 1's own end enemy.
      if (id != 195) s.kinds.push_back(id);
    }
    s.kinds.push_back(sprite::kCraftEntryGlow);
    s.kinds.push_back(sprite::kShot349);
    for (uint16_t id : kinds_between(kinds, l.first, l.last)) s.kinds.push_back(id);
    // Extra kinds and end enemies can repeat each other or the own range: scene 2 lists 331 in
    // both. The sort and unique that follow remove such duplicates, and the binary search below
    // depends on that sort.
    s.kinds.insert(s.kinds.end(), l.extra.begin(), l.extra.end());
    s.kinds.insert(s.kinds.end(), l.ends.begin(), l.ends.end());
    std::sort(s.kinds.begin(), s.kinds.end());
    s.kinds.erase(std::unique(s.kinds.begin(), s.kinds.end()), s.kinds.end());
    // Pick-up i is the kind at role 16 + i. It is set only when that id exists in the scene's
    // kinds; otherwise it stays 0. For scene 1 (first kind 10) these are ids 26-32.
    for (int i = 0; i < 7; ++i) {
      const uint16_t id = static_cast<uint16_t>(l.first + 16 + i);
      if (std::binary_search(s.kinds.begin(), s.kinds.end(), id)) s.pick_ups[static_cast<size_t>(i)] = id;
    }
    // Water scenes 2, 4, 6 and 9 give the craft a trail: sprite 3 in scenes 2 and 6, sprite 4 in
    // scenes 4 and 9. They have no flyer smoke and step paths every 24 ms. The other scenes use
    // smoke sprite 5 and 18 ms steps.
    const bool water = l.scene == 2 || l.scene == 4 || l.scene == 6 || l.scene == 9;
    s.trail = water ? (l.scene == 2 || l.scene == 6 ? sprite::kCraftTrailBubbles : uint16_t{4}) : 0;
    s.smoke = water ? 0 : 5;
    s.path_step_ms = static_cast<uint16_t>(water ? 24 : 18);
    // The wobble is scene × 5, so each level's wave and zigzag paths differ slightly.
    s.paths = level_paths(l.scene * 5);
    s.shot_offset = {84, 17};
    s.alt_shot_offset = {88, 19};
    s.weapon_shots = {160, 150, 152};
    s.end_enemies = l.ends;
    // The sprite list is built from s.kinds, so it must come after the kinds are final.
    finish_scene_pictures(s, kinds);
  }
  using E = OwnEffect;
  level_effects(scenes[0], 'x', 'a', 27,
                {E{18, "wind", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "sand", 5}, E{24, "buzz", 5},
                 E{25, "thud", 5}, E{26, "siren", 1}});
  level_effects(scenes[1], 'y', 'b', 30,
                {E{18, "bubbles", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "splash", 5}, E{24, "sonar", 5},
                 E{25, "thud", 5}});
  level_effects(scenes[2], 'x', 'c', 31,
                {E{18, "wind", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "crack", 5}, E{24, "chime", 5},
                 E{25, "thud", 5}, E{26, "shatter", 5}, E{27, "buzz", 5}, E{28, "sonar", 5}, E{29, "siren", 1},
                 E{30, "crack", 5}});
  level_effects(scenes[3], 'y', 'd', 29,
                {E{18, "bubbles", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "buzz", 5}, E{24, "croak", 5},
                 E{25, "splash", 5}, E{26, "thud", 5}, E{27, "chime", 5}, E{28, "siren", 1}});
  // Thunder fills slots 26-31, the effects scene5_sounds names for its thunder. An effect above 25
  // there also brings sprite 1125.
  level_effects(scenes[4], 'x', 'e', 32,
                {E{18, "rumble", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "sizzle", 5}, E{24, "wind", 5},
                 E{25, "rumble", 5}, E{26, "thunder", 1}, E{27, "thunder", 1}, E{28, "thunder", 1},
                 E{29, "thunder", 1}, E{30, "thunder", 1}, E{31, "thunder", 1}});
  level_effects(scenes[5], 'y', 'f', 30,
                {E{18, "drip", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "crack", 5}, E{24, "chime", 5},
                 E{25, "drip", 5}, E{26, "thud", 5}, E{27, "bubbles", 5}, E{28, "shatter", 5}, E{29, "siren", 1}});
  // Scene 8's slot 25 ("pass") is the effect::kPassing sound played at scene8_sound_positions.
  level_effects(scenes[7], 'x', 'g', 26,
                {E{18, "hum", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "alarm", 1}, E{24, "sonar", 5},
                 E{25, "pass", 5}});
  level_effects(scenes[8], 'y', 'h', 30,
                {E{18, "heartbeat", 5}, E{19, "boss_hit", 5}, E{20, "roar", 1}, E{23, "bubbles", 5}, E{24, "croak", 5},
                 E{25, "thud", 5}, E{26, "chime", 5}, E{27, "buzz", 5}, E{28, "heartbeat", 1}, E{29, "siren", 1}});

  // The title.
  SceneInfo& title = scenes[6];
  title.scene = 7;
  title.name = "the title";
  title.level_length = 20000;
  // Kinds 900-1020 cover the 36 glyphs, the controls 940-951 and the decorations 952-1020. The
  // title has one effect, in slot 0.
  title.kinds = kinds_between(kinds, kFirstGlyphKind, 1020);
  finish_scene_pictures(title, kinds);
  title.effects[0] = {"x009.tsd", 1, "click"};
  title.effect_count = 1;

  // The ending.
  SceneInfo& ending = scenes[9];
  ending.scene = 10;
  ending.name = "the ending";
  ending.level_length = 20000;
  // The ending has its own kinds 1070-1094 and no effects.
  ending.kinds = kinds_between(kinds, 1070, 1094);
  finish_scene_pictures(ending, kinds);
  ending.effect_count = 0;
}

// The delays are in milliseconds. Rumbles and gusts use effects 18 and 23-25; the thunder entries
// use 26-31.
std::span<const TimedSound> scene5_sounds() {
  // The volcano's storm: rumbles and gusts, thunder (effects 26-31) now and then.
  static const TimedSound table[26] = {
      {1200, 18, 0},     {900, 24, -4000},  {2600, 26, 2000},  {700, 25, 3000},   {1500, 23, -2000},
      {3100, 27, -6000}, {800, 18, 1500},   {1100, 24, 5000},  {2400, 28, 0},     {600, 23, 2500},
      {1900, 25, -3500}, {2800, 29, 4500},  {900, 18, -1000},  {1300, 24, -5000}, {2200, 30, -2500},
      {700, 23, 6000},   {1600, 25, 1000},  {3300, 31, 3500},  {800, 18, -4500},  {1200, 24, 2000},
      {2500, 26, -1500}, {900, 23, -6000},  {1700, 25, 4000},  {2900, 27, 500},   {600, 18, 3000},
      {2000, 28, -3000},
  };
  return table;
}

std::span<const int32_t> scene8_sound_positions() {
  // The station's girders passing overhead: closer together towards the guardian.
  static const std::vector<int32_t> table = [] {
    std::vector<int32_t> v;
    int32_t p = 1500, gap = 2400;
    while (p < 37000) {
      v.push_back(p);
      p += gap;
      if (gap > 900) gap -= 110;
    }
    return v;
  }();
  return table;
}

std::span<const uint8_t> cheat_sequence() {
  // The order of the six keys is the order they must be typed.
  static const uint8_t keys[6] = {kp::DIK_T, kp::DIK_A, kp::DIK_R, kp::DIK_V, kp::DIK_E, kp::DIK_K};
  return keys;
}

std::span<const Placed> title_controls() {
  // The backdrop and the controls over the button areas of the title screen.
  static const Placed table[] = {
      {940, 0, 0},     {941, 764, 2},   {942, 784, 2},   {943, 554, 25},  {944, 595, 25},  {945, 635, 25},
      {946, 582, 61},  {947, 582, 267}, {948, 561, 128}, {949, 561, 338}, {950, 677, 485}, {951, 548, 472},
  };
  return table;
}

std::span<const Placed> panel_placements() {
  static const std::vector<Placed> table = [] {
    // The panel sits at y 457. The score digits run right to left, units at x 728 and each next
    // digit 9 further left.
    std::vector<Placed> v = {{sprite::kPanel, 0, 457}};
    const int16_t digit_x[6] = {728, 719, 710, 701, 692, 683};
    for (int i = 0; i < 6; ++i) v.push_back({static_cast<uint16_t>(sprite::kScoreDigit1 + i), digit_x[i], 484});
    // Life lamps form a 3 × 3 grid, 37 apart across and 16 down: lamp 5 (i = 4) lands at (76,
    // 514).
    for (int i = 0; i < 9; ++i)
      v.push_back({static_cast<uint16_t>(sprite::kLifeLamp1 + i), static_cast<int16_t>(39 + 37 * (i % 3)),
                   static_cast<int16_t>(498 + 16 * (i / 3))});
    const int16_t charge_x[5] = {670, 687, 704, 722, 740};
    // Charge lamps form two rows of five, at y 520 and 531, sharing the same five x positions.
    for (int i = 0; i < 10; ++i)
      v.push_back({static_cast<uint16_t>(sprite::kChargeLamp1 + i), charge_x[i % 5], static_cast<int16_t>(i < 5 ? 520 : 531)});
    const Placed fixed[] = {{130, 177, 498}, {131, 290, 494}, {132, 247, 492}, {133, 211, 488},
                            {134, 177, 566}, {135, 229, 567}, {136, 267, 529},
                            {137, 177, 531}, {138, 203, 530}, {139, 229, 531}};
    v.insert(v.end(), std::begin(fixed), std::end(fixed));
    // Each energy segment and its edge share one place: kinds 141 and 142 at x 386, up to 147 and
    // 148 at x 536, all at y 517.
    for (int k = 0; k < 4; ++k) {
      const int16_t x = static_cast<int16_t>(386 + 50 * k);
      v.push_back({static_cast<uint16_t>(sprite::kGauge1 + 2 * k), x, 517});
      v.push_back({static_cast<uint16_t>(sprite::kGauge1 + 2 * k + 1), x, 517});
    }
    return v;
  }();
  return table;
}

std::span<const Placed> title_decoration() {
  // 150 stars, comets and moons over the title's sky: a fixed scatter, the same every time.
  static const std::vector<Placed> table = [] {
    std::vector<Placed> v;
    // A linear congruential generator with fixed constants, wrapping modulo 2^32 and returning 15
    // bits (0-32767). The same seed gives the same scatter on every run.
    uint32_t state = 20261213;
    auto next = [&] {
      state = state * 1103515245u + 12345u;
      return (state >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 150; ++i) {
      // 37 and 69 share no factor, so the first 69 entries use each kind 952-1020 once: i = 1
      // gives 989 and i = 2 gives 957.
      const uint16_t kind = static_cast<uint16_t>(952 + (i * 37) % 69);
      // x stays within 0-539 and y within 0-589.
      const int16_t x = static_cast<int16_t>(next() % 540);  // left of the controls
      const int16_t y = static_cast<int16_t>(next() % 590);
      v.push_back({kind, x, y});
    }
    return v;
  }();
  return table;
}

}  // namespace tarvesk
