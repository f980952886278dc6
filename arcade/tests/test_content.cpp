// The shipped data against the catalogue, read back with the game's own readers: every
// file each scene names exists and reads; kinds, layers, pictures and lists keep their
// bounds; pictures have their sizes and colour keys; layouts are sorted and harder towards
// their end enemy; every effect a scene plays is there; the cut-scene plays to its end;
// the generator makes the same bytes every time; the first screens match their goldens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "audio/mixer.h"
#include "catalogue/catalogue.h"
#include "core/loading.h"
#include "content/arcade_content.h"
#include "data/data_files.h"
#include "data/high_scores.h"
#include "data/layout.h"
#include "data/palette.h"
#include "data/picture.h"
#include "data/scene_files.h"
#include "data/sound_file.h"
#include "devices/null_devices.h"
#include "devices/platform_devices.h"
#include "kplatform/files.h"
#include "kplatform/png.h"
#include "kplatform/settings.h"
#include "support/first_screen.h"
#include "support/scratch_data.h"
#include "video/player.h"

using namespace tarvesk;

namespace {

// Every test reads the data folder the build wrote, named by TARVESK_BUILT_DATA; path_of joins a
// file name onto it with the game's own data_path.
const std::string kData = TARVESK_BUILT_DATA;

std::string path_of(const std::string& name) { return data_path(kData, name); }

// Effects every level plays by number, and the title's one.
const int kLevelEffects[] = {effect::kPickUp,   effect::kBlip,       effect::kChargeReady, effect::kScrape,
                             effect::kCraftLost, effect::kChargedShot, effect::kShot0,       effect::kShot1,
                             effect::kEndEnemyHit, effect::kBanner,   effect::kMenuMove};

// Only scenes 7 and 10 are not levels; the layout test below checks that exactly these two name no
// layout file.
bool is_level(int scene) { return scene != 7 && scene != 10; }

// Collects the effect numbers a scene can play: the fixed level set or the title's one, every hit
// and end effect of the scene's kinds (negative meaning none), scene 5's timed sounds and scene
// 8's passing sound. The set drops duplicates, so an effect shared by many kinds is checked once.
std::set<int> effects_used(int scene) {
  std::set<int> used;
  const SceneInfo& s = *scene_info(scene);
  if (scene == 7) used.insert(effect::kPickUp);
  if (is_level(scene)) used.insert(std::begin(kLevelEffects), std::end(kLevelEffects));
  for (uint16_t id : s.kinds) {
    const KindInfo* k = find_kind(id);
    if (k->hit_effect >= 0) used.insert(k->hit_effect);
    if (k->end_effect >= 0) used.insert(k->end_effect);
  }
  if (scene == 5)
    for (const TimedSound& t : scene5_sounds()) used.insert(t.effect);
  if (scene == 8) used.insert(effect::kPassing);
  return used;
}

// Each scene's named files must read with the game's readers: palettes, an 800 by 600 loading
// picture where one is named, every sprite, the layouts, and music and effects within length
// limits that also carry audible sound.
TEST(Content, EveryFileEachSceneNamesReads) {
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    const SceneFiles& f = *scene_files(scene);
    ErrorState e;
    Palette palette;
    EXPECT_TRUE(load_palette(path_of(f.palette), &palette, e)) << format_error(e.code, e.detail);
    if (!f.loading_palette.empty()) {
      EXPECT_TRUE(load_palette(path_of(f.loading_palette), &palette, e));
    }
    Picture picture;
    if (!f.loading_picture.empty()) {
      ASSERT_TRUE(load_picture(path_of(f.loading_picture), &picture, e)) << format_error(e.code, e.detail);
      EXPECT_EQ(picture.width, 800);
      EXPECT_EQ(picture.height, 600);
    }
    for (const SpriteFile& s : f.sprites) EXPECT_TRUE(load_picture(path_of(s.name), &picture, e)) << s.name;
    Layout layout;
    Schedule schedule;
    EXPECT_TRUE(load_scene_layouts(kData, f, &layout, &schedule, e)) << format_error(e.code, e.detail);
    // Music: short loops; effects: short sounds. Both small files.
    for (const std::string& m : {f.music, f.end_music}) {
      Sound sound;
      if (m.empty()) continue;
      ASSERT_TRUE(load_sound(path_of(m), &sound, e, ERR_MUSIC_READ)) << m;
      // Twelve seconds at most: for a format of 22050 bytes per second the byte limit is 264600.
      EXPECT_LE(sound.samples.size(), size_t(sound.format.bytes_per_second) * 12) << m;
      EXPECT_TRUE(std::any_of(sound.samples.begin(), sound.samples.end(), [](uint8_t v) { return std::abs(v - 128) > 40; })) << m;
    }
    for (int slot = 0; slot < f.effect_count; ++slot) {
      const EffectSlot& slot_file = f.effects[size_t(slot)];
      Sound sound;
      if (slot_file.name.empty()) continue;
      ASSERT_TRUE(load_sound(path_of(slot_file.name), &sound, e, ERR_EFFECT_READ)) << slot_file.name;
      // Effects get two seconds' worth of bytes at most.
      EXPECT_LE(sound.samples.size(), size_t(sound.format.bytes_per_second) * 2) << slot_file.name;
      // Something to hear: 8-bit samples swing well away from silence (128).
      EXPECT_TRUE(std::any_of(sound.samples.begin(), sound.samples.end(), [](uint8_t v) { return std::abs(v - 128) > 40; }))
          << slot_file.name;
    }
  }
}

