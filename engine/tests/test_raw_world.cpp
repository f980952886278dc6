// The raw triangle format: reading (nine numbers a line, the end at the first other line,
// the corners' bitmap coordinates and brightness), refusing files that give no triangle,
// writing the fan of each polygon, and round trips through the engine's own reader.
#include <cmath>
#include <string>
#include <vector>

#include "core/point_brightness.h"
#include "support/foreign_fixture.h"
#include "support/world_fixture.h"
#include "worldfiles/raw_world.h"

namespace {

using foreign_fixture::world_polygons;
using RawWorld = WorldTest;

// Loads a world file with empty strings for the other two arguments, in editor mode unless told
// otherwise.
int load(const char* file, int mode = EDITOR_MODE) { return Kavrel_engine_load_world(file, "", "", mode); }

TEST_F(RawWorld, ReadsTrianglesUpToTheFirstLineWithoutNineNumbers) {
  // Shows that a leading blank line, trailing words, CRLF endings and exponent notation are
  // accepted. The line with eight numbers ends the reading, so the last line never loads.
  write("t.raw",
        "\n"
        "0 0 0  0 1 0  1 1 0 trailing words are left alone\r\n"
        "0 0 5  1e0 0 5  1 -1 5\n"
        "0 0 9  0 1 9  1 1\n"  // eight numbers: the end
        "0 0 7  0 1 7  1 1 7\n");
  ASSERT_EQ(load("t.raw"), 0) << Kavrel_engine_get_last_error();
  auto polygons = world_polygons();
  ASSERT_EQ(polygons.size(), 2u);
  const double corners[2][3][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 0, 5}, {1, 0, 5}, {1, -1, 5}}};
  // Each corner gets the bitmap coordinates (0,0), (0,1) and (1,1) by its position in the
  // triangle, whatever its location.
  const double bitmap[3][2] = {{0, 0}, {0, 1}, {1, 1}};
  for (size_t p = 0; p < 2; p++) {
    ASSERT_EQ(polygons[p].points.size(), 3u);
    EXPECT_EQ(polygons[p].bitmap, "");
    for (size_t k = 0; k < 3; k++) {
      const auto& pt = polygons[p].points[k];
      for (int i = 0; i < 3; i++) EXPECT_EQ(pt.xyz[i], corners[p][k][i]) << p << " " << k;
      EXPECT_EQ(pt.bitmap[0], bitmap[k][0]);
      EXPECT_EQ(pt.bitmap[1], bitmap[k][1]);
      EXPECT_DOUBLE_EQ(brightness_internal_to_percent(pt.brightness), 100.0);
    }
  }
  EXPECT_EQ(Kavrel_engine_is_engine_empty(), 0);
}

TEST_F(RawWorld, TheMainModuleIsMadeUniqueAndRemembered) {
  write("t.raw", "0 0 0 0 1 0 1 1 0\n");
  ASSERT_EQ(load("t.raw"), 0);
  // The name is checked after a file that names no module.
  ASSERT_NE(g_world.last_main_module_name, nullptr);
  EXPECT_STREQ(g_world.last_main_module_name, "MAIN");
}

TEST_F(RawWorld, ADegenerateTriangleIsDroppedAndTheRestLoads) {
  // The collinear triangle is dropped with a logged message, and the file still loads.
  write("t.raw",
        "0 0 0 1 1 1 2 2 2\n"  // on a line: no plane
        "0 0 0 0 1 0 1 1 0\n");
  ASSERT_EQ(load("t.raw"), 0);
  EXPECT_EQ(world_polygons().size(), 1u);
  EXPECT_NE(error_log_text().find("probably identical points. Polygon is being deleted"), std::string::npos);
}

