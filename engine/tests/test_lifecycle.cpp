// The engine's lifecycle: loading by extension, the empty world, the load flags, adding a
// world, the log window model, closing and starting again, and the leak report.
#include <cstring>

#include "core/dictionary.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/log_window.h"
#include "core/memory.h"
#include "core/world_state.h"
#include "kplatform/settings.h"
#include "support/frame_fixture.h"

namespace {

// Substring match, because the log files and message boxes hold other text around the fragment
// being checked.
bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

TEST_F(FrameTest, EmptyWorldLoadsAndReportsItsModes) {
  // Each test starts from an empty engine, so this first check holds before any load.
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
  // A null file name with empty directories builds an empty world instead of reading one.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 0);
  EXPECT_EQ(Kavrel_engine_is_editor_mode(), 1);
  // The empty world holds exactly one module, "MAIN", which is both the main module and the head
  // of the module list. Its root node holds no polygons, and the fourth plane coefficient is
  // FLOAT_MAX_AS_DOUBLE.
  ASSERT_NE(g_world.main_module, nullptr);
  EXPECT_STREQ(g_world.main_module->name, "MAIN");
  EXPECT_EQ(g_world.modules, g_world.main_module);
  ASSERT_NE(g_world.main_module->root, nullptr);
  EXPECT_EQ(g_world.main_module->root->polygons, nullptr);
  EXPECT_EQ(g_world.main_module->root->plane[3], FLOAT_MAX_AS_DOUBLE);

  // A second load replaces the first, and the mode follows the new flags. Null directories are
  // accepted like empty ones, and neither load logs an error.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, nullptr, nullptr, VIEWER_MODE), 0);
  EXPECT_EQ(Kavrel_engine_is_editor_mode(), 0);
  EXPECT_EQ(engine_error_count(), 0);
}

TEST_F(FrameTest, UnsupportedExtensionFailsAndLeavesTheEngineEmpty) {
  // The successful load first shows that a failed load afterwards throws away the world already
  // loaded.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  // On -1 the engine is empty again, not left in the previous editor mode.
  EXPECT_EQ(Kavrel_engine_load_world("notes.txt", "", "", 0), -1);
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
  EXPECT_EQ(Kavrel_engine_is_editor_mode(), 0);
  // The error log keeps the reader's line followed by the loader's line, while the last error
  // holds only the loader's line.
  EXPECT_TRUE(contains(error_log_text(),
                       "engine_read_world_design: unsupported file format ( *.txt )\n"
                       "engine_load_world: read_world_design1 returned error\n"));
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "engine_load_world: read_world_design1 returned error\n");

  // On an empty engine the guard returns false and shows a warning box naming the caller.
  EXPECT_FALSE(require_world_loaded("Kavrel_engine_2D_point_to_3D"));
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text,
            "Kavrel_engine_2D_point_to_3D:\nYou must call Kavrel_engine_load_world()\n before calling this function !!\n");
  EXPECT_EQ(last_box()->kind, kWarningBox);
}

// Every format the engine dispatches on fails cleanly while its reader is not built in.
TEST_F(FrameTest, KnownExtensionsWithoutAReaderFailCleanly) {
  // Uppercase "LAND.KAVREL" is among these names, and none of them gets the unsupported-format
  // message, so extension matching ignores case. Each load must raise the error count, so every
  // failure is reported.
  for (const char* file : {"land.kavrel", "LAND.KAVREL", "mesh.x", "tris.raw", "soldier.md2", "world.wld"}) {
    int errors = engine_error_count();
    EXPECT_EQ(Kavrel_engine_load_world(file, "", "", 0), -1) << file;
    EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
    EXPECT_GT(engine_error_count(), errors);
    EXPECT_STREQ(Kavrel_engine_get_last_error(), "engine_load_world: read_world_design1 returned error\n");
  }
  // All six names reach a known reader, so the unsupported-format text never appears.
  EXPECT_FALSE(contains(error_log_text(), "unsupported file format"));
}

TEST_F(FrameTest, AddWorldWorksOnlyInEditorMode) {
  // A viewer world is loaded first, so add_world meets a non-empty engine that is not in editor
  // mode.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  KAVREL_HANDLE g = Kavrel_engine_add_world("house.wld", "", "", nullptr);
  EXPECT_EQ(g, nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_engine_add_world:\nWorks only in editor mode !!\n");
  EXPECT_EQ(last_box()->caption, "Warning");
  // The refusal returns a null handle and shows a "Warning" box, and the loaded world is left in
  // place.
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 0);  // the viewer world stays
}

