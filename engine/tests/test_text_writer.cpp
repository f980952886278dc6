// The writer of the text world format and Kavrel_engine_save for ".wld": the save-name
// rules, one file per group or merged, flag 0x80, the save flags that choose the named
// records, polygons of more points than the reader takes, names the reader could not read
// as they are, and a failed save that leaves the old file alone.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/background_record.h"
#include "core/group.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/track.h"
#include "kplatform/files.h"
#include "render/cameras/camera_list.h"
#include "support/text_fixture.h"
#include "support/world_fixture.h"
#include "worldfiles/text_world_writer.h"

namespace {

using TextWriter = TextWorldTest;

bool exists(const std::string& f) { return std::filesystem::exists(f); }
// The search resumes one character after each match, so overlapping matches all count. For
// example, count_of("aaa", "aa") gives 2.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

struct NameCase {
  const char* name;     // given to Kavrel_engine_save
  // The mode in which the small world is built before the save.
  int mode;
  // The return value expected from Kavrel_engine_save: 0 for success or -1.
  int result;
  const char* file;     // the file that must exist afterwards (NULL: none)
  const char* message;  // box text or report (NULL: none)
};

// Only a lower-case ".wld" or no extension is accepted, so "upper.WLD" is refused like
// "other.txt". Viewer mode refuses text with or without an extension, and a missing directory is
// refused before any file is made.
const NameCase kNames[] = {
    {"plain", EDITOR_MODE, 0, "plain.wld", nullptr},
    {"given.wld", EDITOR_MODE, 0, "given.wld", nullptr},
    {"upper.WLD", EDITOR_MODE, -1, nullptr,
     "Kavrel_engine_save:\nYou must call this function with .wld extension\nor with .X extension\nor with no extension "
     "at all !\n"},
    {"other.txt", EDITOR_MODE, -1, nullptr,
     "Kavrel_engine_save:\nYou must call this function with .wld extension\nor with .X extension\nor with no extension "
     "at all !\n"},
    {"viewer.wld", VIEWER_MODE, -1, nullptr, "Kavrel_engine_save: Only binary formats can be saved in viewer mode"},
    {"viewer", VIEWER_MODE, -1, nullptr, "Kavrel_engine_save: Only binary formats can be saved in viewer mode"},
    {"nowhere/x.wld", EDITOR_MODE, -1, nullptr, "Path for file   nowhere/x.wld\ndoes not exist !"},
};

TEST_F(TextWriter, SaveNameRules) {
  for (const NameCase& c : kNames) {
    // Clearing the records makes last_box reflect only this case.
    kp::message_box_clear_records();
    world_fixture::build_small_world(c.mode);
    EXPECT_EQ(Kavrel_engine_save(c.name, nullptr, 0), c.result) << c.name;
    if (c.file) {
      EXPECT_TRUE(exists(c.file)) << c.name;
    }
    if (c.message) {
      // A message counts whether it appeared as a box or only in the error log.
      bool boxed = last_box() && last_box()->text == c.message;
      EXPECT_TRUE(boxed || error_log_has(c.message)) << c.name;
    }
  }
  // A refused name must not be saved with ".wld" appended to it.
  EXPECT_FALSE(exists("upper.WLD.wld"));
  EXPECT_FALSE(exists("viewer.wld"));
  // A file named after the saved file, but not saved: nothing else was created beside it.
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(".")) files.insert(e.path().filename().string());
  // After every case, only the two accepted files and log files may exist, so no refused save
  // leaves a partial or temporary file.
  for (const std::string& f : files) EXPECT_TRUE(f == "plain.wld" || f == "given.wld" || f.find(".log") != std::string::npos) << f;
  EXPECT_EQ(Kavrel_engine_save(nullptr, nullptr, 0), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_engine_save: got a NULL file_name !\n");
  // One character over the 1900 limit is enough for refusal.
  EXPECT_EQ(Kavrel_engine_save(std::string(1901, 'n').c_str(), nullptr, 0), -1);
  EXPECT_EQ(last_box()->text, "Kavrel_engine_save: file_name is too big!\nMore then 1900 chars !!");
}

TEST_F(TextWriter, AFailedSaveLeavesTheOldFileAsItWas) {
  write("keep.wld", "precious");
  world_fixture::build_small_world(EDITOR_MODE);
  // Writes start failing after a set point, here 10, so the save fails part-way; -1 below turns
  // the failure off again for later tests.
  kp::files_fail_writes_after(10);  // the disk fills up while the file is written
  EXPECT_EQ(Kavrel_engine_save("keep", nullptr, 0), -1);
  kp::files_fail_writes_after(-1);
  // The old content must survive the failed write intact.
  EXPECT_EQ(read("keep.wld"), "precious");
  EXPECT_TRUE(error_log_has("engine_save: couldnt create file keep.wld\n"));
}

// The small world: groups house > door, house > roof, tree; a polygon without a group; a
// module placed at (50, 0, 0), which digestion made a group of its own.
std::set<std::string> polygon_places() {
  // Each polygon is described by its name, group name and first point, with "-" for a missing name
  // or group. Printing with %.6g hides float noise from a reload. A set makes list order
  // irrelevant, but identical descriptions collapse into one.
  std::set<std::string> out;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    const char* name = Kavrel_polygon_get_name(p);
    KAVREL_HANDLE group = Kavrel_polygon_get_group(p);
    double xyz[3] = {0, 0, 0};
    Kavrel_point_get_xyz(Kavrel_polygon_get_first_point(p), xyz);
    char b[200];
    std::snprintf(b, sizeof b, "%s in %s at %.6g %.6g %.6g", name ? name : "-",
                  group ? Kavrel_group_get_name(group) : "-", xyz[0], xyz[1], xyz[2]);
    out.insert(b);
  }
  return out;
}

