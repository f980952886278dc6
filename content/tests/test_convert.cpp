// kavrel-convert: a text world through the binary format and back keeps its polygons and
// groups; bad command lines, missing files, unknown formats and unreadable worlds give
// clear messages and their exit codes.
#include <gtest/gtest.h>

#include <fstream>

#include "kavrel_api.h"
#include "kplatform/files.h"
#include "scene/height_field.h"
#include "scene/structures.h"
#include "scene/wld_writer.h"
#include "support/content_test.h"
#include "textures/noise.h"

using namespace content;
using content_test::EngineSession;
using content_test::run;
using content_test::TempDir;

namespace {

const std::string kConvert = KAVREL_CONVERT_PATH;

// A small world: hilly ground and a house on it. Returns its polygon count, -1 on failure.
int write_small_world(const std::string& path) {
  HeightField ground(0, 0, 100, 6, 6);
  ground.fill([](double x, double y) { return 120 * fractal_noise(x / 300, y / 300, 3, 2); });
  Scene scene;
  scene.add_group("Ground");
  TerrainStyle style;
  style.group = "Ground";
  style.polygon_name = "Terrain";
  add_terrain(scene, ground, style);
  BuildingPlan house;
  house.name = "House";
  house.centre = {300, 300, 0};
  house.length = 160;
  house.depth = 100;
  house.roof = RoofKind::Gable;
  house.openings.push_back({0, 0, 0, 30, 60, "door"});
  house.windows_per_storey[2] = 2;
  house.window_bitmap = "window";
  if (add_building(scene, ground, house) <= 0) return -1;
  Camera cam;
  cam.name = "camera";
  cam.location = {-100, -100, 200};
  cam.direction = {1, 1, -0.5};
  scene.add_camera(cam);
  std::string error;
  if (!write_world_file(scene, path, "small", &error)) return -1;
  return static_cast<int>(scene.face_count());
}

int load_count(const std::string& dir, const std::string& file, int flags) {
  if (Kavrel_engine_load_world(file.c_str(), dir.c_str(), dir.c_str(), flags | DONT_LOAD_BITMAPS) != 0) return -1;
  return content_test::count_polygons();
}

}  // namespace

TEST(KavrelConvert, TextToBinaryToTextKeepsThePolygons) {
  EngineSession session;
  TempDir dir;
  const int written = write_small_world(dir / "small.wld");
  ASSERT_GT(written, 0);
  auto a = run(kConvert + " " + (dir / "small.wld") + " " + (dir / "small.kavrel"));
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_NE(a.output.find("viewer mode"), std::string::npos) << a.output;
  auto b = run(kConvert + " " + (dir / "small.kavrel") + " " + (dir / "back.wld"));
  ASSERT_EQ(b.exit_code, 0) << b.output;
  EXPECT_NE(b.output.find("editor mode"), std::string::npos) << "text worlds are saved from editor mode";

  const int binary = load_count(dir.path, "small.kavrel", 0);
  ASSERT_GT(binary, 0) << Kavrel_engine_get_last_error();
  const int text = load_count(dir.path, "back.wld", EDITOR_MODE);
  EXPECT_EQ(text, binary);
  EXPECT_NE(Kavrel_group_get_using_name("House"), nullptr);
  EXPECT_NE(Kavrel_group_get_using_name("Ground"), nullptr);
  EXPECT_NE(Kavrel_camera_get_using_name("camera"), nullptr);
  // Unsplit, the text world holds what was written.
  EXPECT_EQ(load_count(dir.path, "small.wld", EDITOR_MODE), written);
}

// The foreign formats in and out: a text world to a DirectX mesh, that to raw triangles, and
// those back to a text world, with every polygon (after raw: every triangle) at each step.
TEST(KavrelConvert, DirectXAndRawFilesInAndOut) {
  EngineSession session;
  TempDir dir;
  const int written = write_small_world(dir / "small.wld");
  ASSERT_GT(written, 0);
  int triangles = 0;
  ASSERT_GT(load_count(dir.path, "small.wld", EDITOR_MODE), 0);
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p))
    triangles += Kavrel_polygon_get_num_of_points(p) - 2;
  const struct {
    std::string from, to;
    int polygons;  // read back from `to`
  } steps[] = {
      {"small.wld", "mesh.x", written},
      {"mesh.x", "tris.raw", triangles},
      {"tris.raw", "back.wld", triangles},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.from + " -> " + s.to);
    auto r = run(kConvert + " " + (dir / s.from) + " " + (dir / s.to));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(load_count(dir.path, s.to, EDITOR_MODE), s.polygons);
  }
}

TEST(KavrelConvert, RefusesBadRequestsClearly) {
  TempDir dir;
  ASSERT_GT(write_small_world(dir / "small.wld"), 0);
  { std::ofstream(dir / "broken.kavrel", std::ios::binary) << "this is not a world"; }
  const std::string in = dir / "small.wld";
  struct Case {
    std::string arguments;
    int exit_code;
    std::string says;
  };
  const Case cases[] = {
      {"--help", 0, "usage: kavrel-convert IN OUT"},
      {"", 2, "give an input and an output world"},
      {in, 2, "give an input and an output world"},
      {in + " a.kavrel b.kavrel", 2, "too many file names"},
      {in + " " + (dir / "x.kavrel") + " --frobnicate", 2, "unknown option --frobnicate"},
      {(dir / "missing.wld") + " " + (dir / "x.kavrel"), 2, "cannot find the input world"},
      {(dir / "notes.txt") + " " + (dir / "x.kavrel"), 2, "no reader for .txt"},
      {in + " " + (dir / "x.obj"), 2, "no writer for .obj"},
      {in + " " + (dir / "x"), 2, "no writer for a name without extension"},
      {in + " " + (dir / "no/such/folder/x.kavrel"), 2, "does not exist"},
      {in + " " + (dir / "x.kavrel") + " --bitmaps " + (dir / "nowhere"), 2, "cannot find the bitmaps folder"},
      {in + " " + (dir / "x.kavrel") + " --bitmaps", 2, "--bitmaps needs a folder"},
      {(dir / "broken.kavrel") + " " + (dir / "x.wld"), 1, "the engine could not load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    auto r = run(kConvert + " " + c.arguments);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  EXPECT_FALSE(kp::file_exists(dir / "x.kavrel")) << "nothing is written on a refusal";
  EXPECT_FALSE(kp::file_exists(dir / "x.wld"));
}

// A world the engine cannot read: the reports of the load are printed in full, with the file
// and the line where reading stopped, not just the last one cut short.
TEST(KavrelConvert, AFailedLoadPrintsItsReports) {
  TempDir dir;
  {
    std::ofstream(dir / "bad.wld") << "BEGIN_DESIGN:\nBEGIN_MODULE: main\nPOLYGON: p\n"
                                      "NUM_OF_POINTS: 3\nEND_MODULE: main\nEND_DESIGN:\n";
  }
  auto r = run("cd " + dir.path + " && " + kConvert + " bad.wld out.kavrel");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  for (const char* says : {"the engine could not load", "read_color: cant find COLOR", "bad.wld, line 3",
                           "engine_load_world: read_world_design1 returned error"})
    EXPECT_NE(r.output.find(says), std::string::npos) << says << "\n" << r.output;
}