TEST_F(FrameTest, AddWorldOnAnEmptyEngineMakesAnEditorWorldFirst) {
  // The log window is made visible first so the failure text lands in its model.
  Kavrel_engine_set_log_window_visible();
  KAVREL_HANDLE g = Kavrel_engine_add_world("house.wld", "", "", nullptr);
  EXPECT_EQ(g, nullptr);  // the text reader is not built in yet
  // With nothing loaded, add_world builds an editor world itself before reading, so the engine is
  // no longer empty even though the read fails. Afterwards the window shows the failure text and
  // is minimised.
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 0);
  EXPECT_EQ(Kavrel_engine_is_editor_mode(), 1);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "engine_add_world: read_world_design1 returned error\n");
  EXPECT_EQ(log_window_model().text, "!!! Failed loading world !!!\n");
  EXPECT_EQ(log_window_model().minimised, 1);
}

// One row of load flags and the world settings expected from them; point_colour is checked against
// both the red and the blue of new points.
struct FlagCase {
  int flags;
  int rounding;
  int mipmap;
  double scale;
  int point_colour;
  int zbuffer;
};

// Reading the rows: 0x40 wins over 0x10 and 0x20 for rounding, and 0x10 wins over 0x20. 0x80 and
// 0x200 turn mipmapping on with scales 0.5 and 2.0, 0x80 wins over 0x200, and 0x400 with 0x80
// brings the scale back to 1.0. Editor mode keeps zbuffer mode 2 even with DONT_USE_ZBUFFER.
TEST_F(FrameTest, LoadFlagPrecedence) {
  const FlagCase cases[] = {
      {EDITOR_MODE, BITMAP_ROUND_NEAREST, 0, 1.0, 255, 2},
      {EDITOR_MODE | 0x10, BITMAP_ROUND_UP, 0, 1.0, 255, 2},
      {EDITOR_MODE | 0x10 | 0x40, BITMAP_ROUND_DOWN, 0, 1.0, 255, 2},
      {EDITOR_MODE | 0x10 | 0x20, BITMAP_ROUND_UP, 0, 1.0, 255, 2},
      {EDITOR_MODE | 0x20 | 0x40, BITMAP_ROUND_DOWN, 0, 1.0, 255, 2},
      {EDITOR_MODE | 0x80, BITMAP_ROUND_NEAREST, 1, 0.5, 255, 2},
      {EDITOR_MODE | 0x200, BITMAP_ROUND_NEAREST, 1, 2.0, 255, 2},
      {EDITOR_MODE | 0x80 | 0x400, BITMAP_ROUND_NEAREST, 1, 1.0, 255, 2},
      {EDITOR_MODE | 0x80 | 0x200, BITMAP_ROUND_NEAREST, 1, 0.5, 255, 2},
      {EDITOR_MODE | 0x800, BITMAP_ROUND_NEAREST, 0, 1.0, 146, 2},
      {EDITOR_MODE | 0x800 | 0x1000, BITMAP_ROUND_NEAREST, 0, 1.0, 116, 2},
      {EDITOR_MODE | DONT_USE_ZBUFFER, BITMAP_ROUND_NEAREST, 0, 1.0, 255, 2},  // editor worlds are drawn with mode 2
      {DONT_USE_ZBUFFER, BITMAP_ROUND_NEAREST, 0, 1.0, 255, 0},
      {VIEWER_MODE, BITMAP_ROUND_NEAREST, 0, 1.0, 255, 0},  // no dynamic objects: no depth test
  };
  for (const FlagCase& c : cases) {
    // Every row loads a fresh world, so settings from the previous row must not carry over.
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, nullptr, nullptr, c.flags), 0);
    // A reference into g_world, taken after the load, so it reads the settings that this load
    // produced.
    const WorldSettings& s = g_world.settings;
    // Reports which flags a failing row used.
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(s.bitmap_rounding, c.rounding);
    EXPECT_EQ(s.mipmap, c.mipmap);
    EXPECT_EQ(s.mipmap_scale, c.scale);
    EXPECT_EQ(s.new_point_red, c.point_colour);
    EXPECT_EQ(s.new_point_blue, c.point_colour);
    EXPECT_EQ(s.zbuffer, c.zbuffer);
    // The defaults every load starts from.
    EXPECT_EQ(s.patches_offset, 2.0);
    EXPECT_EQ(s.object_speed_units, 1);
    EXPECT_EQ(Kavrel_engine_get_maximum_rendering_time(), 1000000);
    EXPECT_EQ(Kavrel_engine_get_minimum_rendering_time(), 2);
    EXPECT_EQ(s.resolution_x, 640);
    EXPECT_EQ(s.resolution_y, 480);
    EXPECT_EQ(s.resolution_depth, 16);
    EXPECT_STREQ(g_engine.bitmaps_directory, "bitmaps");
  }
}

