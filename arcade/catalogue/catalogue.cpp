// The catalogue's tables: pictures, kinds, scenes. Levels share one plan of kinds, each
// level with its own numbers, pictures and tuning; the rows below are written out per
// level so that a change to one level's balance stays in that level.
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_build.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace tarvesk {

namespace {

// Palette ramps a picture may be drawn in: 0-10 the scene's own, 16-19 the range every
// scene shares (metal, fire, lamp green, cockpit blue).
constexpr uint8_t R_SKY = 0, R_FAR = 1, R_GROUND = 2, R_ROCK = 3, R_PLANT = 4, R_NEAR = 5, R_HULL_A = 6,
                  R_HULL_B = 7, R_GLOW = 8, R_BOSS = 9, R_SHOT = 10;
// Builds, once and on first use, the program-wide tables of pictures, kinds and scenes, and
// answers lookups by id. build_tables gathers the shared, per-level, title and ending pictures,
// sorts them by id and gives a numbered file name to each one without a name. tables_ref then
// appends every kind, sorts the kinds by id and hands them to catalogue_build::build_scenes. While
// the kinds are being built, g_building lets find_picture read the finished pictures without
// re-entering tables_ref's initialisation. find_picture and find_kind rely on both tables staying
// sorted by id.
constexpr uint8_t R_METAL = 16, R_FIRE = 17, R_LAMP = 18, R_COCKPIT = 19;

// ---- pictures --------------------------------------------------------------------------

// Shared pictures, the same file in every level (drawn only in the shared ramps).
std::vector<PictureInfo> shared_pictures() {
  // Ids 1-34 keep the file names written here, because build_tables names only pictures whose file
  // is null. Each row gives id, file, width, height, frames, keyed, look, ramp and a last number,
  // in the same order level_pictures builds them.
  return {
      {1, "k001.tgd", 96, 40, 7, true, Look::craft, R_COCKPIT, 0},
      {2, "k002.tgd", 96, 40, 7, true, Look::craft_alt, R_COCKPIT, 1},
      {3, "k003.tgd", 16, 16, 8, true, Look::trail, R_COCKPIT, 0},
      {4, "k004.tgd", 24, 8, 2, true, Look::shot, R_LAMP, 0},
      {5, "k005.tgd", 32, 16, 2, true, Look::charged_shot, R_COCKPIT, 0},
      {6, "k006.tgd", 48, 24, 2, true, Look::charged_shot, R_COCKPIT, 1},
      {7, "k007.tgd", 64, 32, 2, true, Look::charged_shot, R_COCKPIT, 2},
      {8, "k008.tgd", 20, 8, 2, true, Look::shot, R_FIRE, 1},
      {9, "k009.tgd", 64, 6, 2, true, Look::beam, R_COCKPIT, 0},
      {10, "k010.tgd", 16, 16, 4, true, Look::charged_shot, R_LAMP, 3},
      {11, "k011.tgd", 28, 10, 2, true, Look::beam, R_FIRE, 1},
      {12, "k012.tgd", 16, 16, 4, true, Look::impact, R_FIRE, 0},
      {13, "k013.tgd", 32, 32, 6, true, Look::explosion, R_FIRE, 0},
      {14, "k014.tgd", 64, 64, 6, true, Look::explosion, R_FIRE, 1},
      {15, "k015.tgd", 96, 96, 8, true, Look::explosion, R_FIRE, 2},
      {16, "k016.tgd", 160, 160, 8, true, Look::explosion, R_FIRE, 3},
      {17, "k017.tgd", 16, 16, 5, true, Look::smoke, R_METAL, 0},
      {18, "k018.tgd", 28, 28, 28, true, Look::pick_up, R_LAMP, 0},
      {19, "k019.tgd", 800, 143, 1, false, Look::panel, R_METAL, 0},
      {20, "k020.tgd", 12, 12, 1, true, Look::lamp, R_LAMP, 0},
      {21, "k021.tgd", 14, 8, 1, true, Look::lamp, R_FIRE, 1},
      {22, "k022.tgd", 9, 14, 10, false, Look::digits, R_LAMP, 0},
      {23, "k023.tgd", 30, 30, 4, true, Look::weapon_mark, R_COCKPIT, 0},
      {24, "k024.tgd", 22, 22, 3, true, Look::weapon_mark, R_LAMP, 1},
      {25, "k025.tgd", 20, 14, 1, true, Look::lamp, R_COCKPIT, 2},
      {26, "k026.tgd", 40, 16, 8, true, Look::gauge, R_LAMP, 0},
      {27, "k027.tgd", 320, 64, 1, true, Look::banner, R_COCKPIT, 0},
      {28, "k028.tgd", 320, 64, 1, true, Look::banner, R_FIRE, 1},
      {29, "k029.tgd", 300, 170, 1, true, Look::menu, R_METAL, 0},
      {30, "k030.tgd", 240, 28, 8, true, Look::menu, R_COCKPIT, 1},
      {31, "k031.tgd", 100, 14, 10, true, Look::gauge, R_LAMP, 1},
      {32, "k032.tgd", 48, 48, 4, true, Look::flash, R_COCKPIT, 0},
      {33, "k033.tgd", 120, 60, 4, true, Look::flash, R_COCKPIT, 1},
      {34, "k034.tgd", 24, 8, 2, true, Look::shot, R_COCKPIT, 2},
  };
}

// A level's own pictures: numbered from `base` (the key of its first picture), drawn in
// the level's ramps with the level's variant so that every level looks like itself.
std::vector<PictureInfo> level_pictures(uint16_t base, uint8_t v) {
  // One level picture without its key, file and last number, which level_pictures derives from
  // base and the row's position.
  struct Row {
    uint16_t w, h;
    uint8_t frames;
    bool keyed;
    Look look;
    uint8_t ramp;
  };
  // The row index is the offset from base, so a level's pictures take keys base to base + 17;
  // level_kinds reaches them through the same offsets with pic().
  const Row rows[] = {
      {400, 560, 1, false, Look::sky, R_SKY},         // 0
      {320, 200, 1, true, Look::far_range, R_FAR},     // 1
      {256, 116, 1, true, Look::ground_strip, R_GROUND},  // 2
      {96, 140, 2, true, Look::building, R_ROCK},      // 3
      {48, 64, 4, true, Look::plant, R_PLANT},         // 4
      {200, 144, 1, true, Look::near_rocks, R_NEAR},   // 5
      {48, 32, 4, true, Look::flyer_dart, R_HULL_A},   // 6
      {48, 40, 4, true, Look::flyer_saucer, R_HULL_B}, // 7
      {56, 36, 4, true, Look::flyer_wing, R_HULL_A},   // 8
      {80, 56, 4, true, Look::flyer_jelly, R_HULL_B},  // 9
      {48, 48, 6, true, Look::walker, R_HULL_A},       // 10
      {64, 40, 4, true, Look::tank, R_HULL_B},         // 11
      {48, 40, 8, true, Look::turret, R_ROCK},         // 12
      {24, 24, 4, true, Look::mine, R_SHOT},           // 13
      {12, 12, 4, true, Look::enemy_shot, R_SHOT},     // 14
      {20, 20, 4, true, Look::enemy_shot, R_GLOW},     // 15
      {200, 180, 2, true, Look::end_enemy, R_BOSS},    // 16
      {64, 48, 4, true, Look::flyer_saucer, R_GLOW},   // 17: the carrier
  };
  std::vector<PictureInfo> out;
  uint16_t n = 0;
  for (const Row& r : rows) {
    // The file is left null for build_tables to name. The last number is v * 8 + n: for example,
    // the level with v = 2 gives row 5 the number 21.
    out.push_back({static_cast<uint16_t>(base + n), nullptr, r.w, r.h, r.frames, r.keyed, r.look, r.ramp,
                   static_cast<uint8_t>(v * 8 + n)});
    ++n;
  }
  return out;
}

// ---- kinds -----------------------------------------------------------------------------

using F = Family;
using G = Grid;

// The shared kinds: the craft, the panel and its indicators, the player's shots, the
// explosions, banners and the pause menu.
std::vector<KindInfo> shared_kinds() {
  // Kinds refer to pictures by key: the craft uses picture 1, the trails 3, the flyer smoke 17.
  // The number after the key is the frame the kind starts at, so trail sparks begin at frame 4 of
  // picture 3.
  std::vector<KindInfo> k = {
      {1, "craft", F::craft, LAYER_CRAFT, 0, 0, G::none, 0, 1, 0, 7, 0, {12, 10, 72, 20}, -1, -1, 0, PickUp::none},
      {2, "craft, alternative picture", F::craft, LAYER_CRAFT, 0, 0, G::none, 0, 2, 0, 7, 0, {12, 8, 74, 24}, -1, -1, 0, PickUp::none},
      {3, "trail bubbles", F::explosion, LAYER_SMOKE, 0, 0, G::none, 0, 3, 0, 4, 90, {}, -1, -1, 0, PickUp::none},
      {4, "trail sparks", F::explosion, LAYER_SMOKE, 0, 0, G::none, 0, 3, 4, 4, 90, {}, -1, -1, 0, PickUp::none},
      {5, "flyer smoke", F::explosion, LAYER_SMOKE, 0, 0, G::none, 0, 17, 0, 5, 80, {}, -1, -1, 0, PickUp::none},
  };
  // Nine life lamps on consecutive ids from sprite::kLifeLamp1, all drawing picture 20.
  for (int i = 0; i < 9; ++i)
    k.push_back({static_cast<uint16_t>(sprite::kLifeLamp1 + i), "life lamp", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 20, 0, 1, 0, {}, -1, -1, 0, PickUp::none});
  // Ten charge lamps on consecutive ids from sprite::kChargeLamp1, each drawing picture 21.
  for (int i = 0; i < 10; ++i)
    k.push_back({static_cast<uint16_t>(sprite::kChargeLamp1 + i), "charge lamp", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 21, 0, 1, 0, {}, -1, -1, 0, PickUp::none});
  // Six score digits share picture 22 and its ten frames.
  for (int i = 0; i < 6; ++i)
    k.push_back({static_cast<uint16_t>(sprite::kScoreDigit1 + i), "score digit", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 22, 0, 10, 0, {}, -1, -1, 0, PickUp::none});
  // Weapon marks 130-133 show weapons 0, 3, 2 and 1: frames 0-3 in that order.
  for (int i = 0; i < 4; ++i)
    k.push_back({static_cast<uint16_t>(sprite::kWeaponMark0 + i), "weapon mark", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 23, static_cast<uint8_t>(i), 1, 0, {}, -1, -1, 0, PickUp::none});
  // Three extra marks on picture 24, kind i starting at frame i.
  for (int i = 0; i < 3; ++i)
    k.push_back({static_cast<uint16_t>(sprite::kExtraWeaponMark + i), "extra mark", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 24, static_cast<uint8_t>(i), 1, 0, {}, -1, -1, 0, PickUp::none});
  // Three shield lamps on picture 25.
  for (int i = 0; i < 3; ++i)
    k.push_back({static_cast<uint16_t>(sprite::kShieldLamp1 + i), "shield lamp", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 25, 0, 1, 0, {}, -1, -1, 0, PickUp::none});
  k.push_back({sprite::kPanel, "status panel", F::widget, LAYER_PANEL, 0, 0, G::none, 0, 19, 0, 1, 0, {}, -1, -1, 0,
               PickUp::none});
  // Gauge: segment k is frame k - 1, its edge frame k + 3.
  for (int s = 0; s < 4; ++s) {
    // Segments and edges alternate in id. For s = 2 the segment is kGauge1 + 4 at frame 2 and the
    // edge is kGauge1 + 5 at frame 6, both on picture 26.
    k.push_back({static_cast<uint16_t>(sprite::kGauge1 + 2 * s), "energy segment", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 26, static_cast<uint8_t>(s), 1, 0, {}, -1, -1, 0, PickUp::none});
    k.push_back({static_cast<uint16_t>(sprite::kGauge1 + 2 * s + 1), "energy edge", F::widget, LAYER_INDICATORS, 0, 0,
                 G::none, 0, 26, static_cast<uint8_t>(4 + s), 1, 0, {}, -1, -1, 0, PickUp::none});
  }
  // Fixed ids from 149 to 203, plus 348 and 349. In the shot rows, the third-last value (169 to
  // 171) equals the id of an explosion kind further down: 169 is impact, 170 small explosion, 171
  // explosion.
  const KindInfo shots[] = {
      {149, "extra weapon shot", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 11, 0, 2, 60, {0, 2, 28, 6}, 10, -1, 169, PickUp::none},
      {150, "beam", F::player_shot, LAYER_PLAYER_SHOTS, 2, 0, G::none, 0, 9, 0, 2, 60, {0, 1, 64, 4}, 10, -1, 169, PickUp::none},
      {151, "wide beam", F::player_shot, LAYER_PLAYER_SHOTS, 3, 0, G::none, 0, 9, 0, 2, 60, {0, 0, 64, 6}, 10, -1, 169, PickUp::none},
      {152, "seeker orb", F::player_shot, LAYER_PLAYER_SHOTS, 2, 0, G::none, 0, 10, 0, 4, 70, {2, 2, 12, 12}, 10, -1, 169, PickUp::none},
      {153, "seeker orb, twin", F::player_shot, LAYER_PLAYER_SHOTS, 2, 0, G::none, 0, 10, 0, 4, 70, {2, 2, 12, 12}, 10, -1, 169, PickUp::none},
      {154, "bomb", F::player_shot, LAYER_PLAYER_SHOTS, 3, 0, G::none, 0, 10, 2, 2, 70, {2, 2, 12, 12}, 5, -1, 170, PickUp::none},
      {155, "spread shot", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 8, 0, 2, 60, {0, 1, 20, 6}, 10, -1, 169, PickUp::none},
      {156, "shot", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 4, 0, 2, 60, {0, 1, 24, 6}, 10, -1, 169, PickUp::none},
      {157, "charged shot 1", F::player_shot, LAYER_PLAYER_SHOTS, 4, 0, G::none, 0, 5, 0, 2, 50, {2, 2, 28, 12}, 4, -1, 170, PickUp::none},
      {158, "charged shot 2", F::player_shot, LAYER_PLAYER_SHOTS, 10, 0, G::none, 0, 6, 0, 2, 50, {2, 2, 44, 20}, 5, -1, 170, PickUp::none},
      {159, "charged shot 3", F::player_shot, LAYER_PLAYER_SHOTS, 24, 0, G::none, 0, 7, 0, 2, 50, {3, 3, 58, 26}, 6, -1, 171, PickUp::none},
      {160, "twin shot, upper", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 8, 0, 2, 60, {0, 1, 20, 6}, 10, -1, 169, PickUp::none},
      {161, "twin shot, lower", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 8, 0, 2, 60, {0, 1, 20, 6}, 10, -1, 169, PickUp::none},
      {162, "slant shot, up", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 8, 0, 2, 60, {0, 1, 20, 6}, 10, -1, 169, PickUp::none},
      {163, "third shot", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 8, 0, 2, 60, {0, 1, 20, 6}, 10, -1, 169, PickUp::none},
      {164, "slant shot, down", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 8, 0, 2, 60, {0, 1, 20, 6}, 10, -1, 169, PickUp::none},
      {165, "rear shot", F::player_shot, LAYER_PLAYER_SHOTS, 1, 0, G::none, 0, 8, 0, 2, 60, {0, 1, 20, 6}, 10, -1, 169, PickUp::none},
      {166, "craft entering", F::craft, LAYER_CRAFT, 0, 0, G::none, 0, 1, 3, 1, 0, {}, -1, 11, 0, PickUp::none},
      {167, "strong field", F::player_shot, LAYER_PLAYER_SHOTS, 100, 0, G::none, 0, 33, 0, 4, 60, {10, 5, 100, 50}, -1, -1, 0, PickUp::none},
      {168, "weak field", F::player_shot, LAYER_PLAYER_SHOTS, 100, 0, G::none, 0, 33, 0, 4, 90, {20, 10, 80, 40}, -1, -1, 0, PickUp::none},
      {169, "impact", F::explosion, LAYER_EXPLOSIONS, 0, 0, G::none, 0, 12, 0, 4, 40, {}, -1, -1, 0, PickUp::none},
      {170, "small explosion", F::explosion, LAYER_EXPLOSIONS, 0, 0, G::none, 0, 13, 0, 6, 60, {}, -1, -1, 0, PickUp::none},
      {171, "explosion", F::explosion, LAYER_EXPLOSIONS, 0, 0, G::none, 0, 14, 0, 6, 70, {}, -1, -1, 0, PickUp::none},
      {172, "large explosion", F::explosion, LAYER_EXPLOSIONS, 0, 0, G::none, 0, 15, 0, 8, 80, {}, -1, -1, 0, PickUp::none},
      {197, "craft explosion", F::explosion, LAYER_CRAFT_EXPLOSIONS, 0, 0, G::none, 0, 15, 0, 8, 90, {}, -1, -1, 0, PickUp::none},
      {198, "craft lost banner", F::banner, LAYER_BANNERS, 0, 0, G::none, 0, 27, 0, 1, 0, {}, -1, -1, 0, PickUp::none},
      {199, "game over banner", F::banner, LAYER_BANNERS, 0, 0, G::none, 0, 28, 0, 1, 0, {}, -1, -1, 0, PickUp::none},
      {200, "pause menu", F::widget, LAYER_BANNERS, 0, 0, G::none, 0, 29, 0, 1, 0, {}, -1, -1, 0, PickUp::none},
      {201, "pause menu line", F::widget, LAYER_BANNERS, 0, 0, G::none, 0, 30, 0, 8, 0, {}, -1, -1, 0, PickUp::none},
      {202, "volume bar", F::widget, LAYER_BANNERS, 0, 0, G::none, 0, 31, 0, 10, 0, {}, -1, -1, 0, PickUp::none},
      {203, "final explosion", F::explosion, LAYER_CRAFT_EXPLOSIONS, 0, 0, G::none, 0, 16, 0, 8, 110, {}, -1, 6, 0, PickUp::none},
      {348, "entry glow", F::craft, LAYER_CRAFT, 0, 0, G::none, 0, 32, 0, 4, 70, {}, -1, -1, 0, PickUp::none},
      {349, "alternative craft shot", F::player_shot, LAYER_PLAYER_SHOTS, 2, 0, G::none, 0, 34, 0, 2, 60, {0, 1, 24, 6}, 10, -1, 169, PickUp::none},
  };
  // Appending here leaves the ids out of order; tables_ref sorts all kinds by id afterwards.
  k.insert(k.end(), std::begin(shots), std::end(shots));
  return k;
}

// One level's plan. `b` is the level's first kind id, `p` its first picture key; `end`
// the end enemy; `tough` scales strengths (levels grow harder), `picks` which of the seven
// pick-ups the level has (bit i = pick-up i in the order weapon 2, energy, weapon 3,
// weapon 1, life, extra weapon, shield).
struct LevelPlan {
  // b and p are the bases for id() and pic() in level_kinds. end is a full kind id, taken as it
  // stands rather than as an offset.
  uint16_t b, p, end;
  int tough;
  unsigned picks;
  const char* names[12];  // sky, far, ground, building, plant, near, dart, saucer, wing, jelly, walker, tank
};

std::vector<KindInfo> level_kinds(const LevelPlan& L) {
  auto id = [&](int i) { return static_cast<uint16_t>(L.b + i); };
  auto pic = [&](int i) { return static_cast<uint16_t>(L.p + i); };
  // Strength grows by a third of itself for each tough step above 1, in integer division. Tough 4
  // turns 10 into 20, tough 8 turns 120 into 400, and tough 1 leaves every value unchanged.
  auto st = [&](int s) { return static_cast<int16_t>(s + (s * (L.tough - 1)) / 3); };
  // Ids b to b + 15 follow the picture rows one to one. b + 16 to b + 22 are kept for the
  // pick-ups, b + 23 is the carrier on picture row 17, and b + 24 is the guardian's shot, which
  // reuses the heavy shot's picture row 15.
  std::vector<KindInfo> k = {
      {id(0), L.names[0], F::scenery_far, LAYER_SKY, 0, 0, G::none, 0, pic(0), 0, 1, 0, {}, -1, -1, 0, PickUp::none},
      {id(1), L.names[1], F::scenery_far, LAYER_FAR, 0, 0, G::none, 0, pic(1), 0, 1, 0, {}, -1, -1, 0, PickUp::none},
      // The ground's box reaches below its picture: there is no flying under it.
      {id(2), L.names[2], F::set_piece, LAYER_GROUND, 0, 0, G::body, 0, pic(2), 0, 1, 0, {0, 24, 256, 200}, -1, -1, 0, PickUp::none},
      {id(3), L.names[3], F::set_piece, LAYER_GROUND, 0, 0, G::body, 0, pic(3), 0, 2, 400, {10, 8, 76, 132}, -1, -1, 0, PickUp::none},
      {id(4), L.names[4], F::set_piece, LAYER_GROUND, 0, 0, G::none, 0, pic(4), 0, 4, 250, {}, -1, -1, 0, PickUp::none},
      {id(5), L.names[5], F::scenery_near, LAYER_NEAR, 0, 0, G::none, 0, pic(5), 0, 1, 0, {}, -1, -1, 0, PickUp::none},
      {id(6), L.names[6], F::path_flyer, LAYER_FLYERS, st(1), 20, G::third, 10, pic(6), 0, 4, 80, {4, 6, 40, 20}, 10, 4, 170, PickUp::none},
      {id(7), L.names[7], F::path_flyer, LAYER_FLYERS, st(2), 25, G::third, 10, pic(7), 0, 4, 100, {4, 6, 40, 28}, 10, 4, 170, PickUp::none},
      {id(8), L.names[8], F::path_flyer, LAYER_FLYERS, st(4), 50, G::third, 10, pic(8), 0, 4, 90, {4, 6, 48, 24}, 10, 5, 171, PickUp::none},
      {id(9), L.names[9], F::path_flyer, LAYER_FLYERS, st(10), 100, G::third, 100, pic(9), 0, 4, 120, {6, 6, 68, 44}, 10, 5, 171, PickUp::none},
      {id(10), L.names[10], F::ground_unit, LAYER_GROUND_UNITS, st(3), 75, G::third, 10, pic(10), 0, 6, 110, {8, 6, 32, 40}, 10, 5, 171, PickUp::none},
      {id(11), L.names[11], F::ground_unit, LAYER_GROUND_UNITS, st(6), 150, G::third, 200, pic(11), 0, 4, 120, {4, 8, 56, 30}, 10, 5, 171, PickUp::none},
      {id(12), "gun turret", F::ground_unit, LAYER_GROUND_UNITS, st(8), 200, G::third, 200, pic(12), 0, 8, 150, {6, 8, 36, 32}, 10, 6, 172, PickUp::none},
      {id(13), "mine", F::path_flyer, LAYER_FLYERS, st(1), 25, G::third, 300, pic(13), 0, 4, 120, {3, 3, 18, 18}, 10, 5, 171, PickUp::none},
      {id(14), "enemy shot", F::enemy_shot, LAYER_ENEMY_SHOTS, 0, 0, G::second, 100, pic(14), 0, 4, 60, {2, 2, 8, 8}, -1, -1, 0, PickUp::none},
      {id(15), "heavy enemy shot", F::enemy_shot, LAYER_ENEMY_SHOTS, 0, 0, G::second, 200, pic(15), 0, 4, 60, {3, 3, 14, 14}, -1, -1, 0, PickUp::none},
      {id(23), "supply carrier", F::path_flyer, LAYER_FLYERS, st(3), 300, G::third, 10, pic(17), 0, 4, 100, {6, 8, 52, 32}, 10, 5, 171, PickUp::none},
      {id(24), "guardian's shot", F::enemy_shot, LAYER_ENEMY_SHOTS, 0, 0, G::second, 400, pic(15), 0, 4, 50, {2, 2, 16, 16}, -1, -1, 0, PickUp::none},
      {L.end, "end enemy", F::end_enemy, LAYER_END_ENEMY, st(120), 650, G::third, 400, pic(16), 0, 2, 300, {30, 20, 150, 140}, effect::kEndEnemyHit, 6, 0, PickUp::none},
  };
  // Ordered as the bits of picks are described on LevelPlan.
  const char* pick_names[7] = {"weapon 2 pick-up", "energy pick-up", "weapon 3 pick-up", "weapon 1 pick-up",
                               "life pick-up", "extra weapon pick-up", "shield pick-up"};
  // Bit i adds kind b + 16 + i on shared picture 18. It starts at frame 4i of that picture's 28
  // and carries PickUp value i + 1, because 0 is PickUp::none. The first level's 0b0011111 gives
  // ids 26 to 30; 0b1111011 leaves out bit 2, so no kind b + 18 exists there.
  for (int i = 0; i < 7; ++i)
    if (L.picks & (1u << i))
      k.push_back({id(16 + i), pick_names[i], F::pick_up, LAYER_PICK_UPS, 0, 0, G::third, 0, 18,
                   static_cast<uint8_t>(i * 4), 4, 120, {2, 2, 24, 24}, -1, effect::kPickUp, 0,
                   static_cast<PickUp>(i + 1)});
  return k;
}

// The levels, in scene order 1-6, 8, 9. Picture keys: 100 per level from 100.
const LevelPlan kLevels[] = {
    {10, 100, 195, 1, 0b0011111,
     {"dune sky", "far mesas", "sand floor", "rock spire", "desert palm", "near boulders", "sand wasp", "dust saucer",
      "glider", "sand ray", "crawler", "dune tank"}},
    {250, 200, 330, 2, 0b0111111,
     {"deep water", "far reef", "sea floor", "coral tower", "kelp", "near coral", "dart fish", "bubble pod", "manta",
      "jellyfish", "crab", "shell tank"}},
    {400, 300, 488, 3, 0b1011111,
     {"ice sky", "far glaciers", "ice floor", "ice pillar", "frost shrub", "near floes", "snow hawk", "frost saucer",
      "ice wing", "frost bloom", "yeti walker", "snow tank"}},
    {550, 400, 592, 4, 0b1101111,
     {"swamp haze", "far trees", "mud floor", "dead tree", "reeds", "near roots", "mosquito", "spore pod", "bat wing",
      "swamp bloom", "toad walker", "bog tank"}},
    {650, 500, 707, 5, 0b1111111,
     {"storm sky", "far volcanoes", "lava crust", "basalt column", "ash plume", "near crags", "ember dart", "magma pod",
      "fire wing", "lava bloom", "magma walker", "lava tank"}},
    {750, 600, 822, 6, 0b1111011,
     {"cavern dark", "far stalactites", "cave floor", "crystal column", "glow fungus", "near stalagmites",
      "cave dart", "cave pod", "cave bat", "cave bloom", "rock crawler", "cave tank"}},
    {1030, 700, 1023, 7, 0b1111111,
     {"starfield", "far station", "station deck", "pylon", "antenna", "near girders", "drone", "sentry pod",
      "interceptor", "energy bloom", "deck walker", "deck tank"}},
    {1095, 800, 1122, 8, 0b1111111,
     {"inner glow", "far membranes", "core floor", "vein column", "cilia", "near tendrils", "cell dart", "spore cell",
      "core wing", "core bloom", "core walker", "core tank"}},
};

// Kinds a level has beside its plan: end-enemy parts and the armoured kinds.
std::vector<KindInfo> level_extras() {
  // These picture keys point into level rows. 216 is the end-enemy row of the level based at 200
  // and 213 its mine, 312 is the turret row of base 300, 603 the building row of base 600, 716 the
  // end-enemy row of base 700, and 518 is the extra picture below.
  return {
      // Scene 2: the guardian's turret, a part of 330, and a sea mine that fields do not harm.
      {331, "guardian turret", F::end_enemy, LAYER_END_ENEMY, 120, 300, G::third, 400, 216, 1, 1, 0, {40, 20, 120, 100}, effect::kEndEnemyHit, 6, 0, PickUp::none},
      {335, "armoured sea mine", F::path_flyer, LAYER_FLYERS, 12, 100, G::third, 300, 213, 0, 4, 120, {3, 3, 18, 18}, 10, 5, 171, PickUp::none},
      // Scene 3: armoured domes; a normal shot does nothing to them.
      {486, "armoured dome", F::ground_unit, LAYER_GROUND_UNITS, 6, 150, G::third, 200, 312, 4, 4, 150, {6, 8, 36, 32}, 10, 6, 172, PickUp::none},
      {490, "armoured gun", F::ground_unit, LAYER_GROUND_UNITS, 10, 200, G::third, 200, 312, 0, 4, 150, {6, 8, 36, 32}, 10, 6, 172, PickUp::none},
      // Scene 5: the storm's lightning.
      {sprite::kLightning, "lightning", F::enemy_shot, LAYER_FLASHES, 0, 0, G::second, 300, 518, 0, 4, 60, {20, 0, 24, 440}, -1, -1, 0, PickUp::none},
      // Scene 6: a crystal fields do not harm.
      {794, "living crystal", F::ground_unit, LAYER_GROUND_UNITS, 20, 300, G::third, 200, 603, 1, 1, 0, {10, 8, 76, 132}, 10, 6, 172, PickUp::none},
      // Scene 8: the station's guardian in three parts.
      {1024, "upper arm", F::end_enemy, LAYER_END_ENEMY, 200, 650, G::third, 400, 716, 1, 1, 0, {30, 20, 150, 140}, effect::kEndEnemyHit, 6, 0, PickUp::none},
      {1025, "lower arm", F::end_enemy, LAYER_END_ENEMY, 200, 650, G::third, 400, 716, 1, 1, 0, {30, 20, 150, 140}, effect::kEndEnemyHit, 6, 0, PickUp::none},
  };
}

// Extra pictures of some levels (beyond the plan's 18).
std::vector<PictureInfo> level_extra_pictures() {
  // Key 518 lies past the 18 rows of the level based at 500, and build_tables names it ep019.tgd.
  return {{518, nullptr, 64, 440, 4, true, Look::flash, R_GLOW, 40}};
}

// ---- the title and the ending ----------------------------------------------------------

constexpr uint16_t kTitlePictureBase = 900;   // s000..s116
// build_tables checks this base before the title's, so keys from 1100 are named e000 onward.
constexpr uint16_t kEndingPictureBase = 1100;  // e000..
// The twelve title controls, in the same order as pictures 936-947.
constexpr uint16_t kTitleControlKind = 940;    // 940..951
constexpr uint16_t kDecorationKind = 952;      // 952..1020
// Decoration pictures 948-1016 and kinds 952-1020 correspond one to one through d.
constexpr int kDecorationPictures = 69;

const char* const kTitleLines[] = {"WELCOME PILOT", "", "EIGHT WORLDS", "AWAIT YOU", "", "HIGH SCORES", ""};
// Nine lines. Line i gets picture 1101 + i and kind 1071 + i, both counted with std::size of this
// array.
const char* const kEndingLines[] = {
    "TARVESK", "THE EIGHT WORLDS", "ARE FREE AGAIN", "DUNES  REEF  ICE", "SWAMP  FIRE  CAVE",
    "STATION  CORE", "THANK YOU", "FOR PLAYING", "THE END"};

std::vector<PictureInfo> title_pictures() {
  std::vector<PictureInfo> v;
  // Glyphs s000-s035: letters 16 wide, digits 20 (the table of glyph widths).
  for (int g = 0; g < kGlyphs; ++g)
    v.push_back({static_cast<uint16_t>(kTitlePictureBase + g), nullptr, static_cast<uint16_t>(g < 26 ? 18 : 20), 28, 1,
                 true, Look::glyph, R_COCKPIT, static_cast<uint8_t>(g)});
  // Keys 936-947 follow the glyph keys; build_tables names them s036 to s047 by their distance
  // from kTitlePictureBase.
  const PictureInfo controls[] = {
      {936, nullptr, 800, 600, 1, false, Look::title_backdrop, R_SKY, 0},
      {937, nullptr, 14, 14, 2, true, Look::button, R_METAL, 0},     // minimise
      {938, nullptr, 14, 14, 2, true, Look::button, R_FIRE, 1},      // quit
      {939, nullptr, 22, 23, 3, true, Look::button, R_COCKPIT, 2},   // speaker left
      {940, nullptr, 22, 23, 3, true, Look::button, R_COCKPIT, 3},   // swap
      {941, nullptr, 22, 23, 3, true, Look::button, R_COCKPIT, 4},   // speaker right
      {942, nullptr, 58, 58, 3, true, Look::knob, R_METAL, 0},       // sound knob
      {943, nullptr, 58, 58, 3, true, Look::knob, R_METAL, 1},       // music knob
      {944, nullptr, 44, 79, 4, true, Look::switch_, R_LAMP, 0},     // sound switch
      {945, nullptr, 44, 79, 4, true, Look::switch_, R_LAMP, 1},     // music switch
      {946, nullptr, 44, 69, 4, true, Look::switch_, R_LAMP, 2},     // joystick switch
      {947, nullptr, 38, 48, 4, true, Look::button, R_FIRE, 5},      // start
  };
  v.insert(v.end(), std::begin(controls), std::end(controls));
  for (int d = 0; d < kDecorationPictures; ++d) {
    // (d * 7) % 14 is 0 for even d and 7 for odd d, so sizes alternate between 5 and 12. Every
    // third decoration gets 4 frames and every fourth is drawn in the fire ramp; d = 0 gets both.
    const int size = 5 + (d * 7) % 14;
    v.push_back({static_cast<uint16_t>(948 + d), nullptr, static_cast<uint16_t>(size), static_cast<uint16_t>(size),
                 static_cast<uint8_t>(d % 3 == 0 ? 4 : 1), true, Look::decoration,
                 static_cast<uint8_t>(d % 4 == 0 ? R_FIRE : R_COCKPIT), static_cast<uint8_t>(d)});
  }
  return v;
}

std::vector<KindInfo> title_kinds() {
  std::vector<KindInfo> k;
  // Glyph kind g draws title picture 900 + g.
  for (int g = 0; g < kGlyphs; ++g)
    k.push_back({static_cast<uint16_t>(kFirstGlyphKind + g), "glyph", F::glyph, LAYER_TEXT, 0, 0, G::none, 0,
                 static_cast<uint16_t>(kTitlePictureBase + g), 0, 1, 0, {}, -1, -1, 0, PickUp::none});
  const char* names[] = {"title backdrop", "minimise button", "quit button", "left speaker button", "swap button",
                         "right speaker button", "sound knob", "music knob", "sound switch", "music switch",
                         "joystick switch", "start button"};
  for (int i = 0; i < 12; ++i) {
    // find_picture runs here while tables_ref is still initialising, which works only through
    // g_building. If no picture is found, the kind falls back to one frame.
    const PictureInfo* p = find_picture(936 + i);
    // Only the backdrop is a set piece on the sky layer. The value after the frame count is 80 for
    // the two knobs, 150 for the three switches and 100 for the rest.
    k.push_back({static_cast<uint16_t>(kTitleControlKind + i), names[i], i == 0 ? F::set_piece : F::widget,
                 i == 0 ? LAYER_SKY : LAYER_BANNERS, 0, 0, G::none, 0, static_cast<uint16_t>(936 + i), 0,
                 p ? p->frames : uint8_t{1}, static_cast<uint16_t>(i == 6 || i == 7 ? 80 : i >= 8 && i <= 10 ? 150 : 100),
                 {}, -1, -1, 0, PickUp::none});
  }
  for (int d = 0; d < kDecorationPictures; ++d) {
    const PictureInfo* p = find_picture(948 + d);
    // Animated decorations get 200 + 37 * (d % 5): d = 3 has 4 frames and gets 311. Single-frame
    // decorations get 0.
    k.push_back({static_cast<uint16_t>(kDecorationKind + d), "decoration", F::set_piece, LAYER_FAR, 0, 0, G::none, 0,
                 static_cast<uint16_t>(948 + d), 0, p ? p->frames : uint8_t{1},
                 static_cast<uint16_t>(p && p->frames > 1 ? 200 + 37 * (d % 5) : 0), {}, -1, -1, 0, PickUp::none});
  }
  return k;
}

std::vector<PictureInfo> ending_pictures() {
  std::vector<PictureInfo> v = {{kEndingPictureBase, nullptr, 800, 600, 1, false, Look::ending_backdrop, R_SKY, 0}};
  for (size_t i = 0; i < std::size(kEndingLines); ++i)
    v.push_back({static_cast<uint16_t>(kEndingPictureBase + 1 + i), nullptr, 600, 40, 1, true, Look::roll, R_COCKPIT,
                 static_cast<uint8_t>(i)});
  return v;
}

std::vector<KindInfo> ending_kinds() {
  // Kind 1070 is the backdrop and 1071 + i is line i of the roll. The roll lines sit on
  // LAYER_TEXT, which draw_mode gives 1.
  std::vector<KindInfo> k = {{1070, "ending backdrop", F::set_piece, LAYER_SKY, 0, 0, G::none, 0, kEndingPictureBase,
                              0, 1, 0, {}, -1, -1, 0, PickUp::none}};
  for (size_t i = 0; i < std::size(kEndingLines); ++i)
    k.push_back({static_cast<uint16_t>(1071 + i), "ending roll line", F::set_piece, LAYER_TEXT, 0, 0, G::none, 0,
                 static_cast<uint16_t>(kEndingPictureBase + 1 + i), 0, 1, 0, {}, -1, -1, 0, PickUp::none});
  return k;
}

// ---- assembling ------------------------------------------------------------------------

struct Tables {
  std::vector<PictureInfo> pictures;
  std::vector<KindInfo> kinds;
  // One entry per scene: scene n is at index n - 1, as scene_info reads it.
  std::array<SceneInfo, 10> scenes;
};

std::string numbered_file(const char* prefix, int n) {
  char buf[24];
  // Example: prefix ap and 1 give ap001.tgd; numbers of 1000 and above print four digits.
  std::snprintf(buf, sizeof buf, "%s%03d.tgd", prefix, n);
  return buf;
}

void sort_unique(std::vector<uint16_t>& v) {
  std::sort(v.begin(), v.end());
  // Removes repeats, since several kinds can share one picture.
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

namespace {

Tables build_tables() {
  Tables t;
  // Pictures first (kinds of the title look their frame counts up), then names: the
  // shared "k" files, then each level's own under its scene's prefix, the title's
  // s000-s116 and the ending's e000 onward.
  auto add = [&](std::vector<PictureInfo> v) { t.pictures.insert(t.pictures.end(), v.begin(), v.end()); };
  add(shared_pictures());
  // Indexed by a picture's hundred minus one: keys 100-199 get ap, 800-899 get hp.
  const char* prefixes[] = {"ap", "bp", "cp", "dp", "ep", "fp", "gp", "hp"};
  // Level l's pictures start at its plan's p, and l is passed on as the variant.
  for (int l = 0; l < 8; ++l) add(level_pictures(kLevels[l].p, static_cast<uint8_t>(l)));
  add(level_extra_pictures());
  add(title_pictures());
  add(ending_pictures());
  // Sorted for the binary search in find_by_id; the naming below does not depend on the order.
  std::sort(t.pictures.begin(), t.pictures.end(), [](const PictureInfo& a, const PictureInfo& b) { return a.id < b.id; });
  // The names stay where they are for the life of the program (pictures point at them).
  static std::deque<std::string> names;
  for (PictureInfo& p : t.pictures) {
    std::string name;
    // Pictures with a written name, such as the shared ones, keep it.
    if (p.file) name = p.file;
    else if (p.id >= kEndingPictureBase) name = numbered_file("e", p.id - kEndingPictureBase);
    else if (p.id >= kTitlePictureBase) name = numbered_file("s", p.id - kTitlePictureBase);
    else name = numbered_file(prefixes[p.id / 100 - 1], p.id % 100 + 1);
    p.file = names.emplace_back(std::move(name)).c_str();
  }
  return t;
}

}  // namespace

namespace {
// Non-null only inside tables_ref's initialiser, while the local tables hold their pictures but
// not yet all of their kinds.
const Tables* g_building = nullptr;  // pictures are readable while the kinds are built
const Tables& tables_ref();
}  // namespace

std::span<const PictureInfo> pictures() { return tables_ref().pictures; }
std::span<const KindInfo> kinds() { return tables_ref().kinds; }

namespace {
template <typename T>
const T* find_by_id(std::span<const T> v, int id) {
  auto it = std::lower_bound(v.begin(), v.end(), id, [](const T& a, int i) { return a.id < i; });
  return it != v.end() && it->id == id ? &*it : nullptr;
}
}  // namespace

const PictureInfo* find_picture(int id) {
  // During building, the tables under construction are read directly; calling tables_ref there
  // would re-enter its own static initialisation.
  const Tables& t = g_building ? *g_building : tables_ref();
  return find_by_id<PictureInfo>(t.pictures, id);
}
const KindInfo* find_kind(int id) { return find_by_id<KindInfo>(kinds(), id); }

namespace {
const Tables& tables_ref() {
  // The initialiser runs once, on the first call; every lookup reaches the tables through this
  // function.
  static const Tables t = [] {
    Tables t = build_tables();
    // Points at the local t, which lives only until the lambda returns; it is cleared below before
    // that.
    g_building = &t;
    auto add = [&](std::vector<KindInfo> v) { t.kinds.insert(t.kinds.end(), v.begin(), v.end()); };
    add(shared_kinds());
    for (const LevelPlan& l : kLevels) add(level_kinds(l));
    add(level_extras());
    add(title_kinds());
    add(ending_kinds());
    // Cleared before sorting and returning, so find_picture goes back to the finished static
    // tables.
    g_building = nullptr;
    // The kinds arrive grouped by origin. Sorting by id is what find_by_id and the lower_bound in
    // finish_scene_pictures need.
    std::sort(t.kinds.begin(), t.kinds.end(), [](const KindInfo& a, const KindInfo& b) { return a.id < b.id; });
    // Scenes are built last, from the sorted kinds.
    catalogue_build::build_scenes(t.scenes, t.kinds);
    return t;
  }();
  return t;
}
}  // namespace

bool is_end_enemy(int id) {
  // A linear search over sprite::kEndEnemies.
  return std::find(sprite::kEndEnemies.begin(), sprite::kEndEnemies.end(), id) != sprite::kEndEnemies.end();
}

int draw_mode(const KindInfo& kind) {
  switch (kind.family) {
    case Family::scenery_far: return 2;
    case Family::scenery_near: return 3;
    case Family::widget: case Family::banner: case Family::glyph: return 0;
    // Ground set pieces such as buildings, and the roll lines on LAYER_TEXT, give 1; other set
    // pieces, such as the title backdrop and the decorations, give 0.
    case Family::set_piece: return kind.layer == LAYER_GROUND || kind.layer == LAYER_TEXT ? 1 : 0;  // the ending's roll scrolls
    default: return 1;
  }
}

const SceneInfo* scene_info(int scene) {
  // Scene numbers start at 1; 0 and anything above 10 give null.
  if (scene < 1 || scene > 10) return nullptr;
  return &tables_ref().scenes[static_cast<size_t>(scene - 1)];
}

int picture_slot(const SceneInfo& scene, uint16_t picture) {
  // The slot is a position in the scene's picture list, with own pictures before shared ones as
  // finish_scene_pictures orders them; -1 when the scene lacks the picture.
  auto it = std::find(scene.pictures.begin(), scene.pictures.end(), picture);
  return it == scene.pictures.end() ? -1 : static_cast<int>(it - scene.pictures.begin());
}

std::span<const char* const> title_lines() { return kTitleLines; }
std::span<const char* const> ending_lines() { return kEndingLines; }

namespace catalogue_build {

// Inclusive at both ends, and in the order of kinds, which is by id for the sorted table.
std::vector<uint16_t> kinds_between(std::span<const KindInfo> kinds, int first, int last) {
  std::vector<uint16_t> v;
  for (const KindInfo& k : kinds)
    if (k.id >= first && k.id <= last) v.push_back(k.id);
  return v;
}

void finish_scene_pictures(SceneInfo& s, std::span<const KindInfo> kinds) {
  // Own pictures first (by key), then the shared ones.
  std::vector<uint16_t> own, shared;
  // Ids missing from kinds, and kinds that draw picture 0, are skipped. Keys below 100 count as
  // shared.
  for (uint16_t id : s.kinds) {
    auto it = std::lower_bound(kinds.begin(), kinds.end(), id, [](const KindInfo& a, int i) { return a.id < i; });
    if (it == kinds.end() || it->id != id || it->picture == 0) continue;
    (it->picture < 100 ? shared : own).push_back(it->picture);
  }
  sort_unique(own);
  sort_unique(shared);
  // Example: kinds drawing pictures 215, 18, 215 and 3 give the list 215, 3, 18.
  s.pictures = own;
  s.pictures.insert(s.pictures.end(), shared.begin(), shared.end());
}

}  // namespace catalogue_build

}  // namespace tarvesk