// Each scene loads onto the devices as the game loads it: its palette, every sprite into a
// surface of its own (no more than the display's 236 sprite slots), every effect with its
// copies and its music into the mixer.
TEST(Content, EverySceneLoadsOntoTheDevices) {
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    const SceneFiles& f = *scene_files(scene);
    MemoryDisplay display;
    ASSERT_TRUE(display.open());
    // With surface creation limited to kMaxSprites, a scene needing more surfaces would fail the
    // load loop below.
    display.fail_create_after = int(kMaxSprites);
    ErrorState e;
    Palette palette;
    ASSERT_TRUE(load_display_palette(display, kData, f.palette, &palette, e)) << format_error(e.code, e.detail);
    for (const SpriteFile& sprite : f.sprites) {
      SurfacePicture surface;
      ASSERT_TRUE(load_picture_surface(display, kData, sprite.name, sprite.colour_key, &surface, e))
          << format_error(e.code, e.detail);
    }
    // One live surface per sprite file, so the loader neither shares nor leaves extra surfaces.
    EXPECT_EQ(display.live_surfaces(), int(f.sprites.size()));
    Mixer mixer;
    ASSERT_TRUE(mixer.open());
    ASSERT_TRUE(mixer.set_primary_format(2, 22050, 16));
    SceneSounds sounds;
    // Default settings; afterwards each effect slot must hold as many buffers as its copies count.
    ASSERT_TRUE(load_scene_sounds(mixer, kData, f, GameSettings{}, &sounds, e)) << format_error(e.code, e.detail);
    for (int slot = 0; slot < f.effect_count; ++slot)
      EXPECT_EQ(int(sounds.effects[size_t(slot)].size()), f.effects[size_t(slot)].copies) << slot;
    // A negative handle means no music was loaded, which must go with an empty music name, and the
    // same for the end music.
    EXPECT_EQ(sounds.music >= 0, !f.music.empty());
    EXPECT_EQ(sounds.end_music >= 0, !f.end_music.empty());
    // Releasing the scene's sounds must leave no mixer buffer behind.
    release_scene_sounds(mixer, &sounds);
    EXPECT_EQ(mixer.live_buffers(), 0);
  }
}

TEST(Content, PalettesKeepTheirFixedEntries) {
  // Index 255 is the key in every palette, and the shared range (192-254) for the panel,
  // the craft and the effects is the same everywhere.
  Palette first;
  ErrorState e;
  ASSERT_TRUE(load_palette(path_of(scene_files(1)->palette), &first, e));
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    Palette p;
    ASSERT_TRUE(load_palette(path_of(scene_files(scene)->palette), &p, e));
    EXPECT_EQ(p.entries[255], (Rgb{255, 0, 255})) << scene;
    // Compared against scene 1 up to 254 only; index 255 is checked on its own just above.
    for (int i = 192; i < 255; ++i) EXPECT_EQ(p.entries[size_t(i)], first.entries[size_t(i)]) << scene << " " << i;
  }
}

