// Adding worlds to a loaded editor world: a text world placed twice at two locations, a
// binary world joined from a world of its own (names kept unique, references following
// them), the file's settings taken over or not, and the refusals and failures that must
// leave the world as it was.
#include <cstring>
#include <string>
#include <vector>

#include "core/group.h"
#include "core/light_record.h"
#include "core/polygon_lists.h"
#include "render/cameras/camera_list.h"
#include "support/text_fixture.h"
#include "support/world_fixture.h"

namespace {

// A tile of side 2 whose first corner is the origin, in a design with a light on the
// whole world, a camera on a track and an atmosphere.
const char* kPiece = R"WLD(BEGIN_DESIGN:
ATMOSPHERE: 200 100 50 FOG: 0  LIGHT: 0
TRACK: lane
	CYCLIC: NO
	0 0 0
	10 0 0
END_TRACK: lane
CAMERA: eye
	LOCATION: 0 0 5
	DIRECTION: -1 0 0
	TRACK: lane 0 0 0
END_CAMERA: eye
LIGHT: glow
	LOCATION: 0 0 9
	TARGET: GROUP NULL
END_LIGHT: glow
BEGIN_MODULE: main
	POLYGON: tile
		COLOR: 10 20 30
		NUM_OF_POINTS: 4
			0 0 0   0 0 100  RGB: 255 255 255
			0 2 0   0 1 100  RGB: 255 255 255
			2 2 0   1 1 100  RGB: 255 255 255
			2 0 0   1 0 100  RGB: 255 255 255
END_MODULE: main
END_DESIGN:
)WLD";

const char* kBase = R"WLD(BEGIN_DESIGN:
ATMOSPHERE: 10 20 30 FOG: 0  LIGHT: 0
BEGIN_MODULE: main
	POLYGON: floor
		COLOR: 1 2 3
		NUM_OF_POINTS: 3
			-50 -50 -1   0 0 100  RGB: 255 255 255
			-50 50 -1    0 1 100  RGB: 255 255 255
			50 50 -1     1 1 100  RGB: 255 255 255
END_MODULE: main
END_DESIGN:
)WLD";

class AddWorldTest : public TextWorldTest {
 protected:
  void SetUp() override {
    TextWorldTest::SetUp();
    write("piece.wld", kPiece);
    write("base.wld", kBase);
  }
  static KAVREL_HANDLE add(const char* file, double x, double y, double z, bool with_settings = false) {
    const double at[3] = {x, y, z};
    return with_settings ? Kavrel_engine_add_world_with_settings(file, "", "bitmaps", at)
                         : Kavrel_engine_add_world(file, "", "bitmaps", at);
  }
  static Group* group(KAVREL_HANDLE h) { return reinterpret_cast<Group*>(h); }
  // The polygons of a group's subtree, by name, each with its smallest corner.
  static std::vector<std::string> polygons_of(KAVREL_HANDLE g) {
    std::vector<std::string> out;
    for (KAVREL_HANDLE h = Kavrel_group_get_first_polygon(g); h; h = Kavrel_group_get_next_polygon(g, h)) {
      const Polygon* p = reinterpret_cast<const Polygon*>(h);  // its box has no export
      const char* name = Kavrel_polygon_get_name(h);
      char text[160];
      std::snprintf(text, sizeof text, "%s %g %g %g", name ? name : "", p->box[0], p->box[1], p->box[2]);
      out.emplace_back(text);
    }
    return out;
  }
  static int count_polygons() {
    int n = 0;
    for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) n++;
    return n;
  }
  static std::vector<std::string> camera_names() {
    std::vector<std::string> out;
    for (KAVREL_HANDLE c = Kavrel_camera_get_first_camera(); c; c = Kavrel_camera_get_next_camera(c))
      out.emplace_back(Kavrel_camera_get_name(c));
    return out;
  }
  static const Camera* camera(const char* name) { return camera_find_by_name(name); }
  static const Light* light(const char* name) {
    for (const Light* l = g_world.lights; l; l = l->next)
      if (std::strcmp(l->name, name) == 0) return l;
    return nullptr;
  }
};

