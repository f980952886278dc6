// The speed database: built from recorded visited points in a small world where a wall hides
// a room, then loaded with the world (text and binary): it hides the room and never changes a
// pixel from the points it was built from (the oracle is the same world rendered without a
// database). Also a stale fingerprint, damaged files, the visited-points file as recorded and
// the two forms it is read in.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "kplatform/present.h"
#include "kplatform/window.h"
#include "render/visibility/pvs_database.h"
#include "render/visibility/pvs_numbering.h"
#include "support/world_fixture.h"

namespace {

using world_fixture::Corners;
using world_fixture::Vec3;

constexpr int kWidth = 64, kHeight = 48;
constexpr const char* kStale = "pvs_load_pvs_database: speed database file is old. A new file should be built\n";
constexpr const char* kLoaded = "Speed database was loaded and activated\n";

// A square of side 2 * half centred at c whose visible side faces along `normal` (an axis).
Corners facing_square(Vec3 c, Vec3 normal, double half) {
  // The viewer looks along -normal; its right is that direction x up.
  const Vec3 up = normal.z != 0 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
  const Vec3 look = {-normal.x, -normal.y, -normal.z};
  const Vec3 right = {look.y * up.z - look.z * up.y, look.z * up.x - look.x * up.z, look.x * up.y - look.y * up.x};
  auto at = [&](double r, double u) {
    return Vec3{c.x + half * (r * right.x + u * up.x), c.y + half * (r * right.y + u * up.y),
                c.z + half * (r * right.z + u * up.z)};
  };
  // Clockwise as the viewer sees it.
  return {at(-1, 1), at(1, 1), at(1, -1), at(-1, -1)};
}

const std::vector<Vec3> kPoints = {{0, 0, 0}, {0, -5, 2}};
const std::vector<Vec3> kViews = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

class SpeedDatabaseTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    window_ = kp::window_create("speed database test", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    Kavrel_engine_close();
    kp::window_destroy(window_);
    FrameTest::TearDown();
  }

  // The world, made in an editor world and saved as `file`: a red wall at x = 10 facing the
  // points, a room of two green squares behind it at x = 40, a blue wall behind the points
  // and a yellow one beside them.
  static void make_world_file(const std::string& file) {
    world_fixture::WorldBuilder b(EDITOR_MODE);
    ASSERT_TRUE(b.loaded());
    b.coloured("wall", nullptr, facing_square({10, 0, 0}, {-1, 0, 0}, 20), 255, 0, 0);
    b.coloured("room_a", nullptr, facing_square({40, 0, 0}, {-1, 0, 0}, 5), 0, 255, 0);
    b.coloured("room_b", nullptr, facing_square({40, 8, 4}, {-1, 0, 0}, 3), 0, 160, 0);
    b.coloured("back", nullptr, facing_square({-30, 0, 0}, {1, 0, 0}, 20), 0, 0, 255);
    b.coloured("side", nullptr, facing_square({0, 30, 0}, {0, -1, 0}, 10), 255, 255, 0);
    b.finish();
    ASSERT_EQ(Kavrel_engine_save(file.c_str(), nullptr, file.ends_with(".kavrel") ? 0x8 : 0), 0)
        << Kavrel_engine_get_last_error();
  }

  static bool load(const std::string& file, int flags = 0) {
    return Kavrel_engine_load_world(file.c_str(), "", "", VIEWER_MODE | DONT_LOAD_BITMAPS | flags) == 0;
  }

  static KAVREL_HANDLE camera() { return Kavrel_camera_get_using_name("default_camera"); }

  kp::Surface render(Vec3 at, Vec3 direction) {
    Kavrel_camera_set_location(camera(), at.x, at.y, at.z);
    Kavrel_camera_set_direction(camera(), direction.x, direction.y, direction.z);
    EXPECT_EQ(Kavrel_engine_render(window_, camera()), 0);
    kp::Surface s;
    EXPECT_TRUE(kp::last_presented(window_, &s));
    return s;
  }