// Each catalogue picture is a strip of frames: its width is frame_w times frames and its height
// one frame, so four frames of 32 give a picture 128 wide.
TEST(Content, PicturesHaveTheirCatalogueSizesAndKeys) {
  for (const PictureInfo& info : pictures()) {
    SCOPED_TRACE(info.file);
    Picture p;
    ErrorState e;
    ASSERT_TRUE(load_picture(path_of(info.file), &p, e));
    EXPECT_EQ(p.width, info.frame_w * info.frames);
    EXPECT_EQ(p.height, info.frame_h);
    // Pixels at index 255, the key colour.
    const size_t keyed = size_t(std::count(p.pixels.begin(), p.pixels.end(), 255));
    // A keyed picture has something to see; a plain one shows no key colour.
    if (info.keyed) {
      EXPECT_LT(keyed, p.pixels.size());
    } else {
      EXPECT_EQ(keyed, 0u);
    }
    // The shared pictures use only the shared range, so they look the same in every level.
    if (info.id < 100) {
      EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(), [](uint8_t v) { return v >= 192; }));
    }
  }
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const SceneFiles& f = *scene_files(scene);
    const SceneInfo& s = *scene_info(scene);
    // Sprite files and catalogue pictures pair by index, so the counts must agree before their
    // colour keys are compared slot by slot.
    ASSERT_EQ(f.sprites.size(), s.pictures.size());
    for (size_t i = 0; i < f.sprites.size(); ++i) EXPECT_EQ(f.sprites[i].colour_key, find_picture(s.pictures[i])->keyed);
  }
}

// Scenery tiles join without a seam: a tile's last column runs on into its first no more
// abruptly than any two of its neighbouring columns.
TEST(Content, SceneryTilesJoinWithoutASeam) {
  // Counts the scenery tiles checked, to catch a look added or lost.
  int tiles = 0;
  for (const PictureInfo& info : pictures()) {
    // Only sky, far range and ground strip pictures are tiles.
    if (info.look != Look::sky && info.look != Look::far_range && info.look != Look::ground_strip) continue;
    Picture p;
    ErrorState e;
    ASSERT_TRUE(load_picture(path_of(info.file), &p, e));
    // Sums, over all rows, the difference of palette indices between columns a and b; columns
    // 10,10,10 and 12,9,10 give 2 + 1 + 0 = 3.
    auto step = [&](int a, int b) {
      long d = 0;
      for (int y = 0; y < p.height; ++y)
        d += std::abs(int(p.pixels[size_t(y) * size_t(p.width) + size_t(a)]) - int(p.pixels[size_t(y) * size_t(p.width) + size_t(b)]));
      return d;
    };
    long inner = 0;
    // inner is the largest step between neighbouring columns; the wrap from the last column to the
    // first may be no larger.
    for (int x = 1; x < p.width; ++x) inner = std::max(inner, step(x - 1, x));
    EXPECT_LE(step(p.width - 1, 0), inner) << info.file;
    ++tiles;
  }
  // Exactly 24 tile pictures in the catalogue.
  EXPECT_EQ(tiles, 24);
}

