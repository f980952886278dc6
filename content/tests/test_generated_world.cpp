// The generated land as the engine sees it: both formats load with the named groups,
// polygons, tracks and camera; terrain faces up and walls face out; every bitmap exists
// and loads; and two runs of the generator write the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "content_names.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/png.h"
#include "support/content_test.h"
#include "world/generate.h"

using content_test::EngineSession;
using content_test::TempDir;
namespace names = content_names;

namespace {

// The fixture runs the generator once for the whole suite into one temporary folder. Every test
// then reads that shared result and its files. Only TwoRunsWriteTheSameBytes generates a second
// copy.
class GeneratedWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    // The folder must exist before generation starts, because the generator writes into
    // dir_->path.
    result_ = std::make_unique<content::GenerateResult>(content::generate_game_data(dir_->path));
  }
  static void TearDownTestSuite() {
    // The result is released before the folder it describes, the reverse of the order in which
    // they were made.
    result_.reset();
    dir_.reset();
  }
  // Each test stops at once if generation failed, printing the generator's error text, so no test
  // reads files that were never written.
  void SetUp() override { ASSERT_TRUE(result_->ok()) << result_->error; }

  static std::string world_dir() { return *dir_ / names::kWorldDirectory; }
  static std::string bitmaps_dir() { return *dir_ / names::kBitmapsDirectory; }
  // Takes a file name inside the generated world folder and points the engine at the generated
  // bitmaps folder. COPY_BITMAPS_BEFORE_LOADING is always added to the caller's flags. The
  // engine's status is returned, and the tests treat 0 as success.
  static int load(const char* file, int flags) {
    return Kavrel_engine_load_world(file, world_dir().c_str(), bitmaps_dir().c_str(), flags | COPY_BITMAPS_BEFORE_LOADING);
  }

  static std::unique_ptr<TempDir> dir_;
  static std::unique_ptr<content::GenerateResult> result_;
};
std::unique_ptr<TempDir> GeneratedWorld::dir_;
std::unique_ptr<content::GenerateResult> GeneratedWorld::result_;

// Each group here must resolve by name and hold at least one polygon, in both formats.
const char* const kGroups[] = {names::kGroupTerrain,      names::kGroupMainRoad, names::kGroupDirtRoad,
                               names::kGroupCheckpoint,   names::kGroupBooth,    names::kGroupBarrier,
                               names::kGroupBarracks,     names::kGroupGarage,   names::kGroupStore,
                               names::kGroupHeadquarters, names::kGroupShed,     names::kGroupBaseFence};
// The buildings whose walls are checked for facing outward; all of them also appear in kGroups.
const char* const kBuildings[] = {names::kGroupBarracks, names::kGroupGarage, names::kGroupStore,
                                  names::kGroupHeadquarters, names::kGroupShed, names::kGroupBooth};

// Checks whichever world is loaded at the moment; the trace tags every failure with the format. An
// ASSERT inside this void helper returns only from the helper, so the calling test goes on.
void expect_named_contents(const char* format) {
  SCOPED_TRACE(format);
  for (const char* g : kGroups) {
    KAVREL_HANDLE group = Kavrel_group_get_using_name(g);
    ASSERT_NE(group, nullptr) << g;
    EXPECT_GT(Kavrel_group_get_number_of_polygons(group), 0) << g;
  }
  EXPECT_EQ(Kavrel_group_get_father_group(Kavrel_group_get_using_name(names::kGroupBarrier)),
            Kavrel_group_get_using_name(names::kGroupCheckpoint));
  EXPECT_NE(Kavrel_camera_get_using_name(names::kPlayerCamera), nullptr);
  EXPECT_NE(Kavrel_polygon_get_handle_using_name(names::kGuardPost1), nullptr);
  EXPECT_NE(Kavrel_polygon_get_handle_using_name(names::kGuardPost2), nullptr);
  // Each count is a minimum, so a track with more points still passes.
  const std::pair<const char*, int> tracks[] = {
      {names::kTrackCarrier, 49}, {names::kTrackConvoy, 56}, {names::kTrackHelicopter, 16}};
  for (const auto& [name, at_least] : tracks) {
    KAVREL_HANDLE t = Kavrel_track_get_using_name(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_GE(Kavrel_track_get_number_of_points(t), at_least) << name;
  }
}

}  // namespace