std::set<std::string> group_tree() {
  // Each group is recorded as "name < father", with "-" for a top-level group.
  std::set<std::string> out;
  for (KAVREL_HANDLE g = Kavrel_group_get_first_group(); g; g = Kavrel_group_get_next(g)) {
    KAVREL_HANDLE father = Kavrel_group_get_father_group(g);
    out.insert(std::string(Kavrel_group_get_name(g)) + " < " + (father ? Kavrel_group_get_name(father) : "-"));
  }
  return out;
}

TEST_F(TextWriter, OneFilePerGroupOrMerged) {
  world_fixture::build_small_world(EDITOR_MODE);
  ASSERT_EQ(Kavrel_engine_save("small", nullptr, 0), 0);
  // The baseline is taken after one text round trip, so both later files are compared with a world
  // already read from text.
  ASSERT_TRUE(load("small.wld")) << Kavrel_engine_get_last_error();
  const auto places = polygon_places();
  const auto tree = group_tree();

  ASSERT_EQ(Kavrel_engine_save("merged", nullptr, 0), 0);
  ASSERT_EQ(Kavrel_engine_save("split", nullptr, TEXT_SAVE_SEPARATE_FILES), 0);
  const std::string merged = read("merged.wld");
  EXPECT_EQ(count_of(merged, "INCLUDE_FILE:"), 0);
  EXPECT_EQ(count_of(merged, "END_DESIGN:"), 1);
  EXPECT_EQ(count_of(merged, "BEGIN_DESIGN:"), 1);
  // A merged save must not write any numbered child file.
  EXPECT_FALSE(exists("merged.001"));

  // One file per group: the top file and one numbered file per group, each a whole design
  // that names its own child files.
  const int groups = static_cast<int>(tree.size());
  // Child files are numbered 1 to the number of groups, and no file exists past that.
  for (int k = 1; k <= groups; k++) EXPECT_TRUE(exists(text_child_file_name("split", k))) << k;
  EXPECT_FALSE(exists(text_child_file_name("split", groups + 1)));
  std::string all;
  for (int k = 0; k <= groups; k++) {
    std::string part = read(k == 0 ? "split.wld" : text_child_file_name("split", k));
    EXPECT_EQ(count_of(part, "BEGIN_DESIGN:"), 1) << k;
    EXPECT_EQ(count_of(part, "END_DESIGN:"), 1) << k;
    all += part;
  }
  // Each child file is named exactly once across all the parts, which is where the count of groups
  // comes from.
  EXPECT_EQ(count_of(all, "INCLUDE_FILE:"), groups);
  // Child numbers are zero-padded to three digits, and wider numbers are written in full.
  EXPECT_EQ(text_child_file_name("w", 7), "w.007");
  EXPECT_EQ(text_child_file_name("w", 1234), "w.1234");

  for (const char* file : {"merged.wld", "split.wld"}) {
    ASSERT_TRUE(load(file)) << file << ": " << Kavrel_engine_get_last_error();
    EXPECT_EQ(polygon_places(), places) << file;
    EXPECT_EQ(group_tree(), tree) << file;
  }
}

