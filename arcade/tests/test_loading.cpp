// Scene files onto the null devices: pictures into surfaces (and what the display then
// shows), effects with their copies and the software fallback, music, layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/loading.h"
#include "data/data_files.h"
#include "data/palette.h"
#include "data/picture.h"
#include "data/sound_file.h"
#include "devices/null_devices.h"
#include "support/scratch_data.h"

using namespace tarvesk;
using arcade_test::DataDir;

namespace {

struct Loading : ::testing::Test {
  DataDir data;
  MemoryDisplay display;
  RecordingAudio audio;
  Loading() {
    display.open();
    audio.open();
  }
  int count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(audio.calls.begin(), audio.calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
};

// Row-major, the picture is rows {1, 255, 2} and {3, 255, 4}. `keyed` and `plain` come from the
// same file and differ only in the fourth argument, which asks for index 255 to be the colour key.
TEST_F(Loading, PictureIntoASurfaceWithColourKey) {
  // 3 x 2: the middle column is the key colour.
  data.put("ap001.tgd", write_picture(Picture{3, 2, {1, 255, 2, 3, 255, 4}}));
  SurfacePicture keyed, plain;
  ErrorState e;
  ASSERT_TRUE(load_picture_surface(display, data.path, "ap001.tgd", true, &keyed, e));
  ASSERT_TRUE(load_picture_surface(display, data.path, "ap001.tgd", false, &plain, e));
  EXPECT_EQ(keyed.width, 3);
  EXPECT_EQ(keyed.height, 2);
  // A known background of 9 makes transparent pixels visible: wherever a keyed pixel is skipped,
  // the front buffer reads 9 after the flip.
  display.fill_back(9);
  EXPECT_EQ(display.blit(keyed.surface, Rect{0, 0, 3, 2}, 10, 20), BlitResult::done);
  EXPECT_EQ(display.blit(plain.surface, Rect{0, 0, 3, 2}, 100, 20), BlitResult::done);
  // Partly off the left edge: only the last column lands, at x = 0.
  EXPECT_EQ(display.blit(plain.surface, Rect{0, 0, 3, 2}, -2, 40), BlitResult::done);
  // Blits land on the back buffer, so `front()` shows them only after this flip.
  ASSERT_TRUE(display.flip());
  // `front()` is indexed row-major with a stride of `Display::kWidth`, one byte per pixel.
  auto at = [&](int x, int y) { return display.front()[size_t(y) * Display::kWidth + size_t(x)]; };
  EXPECT_EQ(at(10, 20), 1);
  EXPECT_EQ(at(11, 20), 9);  // keyed: the back buffer shows through
  EXPECT_EQ(at(12, 21), 4);
  EXPECT_EQ(at(101, 20), 255);  // not keyed: index 255 is drawn
  // At x = -2, columns 0 and 1 fall off the screen, so column 2 (values 2 and 4) lands at x = 0 on
  // both rows.
  EXPECT_EQ(at(0, 40), 2);
  EXPECT_EQ(at(0, 41), 4);
  // x = 1 would be a fourth column, which the picture lacks, so the background stays.
  EXPECT_EQ(at(1, 40), 9);
}

// Each case builds its own display so that its failure switches reach no other case. `extra.tgd`
// is a valid picture plus one trailing byte, and `zero.tgd` has width 0; both are rejected as bad
// files rather than unreadable ones.
TEST_F(Loading, PictureFailuresTable) {
  std::string good = write_picture(Picture{2, 1, {5, 6}});
  data.put("good.tgd", good);
  data.put("extra.tgd", good + 'x');
  data.put("zero.tgd", write_picture(Picture{0, 3, {}}));
  struct Case {
    const char* what;
    const char* name;
    int fail_create_after;
    int code;
    const char* text;  // around the path
    // Defaulted so that the first four rows can leave out both switches.
    bool fail_lock = false, fail_unlock = false;
  } cases[] = {
      {"missing", "none.tgd", -1, ERR_PICTURE_READ, "Can't read file (|)."},
      {"trailing byte", "extra.tgd", -1, ERR_PICTURE_BAD, "Error in file (|)."},
      {"zero size", "zero.tgd", -1, ERR_PICTURE_BAD, "Error in file (|)."},
      {"no surface", "good.tgd", 0, ERR_SURFACE_CREATE, "DDraw can't create surface (|)."},
      {"no lock", "good.tgd", -1, ERR_SURFACE_LOCK, "DDraw can't lock surface (|).", true, false},
      {"no unlock", "good.tgd", -1, ERR_SURFACE_UNLOCK, "DDraw can't unlock surface (|).", false, true},
  };
  for (const Case& c : cases) {
    MemoryDisplay d;
    d.open();
    // In this table, -1 is used where creation must succeed and 0 fails the first surface
    // creation.
    d.fail_create_after = c.fail_create_after;
    d.fail_lock = c.fail_lock;
    d.fail_unlock = c.fail_unlock;
    SurfacePicture p;
    ErrorState e;
    EXPECT_FALSE(load_picture_surface(d, data.path, c.name, true, &p, e)) << c.what;
    EXPECT_EQ(e.code, c.code) << c.what;
    std::string text = c.text;
    // The '|' is replaced by the joined `data_path`, so the message must carry the full path, not
    // only the file name.
    text.replace(text.find('|'), 1, data_path(data.path, c.name));
    EXPECT_EQ(format_error(e.code, e.detail), text) << c.what;
    // Even when lock or unlock fails after the surface was created, the result must hold no
    // surface and the display must have none live.
    EXPECT_EQ(p.surface, -1) << c.what;
    EXPECT_EQ(d.live_surfaces(), 0) << c.what;
  }
  SurfacePicture p;
  ErrorState e;
  // An empty name is a success that loads nothing: the surface stays -1 and no error is set.
  EXPECT_TRUE(load_picture_surface(display, data.path, "", true, &p, e));
  EXPECT_EQ(p.surface, -1);
  EXPECT_TRUE(e.none());
}

TEST_F(Loading, PaletteOntoTheDisplay) {
  Palette pal;
  pal.entries[7] = {1, 2, 3};
  data.put("ap.tpd", write_palette(pal));
  // Keeps at most the first 700 bytes of a valid palette, which the loader must reject as a read
  // error, not as a bad file.
  data.put("bad.tpd", write_palette(pal).substr(0, 700));
  Palette got;
  ErrorState e;
  ASSERT_TRUE(load_display_palette(display, data.path, "ap.tpd", &got, e));
  EXPECT_EQ(display.palette(), pal);
  EXPECT_TRUE(display.palette_attached());
  // With an empty name, the call succeeds and leaves `e` clear even though `e` was reused.
  EXPECT_TRUE(load_display_palette(display, data.path, "", &got, e));
  EXPECT_TRUE(e.none());
  EXPECT_FALSE(load_display_palette(display, data.path, "bad.tpd", &got, e));
  EXPECT_EQ(e.code, ERR_PALETTE_READ);
  // With `fail_palette` set, the display refuses the palette, and the error text quotes the joined
  // path of the file that was read.
  display.fail_palette = true;
  EXPECT_FALSE(load_display_palette(display, data.path, "ap.tpd", &got, e));
  EXPECT_EQ(format_error(e.code, e.detail), "DDraw can't create palette (" + data_path(data.path, "ap.tpd") + ").");
}

// The sample values do not matter here; these tests count buffers and calls, not sound.
Sound tone() {
  Sound s;
  s.samples.assign(64, 7);
  return s;
}

// A scene with three effects (one named slot empty) and both musics.
SceneFiles small_scene() {
  // Slot 0 asks for 5 copies, slot 1 is empty with 0, and slot 2 asks for 1. With both musics that
  // makes 5 + 0 + 1 + 2 = 8 buffers.
  SceneFiles f;
  f.palette = "zp.tpd";
  f.effects[0] = {"x001.tsd", 5};
  f.effects[1] = {"", 0};
  f.effects[2] = {"z001.tsd", 1};
  f.effect_count = 3;
  f.music = "m1.tsd";
  f.end_music = "m1e.tsd";
  return f;
}

// Writes the four files `small_scene` names; the empty slot has no file, so the loader must not
// look for one.
void put_sounds(const DataDir& d) {
  for (const char* n : {"x001.tsd", "z001.tsd", "m1.tsd", "m1e.tsd"}) d.put(n, write_sound(tone()));
}

// Each file is created once and its extra copies come from duplicates. That gives 4 creates (x001,
// z001, m1, m1e) and 4 duplicates (slot 0's five copies less the first; slot 2 needs none).
TEST_F(Loading, EffectsAreDuplicatedToTheirCopiesAndMusicLoads) {
  put_sounds(data);
  SceneSounds s;
  ErrorState e;
  ASSERT_TRUE(load_scene_sounds(audio, data.path, small_scene(), GameSettings{}, &s, e));
  EXPECT_EQ(s.effects[0].size(), 5u);
  EXPECT_TRUE(s.effects[1].empty());
  EXPECT_EQ(s.effects[2].size(), 1u);
  EXPECT_GE(s.music, 0);
  EXPECT_GE(s.end_music, 0);
  EXPECT_EQ(count("create"), 4);
  EXPECT_EQ(count("duplicate"), 4);
  // Effects get volume and pan, the main music too, the end music volume only.
  EXPECT_EQ(count("create " + std::to_string(s.end_music) + " flags=1"), 1);
  EXPECT_EQ(count("create " + std::to_string(s.music) + " flags=3"), 1);
  // Live buffers: 5 + 1 effect copies + 2 musics = 8.
  EXPECT_EQ(audio.live_buffers(), 8);
  // Releasing frees every buffer and puts the music ids back to -1.
  release_scene_sounds(audio, &s);
  EXPECT_EQ(audio.live_buffers(), 0);
  EXPECT_EQ(s.music, -1);
}

// Sound off drops the 6 effect buffers (8 → 2); music off drops the 2 music buffers (8 → 6).
TEST_F(Loading, SwitchesDecideWhatLoads) {
  put_sounds(data);
  struct Case {
    bool sound, music;
    int buffers;
  } cases[] = {{true, true, 8}, {false, true, 2}, {true, false, 6}, {false, false, 0}};
  for (const Case& c : cases) {
    RecordingAudio a;
    a.open();
    GameSettings g;
    g.sound_on = c.sound;
    g.music_on = c.music;
    SceneSounds s;
    ErrorState e;
    ASSERT_TRUE(load_scene_sounds(a, data.path, small_scene(), g, &s, e));
    EXPECT_EQ(a.live_buffers(), c.buffers) << c.sound << c.music;
  }
}

// With the musics cleared, only the effects load. The first two duplicates of x001 succeed and the
// third fails. The loader then releases the first buffer and its two copies (the 3 releases) and
// rebuilds the effect in software with all 5 copies. Live buffers: 5 + 1 = 6, and the fallback
// itself sets no error.
TEST_F(Loading, FailedDuplicateFallsBackToSoftwareOnce) {
  put_sounds(data);
  audio.fail_duplicate_after = 2;  // the third duplicate fails, then duplicates work again
  audio.duplicate_failures = 1;
  SceneSounds s;
  ErrorState e;
  SceneFiles f = small_scene();
  f.music = f.end_music = "";
  ASSERT_TRUE(load_scene_sounds(audio, data.path, f, GameSettings{}, &s, e));
  EXPECT_EQ(s.effects[0].size(), 5u);
  EXPECT_EQ(count("create " + std::to_string(s.effects[0][0]) + " flags=7"), 1);  // in software
  EXPECT_EQ(count("release"), 3);  // the first buffer and its two copies
  EXPECT_EQ(audio.live_buffers(), 6);
  ASSERT_TRUE(e.none());

  // When the software buffer cannot be shared either, the effect fails with error 13.
  RecordingAudio never;
  never.open();
  never.fail_duplicate_after = 0;
  SceneSounds t;
  EXPECT_FALSE(load_scene_sounds(never, data.path, f, GameSettings{}, &t, e));
  EXPECT_EQ(e.code, ERR_EFFECT_BUFFER);
  EXPECT_EQ(e.detail, " (" + data_path(data.path, "x001.tsd") + ")");
  // Whatever `t` holds after the failed load, releasing it must leave no live buffer.
  release_scene_sounds(never, &t);
  EXPECT_EQ(never.live_buffers(), 0);
}

// `fail_create_after` lets that many creations succeed. 0 fails x001, 2 fails m1 (after x001 and
// z001), and 3 fails m1e. So the loader creates effects in slot order, then the music, then the
// end music.
TEST_F(Loading, SoundFailuresTable) {
  struct Case {
    const char* what;
    const char* missing;
    int fail_create_after;
    int code;
    const char* file;
    const char* text;  // around the path
  } cases[] = {
      {"effect missing", "x001.tsd", -1, ERR_EFFECT_READ, "x001.tsd", "Can't read file (|)."},
      {"effect buffer", nullptr, 0, ERR_EFFECT_BUFFER, "x001.tsd", "DSound can't create soundbuffer (|)."},
      {"music missing", "m1.tsd", -1, ERR_MUSIC_READ, "m1.tsd", "Can't read file (|)."},
      {"end music missing", "m1e.tsd", -1, ERR_MUSIC_READ, "m1e.tsd", "Can't read file (|)."},
      {"music buffer", nullptr, 2, ERR_MUSIC_BUFFER, "m1.tsd", "DSound can't create musicbuffer (|)."},
      {"end music buffer", nullptr, 3, ERR_MUSIC_BUFFER, "m1e.tsd", "DSound can't create musicbuffer (|)."},
  };
  for (const Case& c : cases) {
    DataDir d;
    put_sounds(d);
    // Deleting one of the four files makes that particular read fail.
    if (c.missing) std::filesystem::remove(d / c.missing);
    RecordingAudio a;
    a.open();
    a.fail_create_after = c.fail_create_after;
    SceneSounds s;
    ErrorState e;
    EXPECT_FALSE(load_scene_sounds(a, d.path, small_scene(), GameSettings{}, &s, e)) << c.what;
    EXPECT_EQ(e.code, c.code) << c.what;
    std::string text = c.text;
    text.replace(text.find('|'), 1, data_path(d.path, c.file));
    EXPECT_EQ(format_error(e.code, e.detail), text) << c.what;
    // After a failure at any step, releasing must still bring the live count to zero.
    release_scene_sounds(a, &s);
    EXPECT_EQ(a.live_buffers(), 0) << c.what;
  }
}

// 21 copies are out of bounds. Nothing is created, and the error names the scene's palette file
// without its directory.
TEST_F(Loading, TablesOutOfBoundsLoadNothing) {
  put_sounds(data);
  SceneFiles f = small_scene();
  f.effects[0].copies = 21;
  SceneSounds s;
  ErrorState e;
  EXPECT_FALSE(load_scene_sounds(audio, data.path, f, GameSettings{}, &s, e));
  EXPECT_EQ(format_error(e.code, e.detail), "Error in file (zp.tpd).");
  EXPECT_EQ(audio.live_buffers(), 0);
}

// Only the files each real scene names are written, so the load also shows that no scene refers to
// a file outside its own table.
TEST_F(Loading, EveryRealSceneLoadsItsSoundsFromGeneratedFiles) {
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const SceneFiles& f = *scene_files(scene);
    DataDir d;
    for (const EffectSlot& e : f.effects)
      if (!e.name.empty()) d.put(e.name, write_sound(tone()));
    for (const std::string& m : {f.music, f.end_music})
      if (!m.empty()) d.put(m, write_sound(tone()));
    RecordingAudio a;
    a.open();
    SceneSounds s;
    ErrorState e;
    // `e.detail` is printed so that a failure shows which file broke.
    ASSERT_TRUE(load_scene_sounds(a, d.path, f, GameSettings{}, &s, e)) << scene << " " << e.detail;
    int copies = 0;
    for (const EffectSlot& slot : f.effects) copies += slot.copies;
    int musics = (f.music.empty() ? 0 : 1) + (f.end_music.empty() ? 0 : 1);
    // One buffer per copy of every slot plus one per music, with each effect file created once and
    // duplicated to its copies.
    EXPECT_EQ(a.live_buffers(), copies + musics) << scene;
  }
}

TEST_F(Loading, LayoutsOfAScene) {
  Layout l;
  l.lists[1] = {{5, 6, 7}};
  Schedule sch = {{1, 2, 3, 4, 5, 6}};
  data.put("l1.tld", write_layout(l));
  data.put("l1e.tld", write_schedule(sch));
  Layout got;
  Schedule got_s;
  ErrorState e;
  // As the files written above show, scene 1 reads its layout from l1.tld and its schedule from
  // l1e.tld.
  ASSERT_TRUE(load_scene_layouts(data.path, *scene_files(1), &got, &got_s, e));
  EXPECT_EQ(got, l);
  EXPECT_EQ(got_s, sch);
  // The title has neither: nothing to load is a success.
  ASSERT_TRUE(load_scene_layouts(data.path, *scene_files(7), &got, &got_s, e));
  // `got` and `got_s` held scene 1's data, so being empty shows that a scene without layouts
  // clears them rather than leaving old content.
  EXPECT_TRUE(got.lists[1].empty());
  EXPECT_TRUE(got_s.empty());
  // Scene 6 has a layout but no schedule; its layout is missing here.
  EXPECT_FALSE(load_scene_layouts(data.path, *scene_files(6), &got, &got_s, e));
  EXPECT_EQ(e.code, ERR_LAYOUT_READ);
  // Unlike the picture and sound errors, the detail here is the joined path alone, with no
  // parentheses.
  EXPECT_EQ(e.detail, data_path(data.path, "l6.tld"));
}

}  // namespace
