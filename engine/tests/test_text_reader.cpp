// The reader of the text world format: the brightness and light diminution scales, the
// record errors that fail a load (with the error dump) and the warnings that do not, the
// lenient cases of the format, sounds, and includes (a list: cycles and chains read once each).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/polygon_lists.h"
#include "media/sound_record.h"
#include "support/text_fixture.h"
#include "support/world_fixture.h"
#include "worldfiles/text_world_reader.h"

namespace {

using TextReader = TextWorldTest;

// A triangle whose three points have these brightness values (per cent), with fields
// before and after its colour.
std::string triangle(const std::string& name, double b1, double b2, double b3, const std::string& before = "",
                     const std::string& after = "") {
  // The buffer holds 600 bytes, and snprintf cuts the text short rather than overrun it, so long
  // names or long before/after fields give a truncated record. The three points (0,0,0), (0,4,0)
  // and (4,4,0) make a right triangle in the z = 0 plane.
  char text[600];
  // `before` lands on the line in front of COLOR: and `after` in front of NUM_OF_POINTS:. %.17g
  // prints each brightness with enough digits to read back as the same double, so the expected
  // internal values can be checked to 1e-12.
  std::snprintf(text, sizeof text,
                "POLYGON: %s\n%s COLOR: 1 2 3\n%s NUM_OF_POINTS: 3\n0 0 0 0 0 %.17g\n0 4 0 0 1 %.17g\n4 4 0 1 1 %.17g\n",
                name.c_str(), before.c_str(), after.c_str(), b1, b2, b3);
  return text;
}

// One brightness as a file gives it (per cent) and the shade level the reader must store for it.
struct BrightnessCase {
  double percent;
  double internal;
};

// Per cent, as files give it, and the internal shade level (normal level 8).
const BrightnessCase kBrightness[] = {
    {100, 8.5}, {400, 0.5}, {0, 31.5}, {-50, 31.5}, {250, 4.5}, {50, 20.0}, {1000, 0.0001},
};

// Each case becomes a triangle whose three points share one brightness, and every point of the
// loaded polygon is checked. The table shows the direction of the scale: a larger per cent gives a
// smaller level. Zero and -50 both give 31.5, and 1000 gives 0.0001 rather than zero.
TEST_F(TextReader, BrightnessScale) {
  std::string polygons;
  for (size_t i = 0; i < std::size(kBrightness); i++) {
    double b = kBrightness[i].percent;
    // Names b0, b1, … tie each polygon back to its table row, so a failure names the per cent that
    // broke.
    polygons += triangle("b" + std::to_string(i), b, b, b);
  }
  // The first argument of design goes among the design records and the second inside a module, as
  // the error cases below show by their reports.
  write("b.wld", design("", polygons));
  ASSERT_TRUE(load("b.wld")) << Kavrel_engine_get_last_error();
  for (size_t i = 0; i < std::size(kBrightness); i++) {
    Polygon* p = polygon_named(("b" + std::to_string(i)).c_str());
    ASSERT_NE(p, nullptr);
    // Points are a linked list; each of the three must carry the converted value, not just the
    // first.
    for (const Point* pt = p->points; pt; pt = pt->next)
      EXPECT_NEAR(pt->brightness, kBrightness[i].internal, 1e-12) << kBrightness[i].percent;
  }
}

// One LIGHT_DIMINUTION: token as written and the value the polygon must hold.
struct DiminutionCase {
  const char* text;
  double internal;
};

// The scale is linear at 0.00024 per unit: 40 × 0.00024 = 0.0096 and 2.5 × 0.00024 = 0.0006.
const DiminutionCase kDiminution[] = {{"40", 0.0096}, {"1", 0.00024}, {"0", 0}, {"2.5", 0.0006}};

TEST_F(TextReader, LightDiminutionScale) {
  std::string polygons;
  // The LIGHT_DIMINUTION: line is passed as `after`, so it sits between COLOR: and NUM_OF_POINTS:.
  for (size_t i = 0; i < std::size(kDiminution); i++)
    polygons += triangle("d" + std::to_string(i), 100, 100, 100, "",
                         std::string(" LIGHT_DIMINUTION: ") + kDiminution[i].text + "\n");
  // Without the line the default stays.
  polygons += triangle("none", 100, 100, 100);
  write("d.wld", design("", polygons));
  ASSERT_TRUE(load("d.wld")) << Kavrel_engine_get_last_error();
  for (size_t i = 0; i < std::size(kDiminution); i++)
    EXPECT_NEAR(polygon_named(("d" + std::to_string(i)).c_str())->light_diminution, kDiminution[i].internal, 1e-15);
  // With no LIGHT_DIMINUTION: line the polygon holds 0.0096, the same as an explicit 40.
  EXPECT_DOUBLE_EQ(polygon_named("none")->light_diminution, 0.0096);
}

// A label, a whole file text, and the text the error log must contain. Some reports are only part
// of a message, with no trailing newline.
struct ErrorCase {
  const char* what;
  std::string text;
  const char* report;
};

// Gives n evenly spaced points on a circle of radius 10 in the z = 0 plane, always a convex
// polygon for n ≥ 3. Each line has six numbers, the last being 100. For n = 3 the angles are 0,
// 120° and 240°, giving (10, 0), (-5, 8.66) and (-5, -8.66).
std::string point_lines(int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    // std::to_string keeps six decimals, so coordinates such as 8.660254 are rounded in the file.
    double a = 2 * M_PI * i / n;
    s += std::to_string(10 * std::cos(a)) + " " + std::to_string(10 * std::sin(a)) + " 0 0 0 100\n";
  }
  return s;
}