TEST(Content, KindsKeepTheirBounds) {
  // Starting at 0, each id must exceed the one before, so the kinds are sorted with no duplicates.
  int last = 0;
  for (const KindInfo& k : kinds()) {
    SCOPED_TRACE(std::to_string(k.id) + " " + k.name);
    EXPECT_GT(k.id, last);  // sorted, unique
    last = k.id;
    EXPECT_GE(k.id, kFirstSpriteId);
    EXPECT_LE(k.id, kLastSpriteId);
    EXPECT_LT(k.layer, kLayers);
    const PictureInfo* p = find_picture(k.picture);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(k.frames, 1);
    EXPECT_LE(k.first_frame + k.frames, p->frames);
    EXPECT_GE(k.box.x, 0);
    EXPECT_GE(k.box.y, 0);
    EXPECT_LE(k.box.x + k.box.w, p->frame_w);
    // The ground is solid below its strip, down to the bottom of the craft's range.
    const SceneInfo* level = nullptr;
    for (int scene = 1; scene <= kSceneCount; ++scene)
      if (scene_info(scene)->first_kind && k.id == scene_info(scene)->first_kind + ROLE_GROUND) level = scene_info(scene);
    if (level) {
      // The ground's box may reach below its picture: 536 plus the box bottom must reach 710, so
      // with box.y 0 it needs box.h of at least 174. Other kinds keep their box inside the frame.
      EXPECT_GE(536 + k.box.y + k.box.h, 670 + 40);
    } else {
      EXPECT_LE(k.box.y + k.box.h, p->frame_h);
    }
    // Negative effects, meaning none, pass these bounds.
    EXPECT_LT(k.hit_effect, int(kEffectSlots));
    EXPECT_LT(k.end_effect, int(kEffectSlots));
    if (k.remains) {
      EXPECT_NE(find_kind(k.remains), nullptr);
    }
    // Whatever can be hit or touched has a box to be found by.
    if (k.grid != Grid::none) {
      EXPECT_GT(k.box.w * k.box.h, 0);
    }
    // A kind has a pick-up exactly when its family is pick-up.
    EXPECT_EQ(k.family == Family::pick_up, k.pick_up != PickUp::none);
    // The scores an enemy is worth and the rates at which contact costs energy.
    const std::set<int> scores = {0, 20, 25, 50, 75, 100, 150, 200, 300, 650};
    const std::set<int> rates = {0, 10, 100, 200, 300, 400};
    EXPECT_EQ(scores.count(k.score), 1u);
    EXPECT_EQ(rates.count(k.contact_rate), 1u);
    // The family and is_end_enemy must agree both ways.
    EXPECT_EQ(k.family == Family::end_enemy, is_end_enemy(k.id));
  }
}

// The game's own page on the catalogue lists every kind; each row must say what the
// catalogue says (id, name, family, layer, strength, score, grid, contact).
TEST(Content, TheCataloguePageListsEveryKindAsItIs) {
  // Indexed by the Family value, so the names must stay in the enum's order; grid_names likewise
  // follow Grid.
  const char* family_names[] = {"far scenery", "near scenery", "set piece", "path flyer", "ground unit",
                                "enemy shot",  "explosion",    "pick-up",   "end enemy",  "banner",
                                "widget",      "glyph",        "craft",     "player shot"};
  const char* grid_names[] = {"-", "body", "second", "third"};
  // The page is read from the source tree, not the built data.
  std::ifstream in((std::filesystem::path(TARVESK_SOURCE_DIR) / "CATALOGUE.md").string());
  ASSERT_TRUE(in.good());
  std::string line;
  bool table = false;
  std::set<int> listed;
  while (std::getline(in, line)) {
    // Rows count only once the "## Every kind" heading is passed; the "| Id" header row and any
    // line not starting "| " are skipped.
    if (line == "## Every kind") table = true;
    if (!table || line.rfind("| ", 0) != 0 || line.rfind("| Id", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(2));
    std::string cell;
    while (std::getline(row, cell, '|')) cells.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1).substr(cell.find_first_not_of(' ')));
    ASSERT_GE(cells.size(), 8u) << line;
    // stoi throws on a first cell that is not a number, which fails the test.
    const KindInfo* k = find_kind(std::stoi(cells[0]));
    ASSERT_NE(k, nullptr) << line;
    listed.insert(k->id);
    EXPECT_EQ(cells[1], k->name) << line;
    EXPECT_EQ(cells[2], family_names[static_cast<int>(k->family)]) << line;
    EXPECT_EQ(std::stoi(cells[3]), k->layer) << line;
    EXPECT_EQ(std::stoi(cells[4]), k->strength) << line;
    EXPECT_EQ(std::stoi(cells[5]), k->score) << line;
    EXPECT_EQ(cells[6], grid_names[static_cast<int>(k->grid)]) << line;
    EXPECT_EQ(std::stoi(cells[7]), k->contact_rate) << line;
  }
  for (const KindInfo& k : kinds()) {
    // Ids 900 to 1020 and 1070 to 1094 must not be listed; every other kind must be listed exactly
    // once.
    const bool elsewhere = (k.id >= 900 && k.id <= 1020) || (k.id >= 1070 && k.id <= 1094);
    EXPECT_EQ(listed.count(k.id), elsewhere ? 0u : 1u) << k.id;
  }
}

