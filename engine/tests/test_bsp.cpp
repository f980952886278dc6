// BSP trees: the tree's invariants on seeded random worlds, the plane search against a
// literal reading of its rules, the partition file (replay, stale and damaged files), the
// cut of a polygon by a plane, and the precision setting.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/bsp_build.h"
#include "core/bsp_file.h"
#include "core/bsp_split.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "kplatform/files.h"
#include "support/world_fixture.h"
#include "worldfiles/digest.h"

namespace {

using Vec = std::array<double, 3>;

Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double area(const Polygon* p) {
  Vec sum = {0, 0, 0};
  for (const Point* a = p->points; a; a = a->next) {
    const Point* b = a->next ? a->next : p->points;
    Vec c = cross({a->x, a->y, a->z}, {b->x, b->y, b->z});
    for (int i = 0; i < 3; i++) sum[i] += c[i];
  }
  return 0.5 * std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
}

// A random convex polygon (3-6 points on an ellipse) in a random plane, or in an axis plane
// now and then, so that the search meets its special cases.
Polygon* random_polygon(std::mt19937& rng, int serial, double extent) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::uniform_int_distribution<int> corners(3, 6), kind(0, 5);
  Vec centre = {u(rng) * extent, u(rng) * extent, u(rng) * extent};
  Vec n;
  switch (kind(rng)) {
    case 0: n = {1, 0, 0}; break;
    case 1: n = {0, -1, 0}; break;
    case 2: n = {0, 0, 1}; break;
    default: n = {u(rng), u(rng), u(rng)};
  }
  double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len < 1e-3) n = {0, 0, 1}, len = 1;
  for (double& v : n) v /= len;
  Vec a = std::fabs(n[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  Vec e1 = cross(n, a);
  double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (double& v : e1) v /= l1;
  Vec e2 = cross(n, e1);
  double r1 = 5 + 40 * std::fabs(u(rng)), r2 = 5 + 40 * std::fabs(u(rng));
  int k = corners(rng);
  Polygon* p = init_poly();
  for (int i = 0; i < k; i++) {
    double t = 2 * M_PI * i / k;
    double xyz[3];
    for (int j = 0; j < 3; j++) xyz[j] = centre[j] + e1[j] * r1 * std::cos(t) + e2[j] * r2 * std::sin(t);
    const double uv[2] = {std::cos(t), std::sin(t)};
    polygon_add_point(p, xyz, uv, brightness_percent_to_internal(100), nullptr, false);
  }
  polygon_calculate_plane(p);
  p->name = mem_strdup(("p" + std::to_string(serial)).c_str());
  return p;
}

// Fills MAIN with `count` random polygons; returns their areas by name.
std::map<std::string, double> fill_random_world(uint32_t seed, int count, double extent = 200) {
  std::mt19937 rng(seed);
  std::map<std::string, double> areas;
  for (int i = 0; i < count; i++) {
    Polygon* p = random_polygon(rng, i, extent);
    areas[p->name] = area(p);
    module_append_polygon(g_world.main_module, p);
  }
  return areas;
}

// The tree as text: every node's plane and its polygons' points, pre-order.
std::string describe_tree(const BspNode* n) {
  if (!n) return "-";
  std::string s = "(";
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g %.17g:", n->plane[0], n->plane[1], n->plane[2], n->plane[3]);
  s += buf;
  for (const Polygon* p = n->polygons; p; p = p->next) {
    s += p->name ? p->name : "?";
    for (const Point* pt = p->points; pt; pt = pt->next) {
      std::snprintf(buf, sizeof buf, "[%.17g %.17g %.17g]", pt->x, pt->y, pt->z);
      s += buf;
    }
  }
  return s + describe_tree(n->front) + describe_tree(n->back) + ")";
}

class BspTest : public WorldTest {
 protected:
  // An empty viewer world whose file would be dir/name.
  void new_world(const std::string& name = "world.wld") {
    world_fixture::WorldBuilder builder(VIEWER_MODE);
    ASSERT_TRUE(builder.loaded());
    path_ = dir_ + "/" + name;
    world_set_file_path(path_.c_str());
  }
  int build() {
    world_set_file_path(path_.c_str());
    return build_modules_bsp_trees(g_world.modules, g_world.main_module);
  }
  std::string bsp_path() const { return bsp_partition_file_path(path_); }
  std::string path_;
};

// ---- the tree's invariants -------------------------------------------------

TEST_F(BspTest, RandomWorldsKeepTheTreeInvariants) {
  for (double precision : {1.0, 0.01}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("precision " + std::to_string(precision) + " seed " + std::to_string(seed));
      ASSERT_EQ(Kavrel_engine_set_bsp_precision(precision), 0);
      new_world();
      auto areas = fill_random_world(seed, 150);
      ASSERT_EQ(build(), 0);
      const double eps = precision + 1e-7;

      std::map<std::string, std::vector<Polygon*>> found;
      bsp_for_each_node(g_world.main_module->root, [&](BspNode* node) {
        for (Polygon* p = node->polygons; p; p = p->next) {
          found[p->name].push_back(p);
          EXPECT_EQ(p->module, g_world.main_module);
          // On its node's plane, and on the right side of every ancestor's plane.
          for (const Point* pt = p->points; pt; pt = pt->next) {
            const double v[3] = {pt->x, pt->y, pt->z};
            EXPECT_LE(std::fabs(plane_point_value(node->plane, v)), eps);
            for (const BspNode* c = node; c->parent; c = c->parent) {
              double value = plane_point_value(c->parent->plane, v);
              if (c == c->parent->front)
                EXPECT_GE(value, -eps);
              else
                EXPECT_LE(value, eps);
            }
          }
        }
      });
      // Every polygon is there exactly once, whole or as one family of pieces of equal area.
      ASSERT_EQ(found.size(), areas.size());
      int pieces = 0;
      for (auto& [name, list] : found) {
        double sum = 0;
        for (Polygon* p : list) sum += area(p);
        EXPECT_NEAR(sum, areas[name], 1e-6 * areas[name]) << name;
        if (list.size() == 1) {
          EXPECT_EQ(list[0]->first_fragment, nullptr) << name;
          continue;
        }
        pieces += static_cast<int>(list.size());
        std::vector<Polygon*> family;
        fragment_family_for_each(list[0], [&](Polygon* f) { family.push_back(f); });
        std::sort(family.begin(), family.end());
        std::sort(list.begin(), list.end());
        EXPECT_EQ(family, list) << name;
      }
      EXPECT_GT(pieces, 0);  // the worlds are made to need cuts
      // The viewer's list holds the tree, and the build left statistics.
      int listed = 0;
      world_rebuild_all_polygons();
      for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) listed++;
      int total = 0;
      for (auto& [name, list] : found) total += static_cast<int>(list.size());
      EXPECT_EQ(listed, total);
      EXPECT_GT(bsp_last_build_report().nodes, 1);
      Kavrel_engine_close();
    }
  }
}

