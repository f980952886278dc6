// The scene file tables. The palettes, layouts, music and loading pictures are fixed; the
// sprite lists and effects come from the catalogue, which tarvesk-content draws from too.
#include "data/scene_files.h"

#include "catalogue/catalogue.h"

namespace tarvesk {

namespace {

// Fills all ten scenes from parallel arrays indexed by scene minus one, so entry i of each array
// belongs to scene i + 1.
std::array<SceneFiles, kSceneCount> build() {
  std::array<SceneFiles, kSceneCount> t;
  const char* palettes[] = {"ap.tpd", "bp.tpd", "cp.tpd", "dp.tpd", "ep.tpd",
                            "fp.tpd", "sp.tpd", "gp.tpd", "hp.tpd", "eep.tpd"};
  // An empty name marks a file the scene does not load: scenes 7 and 10 have no layout, and only
  // scenes 1 to 5 have schedules.
  const char* layouts[] = {"l1.tld", "l2.tld", "l3.tld", "l4.tld", "l5.tld", "l6.tld", "", "l7.tld", "l8.tld", ""};
  const char* schedules[] = {"l1e.tld", "l2e.tld", "l3e.tld", "l4e.tld", "l5e.tld", "", "", "", "", ""};
  const char* music[] = {"m1.tsd", "m2.tsd", "m3.tsd", "m4.tsd", "m5.tsd", "m6.tsd", "m0.tsd", "m7.tsd", "m8.tsd", ""};
  const char* end_music[] = {"m1e.tsd", "m2e.tsd", "m3e.tsd", "m4e.tsd", "m5e.tsd", "m6e.tsd", "", "m7e.tsd", "me.tsd", ""};
  const char* pictures[] = {"l1.tgd", "l2.tgd", "l3.tgd", "l4.tgd", "l5.tgd", "l6.tgd", "l0.tgd", "l7.tgd", "l8.tgd", ""};
  const char* loading_palettes[] = {"l1p.tpd", "l2p.tpd", "l3p.tpd", "l4p.tpd", "l5p.tpd",
                                    "l6p.tpd", "l0p.tpd", "l7p.tpd", "l8p.tpd", ""};
  for (size_t i = 0; i < t.size(); ++i) {
    SceneFiles& s = t[i];
    s.palette = palettes[i];
    s.layout = layouts[i];
    s.schedule = schedules[i];
    s.music = music[i];
    s.end_music = end_music[i];
    s.loading_picture = pictures[i];
    s.loading_palette = loading_palettes[i];
    const SceneInfo* info = scene_info(static_cast<int>(i) + 1);
    // Sprites follow the order of the catalogue's picture list for the scene, taking each
    // picture's file and its keying.
    for (uint16_t id : info->pictures) {
      const PictureInfo* p = find_picture(id);
      s.sprites.push_back({p->file, p->keyed});
    }
    // All 32 slots are copied whatever effect_count says; effect_count only records how many are
    // in use.
    for (size_t slot = 0; slot < kEffectSlots; ++slot)
      s.effects[slot] = {info->effects[slot].name, info->effects[slot].copies};
    s.effect_count = info->effect_count;
  }
  return t;
}

const std::array<SceneFiles, kSceneCount>& table() {
  // Built once, on the first call, and shared by every later call.
  static const std::array<SceneFiles, kSceneCount> t = build();
  return t;
}

}  // namespace

const SceneFiles* scene_files(int scene) {
  // Scenes are numbered from 1, so scene 1 is entry 0.
  if (scene < 1 || scene > kSceneCount) return nullptr;
  return &table()[static_cast<size_t>(scene - 1)];
}

bool check_scene_files(const SceneFiles& files, ErrorState& error) {
  bool ok = files.sprites.size() <= kMaxSprites && files.effect_count >= 0 &&
            files.effect_count <= static_cast<int>(kEffectSlots);
  for (const EffectSlot& e : files.effects)
    ok = ok && e.copies >= 0 && e.copies <= kMaxEffectCopies && (e.name.empty() || e.copies >= 1);
  // The error is set only on failure, with the palette name standing for the scene in the detail.
  if (!ok) error.set(ERR_PICTURE_BAD, files.palette);
  return ok;
}

}  // namespace tarvesk
