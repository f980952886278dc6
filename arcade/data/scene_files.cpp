// The scene file tables. The palettes, layouts, music, loading pictures, the common
// effects and the effect counts are fixed; the sprite lists and scene-specific effects are
// named by the scene's own prefix, as the content generator makes them.
#include "data/scene_files.h"

#include <cstdio>

namespace tarvesk {

namespace {

std::string numbered(const std::string& prefix, int n, const char* ext) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return prefix + buf + ext;
}

std::vector<SpriteFile> sprite_range(const std::string& prefix, int first, int last) {
  std::vector<SpriteFile> v;
  for (int i = first; i <= last; ++i) v.push_back({numbered(prefix, i, ".tgd"), true});
  return v;
}

// A level's effects: the common set in slots 0-17 (five copies), slots 21 and 22 with one
// copy, and the scene's own effects in the other used slots (five copies).
void level_effects(SceneFiles& s, char common, char own, int own_count, int used) {
  std::string c(1, common), o(1, own);
  for (int i = 0; i < 18; ++i) s.effects[static_cast<size_t>(i)] = {numbered(c, i + 1, ".tsd"), 5};
  s.effects[21] = {numbered(c, 19, ".tsd"), 1};
  s.effects[22] = {numbered(c, 20, ".tsd"), 1};
  int next = 1;
  for (int slot = 18; slot < used; ++slot) {
    if (slot == 21 || slot == 22) continue;
    if (next <= own_count) s.effects[static_cast<size_t>(slot)] = {numbered(o, next++, ".tsd"), 5};
  }
  s.effect_count = used;
}

std::array<SceneFiles, kSceneCount> build() {
  std::array<SceneFiles, kSceneCount> t;
  const char* palettes[] = {"ap.tpd", "bp.tpd", "cp.tpd", "dp.tpd", "ep.tpd",
                            "fp.tpd", "sp.tpd", "gp.tpd", "hp.tpd", "eep.tpd"};
  const char* layouts[] = {"l1.tld", "l2.tld", "l3.tld", "l4.tld", "l5.tld", "l6.tld", "", "l7.tld", "l8.tld", ""};
  const char* schedules[] = {"l1e.tld", "l2e.tld", "l3e.tld", "l4e.tld", "l5e.tld", "", "", "", "", ""};
  const char* music[] = {"m1.tsd", "m2.tsd", "m3.tsd", "m4.tsd", "m5.tsd", "m6.tsd", "m0.tsd", "m7.tsd", "m8.tsd", ""};
  const char* end_music[] = {"m1e.tsd", "m2e.tsd", "m3e.tsd", "m4e.tsd", "m5e.tsd", "m6e.tsd", "", "m7e.tsd", "me.tsd", ""};
  const char* pictures[] = {"l1.tgd", "l2.tgd", "l3.tgd", "l4.tgd", "l5.tgd", "l6.tgd", "l0.tgd", "l7.tgd", "l8.tgd", ""};
  const char* loading_palettes[] = {"l1p.tpd", "l2p.tpd", "l3p.tpd", "l4p.tpd", "l5p.tpd",
                                    "l6p.tpd", "l0p.tpd", "l7p.tpd", "l8p.tpd", ""};
  const char* sprite_prefix[] = {"ap", "bp", "cp", "dp", "ep", "fp", "s", "gp", "hp", "e"};
  const int used[] = {27, 30, 31, 29, 32, 30, 1, 26, 30, 0};
  for (size_t i = 0; i < t.size(); ++i) {
    SceneFiles& s = t[i];
    s.palette = palettes[i];
    s.layout = layouts[i];
    s.schedule = schedules[i];
    s.music = music[i];
    s.end_music = end_music[i];
    s.loading_picture = pictures[i];
    s.loading_palette = loading_palettes[i];
    if (i == 6) s.sprites = sprite_range(sprite_prefix[i], 0, 116);
    else if (i == 9) s.sprites = sprite_range(sprite_prefix[i], 0, 19);
    else s.sprites = sprite_range(sprite_prefix[i], 1, 120);
  }
  // Levels: the x set in scenes 1, 3, 5 and 8, the y set in 2, 4, 6 and 9.
  level_effects(t[0], 'x', 'a', 7, used[0]);
  level_effects(t[1], 'y', 'b', 6, used[1]);
  level_effects(t[2], 'x', 'c', 11, used[2]);
  level_effects(t[3], 'y', 'd', 9, used[3]);
  level_effects(t[4], 'x', 'e', 12, used[4]);
  level_effects(t[5], 'y', 'f', 10, used[5]);
  level_effects(t[7], 'x', 'g', 6, used[7]);
  level_effects(t[8], 'y', 'h', 10, used[8]);
  t[6].effects[0] = {"x009.tsd", 1};
  t[6].effect_count = used[6];
  t[9].effect_count = used[9];
  return t;
}

const std::array<SceneFiles, kSceneCount>& table() {
  static const std::array<SceneFiles, kSceneCount> t = build();
  return t;
}

}  // namespace

const SceneFiles* scene_files(int scene) {
  if (scene < 1 || scene > kSceneCount) return nullptr;
  return &table()[static_cast<size_t>(scene - 1)];
}

bool check_scene_files(const SceneFiles& files, ErrorState& error) {
  bool ok = files.sprites.size() <= kMaxSprites && files.effect_count >= 0 &&
            files.effect_count <= static_cast<int>(kEffectSlots);
  for (const EffectSlot& e : files.effects)
    ok = ok && e.copies >= 0 && e.copies <= kMaxEffectCopies && (e.name.empty() || e.copies >= 1);
  if (!ok) error.set(ERR_PICTURE_BAD, files.palette);
  return ok;
}

}  // namespace tarvesk