  // Every view from every point, as 16-bit pixels.
  std::vector<std::vector<uint32_t>> all_views() {
    std::vector<std::vector<uint32_t>> out;
    for (const Vec3& p : kPoints)
      for (const Vec3& v : kViews) {
        kp::Surface s = render(p, v);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < s.height(); y++)
          for (int x = 0; x < s.width(); x++) pixels.push_back(s.get_pixel(x, y));
        out.push_back(std::move(pixels));
      }
    return out;
  }

  static int hidden_polygons() {
    int n = 0;
    for (BspNode* node : pvs_tree_nodes(pvs_main_tree_root()))
      for (Polygon* p = node->polygons; p; p = p->next) n += p->pvs_hidden;
    return n;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
  }

  // Records the two visited points while the world is loaded with RECORD_RENDER_LOCATIONS and
  // builds the database from the recorded file; the world is loaded again without the flag.
  void record_and_build(const std::string& file, int picture_size = 128) {
    ASSERT_TRUE(load(file, RECORD_RENDER_LOCATIONS));
    for (const Vec3& p : kPoints) render(p, {1, 0, 0});
    ASSERT_TRUE(load(file));
    const std::string points = std::filesystem::path(file).stem().string() + "_visited_points.txt";
    ASSERT_EQ(Kavrel_engine_create_speed_database(points.c_str(), picture_size, 0), 0)
        << Kavrel_engine_get_last_error();
  }

  kp::Window window_ = nullptr;
};

class SpeedDatabaseRoundTrip : public SpeedDatabaseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SpeedDatabaseRoundTrip, HidesTheRoomAndNeverChangesAPixelFromItsPoints) {
  const std::string file = GetParam();
  make_world_file(file);
  ASSERT_TRUE(load(file));
  // What the build changes comes back.
  ASSERT_EQ(Kavrel_engine_use_zbuffer(1), 1);
  render({3, 4, 5}, {0, 1, 0});
  record_and_build(file, 0);  // 0: the rendering window maximised
  EXPECT_TRUE(pvs_database_active());
  ASSERT_TRUE(load(file));
  EXPECT_EQ(count(log_text(), kLoaded), 1);
  ASSERT_TRUE(pvs_database_active());
  Kavrel_engine_use_zbuffer(1);
  const double before[3] = {3, 4, 5};
  Kavrel_camera_set_location(camera(), before[0], before[1], before[2]);
  Kavrel_camera_set_direction(camera(), 0, 1, 0);

  const std::string text = read(std::filesystem::path(file).stem().string() + ".speed_text");
  int polygons = 0;
  for (BspNode* n : pvs_tree_nodes(pvs_main_tree_root()))
    for (Polygon* p = n->polygons; p; p = p->next) polygons++;
  EXPECT_EQ(text.rfind("STRING_SIZE: " + std::to_string((polygons + 7) / 8) + "\nNUMBER_OF_PVS_STRINGS: 2\n" +
                           "NUMBER_OF_POLYGONS: " + std::to_string(polygons) + "\n\n\n",
                       0),
            0u)
      << text;

  // Behind the wall the room is hidden, and so is every node that holds only hidden polygons.
  render(kPoints[0], {1, 0, 0});
  EXPECT_EQ(polygon_named("room_a")->pvs_hidden, 1);
  EXPECT_EQ(polygon_named("room_b")->pvs_hidden, 1);
  for (const char* seen : {"wall", "back", "side"}) EXPECT_EQ(polygon_named(seen)->pvs_hidden, 0) << seen;
  EXPECT_EQ(hidden_polygons(), 2);

  // Where the database has no points it is off, and on again where it has.
  render({100, 0, 0}, {-1, 0, 0});
  EXPECT_EQ(hidden_polygons(), 0);
  render(kPoints[1], {-1, 0, 0});
  EXPECT_EQ(hidden_polygons(), 2);

  const auto with_database = all_views();
  std::filesystem::remove(std::filesystem::path(file).stem().string() + ".speed");
  ASSERT_TRUE(load(file));
  EXPECT_FALSE(pvs_database_active());
  EXPECT_EQ(count(error_log_text(), "pvs_load_pvs_database"), 0);  // none at all: silently
  const auto without_database = all_views();
  ASSERT_EQ(with_database.size(), without_database.size());
  for (size_t i = 0; i < with_database.size(); i++) EXPECT_EQ(with_database[i], without_database[i]) << "view " << i;
}