// ---- the plane search against its rules, read literally -----------------------

// The rules as written: candidates of each polygon in list order, every list polygon
// classified for each, the first pass refusing splits, the second without limit.
BspPlane reference_plane(const std::vector<const Polygon*>& list, double eps) {
  int n = static_cast<int>(list.size());
  if (n == 1) return {list[0]->plane[0], list[0]->plane[1], list[0]->plane[2], list[0]->plane[3]};
  int best_splits = INT_MAX, best_imbalance = INT_MAX;
  BspPlane best{1, 0, 0, 0};
  bool found = false;
  for (int pass = 0; pass < 2 && !found; pass++) {
    for (const Polygon* p : list) {
      std::vector<BspPlane> candidates = {{1, 0, 0, -p->points->x}, {0, 1, 0, -p->points->y}};
      bool axis = (std::fabs(p->plane[0]) == 1 && p->plane[1] == 0 && p->plane[2] == 0) ||
                  (p->plane[0] == 0 && std::fabs(p->plane[1]) == 1 && p->plane[2] == 0);
      if (!axis) candidates.push_back({p->plane[0], p->plane[1], p->plane[2], p->plane[3]});
      for (const BspPlane& c : candidates) {
        int splits = 0, front = 0, back = 0;
        bool abandoned = false;
        for (const Polygon* q : list) {
          bool f = false, b = false;
          for (const Point* pt = q->points; pt; pt = pt->next) {
            double v = c[0] * pt->x + c[1] * pt->y + c[2] * pt->z + c[3];
            if (v > eps) f = true;
            if (v < -eps) b = true;
          }
          if (f && b) {
            splits++;
            if (splits > (pass == 0 ? 0 : best_splits)) {
              abandoned = true;
              break;
            }
          } else if (f) {
            front++;
          } else if (b) {
            back++;
          }
        }
        if (abandoned) continue;
        int imbalance = std::abs(front - back);
        if (imbalance == n) continue;
        if (splits < best_splits || (splits == best_splits && imbalance < best_imbalance)) {
          best = c;
          best_splits = splits;
          best_imbalance = imbalance;
          found = true;
          if (splits == 0 && imbalance == 0) return best;
        }
      }
    }
  }
  return best;
}