// The list is a function-local static, built on first use. design is therefore reached through the
// fixture class, since there is no test object here.
const std::vector<ErrorCase>& error_cases() {
  static const std::vector<ErrorCase> cases = {
      {"unclosed comment", "BEGIN_DESIGN: /* x\nEND_DESIGN:\n",
       "engine_read_world_file: bad comments missing closing *\\ \n"},
      {"no design", "hello\n", "engine_read_world_file: cant find BEGIN_DESIGN:\n"},
      {"no end", "BEGIN_DESIGN:\nBEGIN_MODULE: main\nEND_MODULE: main\n", "before END_DESIGN:"},
      {"unknown record", TextWorldTest::design("FOO: 1"), "engine_read_world_file: we expected BEGIN_MODULE: or ANIMATION:\n"},
      {"51 points", TextWorldTest::design("", "POLYGON: p COLOR: 1 2 3 NUM_OF_POINTS: 51\n" + point_lines(51)),
       "read_a_polygon: NUM_OF_POINTS is 51, more than 50\n"},
      {"2 points", TextWorldTest::design("", "POLYGON: p COLOR: 1 2 3 NUM_OF_POINTS: 2\n" + point_lines(2)),
       "read_a_polygon: NUM_OF_POINTS<3\n"},
      {"no colour", TextWorldTest::design("", "POLYGON: p NUM_OF_POINTS: 3\n" + point_lines(3)),
       "read_color: cant find COLOR: 03\n"},
      {"colour above 255", TextWorldTest::design("", "POLYGON: p COLOR: 1 256 3 NUM_OF_POINTS: 3\n" + point_lines(3)),
       "read_a_polygon: faild to read COLOR\n"},
      {"short point", TextWorldTest::design("", "POLYGON: p COLOR: 1 2 3 NUM_OF_POINTS: 3\n1 2 3 4 5\n"),
       "read_points: cant find 6 points cords\n"},
      {"bad rgb", TextWorldTest::design("", "POLYGON: p COLOR: 1 2 3 NUM_OF_POINTS: 3\n0 0 0 0 0 100 RGB: 1 2\n"),
       "read_points: cant find 3 RGB elements\n"},
      {"bad normal",
       TextWorldTest::design("", "POLYGON: p COLOR: 1 2 3 NUM_OF_POINTS: 3\n0 0 0 0 0 100 N: 0 0 128\n"),
       "read_points: cant find 3 NORMAL elements\n"},
      {"bad uv2", TextWorldTest::design("", "POLYGON: p COLOR: 1 2 3 NUM_OF_POINTS: 3\n0 0 0 0 0 100 UV2: 1 x\n"),
       "read_points: cant find 2 UV2 elements\n"},
      {"rotated maybe",
       TextWorldTest::design("", "POLYGON: p COLOR: 1 2 3 ROTATED: MAYBE NUM_OF_POINTS: 3\n" + point_lines(3)),
       "read_rotated: expected YES or NO got MAYBE"},
      {"two atmospheres", TextWorldTest::design("ATMOSPHERE: 1 2 3\nATMOSPHERE: 1 2 3\n"),
       "read_atmosphere: two atmosphere declerations !!! delete one of them\n"},
      {"two default colours", TextWorldTest::design("DEFAULT_COLOR: 1 2 3\nDEFAULT_COLOR: 1 2 3\n"),
       "read_default_color: two atmosphere declerations !!! delete one of them\n"},
      {"module in module", TextWorldTest::design("", "BEGIN_MODULE: x\n"),
       "read_a_module: cant declare begine_module inside a module declaration !\n"},
      {"design ends in module", "BEGIN_DESIGN:\nBEGIN_MODULE: main\nEND_DESIGN:\n",
       "read_a_module: end_of_design recieved before end_module\n"},
      {"stranger in module", TextWorldTest::design("", "CAMERA: c\n"), "read_a_module: cant find POLYGON: or OBJECT: 1\n"},
      {"camera both ways",
       TextWorldTest::design("CAMERA: c LOCATION: 0 0 0 DIRECTION: 1 0 0 AXIS_X: 1 0 0 AXIS_Y: 0 1 0 AXIS_Z: 0 0 1 "
                             "END_CAMERA: c"),
       "read_camera_axis_system: Can't have both: DIRECTION and AXIS \n"},
      {"camera looks nowhere", TextWorldTest::design("CAMERA: c LOCATION: 0 0 0 DIRECTION: 0 0 0 END_CAMERA: c"),
       "read_camera: direction= 0,0,0 !!\n"},
      {"light target", TextWorldTest::design("LIGHT: l TARGET: CAMERA c END_LIGHT: l"), "read_light: invalid target type\n"},
      {"track cyclic", TextWorldTest::design("TRACK: t CYCLIC: MAYBE 0 0 0 1 1 1 END_TRACK: t"),
       "read_track_cyclic_flag: cant find YES or NO\n"},
      {"track of one point", TextWorldTest::design("TRACK: t CYCLIC: NO 0 0 0 END_TRACK: t"), "read_track: a track needs"},
      {"background extension",
       TextWorldTest::design("BACKGROUND: b PICTURES_EXTENSION: gif PICTURES: a END_BACKGROUND: b"),
       "read_bg_pictures_extension: illegal picture extension\n"},
      {"background pictures",
       TextWorldTest::design("BACKGROUND: b NUMBER_OF_FRAMES: 2 PICTURES: a\nEND_BACKGROUND: b"),
       "read_a_bg_frame_item: There are not enough pictures name in the list !!!\n"},
      {"animation side twice",
       TextWorldTest::design("ANIMATION: a NUMBER_OF_FRAMES: 1 TIMES: 5 FRONT: x FRONT: y END_ANIMATION: a"),
       "read_animation_bitmap_list: The same list is used twice !!!\n"},
      {"animation numbers", TextWorldTest::design("ANIMATION: a NUMBER_OF_FRAMES: 1 TIMES: 5 FRONT: 12 END_ANIMATION: a"),
       "read_a_frame_item: The bitmap list starts with a number instead of a file_name\n"},
      {"animation unended", "BEGIN_DESIGN:\nANIMATION: a NUMBER_OF_FRAMES: 1 TIMES: 5 FRONT: x\nEND_DESIGN:\n",
       "read_animation: end_of_design was recieved before END_ANIMATION\n"},
      {"control", TextWorldTest::design("", "DYNAMIC: d MODULE_NAME: d CONTROL: ROBOT END_OBJECT: d"),
       "read_dynamic_object_control: unknowen control type ROBOT"},
      {"polygon count", TextWorldTest::design("ANIMATION: a NUMBER_OF_FRAMES: 1 TIMES: 5 FRONT: POLYGON: END_ANIMATION: a"),
       "engine_read_world_file: wrong number of polygons !!!"},
  };
  return cases;
}