TEST_F(RawWorld, FilesThatGiveNoTriangleAreRefused) {
  // Each text yields no triangle: nothing at all, whitespace only, a word line that ends reading
  // before the numbers, eight numbers, NaN, an overflowing value, and raw bytes. The raw bytes get
  // an explicit length of 6 because they hold a NUL.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty.raw", ""},
      {"blank.raw", "\n  \r\n\t\n"},
      {"words.raw", "Hans_Peter\n0 0 0 0 1 0 1 1 0\n"},
      {"short.raw", "1 2 3 4 5 6 7 8\n"},
      {"nan.raw", "nan 0 0 0 1 0 1 1 0\n"},
      {"huge.raw", "1e999 0 0 0 1 0 1 1 0\n"},
      {"binary.raw", std::string("\0\1\2\3\xff\xfe", 6)},
  };
  for (const auto& c : cases) {
    write(c.name, c.text);
    EXPECT_EQ(load(c.name), -1) << c.name;
    // A refused file leaves the engine empty.
    EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1) << c.name;
    EXPECT_NE(error_log_text().find(std::string("engine_load_raw_file: no triangle in file ") + c.name),
              std::string::npos)
        << c.name;
  }
  // A file that cannot be opened is reported with a different message from one that holds no
  // triangle.
  EXPECT_EQ(load("missing.raw"), -1);
  EXPECT_NE(error_log_text().find("engine_load_raw_file: cant load file missing.raw"), std::string::npos);
}

TEST_F(RawWorld, ASquareIsSavedAsTwoTrianglesSharingItsFirstPoint) {
  // Passing nullptr opens an empty world to build into.
  ASSERT_EQ(load(nullptr), 0);
  world_fixture::WorldBuilder b(EDITOR_MODE);
  b.coloured("square", nullptr, {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, 1, 2, 3);
  b.finish();
  ASSERT_EQ(Kavrel_engine_save("square.raw", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  // The fan from the first corner gives (p0, p1, p2) and (p0, p2, p3), written with four spaces
  // between corners and CRLF line ends.
  EXPECT_EQ(read("square.raw"),
            "0 0 0    0 2 0    2 2 0\r\n"
            "0 0 0    2 2 0    2 0 0\r\n");
}

TEST_F(RawWorld, SavedGroupsReadBackAsTheSameTriangles) {
  using world_fixture::SmallWorld;
  const struct {
    Group* SmallWorld::*group;  // NULL: the whole world
    const char* file;
  } cases[] = {{nullptr, "all.raw"}, {&SmallWorld::house, "house.raw"}, {&SmallWorld::tree, "tree.raw"}};
  for (const auto& c : cases) {
    SmallWorld w = load_small_world(EDITOR_MODE);
    // The member pointer picks the house or tree group from a fresh SmallWorld; a null pointer
    // saves the whole world.
    Group* group = c.group ? w.*c.group : nullptr;
    // Coordinates that six decimals would change.
    for (Point* pt = w.roof_polygon->points; pt; pt = pt->next) pt->x += 1.0 / 3.0;
    // The fan of every saved polygon, corner by corner.
    std::vector<std::array<double, 3>> expected;
    // A polygon belongs when no group is chosen, or when the chosen group is on its father chain.
    for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
      bool in = !group;
      for (const Group* g = p->group; g && !in; g = g->father) in = g == group;
      if (!in) continue;
      const Point* first = p->points;
      // Fan order: with n corners, the triangles (first, a, a->next) give n-2 triangles.
      for (const Point* a = first->next; a->next; a = a->next)
        for (const Point* q : std::initializer_list<const Point*>{first, a, a->next}) expected.push_back({q->x, q->y, q->z});
    }
    ASSERT_FALSE(expected.empty()) << c.file;
    ASSERT_EQ(Kavrel_engine_save(c.file, handle_of(group), 0), 0) << c.file;
    ASSERT_EQ(load(c.file), 0) << c.file;
    std::vector<std::array<double, 3>> got;
    for (const auto& p : world_polygons())
      for (const auto& pt : p.points) got.push_back(pt.xyz);
    // Exact equality of doubles requires the written text to keep every digit of the shifted roof
    // coordinates.
    EXPECT_EQ(got, expected) << c.file;
  }
}

TEST_F(RawWorld, NothingToSaveFailsAndWritesNothing) {
  ASSERT_EQ(load(nullptr), 0);
  // An empty world has nothing to save, so no file may be created.
  EXPECT_EQ(Kavrel_engine_save("none.raw", nullptr, 0), -1);
  EXPECT_FALSE(kp::file_exists("none.raw"));
  EXPECT_NE(error_log_text().find("engine_save_raw_format: no polygon to save"), std::string::npos);
}

}  // namespace