TEST_F(AddWorldTest, ATextWorldAddedTwiceMakesTwoGroupsAtTheirLocations) {
  ASSERT_TRUE(load("base.wld"));
  KAVREL_HANDLE first = add("piece.wld", 100, 0, 0);
  ASSERT_NE(first, nullptr) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE second = add("piece.wld", 0, 200, 5);
  ASSERT_NE(second, nullptr) << Kavrel_engine_get_last_error();
  ASSERT_NE(first, second);

  EXPECT_STREQ(Kavrel_group_get_name(first), "piece");
  EXPECT_STREQ(Kavrel_group_get_name(second), "piece_2");
  EXPECT_STREQ(group(first)->model_name, "piece");
  EXPECT_STREQ(group(second)->model_name, "piece");
  EXPECT_EQ(polygons_of(first), std::vector<std::string>{"tile 100 0 0"});
  EXPECT_EQ(polygons_of(second), std::vector<std::string>{"tile 0 200 5"});
  EXPECT_EQ(count_polygons(), 3);  // the base floor stays where it was
  const Polygon* floor = polygon_named("floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->box[0], -50);

  // Each add's whole-world light lights its own group; names stay unique, and only the
  // last add's records are of the last world.
  ASSERT_NE(light("glow"), nullptr);
  ASSERT_NE(light("glow_2"), nullptr);
  EXPECT_EQ(light("glow")->entity, first);
  EXPECT_EQ(light("glow_2")->entity, second);
  EXPECT_EQ(light("glow")->of_last_world, 0);
  EXPECT_EQ(light("glow_2")->of_last_world, 1);
  EXPECT_EQ(camera_names(), (std::vector<std::string>{"default_camera", "eye", "eye_2"}));
  EXPECT_EQ(Kavrel_engine_is_editor_mode(), 1);
  // The base world's own atmosphere stays: a plain add skips the file's.
  EXPECT_EQ(atmosphere()[0], 10);
}

TEST_F(AddWorldTest, FromAnEmptyEngineAnEditorWorldIsMadeFirst) {
  write("main.wld", kPiece);
  KAVREL_HANDLE g = add("main.wld", 1, 2, 3);
  ASSERT_NE(g, nullptr) << Kavrel_engine_get_last_error();
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 0);
  EXPECT_EQ(Kavrel_engine_is_editor_mode(), 1);
  EXPECT_STREQ(Kavrel_group_get_name(g), "main");
  EXPECT_STREQ(group(g)->model_name, "mainworld");
  EXPECT_EQ(polygons_of(g), std::vector<std::string>{"tile 1 2 3"});
}