TEST_F(FrameTest, RenderLocationsKeyAddsTheRecordFlagOnce) {
  const char key[] = "Software\\Kavrel\\Output Render locations";
  // When this settings key exists, the next load turns on record_render_locations and deletes the
  // key. The second load therefore sees no key and leaves the flag at 0.
  ASSERT_TRUE(kp::settings_create_key(key));
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  EXPECT_EQ(g_world.settings.record_render_locations, 1);
  EXPECT_FALSE(kp::settings_key_exists(key));
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  EXPECT_EQ(g_world.settings.record_render_locations, 0);
}

TEST_F(FrameTest, DirectoriesOfTheLoadAreKept) {
  // The directories given to the load are copied into g_engine and replace the default "bitmaps".
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "worlds", "pics", EDITOR_MODE), 0);
  EXPECT_STREQ(g_engine.world_directory, "worlds");
  EXPECT_STREQ(g_engine.bitmaps_directory, "pics");
}

TEST_F(FrameTest, LogWindowDrawsStageAndPercent) {
  // Target and progress are set while the window is hidden, and no drawing happens.
  Kavrel_engine_set_log_window_target(100);
  Kavrel_engine_set_log_window_progress(30);
  EXPECT_EQ(log_window_model().draw_count, 0);  // not visible: nothing drawn

  Kavrel_engine_set_log_window_visible();
  EXPECT_EQ(Kavrel_engine_is_log_window_visible(), 1);
  // The stage text comes first in the drawn label, followed by the percentage.
  log_window_set_stage("Polygon read");
  // Against a target of 100, progress 250 is drawn as 50% with a half bar, and
  // get_log_window_progress then reports 50.
  Kavrel_engine_set_log_window_progress(250);
  EXPECT_EQ(log_window_model().drawn_text, "Polygon read 50%");
  EXPECT_DOUBLE_EQ(log_window_model().drawn_fraction, 0.5);
  EXPECT_EQ(Kavrel_engine_get_log_window_progress(), 50);

  int draws = log_window_model().draw_count;
  // Redrawing happens only when the label would change, so progress 50, which gives the same 50%,
  // leaves draw_count alone.
  Kavrel_engine_set_log_window_progress(50);  // same percentage, same stage
  EXPECT_EQ(log_window_model().draw_count, draws);
  Kavrel_engine_set_log_window_progress(200);  // exactly twice the target: a full bar
  EXPECT_EQ(log_window_model().drawn_text, "Polygon read 100%");
  // With a target of 0 there is no range to draw against, so the previous label stays.
  Kavrel_engine_set_log_window_target(0);  // no range: nothing drawn
  EXPECT_EQ(log_window_model().drawn_text, "Polygon read 100%");

  Kavrel_engine_log_window_set_title("Title");
  Kavrel_engine_log_window_set_text("text");
  EXPECT_EQ(log_window_model().title, "Title");
  EXPECT_EQ(log_window_model().text, "text");
  Kavrel_engine_log_window_minimize();
  EXPECT_EQ(log_window_model().minimised, 1);
  Kavrel_engine_hide_log_window();
  EXPECT_EQ(Kavrel_engine_is_log_window_visible(), 0);
}