// Every case runs in a fresh file; a failed load must leave the engine empty each time, not
// holding part of the world.
TEST_F(TextReader, RecordErrorsFailTheLoadWithTheirReportAndTheErrorDump) {
  int n = 0;
  for (const ErrorCase& c : error_cases()) {
    // The names are e0.wld, e1.wld, …, one for each case, so no case reads the text of another.
    std::string file = "e" + std::to_string(n++) + ".wld";
    write(file, c.text);
    EXPECT_FALSE(load(file)) << c.what;
    EXPECT_TRUE(error_log_has(c.report)) << c.what << ": " << c.report;
    // On top of its own report, each failure also logs the generic message from engine_load_world.
    EXPECT_TRUE(error_log_has("engine_load_world: read_world_design1 returned error\n")) << c.what;
    // Being empty after a failed load is checked every time, so a half-read world never stays
    // behind.
    EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1) << c.what;
  }
  // The three checks below search the log of all cases together. "instead we got FOO:" belongs to
  // the unknown-record case.
  EXPECT_NE(log_text().find("instead we got FOO:\n"), std::string::npos);
  EXPECT_NE(log_text().find("Error Dump (The bug is above this point):\n---------------------------------------\n"),
            std::string::npos);
  // At least one case runs its dump to the end of the file and must say so.
  EXPECT_NE(log_text().find("Error Dump: End of file was reached\n"), std::string::npos);
}