TEST(Content, FixedIdentifiersKeepTheirMeanings) {
  // An inclusive id range and the family and layer every id in it must have.
  struct Case {
    int first, last;
    Family family;
    int layer;
  } cases[] = {
      {105, 139, Family::widget, LAYER_INDICATORS},  {140, 140, Family::widget, LAYER_PANEL},
      {141, 148, Family::widget, LAYER_INDICATORS},  {149, 165, Family::player_shot, LAYER_PLAYER_SHOTS},
      {166, 166, Family::craft, LAYER_CRAFT},        {167, 168, Family::player_shot, LAYER_PLAYER_SHOTS},
      {197, 197, Family::explosion, LAYER_CRAFT_EXPLOSIONS}, {203, 203, Family::explosion, LAYER_CRAFT_EXPLOSIONS},
      {348, 348, Family::craft, LAYER_CRAFT},        {349, 349, Family::player_shot, LAYER_PLAYER_SHOTS},
      {195, 195, Family::end_enemy, LAYER_END_ENEMY}, {1122, 1122, Family::end_enemy, LAYER_END_ENEMY},
  };
  for (const Case& c : cases)
    for (int id = c.first; id <= c.last; ++id) {
      const KindInfo* k = find_kind(id);
      ASSERT_NE(k, nullptr) << id;
      EXPECT_EQ(k->family, c.family) << id;
      EXPECT_EQ(k->layer, c.layer) << id;
    }
  // Every listed end enemy has that family, and every field-proof id names a kind.
  for (uint16_t id : sprite::kEndEnemies) EXPECT_EQ(find_kind(id)->family, Family::end_enemy) << id;
  for (uint16_t id : sprite::kFieldProof) EXPECT_NE(find_kind(id), nullptr) << id;
  // Charged shots grow stronger; the third beats anything but an end enemy's shell.
  EXPECT_LT(find_kind(sprite::kCharged1)->strength, find_kind(sprite::kCharged2)->strength);
  EXPECT_LT(find_kind(sprite::kCharged2)->strength, find_kind(sprite::kCharged3)->strength);
  // Weapon marks 130-133 show weapons 0, 3, 2, 1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(find_kind(sprite::kWeaponMark0 + i)->first_frame, i);
  // Fixed sizes of these catalogue lists.
  EXPECT_EQ(cheat_sequence().size(), 6u);
  EXPECT_EQ(title_decoration().size(), 150u);
  EXPECT_EQ(scene5_sounds().size(), 26u);
}

TEST(Content, ScenesKeepTheirLists) {
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    const SceneInfo& s = *scene_info(scene);
    // A scene can hold no more pictures than the display has sprite slots.
    EXPECT_LE(s.pictures.size(), kMaxSprites);
    for (uint16_t id : s.kinds) {
      const KindInfo* k = find_kind(id);
      ASSERT_NE(k, nullptr) << id;
      EXPECT_GE(picture_slot(s, k->picture), 0) << id;
      if (k->remains) {
        // binary_search relies on each scene's kinds being sorted by id.
        EXPECT_TRUE(std::binary_search(s.kinds.begin(), s.kinds.end(), k->remains)) << id;
      }
    }
    if (!is_level(scene)) continue;
    // The pick-ups in their order: weapon 2, energy, weapon 3, weapon 1, life, extra, shield.
    int present = 0;
    // Slot i holds the kind for PickUp value i + 1, zero when the level lacks it; at least five of
    // the seven must be present.
    for (size_t i = 0; i < 7; ++i) {
      if (!s.pick_ups[i]) continue;
      ++present;
      EXPECT_EQ(find_kind(s.pick_ups[i])->pick_up, static_cast<PickUp>(i + 1));
    }
    EXPECT_GE(present, 5);
    EXPECT_FALSE(s.end_enemies.empty());
    // Trail and smoke split the levels between them: scenes 2, 4, 6 and 9 have a trail, scenes 1,
    // 3, 5 and 8 smoke.
    EXPECT_EQ(s.trail != 0, scene == 2 || scene == 4 || scene == 6 || scene == 9);
    EXPECT_EQ(s.smoke != 0, scene == 1 || scene == 3 || scene == 5 || scene == 8);
    for (uint16_t id : s.weapon_shots) EXPECT_EQ(find_kind(id)->family, Family::player_shot);
  }
  // The title holds 117 sprite files, the last named s116.tgd; the ending's first is e000.tgd.
  EXPECT_EQ(scene_files(7)->sprites.size(), 117u);
  EXPECT_EQ(scene_files(7)->sprites.back().name, "s116.tgd");
  EXPECT_EQ(scene_files(10)->sprites.front().name, "e000.tgd");
}