// The text world's polygon count is kept and must equal the generator's loaded_polygons. The
// binary world, loaded with USE_MIPMAP_FINE, must then give the same count.
TEST_F(GeneratedWorld, BothFormatsLoadWithTheirNamedContents) {
  EngineSession session;
  ASSERT_EQ(load(names::kWorldTextFile, 0), 0) << Kavrel_engine_get_last_error();
  expect_named_contents("text world");
  const int from_text = content_test::count_polygons();
  EXPECT_EQ(from_text, result_->loaded_polygons);
  ASSERT_EQ(load(names::kWorldBinaryFile, USE_MIPMAP_FINE), 0) << Kavrel_engine_get_last_error();
  expect_named_contents("binary world");
  EXPECT_EQ(content_test::count_polygons(), from_text);
  // A few thousand polygons (the mission's vehicles, templates and sky among them): the
  // game stays fast.
  EXPECT_GT(from_text, 1000);
  EXPECT_LT(from_text, 8000);
}

// The vehicles carry their lights in both formats: each light lights its own vehicle.
TEST_F(GeneratedWorld, TheVehiclesHaveTheirLights) {
  EngineSession session;
  const std::pair<const char*, const char*> lights[] = {{"my_light_lorry", names::kObjectParkedLorry},
                                                        {"my_light_gruz", names::kObjectConvoyTruck},
                                                        {"my_light_hind", names::kObjectHelicopter}};
  for (const char* file : {names::kWorldTextFile, names::kWorldBinaryFile}) {
    ASSERT_EQ(load(file, 0), 0) << Kavrel_engine_get_last_error();
    for (const auto& [light, vehicle] : lights) {
      KAVREL_HANDLE l = Kavrel_light_get_using_name(light);
      ASSERT_NE(l, nullptr) << file << " " << light;
      KAVREL_HANDLE o = Kavrel_light_get_entity_to_light(l);
      // The light's entity must be an object before its name is read and compared.
      ASSERT_EQ(Kavrel_object_is_object(o, nullptr), 1) << file << " " << light;
      EXPECT_STREQ(Kavrel_object_get_name(o), vehicle) << file;
      EXPECT_EQ(Kavrel_light_get_diffuse(l), 10);
    }
  }
}

// Polygons as written (editor mode keeps them unsplit): the ground faces up, every wall
// faces away from its building's middle, the ground is named for walking on.
TEST_F(GeneratedWorld, TerrainFacesUpAndWallsFaceOut) {
  EngineSession session;
  // EDITOR_MODE keeps polygons unsplit, so the count matches text_polygons rather than
  // loaded_polygons.
  ASSERT_EQ(load(names::kWorldTextFile, EDITOR_MODE), 0) << Kavrel_engine_get_last_error();
  EXPECT_EQ(content_test::count_polygons(), result_->text_polygons);
  KAVREL_HANDLE terrain = Kavrel_group_get_using_name(names::kGroupTerrain);
  int ground = 0;
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(terrain); p; p = Kavrel_group_get_next_polygon(terrain, p)) {
    double plane[4];
    ASSERT_EQ(Kavrel_polygon_get_plane(p, plane), 0);
    // plane[2] is the z part of the normal. Above 0.3 means the face is tilted no more than about
    // 72.5 degrees from level.
    EXPECT_GT(plane[2], 0.3) << "terrain faces up";
    EXPECT_STREQ(Kavrel_polygon_get_name(p), names::kGroundPolygonName);
    ground++;
  }
  EXPECT_GT(ground, 1000);
  for (const char* name : kBuildings) {
    SCOPED_TRACE(name);
    KAVREL_HANDLE g = Kavrel_group_get_using_name(name);
    ASSERT_NE(g, nullptr);
    // The middle is the average of the polygon centres, not the centre of a bounding box.
    double middle[3] = {0, 0, 0};
    int n = 0;
    for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(g); p; p = Kavrel_group_get_next_polygon(g, p), n++) {
      double c[3];
      Kavrel_polygon_get_center(p, c);
      for (int k = 0; k < 3; k++) middle[k] += c[k];
    }
    // More than five polygons are required, which also keeps the division below from being by
    // zero.
    ASSERT_GT(n, 5);
    for (double& v : middle) v /= n;
    int walls = 0;
    for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(g); p; p = Kavrel_group_get_next_polygon(g, p)) {
      double plane[4], c[3];
      Kavrel_polygon_get_plane(p, plane);
      Kavrel_polygon_get_center(p, c);
      // A polygon whose normal has |z| above 0.1 counts as a roof and is skipped. Everything else
      // counts as a wall.
      if (std::fabs(plane[2]) > 0.1) continue;  // roofs
      // The horizontal dot product of the wall's normal with the step from the middle to the
      // wall's centre must be positive. For example, a wall centred at x=10 of a building whose
      // middle is at x=0, with normal (1,0,0), gives 10.
      EXPECT_GT(plane[0] * (c[0] - middle[0]) + plane[1] * (c[1] - middle[1]), 0) << "a wall faces inward";
      walls++;
    }
    EXPECT_GE(walls, 4);
  }
}