// The dump after the dashed line starts at the token that failed, here SIDEWAYS, and carries on
// with the rest of its line.
TEST_F(TextReader, ErrorDumpShowsTheTextAfterTheFailure) {
  write("dump.wld", design("", "POLYGON: p COLOR: 1 2 3 ROTATED: SIDEWAYS NUM_OF_POINTS: 3\n" + point_lines(3)));
  EXPECT_FALSE(load("dump.wld"));
  std::string log = log_text();
  size_t at = log.find("---------------------------------------\nSIDEWAYS NUM_OF_POINTS: 3\n");
  EXPECT_NE(at, std::string::npos) << log;
}

// Each polygon trips one warning, yet the load must succeed and leave the affected polygon as
// checked below.
TEST_F(TextReader, WarningsKeepTheLoad) {
  // "dent" has (4,1) pushed in between (0,0) and (8,0), so it is not convex.
  const std::string polygons =
      triangle("oriented", 100, 100, 100, " ORIENTATION: SIDEWAYS\n") +
      "POLYGON: glassy COLOR: 1 2 3 TRANSPARENT: 7 MAGIC_GLASS NUM_OF_POINTS: 3\n" + point_lines(3) +
      // Two points on one spot: one goes, the triangle stays.
      "POLYGON: twice COLOR: 1 2 3 NUM_OF_POINTS: 4\n0 0 0 0 0 100\n0 0 0 0 0 100\n0 4 0 0 1 100\n4 4 0 1 1 100\n" +
      // Three points on one line: no normal, dropped.
      "POLYGON: line COLOR: 1 2 3 NUM_OF_POINTS: 3\n0 0 0 0 0 100\n1 0 0 0 0 100\n2 0 0 0 0 100\n" +
      "POLYGON: dent COLOR: 1 2 3 NUM_OF_POINTS: 4\n0 0 0 0 0 100\n4 1 0 0 0 100\n8 0 0 0 0 100\n4 8 0 0 0 100\n" +
      "DYNAMIC: d MODULE_NAME: m END_OBJECT: other\n";
  // Module m holds m1 and is the module that the dynamic object d names through MODULE_NAME:.
  write("w.wld", "BEGIN_DESIGN:\nBEGIN_MODULE: main\n" + polygons + "END_MODULE: main\nBEGIN_MODULE: m\n" +
                     triangle("m1", 100, 100, 100) + "END_MODULE: m\nEND_DESIGN:\n");
  ASSERT_TRUE(load("w.wld")) << Kavrel_engine_get_last_error();
  EXPECT_TRUE(error_log_has("convert_orientation_string_to_number: Illegal orientation string\n"));
  // An unknown orientation string leaves orientation 0.
  EXPECT_EQ(Kavrel_polygon_get_orientation(Kavrel_polygon_get_handle_using_name("oriented")), 0);
  EXPECT_TRUE(error_log_has("read_transparent: Illegal blending mode - glass\n"));
  // The transparent index 7 is kept, but the unknown blending mode does not make the polygon
  // translucent.
  EXPECT_EQ(Kavrel_polygon_get_transparent_index(Kavrel_polygon_get_handle_using_name("glassy")), 7);
  EXPECT_EQ(polygon_named("glassy")->translucent, 0);
  EXPECT_TRUE(error_log_has("set_derived_values: Warning, polygon has redandent points\n"));
  // Of the two identical points only one stays, so four points become three.
  EXPECT_EQ(Kavrel_polygon_get_num_of_points(Kavrel_polygon_get_handle_using_name("twice")), 3);
  EXPECT_TRUE(error_log_has("read_a_polygon: fatal error in polygon line. probably identical points. Polygon is "
                            "being deleted\n"));
  // Three points on one line give no normal, so the polygon is gone after the load.
  EXPECT_EQ(polygon_named("line"), nullptr);
  EXPECT_TRUE(error_log_has("set_derived_values: Warning, polygon is not convex\n"));
  EXPECT_TRUE(error_log_has(
      "read_a_dynamic_object: warning the name in END_OBJECT: doesnt match the name at the begining\n"));
}