TEST(Content, EveryEffectASceneUsesIsThere) {
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const SceneFiles& f = *scene_files(scene);
    // The bound is asserted first so that indexing the slot below stays in range.
    for (int e : effects_used(scene)) {
      SCOPED_TRACE("scene " + std::to_string(scene) + " effect " + std::to_string(e));
      ASSERT_LT(e, f.effect_count);
      const EffectSlot& slot = f.effects[size_t(e)];
      ASSERT_FALSE(slot.name.empty());
      EXPECT_GE(slot.copies, 1);
      EXPECT_TRUE(kp::file_exists(path_of(slot.name)));
    }
  }
  // Every timed sound of scene 8 falls inside the level.
  for (int32_t p : scene8_sound_positions()) EXPECT_LT(p, scene_info(8)->level_length);
}

TEST(Content, LayoutsAreSortedWithinBoundsAndEndInAnEnemy) {
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const SceneFiles& f = *scene_files(scene);
    const SceneInfo& s = *scene_info(scene);
    SCOPED_TRACE("scene " + std::to_string(scene));
    Layout layout;
    Schedule schedule;
    ErrorState e;
    ASSERT_TRUE(load_scene_layouts(kData, f, &layout, &schedule, e));
    // Only levels have a layout, and only scenes 1 to 5 a schedule.
    EXPECT_EQ(f.layout.empty(), !is_level(scene));
    EXPECT_EQ(f.schedule.empty(), scene > 5);
    if (!is_level(scene)) continue;
    // List 0 holds far scenery and list 2 near scenery; list 1 mixes families and its family is
    // not checked.
    const Family list_family[3] = {Family::scenery_far, Family::set_piece, Family::scenery_near};
    for (size_t l = 0; l < 3; ++l) {
      const auto& list = layout.lists[l];
      EXPECT_FALSE(list.empty());
      EXPECT_LE(list.size(), kMaxLayoutList);
      EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.position < b.position; }));
      // The first screen is covered from the left edge on.
      EXPECT_LE(list.front().position, -800);
      for (const LayoutRecord& r : list) {
        ASSERT_TRUE(std::binary_search(s.kinds.begin(), s.kinds.end(), r.sprite)) << r.sprite;
        const Family fam = find_kind(r.sprite)->family;
        if (l != 1) {
          EXPECT_EQ(fam, list_family[l]) << r.sprite;
        }
      }
    }
    EXPECT_TRUE(std::is_sorted(schedule.begin(), schedule.end(), [](auto& a, auto& b) { return a.trigger < b.trigger; }));
    for (const ScheduleRecord& r : schedule) {
      ASSERT_TRUE(std::binary_search(s.kinds.begin(), s.kinds.end(), r.sprite)) << r.sprite;
      EXPECT_EQ(find_kind(r.sprite)->family, Family::path_flyer);
      // For the carrier, first indexes the level's pick-ups rather than its paths, and that slot
      // must hold a pick-up.
      if (r.sprite != s.first_kind + ROLE_CARRIER) {
        EXPECT_LT(r.first, s.paths.size());
      }
      else EXPECT_NE(s.pick_ups[r.first], 0);
      EXPECT_LT(r.trigger, s.level_length);
    }
    // Every end enemy of the level waits at the end of the scroll.
    for (uint16_t end : s.end_enemies) {
      // Kind 331 has no record of its own, so it is not looked for.
      if (end == 331) continue;  // made by 330 as its part
      auto it = std::find_if(layout.lists[1].begin(), layout.lists[1].end(), [&](auto& r) { return r.sprite == end; });
      ASSERT_NE(it, layout.lists[1].end()) << end;
      // Within the last 800 of the scroll: for a length of 20000, positions 19201 to 20000 pass.
      EXPECT_GT(it->position, s.level_length - 800);
      EXPECT_LE(it->position, s.level_length);
    }
  }
}

