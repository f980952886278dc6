// The generated land's groups saved as DirectX text meshes and raw triangle files: an
// independent reader (the command-line tool of the Debian package assimp-utils, skipped only
// where it is absent) finds as many faces as were saved, and the engine's own readers give
// back the same points, texture coordinates and materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content_names.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "support/content_test.h"
#include "world/generate.h"

using content_test::TempDir;
namespace names = content_names;

namespace {

// One corner as the engine reports it: its position and its bitmap coordinates, compared within
// 1e-9 after a save and a reload.
struct PointValues {
  double xyz[3];
  double bitmap[2];
};
struct PolygonValues {
  std::vector<PointValues> points;
  int rgb[3];
  std::string bitmap;  // base name without extension, upper case; "" for none
};

// Reduces a bitmap name to a key that ignores folder, extension and case, so "textures/wall.bmp"
// and "WALL.BMP" both give "WALL"; a null or empty name gives "".
std::string bitmap_key(const char* name) {
  if (!name || !name[0]) return "";
  std::string n = kp::path_base_name(name);
  // Only the last extension goes: "a.b.bmp" gives "A.B".
  size_t dot = n.rfind('.');
  if (dot != std::string::npos) n.resize(dot);
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

// Points are taken in the engine's linked order; the comparisons below need a reload to give the
// same order.
PolygonValues values_of(KAVREL_HANDLE p) {
  PolygonValues v;
  Kavrel_polygon_get_color(p, &v.rgb[0], &v.rgb[1], &v.rgb[2]);
  v.bitmap = bitmap_key(Kavrel_polygon_get_bitmap_name(p));
  for (KAVREL_HANDLE pt = Kavrel_polygon_get_first_point(p); pt; pt = Kavrel_point_get_next_point(pt)) {
    PointValues q;
    Kavrel_point_get_xyz(pt, q.xyz);
    Kavrel_point_get_bitmap_xy(pt, q.bitmap);
    v.points.push_back(q);
  }
  return v;
}

// The polygons of one group in group order, taken before saving.
std::vector<PolygonValues> group_values(KAVREL_HANDLE g) {
  std::vector<PolygonValues> out;
  for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(g); p; p = Kavrel_group_get_next_polygon(g, p))
    out.push_back(values_of(p));
  return out;
}

// Every polygon of the currently loaded world, read after each reload of one saved file.
std::vector<PolygonValues> world_values() {
  std::vector<PolygonValues> out;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) out.push_back(values_of(p));
  return out;
}

// The faces the independent reader finds (a raw import: nothing merged or triangulated); -1
// when it refuses the file.
int independent_faces(const std::string& path) {
  // Single quotes keep spaces in the path together for the shell; the number is read by atoi just
  // after the 7 characters of "\nFaces:", so "\nFaces: 120" gives 120.
  content_test::RunResult r = content_test::run("assimp info '" + path + "' -r");
  size_t at = r.output.find("\nFaces:");
  if (r.exit_code != 0 || at == std::string::npos) return -1;
  return std::atoi(r.output.c_str() + at + 7);
}

// "command -v" exits 0 only when the shell finds assimp.
bool independent_reader_present() { return content_test::run("command -v assimp").exit_code == 0; }

const char* const kGroups[] = {names::kGroupTerrain, names::kGroupMainRoad, names::kGroupCheckpoint,
                               names::kGroupBarracks, names::kGroupGarage,  names::kGroupBaseFence};

// The land is shared by every test of the suite through static members set once in SetUpTestSuite.
class ForeignFormats : public ::testing::Test {
 protected:
  // The land the build made, or (when the build has not made it) one made here.
  static void SetUpTestSuite() {
    // The land already in the build's data folder is preferred; otherwise one is generated into a
    // temporary folder kept until TearDownTestSuite.
    const std::string built = std::string(KAVREL_BUILT_DATA_DIR) + "/" + names::kWorldDirectory;
    if (kp::file_exists(built + "/" + names::kWorldTextFile)) {
      world_dir_ = built;
      return;
    }
    dir_ = std::make_unique<TempDir>();
    result_ = std::make_unique<content::GenerateResult>(content::generate_land(dir_->path));
    // When generation fails, world_dir_ stays empty and SetUp fails each test with the generator's
    // error.
    if (result_->ok()) world_dir_ = *dir_ / names::kWorldDirectory;
  }
  static void TearDownTestSuite() {
    result_.reset();
    dir_.reset();
  }
  void SetUp() override { ASSERT_FALSE(world_dir_.empty()) << (result_ ? result_->error : ""); }
  static std::string world_dir() { return world_dir_; }

  static std::unique_ptr<TempDir> dir_;
  static std::unique_ptr<content::GenerateResult> result_;
  static std::string world_dir_;
};
std::unique_ptr<TempDir> ForeignFormats::dir_;
std::unique_ptr<content::GenerateResult> ForeignFormats::result_;
std::string ForeignFormats::world_dir_;