TEST_F(TextWriter, SavingOneGroupWritesItsSubtree) {
  world_fixture::SmallWorld w = world_fixture::build_small_world(EDITOR_MODE);
  // Only the house group and its subtree are saved, so tree must not come back.
  ASSERT_EQ(Kavrel_engine_save("house", reinterpret_cast<KAVREL_HANDLE>(w.house), 0), 0);
  ASSERT_TRUE(load("house.wld")) << Kavrel_engine_get_last_error();
  std::set<std::string> names;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p))
    names.insert(Kavrel_polygon_get_name(p));
  EXPECT_EQ(names, (std::set<std::string>{"wall", "door", "roof"}));
  // The saved group's own polygons lie in the main module, its subgroups keep their names.
  EXPECT_NE(Kavrel_group_get_using_name("door"), nullptr);
  EXPECT_NE(Kavrel_group_get_using_name("roof"), nullptr);
  EXPECT_EQ(Kavrel_group_get_using_name("tree"), nullptr);
}

TEST_F(TextWriter, DynamicGroupsAsModulesWithEverythingElseFlat) {
  write("every.wld", kEveryRecordDesign);
  ASSERT_TRUE(load("every.wld")) << Kavrel_engine_get_last_error();
  const auto places = polygon_places();
  ASSERT_EQ(Kavrel_engine_save("flat", nullptr, TEXT_SAVE_DYNAMIC_MODULES | TEXT_SAVE_SEPARATE_FILES), 0);
  // Both flags are given, yet no numbered child file appears.
  EXPECT_FALSE(exists("flat.001"));  // 0x80 keeps one file
  const std::string text = read("flat.wld");
  // No static object placement is written, only the dynamic object's.
  EXPECT_EQ(count_of(text, "OBJECT:\n"), 0);
  EXPECT_EQ(count_of(text, "DYNAMIC: car"), 1);
  EXPECT_EQ(count_of(text, "BEGIN_MODULE:"), 2);  // main and car
  ASSERT_TRUE(load("flat.wld")) << Kavrel_engine_get_last_error();
  // Where every polygon lies is kept; the plain groups are gone.
  std::set<std::string> where;
  // The group part between " in " and " at " is cut out, so "wall in house at 0 0 0" becomes "wall
  // at 0 0 0". Positions are compared without the plain groups that the flat save removes.
  for (const std::string& p : polygon_places()) where.insert(p.substr(0, p.find(" in ")) + p.substr(p.find(" at ")));
  std::set<std::string> want;
  for (const std::string& p : places) want.insert(p.substr(0, p.find(" in ")) + p.substr(p.find(" at ")));
  EXPECT_EQ(where, want);
  EXPECT_EQ(Kavrel_group_get_using_name("house"), nullptr);
  ASSERT_NE(Kavrel_group_get_using_name("car"), nullptr);
  EXPECT_EQ(Kavrel_group_is_static(Kavrel_group_get_using_name("car")), 0);
}