// Each part of this file bends one rule of the format, and the load must still succeed.
TEST_F(TextReader, LenientCasesOfTheFormat) {
  std::string polygons =
      // A nameless polygon followed directly by RELEASE_SAVE: (whose value is read in any case).
      "polygon: RELEASE_SAVE: no COLOR: -1 -1 -1 NUM_OF_POINTS: 3\n0 0 0 0 0 100\n0 4 0 0 1 100\n4 4 0 1 1 100\n" +
      // "//" right after ":" is no comment: the bitmap name keeps it.
      triangle("pathy", 100, 100, 100, "", " BITMAP: c://pictures/wall.bmp // a comment\n");
  // Lower- and mixed-case record keywords are accepted, and so are text before BEGIN_DESIGN:,
  // extra words after the module name in End_Module:, and end_design without a colon.
  write("l.wld", "text before the design is ignored\nbegin_design:\natmosphere: 1 2 3 FOG: 0.5 LIGHT: 4\n"
                 "Begin_Module: main\n" + polygons + "End_Module: main and the rest of the line\nend_design\n");
  ASSERT_TRUE(load("l.wld")) << Kavrel_engine_get_last_error();
  Polygon* nameless = nullptr;
  // A polygon with no name is found by its null name; if there were several, the last one would be
  // kept.
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (!p->name) nameless = p;
  ASSERT_NE(nameless, nullptr);
  // RELEASE_SAVE: no gives 0.
  EXPECT_EQ(nameless->release_save, 0);
  int red = -1, green = -1, blue = -1;
  // COLOR: -1 -1 -1 must end up inside 0..255. Only the range is checked, not the exact values.
  Kavrel_polygon_get_color(handle_of(nameless), &red, &green, &blue);
  for (int c : {red, green, blue}) {
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 255);
  }
  // The "//" right after "c:" stays in the name, while the later " // a comment" is dropped.
  EXPECT_STREQ(Kavrel_polygon_get_bitmap_name(Kavrel_polygon_get_handle_using_name("pathy")),
               "c://pictures/wall.bmp");
  EXPECT_EQ(atmosphere(), (std::array<int, 3>{1, 2, 3}));
  int background[3] = {-1, -1, -1};
  Kavrel_engine_get_background_color(&background[0], &background[1], &background[2]);
  // Only blue is checked; it equals the atmosphere's 3.
  EXPECT_EQ(background[2], 3);  // no DEFAULT_COLOR: came before
  // FOG: 0.5 becomes the atmospheric effect intensity, and LIGHT: 4 the brightness.
  EXPECT_DOUBLE_EQ(Kavrel_engine_get_atmospheric_effect_intensity(), 0.5);
  EXPECT_EQ(Kavrel_engine_get_brightness(), 4);
}

// Record keywords such as polygon: accept any case, but keywords inside a record do not. A
// lower-case color: gives the same report as a missing COLOR:.
TEST_F(TextReader, InsideRecordKeywordsAreUpperCaseOnly) {
  write("k.wld", design("", "POLYGON: p color: 1 2 3 NUM_OF_POINTS: 3\n" + point_lines(3)));
  EXPECT_FALSE(load("k.wld"));
  EXPECT_TRUE(error_log_has("read_color: cant find COLOR: 03\n"));
}