// A binary world joins from a world of its own: moved by the location, its records under
// names unique in the current world, with the references of its records following them.
TEST_F(AddWorldTest, ABinaryWorldJoinsTheCurrentWorld) {
  ASSERT_TRUE(load("piece.wld")) << error_log_text();
  ASSERT_EQ(Kavrel_engine_save("piece.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("base.wld"));
  KAVREL_HANDLE first = add("piece.kavrel", 0, 0, 50);
  ASSERT_NE(first, nullptr) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE second = add("piece.kavrel", -10, 0, 0);
  ASSERT_NE(second, nullptr) << Kavrel_engine_get_last_error();

  EXPECT_STREQ(Kavrel_group_get_name(first), "piece");
  EXPECT_STREQ(Kavrel_group_get_name(second), "piece_2");
  EXPECT_EQ(polygons_of(first), std::vector<std::string>{"tile 0 0 50"});
  EXPECT_EQ(polygons_of(second), std::vector<std::string>{"tile -10 0 0"});
  EXPECT_EQ(count_polygons(), 3);
  // The file has its own camera: no default camera comes with it.
  EXPECT_EQ(camera_names(), (std::vector<std::string>{"default_camera", "eye", "eye_2"}));
  ASSERT_NE(camera("eye_2"), nullptr);
  EXPECT_STREQ(camera("eye_2")->motion.track_name, "lane_2");
  ASSERT_NE(camera("eye_2")->motion.track, nullptr);
  EXPECT_STREQ(camera("eye_2")->motion.track->name, "lane_2");
  EXPECT_EQ(light("glow")->entity, first);
  EXPECT_EQ(light("glow_2")->entity, second);
  EXPECT_EQ(Kavrel_camera_get_current(), Kavrel_camera_get_using_name("default_camera"));

  // The joined world saves and loads as one.
  ASSERT_EQ(Kavrel_engine_save("joined", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("joined.wld")) << Kavrel_engine_get_last_error();
  EXPECT_EQ(count_polygons(), 3);
  ASSERT_NE(camera("eye_2"), nullptr);
  ASSERT_NE(camera("eye_2")->motion.track, nullptr);
  EXPECT_STREQ(camera("eye_2")->motion.track->name, "lane_2");
}

TEST_F(AddWorldTest, TheFileSettingsReplaceTheCurrentOnesOnlyWhenAsked) {
  ASSERT_TRUE(load("piece.wld"));
  ASSERT_EQ(Kavrel_engine_save("piece.kavrel", nullptr, 0), 0);
  struct Case {
    const char* file;
    bool with_settings;
    int red;
  } cases[] = {{"piece.wld", false, 10}, {"piece.wld", true, 200}, {"piece.kavrel", false, 10},
               {"piece.kavrel", true, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.with_settings ? " with settings" : ""));
    ASSERT_TRUE(load("base.wld"));
    ASSERT_NE(add(c.file, 0, 0, 0, c.with_settings), nullptr) << Kavrel_engine_get_last_error();
    EXPECT_EQ(atmosphere()[0], c.red);
  }
}

// Refused and failed adds return NULL and leave the world as it was.
TEST_F(AddWorldTest, RefusalsAndFailuresLeaveTheWorldAsItWas) {
  write("broken.wld", std::string(kPiece).replace(std::string(kPiece).find("NUM_OF_POINTS: 4"), 16, "NUM_OF_POINTS: 9"));
  write("model.md2", "not a model");
  write("notes.txt", "BEGIN_DESIGN:\nEND_DESIGN:\n");
  struct Case {
    const char* file;
    const char* report;
  } cases[] = {
      {"missing.wld", "engine_add_world: read_world_design1 returned error"},
      {"broken.wld", "engine_add_world: read_world_design1 returned error"},
      {"model.md2", "adding 3D animations is not supported"},
      {"notes.txt", "unsupported file format ( *.txt )"},
      {"missing.kavrel", "engine_add_world: read_world_design1 returned error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(load("base.wld"));
    const std::vector<std::string> cameras = camera_names();
    EXPECT_EQ(add(c.file, 0, 0, 0), nullptr);
    EXPECT_TRUE(error_log_has(c.report)) << Kavrel_engine_get_last_error();
    EXPECT_EQ(count_polygons(), 1);
    EXPECT_EQ(camera_names(), cameras);
    EXPECT_EQ(g_world.lights, nullptr);
    EXPECT_EQ(Kavrel_track_get_first_track(), nullptr);
    EXPECT_EQ(g_world.modules, g_world.main_module);
    EXPECT_EQ(g_world.main_module->next, nullptr);
  }
  // A viewer world is not added to.
  ASSERT_TRUE(load("base.wld", VIEWER_MODE));
  kp::message_box_clear_records();
  EXPECT_EQ(add("piece.wld", 0, 0, 0), nullptr);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_engine_add_world:\nWorks only in editor mode !!\n");
  EXPECT_EQ(count_polygons(), 1);
}

}  // namespace