TEST(Content, EachLevelGrowsHarder) {
  // The strength of what comes at the craft, summed over the first and the last third.
  for (int scene : {1, 2, 3, 4, 5, 6, 8, 9}) {
    const SceneFiles& f = *scene_files(scene);
    const SceneInfo& s = *scene_info(scene);
    Layout layout;
    Schedule schedule;
    ErrorState e;
    ASSERT_TRUE(load_scene_layouts(kData, f, &layout, &schedule, e));
    long first = 0, last = 0;
    // Only path flyers and ground units count, each weighing strength + 1 so a strength-0 enemy
    // still counts; the middle third counts towards neither sum.
    auto count = [&](int32_t position, uint16_t sprite) {
      const KindInfo* k = find_kind(sprite);
      if (k->family != Family::path_flyer && k->family != Family::ground_unit) return;
      // For a length of 9000, positions below 3000 are the first third and above 6000 the last.
      if (position < s.level_length / 3) first += k->strength + 1;
      else if (position > s.level_length * 2 / 3) last += k->strength + 1;
    };
    for (const LayoutRecord& r : layout.lists[1]) count(r.position, r.sprite);
    for (const ScheduleRecord& r : schedule) count(r.trigger, r.sprite);
    EXPECT_GT(first, 0) << scene;
    if (schedule.empty()) {  // scenes 6, 8 and 9 take their flyers from the layout
      EXPECT_TRUE(std::any_of(layout.lists[1].begin(), layout.lists[1].end(),
                              [](auto& r) { return find_kind(r.sprite)->family == Family::path_flyer; }))
          << scene;
    }
    // The last third must outweigh the first by more than half: a first of 40 needs a last above
    // 60.
    EXPECT_GT(last, first * 3 / 2) << scene;
  }
}

TEST(Content, TheShippedFilesBesideTheScenes) {
  HighScores table;
  ErrorState e;
  ASSERT_TRUE(load_high_scores(path_of(kHighScoreFile), &table, e));
  for (size_t i = 0; i < table.size(); ++i) {
    // Scores stay below kDefaultHighScore and do not rise down the table.
    EXPECT_LT(table[i].score, kDefaultHighScore);  // a player can get in
    if (i) {
      EXPECT_LE(table[i].score, table[i - 1].score);
    }
  }
  // The settings of a fresh installation under the game's key.
  const std::string before = kp::settings_root();
  // Points settings at the data folder's settings tree.
  kp::settings_set_root(kData + "/settings");
  uint32_t v = 0;
  EXPECT_TRUE(kp::settings_read_dword(kSettingsKey, "volume_music", &v));
  EXPECT_EQ(v, 9u);
  EXPECT_TRUE(kp::settings_read_dword(kSettingsKey, "files_sound", &v));
  EXPECT_EQ(v, 1u);
  kp::settings_set_root(before);
}

// A screen that keeps only the count of frames shown and the last frame's size; the pixels are
// dropped.
struct LastFrameScreen : VideoScreen {
  bool show_rgb(const uint8_t*, int w, int h) override {
    ++shown;
    width = w;
    height = h;
    return true;
  }
  int shown = 0, width = 0, height = 0;
};

TEST(Content, TheCutScenePlaysToItsEnd) {
  SimulatedClock clock;
  Mixer mixer;
  ASSERT_TRUE(mixer.open());
  ASSERT_TRUE(mixer.set_primary_format(2, 22050, 16));
  LastFrameScreen screen;
  VideoPlayer player(clock, mixer, screen);
  ASSERT_TRUE(player.init());
  ASSERT_TRUE(player.open(path_of("e.tvd"))) << player.why();
  ASSERT_TRUE(player.pause());
  ASSERT_TRUE(player.play());
  int passes = 0;
  while (!player.completed() && passes++ < 10000) clock.advance(10);
  EXPECT_TRUE(player.completed());
  // Every frame shown, none bad, and the last one 800 wide.
  EXPECT_EQ(player.frames_shown(), player.frame_count());
  EXPECT_EQ(player.bad_frames(), 0);
  EXPECT_EQ(screen.width, 800);
  // Stops and closes before the player, mixer and clock go out of scope.
  player.stop();
  player.close();
}