// The world directory is "w", so the file lives at w/s.wld. The second record uses commas between
// its fields and is still read.
TEST_F(TextReader, SoundsLieInSoundsBesideTheWorldAndAreReadOnce) {
  std::filesystem::create_directories("w");
  const std::string sounds = "SOUND: horn OBJECT_TYPE: object OBJECT_NAME: car FILE_NAME: ..\\..\\horn.wav END_SOUND: horn\n"
                             "SOUND: wind,OBJECT_TYPE:,no_object,OBJECT_NAME:,x,FILE_NAME:,wind.mp3,END_SOUND: wind\n";
  write("w/s.wld", design(sounds));
  ASSERT_EQ(Kavrel_engine_load_world("s.wld", "w", "", EDITOR_MODE), 0) << Kavrel_engine_get_last_error();
  // The second load of the same world must not add the two sounds again.
  ASSERT_EQ(Kavrel_engine_load_world("s.wld", "w", "", EDITOR_MODE), 0);
  const SoundRecord* horn = sound_first();
  ASSERT_NE(horn, nullptr);
  EXPECT_STREQ(horn->name, "horn");
  // The path becomes the world directory, then Sounds, then the bare file name, joined with
  // backslashes.
  EXPECT_STREQ(horn->path, "w\\Sounds\\horn.wav");  // the name's directories are dropped
  EXPECT_EQ(horn->entity_kind, SOUND_ENTITY_OBJECT);
  EXPECT_STREQ(horn->entity_name, "car");
  EXPECT_STREQ(horn->tag, "SoundObject");
  // The format follows the file extension: .wav gives WAV here and .mp3 gives MP3 below.
  EXPECT_EQ(horn->format, SOUND_FORMAT_WAV);
  const SoundRecord* wind = horn->next;
  ASSERT_NE(wind, nullptr);
  // The object type no_object leaves the sound with no entity.
  EXPECT_EQ(wind->entity_kind, SOUND_ENTITY_NONE);
  EXPECT_EQ(wind->format, SOUND_FORMAT_MP3);
  EXPECT_EQ(wind->next, nullptr);  // the second load found both already there
  // Names keep the limit of the sound records.
  write("w/long.wld", design("SOUND: " + std::string(50, 'n') +
                             " OBJECT_TYPE: group OBJECT_NAME: g FILE_NAME: a.wav END_SOUND: x\n"));
  // A name of 50 characters makes the load fail.
  EXPECT_NE(Kavrel_engine_load_world("long.wld", "w", "", EDITOR_MODE), 0);
}

// Reading with the last argument true adds to the loaded world instead of replacing it.
TEST_F(TextReader, AddingSkipsTheAtmosphereAndTheDefaultColour) {
  // A null file name in editor mode gives an empty world to add to.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  const std::string text = "BEGIN_DESIGN:\nATMOSPHERE: 1 2 3 FOG: 9\nDEFAULT_COLOR: 4 5 6\nATMOSPHERE: 1 1 1\n"
                           "BEGIN_MODULE: main\nEND_MODULE: main\nEND_DESIGN:\n";
  const std::array<int, 3> before = atmosphere();
  // These two ATMOSPHERE: records fail a normal load ("two atmospheres" above). When adding, both
  // are skipped without an error, and so is DEFAULT_COLOR:.
  EXPECT_EQ(text_read_world_from_memory(text.data(), text.size(), "added.wld", true), 0);
  EXPECT_EQ(atmosphere(), before);
  // The added main module is renamed main_2 because the loaded world already has one.
  EXPECT_STREQ(g_world.last_main_module_name, "main_2");  // the loaded world has its "MAIN"
}

// Includes: each file is joined with the world directory and read once.
TEST_F(TextReader, IncludesAreReadOnceEach) {
  // The comment after a.wld is dropped from the include name. The two objects place modules a and
  // b with identity matrices.
  write("top.wld", "BEGIN_DESIGN:\nINCLUDE_FILE: a.wld // first\nINCLUDE_FILE: b.wld\nBEGIN_MODULE: main\n"
                   "OBJECT: MODULE_NAME: a MATRIX: 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 END_OBJECT:\n"
                   "OBJECT: MODULE_NAME: b MATRIX: 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 END_OBJECT:\n"
                   "END_MODULE: main\nEND_DESIGN:\n");
  // a.wld and b.wld both include D.WLD in upper case, and each ends its module with the mismatched
  // name x, which the load accepts.
  for (const char* part : {"a", "b"})
    write(std::string(part) + ".wld", std::string("BEGIN_DESIGN:\nINCLUDE_FILE: D.WLD\nBEGIN_MODULE: ") + part + "\n" +
                                         triangle(std::string(part) + "1", 100, 100, 100) +
                                         "END_MODULE: x\nEND_DESIGN:\n");
  write("d.wld", "BEGIN_DESIGN:\nCAMERA: only LOCATION: 0 0 0 DIRECTION: 1 0 0 END_CAMERA: only\nEND_DESIGN:\n");
  ASSERT_TRUE(load("top.wld")) << Kavrel_engine_get_last_error();
  EXPECT_NE(polygon_named("a1"), nullptr);
  EXPECT_NE(polygon_named("b1"), nullptr);
  // The camera shows that the upper-case name reached d.wld.
  EXPECT_NE(Kavrel_camera_get_using_name("only"), nullptr);
  EXPECT_EQ(Kavrel_camera_get_using_name("only_2"), nullptr);  // d.wld came twice, was read once
}