INSTANTIATE_TEST_SUITE_P(BothWorldFormats, SpeedDatabaseRoundTrip, ::testing::Values("room.wld", "room.kavrel"));

TEST_F(SpeedDatabaseTest, TheBuildGivesBackTheSettingsItChanged) {
  make_world_file("room.wld");
  ASSERT_TRUE(load("room.wld"));
  ASSERT_EQ(Kavrel_engine_use_zbuffer(1), 1);
  render({3, 4, 5}, {0, 1, 0});
  record_and_build("room.wld");
  EXPECT_EQ(Kavrel_engine_is_zbuffer(), 0);  // the load after recording: no dynamic objects
  Kavrel_engine_use_zbuffer(1);
  Kavrel_camera_set_location(camera(), 3, 4, 5);
  Kavrel_camera_set_direction(camera(), 0, 1, 0);
  ASSERT_EQ(Kavrel_engine_create_speed_database("room_visited_points.txt", 64, 0), 0);
  EXPECT_EQ(Kavrel_engine_is_zbuffer(), 1);
  double at[3], direction[3];
  Kavrel_camera_get_location(camera(), at);
  Kavrel_camera_get_direction(camera(), direction);
  EXPECT_DOUBLE_EQ(at[0], 3);
  EXPECT_DOUBLE_EQ(at[1], 4);
  EXPECT_DOUBLE_EQ(at[2], 5);
  EXPECT_NEAR(direction[0], 0, 1e-12);
  EXPECT_NEAR(direction[1], 1, 1e-12);
  EXPECT_NEAR(direction[2], 0, 1e-12);
  // The next frame is the application's own size again.
  kp::Surface s = render({3, 4, 5}, {0, 1, 0});
  EXPECT_EQ(s.width(), kWidth);
  EXPECT_EQ(s.height(), kHeight);
}

TEST_F(SpeedDatabaseTest, AStaleFingerprintIsReportedAndGivesNoDatabase) {
  make_world_file("room.wld");
  record_and_build("room.wld");
  std::string bytes = read("room.speed");
  double weighted;
  std::memcpy(&weighted, bytes.data() + 24, 8);
  weighted += 100;  // the world's weighted sum is compared within 10
  std::memcpy(bytes.data() + 24, &weighted, 8);
  write("room.speed", bytes);
  const int loaded_before = count(log_text(), kLoaded);
  ASSERT_TRUE(load("room.wld"));
  EXPECT_FALSE(pvs_database_active());
  EXPECT_EQ(count(error_log_text(), kStale), 1);
  EXPECT_EQ(count(log_text(), kLoaded), loaded_before);
}