TEST_F(BspTest, PlaneSearchChoosesWhatTheRulesChoose) {
  new_world();
  std::mt19937 rng(77);
  std::vector<Polygon*> all;
  for (int i = 0; i < 400; i++) {
    Polygon* p = random_polygon(rng, i, 150);
    polygon_make_coplanar(p);
    world_keep_loose_polygon(p);
    all.push_back(p);
  }
  // Grid-aligned floor tiles: many equal candidates and planes that cut nothing.
  for (int i = 0; i < 60; i++) {
    Polygon* p = init_poly();
    double x = 20.0 * (i % 10), y = 20.0 * (i / 10);
    for (auto [dx, dy] : {std::pair{0, 0}, {0, 20}, {20, 20}, {20, 0}}) {
      const double xyz[3] = {x + dx, y + dy, 0};
      polygon_add_point(p, xyz, nullptr, 8.5, nullptr, false);
    }
    polygon_make_coplanar(p);
    world_keep_loose_polygon(p);
    all.push_back(p);
  }
  std::vector<Polygon*> tiles(all.end() - 60, all.end());
  std::uniform_int_distribution<int> size(1, 120);
  for (int round = 0; round < 40; round++) {
    // Random lists, lists of tiles with a few others among them, and everything.
    std::vector<const Polygon*> list;
    if (round % 3 == 1) {
      std::shuffle(tiles.begin(), tiles.end(), rng);
      list.assign(tiles.begin(), tiles.end());
      for (int i = 0; i < round % 5; i++) list.push_back(all[i]);
      std::shuffle(list.begin(), list.end(), rng);
    } else {
      std::shuffle(all.begin(), all.end(), rng);
      size_t n = round % 3 == 0 ? static_cast<size_t>(size(rng)) : all.size();
      list.assign(all.begin(), all.begin() + n);
    }
    for (double eps : {1.0, 0.05}) {
      double plane[4];
      bsp_choose_partition_plane(list, eps, plane);
      BspPlane expected = reference_plane(list, eps);
      EXPECT_EQ(BspPlane({plane[0], plane[1], plane[2], plane[3]}), expected) << "round " << round;
    }
  }
}

// ---- the partition file -------------------------------------------------------