TEST_F(GeneratedWorld, EveryBitmapExistsAndLoads) {
  EngineSession session;
  // No world file and empty folders: the engine is started so that bitmaps can be loaded one by
  // one.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", COPY_BITMAPS_BEFORE_LOADING), 0);
  ASSERT_FALSE(result_->pictures.empty());
  for (const content::SheetEntry& e : result_->pictures) {
    SCOPED_TRACE(e.file);
    ASSERT_TRUE(kp::file_exists(e.file));
    KAVREL_HANDLE b = Kavrel_bitmap_load(e.file.c_str(), e.transparent_index);
    ASSERT_NE(b, nullptr) << Kavrel_engine_get_last_error();
    const int w = Kavrel_bitmap_get_width(b), h = Kavrel_bitmap_get_height(b);
    // w & (w-1) is zero only for powers of two. For example, 128 & 127 = 0, but 96 & 95 = 64.
    EXPECT_TRUE(w >= 64 && (w & (w - 1)) == 0 && h >= 64 && (h & (h - 1)) == 0) << w << "x" << h;
    if (e.transparent_index >= 0) {
      int r, g, bl;
      ASSERT_EQ(Kavrel_bitmap_get_transparent_rgb(b, &r, &g, &bl), 0);
      // Packing the three channels into one integer lets one comparison check them all against
      // (248, 0, 248).
      EXPECT_EQ(r * 65536 + g * 256 + bl, 248 * 65536 + 0 * 256 + 248) << "the hole colour is the see-through one";
    }
  }
  // Every polygon of the world finds its bitmap in the generated folder.
  ASSERT_EQ(load(names::kWorldBinaryFile, 0), 0);
  int textured = 0;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    const char* bitmap = Kavrel_polygon_get_bitmap_name(p);
    // Polygons whose bitmap name is null or empty are untextured; they are skipped and not
    // counted.
    if (!bitmap || !bitmap[0]) continue;
    EXPECT_NE(Kavrel_polygon_get_bitmap_handle(p), nullptr) << bitmap;
    textured++;
  }
  EXPECT_GT(textured, 1000);

  TempDir sheet;
  std::string why;
  // The sheet goes into its own temporary folder and is read back as a PNG to check its width.
  ASSERT_TRUE(content::write_contact_sheet(result_->pictures, sheet / "sheet.png", &why)) << why;
  kp::Image png;
  ASSERT_TRUE(kp::png_read(sheet / "sheet.png", &png));
  EXPECT_GT(png.width, 512);
}

TEST_F(GeneratedWorld, TwoRunsWriteTheSameBytes) {
  TempDir again;
  // The second run writes into a fresh folder, so nothing from the first run can be reused.
  const content::GenerateResult second = content::generate_game_data(again.path);
  ASSERT_TRUE(second.ok()) << second.error;
  // Both runs must write an equal list of files before their bytes are compared one file at a
  // time.
  ASSERT_EQ(second.files, result_->files);
  for (const std::string& f : result_->files) {
    SCOPED_TRACE(f);
    const std::string a = content_test::read_bytes(*dir_ / f), b = content_test::read_bytes(again / f);
    // Requiring a non-empty file stops two empty outputs from passing as identical.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "differs between runs";
  }
}