TEST_F(FrameTest, CloseWritesTheSummaryAndTheEngineStartsAgain) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  // Taken before the close so the time the close takes can be measured.
  uint32_t before = kp::ticks_ms();
  // The path is built before the close, which resets the engine's state.
  std::string log_path = std::string(engine_log_directory()) + "/Kavrel.log";
  // The close writes the memory summary and profiling results to Kavrel.log, frees everything to
  // zero current bytes, and clears initialised.
  Kavrel_engine_close();
  // Without a display nobody watches the closing bar: it fills without waiting its second.
  EXPECT_LT(kp::ticks_ms() - before, 1000u);
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
  EXPECT_EQ(g_engine.initialised, 0);
  std::string log = read(log_path);
  EXPECT_TRUE(contains(log,
                       "\n\n-----------------------\n==== engine_close: ====\n-----------------------\n"
                       "Memory usage summary\n---------------------\n    bitmaps table freed 0 bytes\n"
                       "    modules list freed "));
  EXPECT_TRUE(contains(log, "    dynamic objects freed 0 bytes\n    Maximum of memory that was needed="));
  EXPECT_TRUE(contains(log, "\n\nPROFILING RESULTS\n-----------------\n"));
  // No leak line is written when everything was freed.
  EXPECT_FALSE(contains(log, "DLL Didnt free all mem"));
  EXPECT_EQ(mem_current_bytes(), 0);

  // A load after the close initialises the engine again and starts a new log file, so the close
  // section is gone.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  EXPECT_EQ(g_engine.initialised, 1);
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 0);
  EXPECT_FALSE(contains(log_text(), "engine_close"));  // a fresh log file
}

TEST_F(FrameTest, CloseReportsLeakedEngineMemory) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  std::string err_path = std::string(engine_log_directory()) + "/error.log";
  // Memory taken through the engine allocator and still held at close must be reported.
  void* leak = mem_alloc(100);
  Kavrel_engine_close();
  // The 100 outstanding bytes appear in error.log, and the block is freed afterwards so it does
  // not count against later checks.
  EXPECT_TRUE(contains(read(err_path), "\n\nDLL Didnt free all mem ! 100 bytes left\n"));
  mem_free(leak);
}

TEST_F(FrameTest, CloseFreesGroupsAndTheirDictionaryNames) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  // Each group is built by hand: allocated through the engine allocator, tagged, named with an
  // engine-owned copy, entered in the world dictionary, registered as a handle and pushed on the
  // front of g_world.groups.
  for (const char* name : {"door", "wall"}) {
    auto* g = static_cast<Group*>(mem_alloc(sizeof(Group)));
    g->tag = ENTITY_TYPE_GROUP;
    g->name = mem_strdup(name);
    ASSERT_EQ(dictionary_add_a_word(g_world.dictionary, name), 1);
    handle_register(g);
    g->next = g_world.groups;
    g_world.groups = g;
  }
  // Pushing on the front leaves the list as wall then door, so the second node is door.
  KAVREL_HANDLE door = reinterpret_cast<KAVREL_HANDLE>(g_world.groups->next);
  char buf[8];
  // With a buffer of 3, two characters and the terminator are copied, and the return value is the
  // number of characters copied.
  EXPECT_EQ(Kavrel_entity_get_name(door, buf, 3), 2);
  EXPECT_STREQ(buf, "do");
  EXPECT_EQ(Kavrel_entity_get_name(door, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "door");
  // A name left in the dictionary without its group is recovered by the close.
  ASSERT_EQ(dictionary_add_a_word(g_world.dictionary, "orphan"), 1);
  // The next load closes the old world, freeing both groups, so the door handle no longer names a
  // group. The leftover word makes the close log the recovery line and empty the dictionary.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  EXPECT_EQ(Kavrel_group_is_group(door, nullptr), 0);
  EXPECT_TRUE(contains(error_log_text(), "engine_close: dictionary is not empty, recovering\n"));
  EXPECT_TRUE(dictionary_is_empty(g_world.dictionary));
}

TEST_F(FrameTest, EntityNameOfAnUnsupportedKind) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  char buf[8] = "x";
  // An address that is not a registered entity returns 0 and shows a box captioned with the
  // function name.
  EXPECT_EQ(Kavrel_entity_get_name(reinterpret_cast<KAVREL_HANDLE>(0x10), buf, sizeof buf), 0);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->caption, "Kavrel_entity_get_name");
  EXPECT_EQ(last_box()->text, "entity not supported with this function");
}