TEST_F(BspTest, ReplayGivesTheSameTreeAndAChangedWorldIsSearchedAgain) {
  new_world();
  fill_random_world(11, 120);
  ASSERT_EQ(build(), 0);
  ASSERT_TRUE(bsp_last_build_report().file_written);
  ASSERT_FALSE(bsp_last_build_report().file_matched);
  std::string first = describe_tree(g_world.main_module->root);
  int nodes = bsp_last_build_report().nodes;
  std::string file;
  ASSERT_TRUE(kp::read_file(bsp_path(), &file));
  EXPECT_EQ(file.size(), 32u + 32u * nodes);
  Kavrel_engine_close();

  new_world();
  fill_random_world(11, 120);
  ASSERT_EQ(build(), 0);
  const BspBuildReport& replay = bsp_last_build_report();
  EXPECT_TRUE(replay.file_matched);
  EXPECT_EQ(replay.planes_searched, 0);
  EXPECT_EQ(replay.planes_replayed, nodes);
  EXPECT_FALSE(replay.file_written);
  EXPECT_EQ(describe_tree(g_world.main_module->root), first);
  Kavrel_engine_close();

  // One coordinate moved by 0.2: beyond the fingerprint's tolerance.
  new_world();
  fill_random_world(11, 120);
  g_world.main_module->root->polygons->next->points->x += 0.2;
  polygon_make_coplanar(g_world.main_module->root->polygons->next);
  ASSERT_EQ(build(), 0);
  EXPECT_FALSE(bsp_last_build_report().file_matched);
  EXPECT_EQ(bsp_last_build_report().planes_replayed, 0);
  EXPECT_TRUE(bsp_last_build_report().file_written);
  std::string rewritten;
  ASSERT_TRUE(kp::read_file(bsp_path(), &rewritten));
  EXPECT_NE(rewritten.substr(0, 32), file.substr(0, 32));
}