struct FlagCase {
  int flags;
  std::set<std::string> records;  // the named records written
};

TEST_F(TextWriter, SaveFlagsChooseTheNamedRecords) {
  world_fixture::build_small_world(EDITOR_MODE);
  // One camera, light, track and background are added with save_flag 0, and one of each with
  // save_flag 1, named "dropped" and "kept".
  for (int saved : {0, 1}) {
    std::string n = saved ? "kept" : "dropped";
    CameraDescription d;
    camera_describe_defaults(&d);
    std::string cam_name = "cam_" + n;
    // d.name points into cam_name, which stays alive until the end of this iteration, after the
    // camera is created.
    d.name = cam_name.c_str();
    camera_create_described(d)->save_flag = saved;
    Light* l = init_light(("lamp_" + n).c_str());
    l->save_flag = saved;
    light_append(l);
    const double points[6] = {0, 0, 0, 1, 1, 1};
    init_jtrack(("path_" + n).c_str(), NO, points, 2)->save_flag = saved;
    Background* b = init_background(("sky_" + n).c_str());
    b->save_flag = saved;
    background_append(b);
  }
  // With flags 0 every record is written, the default camera included. TEXT_SAVE_ONLY_FLAGGED
  // keeps only the flagged records, and TEXT_SAVE_NO_ENTITIES writes none of these kinds.
  const FlagCase cases[] = {
      {0, {"CAMERA: default_camera", "CAMERA: cam_kept", "CAMERA: cam_dropped", "LIGHT: lamp_kept", "LIGHT: lamp_dropped", "TRACK: path_kept",
           "TRACK: path_dropped", "BACKGROUND: sky_kept", "BACKGROUND: sky_dropped"}},
      {TEXT_SAVE_ONLY_FLAGGED, {"CAMERA: cam_kept", "LIGHT: lamp_kept", "TRACK: path_kept", "BACKGROUND: sky_kept"}},
      {TEXT_SAVE_NO_ENTITIES, {}},
  };
  for (const FlagCase& c : cases) {
    std::vector<std::string> files;
    // The files are written into strings, and files[0] is the top file.
    ASSERT_EQ(text_write_world_files("f", nullptr, c.flags, &files), 0);
    std::set<std::string> written;
    for (const char* kind : {"CAMERA: ", "LIGHT: ", "TRACK: ", "BACKGROUND: "})
      for (size_t at = files[0].find(std::string("\n") + kind); at != std::string::npos;
           at = files[0].find(std::string("\n") + kind, at + 1))
        written.insert(files[0].substr(at + 1, files[0].find('\n', at + 1) - at - 1));
    EXPECT_EQ(written, c.records) << c.flags;
    // The atmosphere line is written whatever the flags.
    EXPECT_NE(files[0].find("ATMOSPHERE: "), std::string::npos);
  }
}

