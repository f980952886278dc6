// Vertex normals: the bucketed computation against a brute-force reference on a rough
// terrain with near and not-quite-near vertices, known shapes, and the normals every save
// writes (for the saved group only).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/polygon_lists.h"
#include "core/vertex_normals.h"
#include "fuzz/binary_sample_world.h"
#include "support/frame_fixture.h"

namespace {

using binary_sample::P3;

// The rule as written, looking at every pair of points.
std::vector<std::vector<std::array<int, 3>>> reference_normals(const std::vector<Polygon*>& list) {
  std::vector<std::vector<std::array<int, 3>>> out;
  for (const Polygon* p : list) {
    out.emplace_back();
    for (const Point* a = p->points; a; a = a->next) {
      double sum[3] = {0, 0, 0};
      for (const Polygon* q : list) {
        if (q->dynamic_object != p->dynamic_object) continue;
        bool shares = false;
        for (const Point* b = q->points; b && !shares; b = b->next)
          shares = std::fabs(a->x - b->x) <= 1e-10 && std::fabs(a->y - b->y) <= 1e-10 && std::fabs(a->z - b->z) <= 1e-10;
        if (shares)
          for (int i = 0; i < 3; i++) sum[i] += q->plane[i];
      }
      std::array<int, 3> n{0, 0, 0};
      double len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
      if (len >= 1e-35)
        for (int i = 0; i < 3; i++) n[i] = static_cast<int>(std::lround(sum[i] / len * 127.0));
      out.back().push_back(n);
    }
  }
  return out;
}

std::vector<std::vector<std::array<int, 3>>> stored_normals(const std::vector<Polygon*>& list) {
  std::vector<std::vector<std::array<int, 3>>> out;
  for (const Polygon* p : list) {
    out.emplace_back();
    for (const Point* a = p->points; a; a = a->next) out.back().push_back({a->normal[0], a->normal[1], a->normal[2]});
  }
  return out;
}

class VertexNormalsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", EDITOR_MODE), 0);
  }
  // A polygon of the main module, so that closing the world frees it.
  Polygon* add(const std::vector<P3>& corners, DynamicObject* object = nullptr) {
    Polygon* p = binary_sample::make_polygon(nullptr, nullptr, corners);
    p->dynamic_object = object;
    binary_sample::append_to_node(g_world.main_module, g_world.main_module->root, p);
    list_.push_back(p);
    return p;
  }
  std::vector<Polygon*> list_;
};

TEST_F(VertexNormalsTest, AgreesWithTheBruteForceRuleOnARoughTerrain) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> height(-3, 3);
  constexpr int kSide = 14;
  double h[kSide + 1][kSide + 1];
  for (auto& row : h)
    for (double& v : row) v = height(rng);
  // Copies of a corner that differ by a hair (still the same vertex) or by a little more
  // than the tolerance (another vertex), chosen per corner.
  const double nudges[] = {0, 0, 0, 4e-11, -9e-11, 3e-10, -2.5e-10};
  std::uniform_int_distribution<int> pick(0, 6);
  auto corner = [&](int i, int j) {
    const double d = nudges[pick(rng)];
    return P3{i * 2.0 + d, j * 2.0, h[i][j] - d};
  };
  for (int i = 0; i < kSide; i++)
    for (int j = 0; j < kSide; j++) {
      if ((i + j) % 3 == 0) {
        add({corner(i, j), corner(i, j + 1), corner(i + 1, j + 1)});
        add({corner(i, j), corner(i + 1, j + 1), corner(i + 1, j)});
      } else {
        add({corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j)});
      }
    }
  // The same piece of ground as a dynamic object's own geometry: its points are in another
  // space and meet none of the terrain's.
  DynamicObject* object = init_dynamic("rock");
  ASSERT_NE(object, nullptr);
  dynamic_push(object);
  add({{0, 0, h[0][0]}, {0, 2, h[0][1]}, {2, 2, h[1][1]}}, object);
  add({{0, 0, h[0][0]}, {2, 2, h[1][1]}, {2, 0, h[1][0]}}, object);
  // A wall standing on the terrain's edge.
  add({{0, 0, h[0][0]}, {0, 0, 10}, {0, 2, 10}, {0, 2, h[0][1]}});

  compute_vertex_normals(list_.data(), list_.size());
  const auto want = reference_normals(list_);
  const auto got = stored_normals(list_);
  ASSERT_EQ(got.size(), want.size());
  int shared = 0;
  for (size_t k = 0; k < want.size(); k++) {
    EXPECT_EQ(got[k], want[k]) << "polygon " << k;
    for (size_t v = 0; v < want[k].size(); v++)
      shared += want[k][v] != std::array<int, 3>{static_cast<int>(std::lround(list_[k]->plane[0] * 127)),
                                                  static_cast<int>(std::lround(list_[k]->plane[1] * 127)),
                                                  static_cast<int>(std::lround(list_[k]->plane[2] * 127))};
  }
  EXPECT_GT(shared, 100);  // the scene really has vertices where planes meet
}

struct Shape {
  const char* name;
  std::vector<std::vector<P3>> polygons;
  std::array<int, 3> first_normal;  // of the first polygon's first point
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class VertexNormalShapes : public VertexNormalsTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(VertexNormalShapes, KnownCorners) {
  for (const auto& corners : GetParam().polygons) add(corners);
  compute_vertex_normals(list_.data(), list_.size());
  const Point* first = list_[0]->points;
  EXPECT_EQ((std::array<int, 3>{first->normal[0], first->normal[1], first->normal[2]}), GetParam().first_normal);
}

const Shape kShapes[] = {
    {"Alone", {binary_sample::square(0, 0, 0, 1)}, {0, 0, 127}},
    // A box corner: three faces meet, each seen from outside (normals -z, -y, -x).
    {"BoxCorner",
     {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
      {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}},
     {-73, -73, -73}},
    // A wall seen from both sides: the sum has no length, so no normal.
    {"BackToBack", {binary_sample::square(0, 0, 0, 1), {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}}}, {0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, VertexNormalShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Saving writes the normals of the saved group's polygons and leaves the others alone.
TEST_F(VertexNormalsTest, SavingComputesTheNormalsOfTheSavedGroup) {
  Group* roof = group_create("roof");
  Group* yard = group_create("yard");
  Polygon* a = add({{0, 0, 0}, {0, 2, 0}, {1, 2, 1}, {1, 0, 1}});
  Polygon* b = add({{1, 0, 1}, {1, 2, 1}, {2, 2, 0}, {2, 0, 0}});
  Polygon* c = add({{2, 0, 0}, {2, 2, 0}, {3, 2, 0}, {3, 0, 0}});
  a->group = b->group = roof;
  c->group = yard;
  ASSERT_EQ(Kavrel_engine_save("roof.kavrel", reinterpret_cast<KAVREL_HANDLE>(roof), 0), 0)
      << Kavrel_engine_get_last_error();
  const std::vector<Polygon*> saved{a, b};
  EXPECT_EQ(stored_normals(saved), reference_normals(saved));
  EXPECT_NE(a->points->next->next->normal[2], 0);
  for (const Point* pt = c->points; pt; pt = pt->next)
    EXPECT_EQ((std::array<int, 3>{pt->normal[0], pt->normal[1], pt->normal[2]}), (std::array<int, 3>{0, 0, 0}));

  // The whole world: the ridge's normals now see the yard as well.
  ASSERT_EQ(Kavrel_engine_save("all.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  EXPECT_EQ(stored_normals(list_), reference_normals(list_));
  EXPECT_NE(c->points->normal[2], 0);
}

}  // namespace