TEST_F(ForeignFormats, SavedGroupsReadBackInTheIndependentReaderAndInOurs) {
  content_test::EngineSession session;
  TempDir out;
  // Checked once; when absent, only the face counts are left out and the engine's own checks still
  // run.
  const bool independent = independent_reader_present();
  // Everything saved, from one load of the land.
  ASSERT_EQ(Kavrel_engine_load_world(names::kWorldTextFile, world_dir().c_str(), "", EDITOR_MODE), 0)
      << Kavrel_engine_get_last_error();
  struct Saved {
    std::string group;
    std::vector<PolygonValues> polygons;
    int triangles = 0;
  };
  std::vector<Saved> saved;
  for (const char* name : kGroups) {
    KAVREL_HANDLE g = Kavrel_group_get_using_name(name);
    ASSERT_NE(g, nullptr) << name;
    Saved s{name, group_values(g)};
    // A fan of n points gives n-2 triangles, so a quad counts 2; the raw file must hold exactly
    // this many.
    for (const PolygonValues& p : s.polygons) s.triangles += static_cast<int>(p.points.size()) - 2;
    ASSERT_FALSE(s.polygons.empty()) << name;
    // The same group is saved twice, the format chosen by the extension.
    ASSERT_EQ(Kavrel_engine_save((out / (s.group + ".x")).c_str(), g, 0), 0) << name;
    ASSERT_EQ(Kavrel_engine_save((out / (s.group + ".raw")).c_str(), g, 0), 0) << name;
    saved.push_back(std::move(s));
  }
  for (const Saved& s : saved) {
    SCOPED_TRACE(s.group);
    if (independent) {
      // The .x file keeps each polygon as one face, so faces equal polygons, while the raw file
      // holds triangles.
      EXPECT_EQ(independent_faces(out / (s.group + ".x")), static_cast<int>(s.polygons.size()));
      EXPECT_EQ(independent_faces(out / (s.group + ".raw")), s.triangles);
    }
    // Our reader: the same polygons, points, texture coordinates, colours and bitmaps.
    ASSERT_EQ(Kavrel_engine_load_world((s.group + ".x").c_str(), out.path.c_str(), "", EDITOR_MODE), 0)
        << Kavrel_engine_get_last_error();
    const auto got = world_values();
    // Polygons are compared index by index, so the .x reader must return them in the group's
    // order.
    ASSERT_EQ(got.size(), s.polygons.size());
    for (size_t i = 0; i < got.size(); i++) {
      const PolygonValues &a = got[i], &b = s.polygons[i];
      ASSERT_EQ(a.points.size(), b.points.size()) << i;
      for (size_t k = 0; k < a.points.size(); k++) {
        for (int c = 0; c < 3; c++) ASSERT_NEAR(a.points[k].xyz[c], b.points[k].xyz[c], 1e-9) << i;
        for (int c = 0; c < 2; c++) ASSERT_NEAR(a.points[k].bitmap[c], b.points[k].bitmap[c], 1e-9) << i;
      }
      for (int c = 0; c < 3; c++) ASSERT_EQ(a.rgb[c], b.rgb[c]) << i;
      ASSERT_EQ(a.bitmap, b.bitmap) << i;
    }
    // The raw file: the fan of each polygon, corner by corner.
    ASSERT_EQ(Kavrel_engine_load_world((s.group + ".raw").c_str(), out.path.c_str(), "", EDITOR_MODE), 0)
        << Kavrel_engine_get_last_error();
    // The expected fan is (p0, pk, pk+1) for k from 1 to n-2: a pentagon p0..p4 gives (p0,p1,p2),
    // (p0,p2,p3), (p0,p3,p4).
    std::vector<std::array<double, 3>> expected, corners;
    for (const PolygonValues& p : s.polygons)
      for (size_t k = 1; k + 1 < p.points.size(); k++)
        for (const PointValues* q : {&p.points[0], &p.points[k], &p.points[k + 1]})
          expected.push_back({q->xyz[0], q->xyz[1], q->xyz[2]});
    // Corners of every reloaded polygon are flattened in order, so each raw triangle must come
    // back as three points in fan order.
    for (const PolygonValues& p : world_values())
      for (const PointValues& q : p.points) corners.push_back({q.xyz[0], q.xyz[1], q.xyz[2]});
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t k = 0; k < corners.size(); k++)
      for (int c = 0; c < 3; c++) ASSERT_NEAR(corners[k][c], expected[k][c], 1e-9) << k;
  }
  // The skip comes last so that the engine's checks above have run and failed normally before the
  // missing reader is reported.
  if (!independent) GTEST_SKIP() << "the independent reader (assimp-utils) is not installed";
}

}  // namespace