TEST_F(TextWriter, PolygonsOfManyPointsAreWrittenAsSeveral) {
  world_fixture::WorldBuilder world(EDITOR_MODE);
  ASSERT_TRUE(world.loaded());
  // A regular polygon of 120 corners around (3, 4) at height 2.
  const int n = 120;
  world_fixture::Corners corners;
  for (int i = 0; i < n; i++) {
    // The negative angle lays the corners out clockwise around (3, 4).
    double a = -2 * M_PI * i / n;
    corners.push_back({3 + 10 * std::cos(a), 4 + 10 * std::sin(a), 2});
  }
  Polygon* big = world.coloured("big", world.group("ring"), corners, 9, 8, 7);
  ASSERT_NE(big, nullptr);
  world.finish();
  // Half the length of the summed cross products of consecutive corners is the area of a planar
  // polygon; the wrap from the last corner back to the first closes the loop.
  auto area = [](const Polygon* p) {
    double sum[3] = {0, 0, 0};
    for (const Point* a = p->points; a; a = a->next) {
      const Point* b = a->next ? a->next : p->points;
      const double u[3] = {a->x, a->y, a->z}, v[3] = {b->x, b->y, b->z};
      double c[3];
      vector_cross(u, v, c);
      vector_add(sum, c, sum);
    }
    return vector_length(sum) / 2;
  };
  const double whole = area(big);
  std::set<std::pair<long, long>> corners_before;
  for (const Point* pt = big->points; pt; pt = pt->next)
    corners_before.insert({std::lround(pt->x * 1e6), std::lround(pt->y * 1e6)});

  ASSERT_EQ(Kavrel_engine_save("big", nullptr, 0), 0);
  ASSERT_TRUE(load("big.wld")) << Kavrel_engine_get_last_error();
  double pieces_area = 0;
  int pieces = 0;
  std::set<std::pair<long, long>> corners_after;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    ASSERT_STREQ(p->name, "big");
    EXPECT_LE(p->point_count, TEXT_MAX_POLYGON_POINTS);
    EXPECT_EQ(p->red, 9);
    pieces_area += area(p);
    pieces++;
    for (const Point* pt = p->points; pt; pt = pt->next) {
      EXPECT_NEAR(pt->z, 2, 1e-9);
      corners_after.insert({std::lround(pt->x * 1e6), std::lround(pt->y * 1e6)});
    }
  }
  EXPECT_EQ(pieces, 3);  // 118 triangles of the fan, 48 to a piece
  // The tolerance is relative to the area, so the pieces must cover the polygon without gaps or
  // overlap.
  EXPECT_NEAR(pieces_area, whole, 1e-6 * whole);
  // The pieces reuse the original corners and add no new ones.
  EXPECT_EQ(corners_after, corners_before);
}

TEST_F(TextWriter, NamesTheReaderCouldNotReadAreWrittenSoItCan) {
  world_fixture::WorldBuilder world(EDITOR_MODE);
  ASSERT_TRUE(world.loaded());
  Group* g = world.group("walls");
  const char* names[] = {"two words", "colon:", "END_DESIGN", "a//b", "ORIENTATION:"};
  int z = 0;
  // Each square gets its own height from z, so the polygons do not coincide.
  for (const char* name : names) world.coloured(name, g, world_fixture::floor_square(0, 0, z++, 1), 1, 2, 3);
  world.textured("pictured", g, world_fixture::floor_square(0, 0, z++, 1), "SECOND");
  world.finish();
  ASSERT_EQ(Kavrel_engine_save("names", nullptr, 0), 0);
  ASSERT_TRUE(load("names.wld")) << Kavrel_engine_get_last_error();
  std::set<std::string> read_back;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p))
    read_back.insert(Kavrel_polygon_get_name(p));
  // The writer changes a name only as far as the reader needs. A space becomes "_", and a trailing
  // colon, a leading keyword and "//" get an underscore added or inserted. A plain name like
  // "pictured" is left alone.
  EXPECT_EQ(read_back, (std::set<std::string>{"two_words", "colon:_", "_END_DESIGN", "a/_b", "ORIENTATION:_",
                                              "pictured"}));
  // The bitmap name "SECOND" is changed the same way, to "SECOND_".
  EXPECT_STREQ(Kavrel_polygon_get_bitmap_name(Kavrel_polygon_get_handle_using_name("pictured")), "SECOND_");
}