// Includes are a list read to its end: files that include each other, a file that includes
// itself and long chains load, each file read once.
TEST_F(TextReader, IncludeCyclesAndLongChainsLoadWithEachFileOnce) {
  // a -> b -> c -> a, and b includes itself; each file brings one camera, so a second read
  // of any of them would add a uniquely renamed copy ("ca_2" ...).
  write("a.wld", "BEGIN_DESIGN:\nINCLUDE_FILE: b.wld\nBEGIN_MODULE: main\nEND_MODULE: main\n"
                 "CAMERA: ca LOCATION: 0 0 0 DIRECTION: 1 0 0 END_CAMERA: ca\nEND_DESIGN:\n");
  // B.wld names b.wld itself in another case, and it must still count as the same file.
  write("b.wld", "BEGIN_DESIGN:\nINCLUDE_FILE: c.wld\nINCLUDE_FILE: B.wld\n"
                 "CAMERA: cb LOCATION: 0 0 0 DIRECTION: 1 0 0 END_CAMERA: cb\nEND_DESIGN:\n");
  write("c.wld", "BEGIN_DESIGN:\nINCLUDE_FILE: A.wld\n"
                 "CAMERA: cc LOCATION: 0 0 0 DIRECTION: 1 0 0 END_CAMERA: cc\nEND_DESIGN:\n");
  // Without read-once includes, this cycle would never end.
  ASSERT_TRUE(load("a.wld")) << Kavrel_engine_get_last_error();
  for (const char* name : {"ca", "cb", "cc"}) {
    EXPECT_NE(Kavrel_camera_get_using_name(name), nullptr) << name;
    // A second read of any file would add a renamed copy of its camera, for example ca_2.
    EXPECT_EQ(Kavrel_camera_get_using_name((std::string(name) + "_2").c_str()), nullptr) << name;
  }

  // A chain of 200 files, the main module in the last one.
  const int n = 200;
  // f0 includes f1, and so on up to f199, which alone holds the main module and the triangle
  // "deepest".
  for (int i = 0; i < n; i++)
    write("f" + std::to_string(i) + ".wld",
          "BEGIN_DESIGN:\n" + (i + 1 < n ? "INCLUDE_FILE: f" + std::to_string(i + 1) + ".wld\n" : std::string()) +
              (i + 1 == n ? "BEGIN_MODULE: main\n" + triangle("deepest", 100, 100, 100) + "END_MODULE: main\n"
                          : std::string()) +
              "END_DESIGN:\n");
  // The load must reach the last file of the chain and read it.
  ASSERT_TRUE(load("f0.wld")) << Kavrel_engine_get_last_error();
  EXPECT_NE(polygon_named("deepest"), nullptr);
}

// secret.wld is a real file on disk, so a read from memory that opened it would add the camera
// "leaked".
TEST_F(TextReader, DesignsInMemoryOpenNoFiles) {
  write("secret.wld", "BEGIN_DESIGN:\nCAMERA: leaked LOCATION: 0 0 0 DIRECTION: 1 0 0 END_CAMERA: leaked\nEND_DESIGN:\n");
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  const std::string text = "BEGIN_DESIGN:\nINCLUDE_FILE: secret.wld\nEND_DESIGN:\n";
  // An INCLUDE_FILE: in a memory design makes the read fail, and the file is never opened.
  EXPECT_NE(text_read_world_from_memory(text.data(), text.size(), "m.wld"), 0);
  EXPECT_EQ(Kavrel_camera_get_using_name("leaked"), nullptr);
}

}  // namespace