TEST_F(BspTest, FingerprintTolerances) {
  BspFingerprint a{10, 40, 1000.0, 5e9};
  struct Case {
    BspFingerprint b;
    bool match;
  } cases[] = {
      {{10, 40, 1000.09, 5e9}, true},      {{10, 40, 999.85, 5e9}, false},  {{10, 40, 1000, 5e9 + 10}, true},
      {{10, 40, 1000, 5e9 - 10.5}, false}, {{11, 40, 1000, 5e9}, false},    {{10, 41, 1000, 5e9}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(bsp_fingerprints_match(a, c.b), c.match) << c.b.coordinate_sum;
}

TEST_F(BspTest, PartitionFileTroublesOnlyCostASearch) {
  new_world();
  fill_random_world(5, 80);
  ASSERT_EQ(build(), 0);
  std::string reference = describe_tree(g_world.main_module->root);
  std::string good;
  ASSERT_TRUE(kp::read_file(bsp_path(), &good));
  Kavrel_engine_close();

  struct Case {
    const char* what;
    std::string bytes;  // the file before the load; "" means no file
    bool writable;
  } cases[] = {
      {"missing", "", true},
      {"runs out of planes", good.substr(0, good.size() - 3 * 32), true},
      {"not a whole number of planes", good.substr(0, good.size() - 5), true},
      {"unwritable folder", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string sub = dir_ + "/" + c.what;
    std::filesystem::create_directories(sub);
    new_world();
    // A folder that does not exist cannot take the file, whoever runs the test.
    path_ = sub + (c.writable ? "" : "/missing") + "/world.wld";
    if (!c.bytes.empty()) ASSERT_TRUE(kp::atomic_write(bsp_path(), c.bytes));
    fill_random_world(5, 80);
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(describe_tree(g_world.main_module->root), reference);
    std::string now;
    if (c.writable) {
      ASSERT_TRUE(kp::read_file(bsp_path(), &now));
      EXPECT_EQ(now, good);
    } else {
      EXPECT_FALSE(bsp_last_build_report().file_written);
    }
    Kavrel_engine_close();
  }
}

// A file of the partition file's name that is not one (another program's "yard.bsp") is
// never replaced: the tree is searched and not kept.
TEST_F(BspTest, AFileThatIsNotAPartitionFileIsLeftAlone) {
  const std::string foreign[] = {std::string(200, '\x7f'), "yard plans, do not delete\n", std::string(3, '\0')};
  for (const std::string& bytes : foreign) {
    SCOPED_TRACE(bytes.size());
    new_world();
    path_ = dir_ + "/yard.wld";
    ASSERT_TRUE(kp::atomic_write(bsp_path(), bytes));
    fill_random_world(5, 80);
    EXPECT_EQ(build(), 0);
    EXPECT_FALSE(bsp_last_build_report().file_written);
    std::string now;
    ASSERT_TRUE(kp::read_file(bsp_path(), &now));
    EXPECT_EQ(now, bytes);
    EXPECT_NE(log_text().find("is not a partition file: left as it is"), std::string::npos);
    Kavrel_engine_close();
  }
}

TEST_F(BspTest, EmptyWorldAndNoWorldFileWriteNothing) {
  new_world();
  ASSERT_EQ(build(), 0);
  EXPECT_FALSE(std::filesystem::exists(bsp_path()));
  fill_random_world(3, 10);
  world_forget_file_path();
  ASSERT_EQ(build_modules_bsp_trees(g_world.modules, g_world.main_module), 0);
  EXPECT_FALSE(std::filesystem::exists(bsp_path()));
  EXPECT_FALSE(bsp_last_build_report().file_written);
}

TEST_F(BspTest, ASinglePolygonTakesItsOwnPlane) {
  new_world();
  fill_random_world(9, 1);
  ASSERT_EQ(build(), 0);
  const BspNode* root = g_world.main_module->root;
  const Polygon* p = root->polygons;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::vector<double>(root->plane, root->plane + 4), std::vector<double>(p->plane, p->plane + 4));
  EXPECT_EQ(root->front, nullptr);
  EXPECT_EQ(root->back, nullptr);
}

TEST_F(BspTest, ATreeTooDeepIsGivenUpWithoutLosingAPolygon) {
  new_world();
  // The walls of an irregular 24-sided tower: every wall's plane has all the others behind
  // it and most x or y planes through a corner cut a wall across the tower, so the nodes
  // take few walls each and the tree grows deep.
  const int sides = 24;
  auto angle = [&](int k) { return 2 * M_PI * k / sides + 0.05 * std::sin(k * 1.7); };
  for (int k = 0; k < sides; k++) {
    double a0 = angle(k), a1 = angle((k + 1) % sides);
    Polygon* p = init_poly();
    const double pts[4][3] = {{100 * std::cos(a0), 100 * std::sin(a0), 0},
                              {100 * std::cos(a0), 100 * std::sin(a0), 50},
                              {100 * std::cos(a1), 100 * std::sin(a1), 50},
                              {100 * std::cos(a1), 100 * std::sin(a1), 0}};
    for (const auto& pt : pts) polygon_add_point(p, pt, nullptr, 8.5, nullptr, false);
    polygon_calculate_plane(p);
    p->name = mem_strdup(("wall" + std::to_string(k)).c_str());
    module_append_polygon(g_world.main_module, p);
  }
  bsp_set_depth_limit(6);
  int result = build();
  bsp_set_depth_limit(0);
  EXPECT_EQ(result, -1);
  EXPECT_NE(error_log_text().find("build_bsp_tree_recursive: Recursion is too deep, aborting !!!\n"), std::string::npos);
  EXPECT_NE(error_log_text().find("build_modules_bsp_trees: failed creating bsp tree\n"), std::string::npos);
  // Every wall is back in the root's list; no partition file is kept for a tree given up.
  const BspNode* root = g_world.main_module->root;
  EXPECT_EQ(root->front, nullptr);
  EXPECT_EQ(root->back, nullptr);
  std::set<std::string> names;
  for (const Polygon* p = root->polygons; p; p = p->next) names.insert(p->name);
  EXPECT_EQ(names.size(), static_cast<size_t>(sides));
  EXPECT_FALSE(std::filesystem::exists(bsp_path()));
  // With the usual limit the same tower builds.
  EXPECT_EQ(build(), 0);
  EXPECT_GT(bsp_last_build_report().max_depth, 6);
}

// ---- cutting a polygon -----------------------------------------------------------

TEST_F(BspTest, ASquareCutThroughOppositeCornersGivesTwoTriangles) {
  new_world();
  auto* sq = init_poly();
  const double corners[4][3] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
  const double uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; i++) polygon_add_point(sq, corners[i], uvs[i], 8.5, nullptr, false);
  polygon_calculate_plane(sq);
  world_keep_loose_polygon(sq);
  // The vertical plane through (0, 0) and (10, 10).
  const double s = std::sqrt(0.5);
  const double plane[4] = {s, -s, 0, 0};
  KAVREL_HANDLE front = nullptr, back = nullptr;
  ASSERT_EQ(Kavrel_polygon_split(reinterpret_cast<KAVREL_HANDLE>(sq), plane, &front, &back), 0);
  for (KAVREL_HANDLE piece : {front, back}) {
    auto* p = reinterpret_cast<Polygon*>(piece);
    ASSERT_EQ(p->point_count, 3);
    std::vector<Vec> pts;
    for (const Point* pt = p->points; pt; pt = pt->next) pts.push_back({pt->x, pt->y, pt->z});
    EXPECT_NE(std::find(pts.begin(), pts.end(), Vec{0, 0, 0}), pts.end());
    EXPECT_NE(std::find(pts.begin(), pts.end(), Vec{10, 10, 0}), pts.end());
    EXPECT_NEAR(area(p), 50, 1e-9);
    EXPECT_EQ(p->module, nullptr);
  }
  EXPECT_EQ(sq->point_count, 4);  // the polygon itself stays whole
  // The front piece holds (10, 0), the side of positive values.
  bool has_corner = false;
  for (const Point* pt = reinterpret_cast<Polygon*>(front)->points; pt; pt = pt->next)
    has_corner = has_corner || (pt->x == 10 && pt->y == 0);
  EXPECT_TRUE(has_corner);

  // A cut across the middle interpolates the bitmap coordinates and brightness.
  sq->points->brightness = 0.5;
  const double across[4] = {1, 0, 0, -5};
  ASSERT_EQ(Kavrel_polygon_split(reinterpret_cast<KAVREL_HANDLE>(sq), across, &front, &back), 0);
  int crossings = 0;
  for (const Point* pt = reinterpret_cast<Polygon*>(back)->points; pt; pt = pt->next)
    if (pt->x == 5) {
      crossings++;
      EXPECT_DOUBLE_EQ(pt->bitmap_x, 0.5);
      EXPECT_DOUBLE_EQ(pt->bitmap_y, pt->y == 0 ? 1.0 : 0.0);
      EXPECT_DOUBLE_EQ(pt->brightness, pt->y == 0 ? 4.5 : 8.5);
    }
  EXPECT_EQ(crossings, 2);

  // A plane that misses the polygon cuts nothing.
  const double beside[4] = {1, 0, 0, -50};
  EXPECT_EQ(Kavrel_polygon_split(reinterpret_cast<KAVREL_HANDLE>(sq), beside, &front, &back), -1);
  EXPECT_EQ(front, nullptr);
  EXPECT_EQ(back, nullptr);
  EXPECT_EQ(Kavrel_polygon_split(reinterpret_cast<KAVREL_HANDLE>(sq), nullptr, &front, &back), -1);
  EXPECT_EQ(Kavrel_polygon_split(nullptr, across, &front, &back), -1);
}

TEST_F(BspTest, PrecisionSetting) {
  EXPECT_DOUBLE_EQ(Kavrel_engine_get_bsp_precision(), 1.0);
  EXPECT_EQ(Kavrel_engine_set_bsp_precision(2.5), 0);
  EXPECT_DOUBLE_EQ(Kavrel_engine_get_bsp_precision(), 2.5);
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    kp::message_box_clear_records();
    EXPECT_EQ(Kavrel_engine_set_bsp_precision(bad), -1);
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->text, "Kavrel_engine_set_bsp_precision: values must be bigger than 0.\n");
  }
  EXPECT_DOUBLE_EQ(Kavrel_engine_get_bsp_precision(), 2.5);
  // Kept across loads.
  new_world();
  EXPECT_DOUBLE_EQ(Kavrel_engine_get_bsp_precision(), 2.5);
}

}  // namespace