TEST(Content, TheGeneratorMakesTheSameBytesEveryTime) {
  // A fresh folder, removed at the end of the test, so the generated files are compared against
  // the built ones.
  arcade_test::DataDir fresh;
  ASSERT_TRUE(write_arcade_content(fresh.path));
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh.path)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(entry.path(), fresh.path).string();
    std::ifstream a(entry.path(), std::ios::binary), b(kData + "/" + rel, std::ios::binary);
    const std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
    // The two files must match byte for byte.
    EXPECT_TRUE(x == y) << rel;
    ++files;
  }
  // More than 300 files, so a generator writing little or nothing fails.
  EXPECT_GT(files, 300);
}

// The first screens, as hashes of their pixels and palettes kept in golden/first_screens.txt
// (KAVREL_UPDATE_GOLDEN=1 writes them); the pictures go to the test's scratch folder.
uint64_t fnv(const arcade_test::Screen& s) {
  // The 64-bit FNV-1a hash: each byte is xored in, then multiplied by the FNV prime, over all
  // 480000 pixels and then each palette entry's r, g and b in order.
  uint64_t h = 1469598103934665603ull;
  auto eat = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
  for (uint8_t v : s.pixels) eat(v);
  for (const Rgb& c : s.palette.entries) eat(c.r), eat(c.g), eat(c.b);
  return h;
}

TEST(Content, FirstScreensMatchTheirGoldens) {
  const std::string golden = (std::filesystem::path(TARVESK_SOURCE_DIR) / "tests" / "golden" / "first_screens.txt").string();
  std::map<int, std::string> want;
  {
    std::ifstream in(golden);
    int scene;
    std::string hash;
    while (in >> scene >> hash) want[scene] = hash;
  }
  // When set, every scene's pictures are written as PNG files into this folder.
  const char* scratch = std::getenv("KAVREL_TEST_SCRATCH");
  std::ostringstream got;
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const arcade_test::Screen s = arcade_test::first_screen(kData, scene);
    ASSERT_TRUE(s.why.empty()) << s.why;
    // Something of the scene is seen: many colours, little of the clear colour.
    EXPECT_GT(std::set<uint8_t>(s.pixels.begin(), s.pixels.end()).size(), 20u) << scene;
    EXPECT_LT(std::count(s.pixels.begin(), s.pixels.end(), 0), 800 * 600 / 10) << scene;
    char hex[20];
    // Sixteen hex digits and the terminating zero fit in 20 bytes.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv(s)));
    got << scene << ' ' << hex << '\n';
    if (scratch) {
      kp::png_write(std::string(scratch) + "/first_screen_" + std::to_string(scene) + ".png", s.image());
      kp::png_write(std::string(scratch) + "/sprites_" + std::to_string(scene) + ".png", arcade_test::sprite_sheet(kData, scene).image());
      const SceneFiles& f = *scene_files(scene);
      arcade_test::Screen loading;
      ErrorState e;
      Picture p;
      // The loading picture is written only when it fills the screen's 480000 pixels exactly.
      if (!f.loading_picture.empty() && load_picture(path_of(f.loading_picture), &p, e) &&
          load_palette(path_of(f.loading_palette), &loading.palette, e) && p.pixels.size() == loading.pixels.size()) {
        loading.pixels = p.pixels;
        kp::png_write(std::string(scratch) + "/loading_" + std::to_string(scene) + ".png", loading.image());
      }
      if (scene == 1) {  // the pictures every level shares, after the level's own
        // own counts scene 1's pictures with ids of 100 and up; the sheet starts at that index so
        // that only the shared pictures after them are drawn.
        const size_t own = size_t(std::count_if(scene_info(1)->pictures.begin(), scene_info(1)->pictures.end(),
                                                [](uint16_t id) { return id >= 100; }));
        kp::png_write(std::string(scratch) + "/sprites_shared.png", arcade_test::sprite_sheet(kData, 1, own).image());
      }
    }
    // When KAVREL_UPDATE_GOLDEN is set to any value the comparison is skipped; the goldens are
    // written only when it is "1".
    if (!std::getenv("KAVREL_UPDATE_GOLDEN")) {
      EXPECT_EQ(want[scene], hex) << "scene " << scene << " differs from " << golden;
    }
  }
  const char* update = std::getenv("KAVREL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    // Replaces the golden file with every scene's hash, then marks the test skipped.
    std::ofstream(golden) << got.str();
    GTEST_SKIP() << "wrote " << golden;
  }
}

}  // namespace