// Names with slashes come back unchanged, and are found by name, unless the text reader
// would take them as a comment ("//" not right after ":", and "/*"); the binary format keeps
// every name.
TEST_F(TextWriter, NamesWithSlashesComeBackByName) {
  struct Case {
    const char* name;
    const char* as_text;  // what the text format gives back
  };
  const Case cases[] = {{"c://x", "c://x"},   {"http://h", "http://h"}, {"a*/b", "a*/b"},
                        {"a//b", "a/_b"},     {"a/*b", "a/_b"},         {"c:///x", "c://_x"}};
  for (const char* extension : {".wld", ".kavrel"}) {
    SCOPED_TRACE(extension);
    world_fixture::WorldBuilder world(EDITOR_MODE);
    ASSERT_TRUE(world.loaded());
    Group* g = world.group("slashes");
    int z = 0;
    for (const Case& c : cases) world.coloured(c.name, g, world_fixture::floor_square(0, 0, z++, 1), 1, 2, 3);
    world.finish();
    const std::string file = std::string("slashes") + extension;
    ASSERT_EQ(Kavrel_engine_save(file.c_str(), nullptr, 0), 0);
    ASSERT_TRUE(load(file.c_str())) << Kavrel_engine_get_last_error();
    for (const Case& c : cases) {
      // The binary format returns every name unchanged.
      const char* expected = std::strcmp(extension, ".wld") == 0 ? c.as_text : c.name;
      KAVREL_HANDLE p = Kavrel_polygon_get_handle_using_name(expected);
      ASSERT_NE(p, nullptr) << c.name << " as " << expected;
      EXPECT_STREQ(Kavrel_polygon_get_name(p), expected);
    }
  }
}

TEST_F(TextWriter, BitmapNamesWithoutDirectoriesOnRequest) {
  world_fixture::WorldBuilder world(EDITOR_MODE);
  ASSERT_TRUE(world.loaded());
  world.textured("p", world.group("g"), world_fixture::floor_square(0, 0, 0, 1), "textures\\stone.bmp");
  world.finish();
  std::vector<std::string> with_dir, without;
  ASSERT_EQ(text_write_world_files("w", nullptr, 0, &with_dir), 0);
  // Flag 0x2 drops the directory from bitmap names, leaving "stone.bmp".
  ASSERT_EQ(text_write_world_files("w", nullptr, 0x2, &without), 0);
  EXPECT_NE(with_dir[0].find("BITMAP: textures\\stone.bmp\n"), std::string::npos);
  EXPECT_NE(without[0].find("BITMAP: stone.bmp\n"), std::string::npos);
}

TEST_F(TextWriter, BitmapsAndSoundFilesGoBesideTheSavedWorld) {
  std::filesystem::create_directories("w/Sounds");
  std::filesystem::create_directories("out");
  write("w/Sounds/bell.wav", "RIFF");
  write("stone.bmp", "BM");
  write("w/s.wld", design("SOUND: bell OBJECT_TYPE: no_object OBJECT_NAME: x FILE_NAME: bell.wav END_SOUND: bell\n",
                          "POLYGON: p COLOR: 1 2 3 BITMAP: textures\\stone.bmp NUM_OF_POINTS: 3\n"
                          "0 0 0 0 0 100\n0 4 0 0 1 100\n4 4 0 1 1 100\n"));
  // The world is loaded from the directory "w", so the sound is looked up in "w/Sounds".
  ASSERT_EQ(Kavrel_engine_load_world("s.wld", "w", "", EDITOR_MODE | DONT_LOAD_BITMAPS), 0)
      << Kavrel_engine_get_last_error();
  // Flag 0x200 copies the sound and bitmap files into "Sounds" and "bitmaps" beside the saved
  // world in "out".
  ASSERT_EQ(Kavrel_engine_save("out/copy", nullptr, 0x200), 0) << Kavrel_engine_get_last_error();
  EXPECT_EQ(read("out/Sounds/bell.wav"), "RIFF");
  EXPECT_EQ(read("out/bitmaps/stone.bmp"), "BM");
  // The saved world finds its sound where it put it.
  sound_free_all();
  ASSERT_EQ(Kavrel_engine_load_world("copy.wld", "out", "", EDITOR_MODE | DONT_LOAD_BITMAPS), 0);
  ASSERT_NE(sound_first(), nullptr);
  EXPECT_STREQ(sound_first()->path, "out\\Sounds\\bell.wav");
}

}  // namespace