TEST_F(FrameTest, DictionaryFoldsCaseAndPunctuation) {
  int64_t before = mem_current_bytes();
  DictNode* d = dictionary_init();
  // Add returns 1 for a new word and 0 for one already present. Space, hyphen and underscore
  // compare equal and case is ignored, so "a b", "A-B" and "a_B" are one word, while "ab" is a
  // different word.
  EXPECT_EQ(dictionary_add_a_word(d, "a b"), 1);
  EXPECT_EQ(dictionary_add_a_word(d, "A-B"), 0);
  EXPECT_EQ(dictionary_find_word(d, "a_B"), 1);
  EXPECT_EQ(dictionary_add_a_word(d, "ab"), 1);
  // Delete returns 0 on success, and deleting through one spelling removes every spelling of the
  // word.
  EXPECT_EQ(dictionary_delete_a_word(d, "A_b"), 0);
  EXPECT_EQ(dictionary_find_word(d, "a b"), 0);
  EXPECT_EQ(dictionary_find_word(d, "ab"), 1);
  EXPECT_EQ(dictionary_delete_a_word(d, "ab"), 0);
  EXPECT_TRUE(dictionary_is_empty(d));
  // An empty word is refused with -1.
  EXPECT_EQ(dictionary_add_a_word(d, ""), -1);
  dictionary_free(d);
  // Freeing the dictionary returns every byte it took from the engine allocator.
  EXPECT_EQ(mem_current_bytes(), before);
}

TEST_F(FrameTest, SupportedFormatsTable) {
  int n = 0;
  const char** names = Kavrel_engine_get_supported_formats_names_array(&n);
  // Both arrays hold six entries in the same order, and n is written by each call.
  ASSERT_EQ(n, 6);
  const char** ext = Kavrel_engine_get_supported_formats_extensions_array(&n);
  const char* want_ext[] = {"wld", "kvw", "x", "raw", "md2", "kavrel"};
  for (int i = 0; i < 6; i++) EXPECT_STREQ(ext[i], want_ext[i]);
  EXPECT_STREQ(names[1], "Kavrel's 3D worlds file format");
  EXPECT_STREQ(names[5], "Kavrel binary file format");
  // Listed but not loadable.
  EXPECT_EQ(Kavrel_engine_load_world("old.kvw", "", "", 0), -1);
  EXPECT_TRUE(contains(error_log_text(), "unsupported file format ( *.kvw )"));
}

TEST_F(FrameTest, UtilitiesNeverReadABadAddress) {
  const char good[] = {1, -2, 3};
  // The box shows the address in decimal followed by each byte as a signed number.
  Kavrel_utilities_test_address(good, 3);
  EXPECT_EQ(last_box()->text, "given memory address = " +
                                  std::to_string(reinterpret_cast<intptr_t>(good)) + "\n1 -2 3 ");
  // An address that cannot be read produces the illegal-address text instead of being
  // dereferenced.
  Kavrel_utilities_test_address(reinterpret_cast<void*>(0x10), 4);
  EXPECT_TRUE(contains(last_box()->text, "Illegal memory address"));
  Kavrel_utilities_test_PDWORD(reinterpret_cast<const uint32_t*>(0x10));
  EXPECT_TRUE(contains(last_box()->text, "Illegal memory address"));
  uint32_t a = 7, b = 8;
  Kavrel_utilities_test_2PDWORD(&a, &b);
  EXPECT_TRUE(contains(last_box()->text, "\n7 8 "));
  Kavrel_utilities_test_LPCSTR(reinterpret_cast<const char*>(0x10));
  EXPECT_EQ(last_box()->caption, "Kavrel_utilities_test_LPCSTR");
  Kavrel_utilities_test_LPCSTR("hello");
  EXPECT_EQ(last_box()->text, "hello");
  EXPECT_STREQ(Kavrel_utilities_test_string(), "Testing string transfer");
  // A null count pointer must be accepted without a crash.
  Kavrel_engine_get_supported_formats_names_array(nullptr);
  char text[] = "binding line\n";
  // The given text is written to the engine log.
  Kavrel_utilities_test_LPSTR(text);
  EXPECT_TRUE(contains(log_text(), "binding line\n"));
}

TEST_F(FrameTest, ThreadPriorityIsStored) {
  // The priority class is returned and both values are stored in g_engine.
  EXPECT_EQ(Kavrel_engine_set_thread_priority(-1, 0x40), 0x40);
  EXPECT_EQ(g_engine.thread_priority, -1);
  EXPECT_EQ(g_engine.priority_class, 0x40);
  // Entering and leaving render priority must run with the stored values.
  engine_enter_render_priority();
  engine_leave_render_priority();
  // Reset to zero so later tests run with the default priority.
  Kavrel_engine_set_thread_priority(0, 0);
}

}  // namespace