TEST_F(SpeedDatabaseTest, ADamagedFileGivesNoDatabaseAndNoCrash) {
  make_world_file("room.kavrel");
  record_and_build("room.kavrel");
  const std::string good = read("room.speed");
  ASSERT_GT(good.size(), 56u);
  auto with_u32 = [&](size_t at, uint32_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  uint32_t polygons, sides, samples;
  std::memcpy(&polygons, good.data() + 32, 4);
  std::memcpy(&sides, good.data() + 36, 4);
  std::memcpy(&samples, good.data() + 40, 4);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated header", good.substr(0, 40)},
      {"empty file", ""},
      {"one polygon more", with_u32(32, polygons + 8)},
      {"one node record more", with_u32(36, sides + 1)},
      {"one point more", with_u32(40, samples + 1)},
      {"one point less", with_u32(40, samples - 1)},
      {"negative count", with_u32(36, 0x80000000u)},
      {"string size mismatch", with_u32(44, 7)},
      {"bad node id", with_u32(48, 0x7FFFFFF0u)},
      {"huge point count", with_u32(52, 0x7FFFFFFFu)},
      {"truncated record", good.substr(0, good.size() - 1)},
      {"bytes after the records", good + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("room.speed", c.bytes);
    const int reports = count(error_log_text(), "pvs_load_pvs_database: speed database file");
    const int loaded = count(log_text(), kLoaded);
    ASSERT_TRUE(load("room.kavrel"));
    EXPECT_FALSE(pvs_database_active());
    EXPECT_EQ(count(error_log_text(), "pvs_load_pvs_database: speed database file"), reports + 1);
    EXPECT_EQ(count(log_text(), kLoaded), loaded);
    render(kPoints[0], {1, 0, 0});
    EXPECT_EQ(hidden_polygons(), 0);
  }
  // And the good file is still taken.
  write("room.speed", good);
  ASSERT_TRUE(load("room.kavrel"));
  EXPECT_TRUE(pvs_database_active());
}

TEST_F(SpeedDatabaseTest, RecordingWritesTheHeaderAndEveryMoveOfMoreThanAHundredth) {
  make_world_file("room.wld");
  ASSERT_TRUE(load("room.wld", RECORD_RENDER_LOCATIONS));
  const std::vector<Vec3> walk = {{0, 0, 0},    {0.005, 0, 0}, {0.01, 0, 0}, {0.03, 0, 0},
                                  {0.03, 0, 0}, {0.03, 0, -0.01}, {1.234, -5.678, 9.999}};
  for (const Vec3& p : walk) render(p, {1, 0, 0});
  EXPECT_EQ(read("room_visited_points.txt"),
            "Visited points\n\nSTART:\n0.00 0.00 0.00\n0.03 0.00 0.00\n1.23 -5.68 10.00\n");
}

TEST_F(SpeedDatabaseTest, VisitedPointsAreReadAsTextOrPackedDoubles) {
  make_world_file("room.wld");
  ASSERT_TRUE(load("room.wld"));
  std::string text = "Visited points\n\nSTART:\n", packed;
  for (const Vec3& p : kPoints) {
    text += std::to_string(p.x) + " " + std::to_string(p.y) + "\t" + std::to_string(p.z) + "\r\n\n";
    for (double v : {p.x, p.y, p.z}) packed.append(reinterpret_cast<const char*>(&v), 8);
  }
  write("walk.txt", text);
  write("walk.pts", packed);
  ASSERT_EQ(Kavrel_engine_create_speed_database("walk.txt", 64, 0), 0) << Kavrel_engine_get_last_error();
  const std::string from_text = read("room.speed");
  ASSERT_EQ(Kavrel_engine_create_speed_database("walk.pts", 64, 0), 0) << Kavrel_engine_get_last_error();
  EXPECT_EQ(read("room.speed"), from_text);
  // A merge distance that takes in both points makes one sample of them when they share a
  // leaf, never more than two.
  ASSERT_EQ(Kavrel_engine_create_speed_database("walk.pts", 64, 100), 0);
  uint32_t samples;
  std::memcpy(&samples, read("room.speed").data() + 40, 4);
  EXPECT_GE(samples, 1u);
  EXPECT_LE(samples, 2u);

  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"walk.txt", "Visited points\n0 0 0\n"},                  // no START
      {"walk.txt", "START:\n0 0 0\n1 2\n"},                      // two numbers
      {"walk.txt", "START:\n0 0 nan\n"},                         // not a number
      {"walk.txt", "START:\n"},                                  // no points
      {"walk.pts", packed.substr(0, packed.size() - 1)},         // not whole triples
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.bytes);
    write(b.name, b.bytes);
    EXPECT_EQ(Kavrel_engine_create_speed_database(b.name, 64, 0), -1);
    EXPECT_NE(std::string(Kavrel_engine_get_last_error()).find("Kavrel_engine_create_speed_database"),
              std::string::npos);
  }
  EXPECT_EQ(Kavrel_engine_create_speed_database("missing.txt", 64, 0), -1);
  EXPECT_EQ(Kavrel_engine_create_speed_database(nullptr, 64, 0), -1);
  EXPECT_EQ(Kavrel_engine_create_speed_database("walk.pts", 64, -1), -1);
}

TEST_F(SpeedDatabaseTest, AnEditorWorldCannotBuildOne) {
  make_world_file("room.wld");
  ASSERT_EQ(Kavrel_engine_load_world("room.wld", "", "", EDITOR_MODE | DONT_LOAD_BITMAPS), 0);
  write("walk.txt", "START:\n0 0 0\n");
  EXPECT_EQ(Kavrel_engine_create_speed_database("walk.txt", 64, 0), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_NE(last_box()->text.find("Works only in viewer mode"), std::string::npos);
}

}  // namespace
