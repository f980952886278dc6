// The BSP build: plane search, partition with fragment families, partition file record and
// replay, and the finishing of the built trees.
//
// The plane search follows the build's rules exactly (the first candidate, in list order,
// with the fewest splits and then the smallest imbalance), but does not score a candidate
// by walking the whole list: the node's polygons are kept in a box hierarchy, whole boxes
// that lie clearly on one side of a candidate are counted at once, and equal candidates
// are scored only once. Only polygons near a candidate are looked at point by point.
#include "core/bsp_build.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "core/bsp_split.h"
#include "core/engine_state.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/files.h"

namespace {

BspBuildReport g_report;
int g_depth_limit = BSP_MAX_DEPTH;

// ---- one polygon against one plane ---------------------------------------

int classify_points(const Polygon* p, const double* plane, double eps) {
  bool front = false, behind = false;
  for (const Point* pt = p->points; pt; pt = pt->next) {
    const double v3[3] = {pt->x, pt->y, pt->z};
    double v = plane_point_value(plane, v3);
    if (v > eps)
      front = true;
    else if (v < -eps)
      behind = true;
    if (front && behind) return BSP_SPANNING;
  }
  return front ? PLANE_FRONT : behind ? PLANE_BEHIND : PLANE_ON;
}

// The range of the plane's value over a box, widened by a bound on the rounding of the
// point values, so that a decision taken on the box is the decision of every point in it.
struct Range {
  double low, high;
};
Range plane_range(const double* plane, const double* lo, const double* hi) {
  double low = plane[3], high = plane[3], magnitude = std::fabs(plane[3]);
  for (int i = 0; i < 3; i++) {
    double a = plane[i] * lo[i], b = plane[i] * hi[i];
    low += std::min(a, b);
    high += std::max(a, b);
    magnitude += std::max(std::fabs(a), std::fabs(b));
  }
  double margin = magnitude * 1e-12;
  return {low - margin, high + margin};
}

// PLANE_FRONT / PLANE_BEHIND / PLANE_ON when the whole box decides, 0 when it does not.
int classify_range(const Range& r, double eps) {
  if (r.low > eps) return PLANE_FRONT;
  if (r.high < -eps) return PLANE_BEHIND;
  if (r.high <= eps && r.low >= -eps) return PLANE_ON;
  return 0;
}

// ---- the node's polygons in a box hierarchy ------------------------------

struct Item {
  const Polygon* polygon;
  double lo[3], hi[3], centre[3];
};

struct BoxNode {
  double lo[3], hi[3];
  int first, count;    // items order[first .. first + count)
  int left, right;     // children, -1 for a leaf
};

constexpr int kLeafSize = 6;

class PolygonBoxes {
 public:
  explicit PolygonBoxes(const std::vector<Item>& items) : items_(items) {
    order_.resize(items.size());
    for (size_t i = 0; i < items.size(); i++) order_[i] = static_cast<int>(i);
    if (!items.empty()) build(0, static_cast<int>(items.size()));
  }

  struct Score {
    bool abandoned = false;
    int splits = 0, front = 0, behind = 0;
  };

  // Splits, front and behind counts of a candidate; abandoned as soon as the splits pass
  // `limit`. Boxes nearer to `near` are looked at first, where splits are likeliest.
  Score score(const double* plane, double eps, int limit, const double* near) const {
    Score s;
    if (nodes_.empty()) return s;
    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
      const BoxNode& n = nodes_[stack_.back()];
      stack_.pop_back();
      int side = classify_range(plane_range(plane, n.lo, n.hi), eps);
      if (side == PLANE_FRONT) {
        s.front += n.count;
        continue;
      }
      if (side == PLANE_BEHIND) {
        s.behind += n.count;
        continue;
      }
      if (side == PLANE_ON) continue;
      if (n.left < 0) {
        for (int k = n.first; k < n.first + n.count; k++) {
          const Item& it = items_[order_[k]];
          int c = classify_range(plane_range(plane, it.lo, it.hi), eps);
          if (c == 0) c = classify_points(it.polygon, plane, eps);
          if (c == PLANE_FRONT)
            s.front++;
          else if (c == PLANE_BEHIND)
            s.behind++;
          else if (c == BSP_SPANNING && ++s.splits > limit) {
            s.abandoned = true;
            return s;
          }
        }
        continue;
      }
      // The nearer child goes on top of the stack.
      int a = n.left, b = n.right;
      if (box_distance(nodes_[a], near) < box_distance(nodes_[b], near)) std::swap(a, b);
      stack_.push_back(a);
      stack_.push_back(b);
    }
    return s;
  }

 private:
  static double box_distance(const BoxNode& n, const double* p) {
    double d = 0;
    for (int i = 0; i < 3; i++) {
      double e = p[i] < n.lo[i] ? n.lo[i] - p[i] : p[i] > n.hi[i] ? p[i] - n.hi[i] : 0;
      d += e * e;
    }
    return d;
  }

  int build(int first, int count) {
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(BoxNode{});
    BoxNode n{};
    n.first = first;
    n.count = count;
    n.left = n.right = -1;
    double clo[3], chi[3];
    for (int i = 0; i < 3; i++) {
      n.lo[i] = clo[i] = HUGE_VAL;
      n.hi[i] = chi[i] = -HUGE_VAL;
    }
    for (int k = first; k < first + count; k++) {
      const Item& it = items_[order_[k]];
      for (int i = 0; i < 3; i++) {
        n.lo[i] = std::min(n.lo[i], it.lo[i]);
        n.hi[i] = std::max(n.hi[i], it.hi[i]);
        clo[i] = std::min(clo[i], it.centre[i]);
        chi[i] = std::max(chi[i], it.centre[i]);
      }
    }
    if (count > kLeafSize) {
      int axis = 0;
      for (int i = 1; i < 3; i++)
        if (chi[i] - clo[i] > chi[axis] - clo[axis]) axis = i;
      int half = count / 2;
      std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                       [&](int x, int y) { return items_[x].centre[axis] < items_[y].centre[axis]; });
      n.left = build(first, half);
      n.right = build(first + half, count - half);
    }
    nodes_[index] = n;
    return index;
  }

  const std::vector<Item>& items_;
  std::vector<int> order_;
  std::vector<BoxNode> nodes_;
  mutable std::vector<int> stack_;
};

Item make_item(const Polygon* p) {
  Item it{};
  it.polygon = p;
  bool first = true;
  for (const Point* pt = p->points; pt; pt = pt->next) {
    const double v[3] = {pt->x, pt->y, pt->z};
    for (int i = 0; i < 3; i++) {
      if (first || v[i] < it.lo[i]) it.lo[i] = v[i];
      if (first || v[i] > it.hi[i]) it.hi[i] = v[i];
    }
    first = false;
  }
  for (int i = 0; i < 3; i++) it.centre[i] = (it.lo[i] + it.hi[i]) * 0.5;
  return it;
}

// ---- the plane search --------------------------------------------------------

struct PlaneHash {
  size_t operator()(const BspPlane& p) const {
    size_t h = 1469598103934665603ull;
    for (double v : p) {
      double w = v + 0.0;  // -0 and 0 are the same plane
      uint64_t bits;
      std::memcpy(&bits, &w, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
      h ^= h >> 29;
    }
    return h;
  }
};

bool axis_normal(const double* n) {
  return (std::fabs(n[0]) == 1.0 && n[1] == 0.0 && n[2] == 0.0) ||
         (n[0] == 0.0 && std::fabs(n[1]) == 1.0 && n[2] == 0.0);
}

int choose_plane(const std::vector<Item>& items, double eps, double out[4]) {
  const int n = static_cast<int>(items.size());
  if (n == 0) {
    engine_report_error("get_partition_plane: Warning base_poly==NULL\n");
    const double none[4] = {1, 0, 0, 0};
    std::copy(none, none + 4, out);
    return -1;
  }
  if (n == 1) {
    std::copy(items[0].polygon->plane, items[0].polygon->plane + 4, out);
    return 0;
  }
  PolygonBoxes boxes(items);
  std::unordered_set<BspPlane, PlaneHash> seen;
  seen.reserve(static_cast<size_t>(n) * 2);
  bool found = false;
  int best_splits = INT_MAX, best_imbalance = INT_MAX;
  BspPlane best{};
  for (int pass = 0; pass < 2 && !found; pass++) {
    seen.clear();
    for (const Item& it : items) {
      const Polygon* p = it.polygon;
      BspPlane candidates[3];
      int count = 0;
      if (p->points) {
        candidates[count++] = {1, 0, 0, -p->points->x};
        candidates[count++] = {0, 1, 0, -p->points->y};
      }
      if (!axis_normal(p->plane)) candidates[count++] = {p->plane[0], p->plane[1], p->plane[2], p->plane[3]};
      for (int c = 0; c < count; c++) {
        if (!seen.insert(candidates[c]).second) continue;  // scored already, it cannot do better
        int limit = pass == 0 ? 0 : best_splits;
        PolygonBoxes::Score s = boxes.score(candidates[c].data(), eps, limit, it.centre);
        if (s.abandoned) continue;
        int imbalance = std::abs(s.front - s.behind);
        if (imbalance == n) continue;  // everything on one side: no partition at all
        if (s.splits < best_splits || (s.splits == best_splits && imbalance < best_imbalance)) {
          found = true;
          best = candidates[c];
          best_splits = s.splits;
          best_imbalance = imbalance;
          if (s.splits == 0 && imbalance == 0) {
            std::copy(best.begin(), best.end(), out);
            return 0;
          }
        }
      }
    }
  }
  if (!found) {
    engine_report_error("get_partition_plane: didnt find any partition\n");
    const double none[4] = {1, 0, 0, 0};
    std::copy(none, none + 4, out);
    return -1;
  }
  std::copy(best.begin(), best.end(), out);
  return 0;
}

// ---- building one tree -------------------------------------------------------

// Where the planes come from: replayed from the partition file while it fits the world,
// searched for otherwise. Every plane taken is kept, in order, for the file.
struct PlaneSource {
  std::vector<BspPlane> replay;
  size_t next = 0;
  bool replaying = false;
  bool diverged = false;
  std::vector<BspPlane> used;
};

struct Task {
  BspNode* node;
  Polygon* list;
  int depth;
};

void append(Polygon**& tail, Polygon* p) {
  p->next = nullptr;
  *tail = p;
  tail = &p->next;
}

// A split polygon hands its patches to the piece that takes its place first.
void move_patches(Polygon* from, Polygon* to) {
  if (!from->next_patch) return;
  to->next_patch = from->next_patch;
  to->next_patch->previous_patch = to;
  from->next_patch = nullptr;
}

class TreeBuilder {
 public:
  TreeBuilder(Module* m, PlaneSource& source, double eps) : module_(m), source_(source), eps_(eps) {}

  bool build() {
    BspNode* root = module_->root;
    Polygon* list = root->polygons;
    root->polygons = nullptr;
    int total = 0;
    for (Polygon* p = list; p; p = p->next) total++;
    module_->polygon_count = total;
    Kavrel_engine_set_log_window_target(total);
    Kavrel_engine_set_log_window_progress(0);
    if (!list) return true;
    stack_.push_back({root, list, 1});
    while (!stack_.empty()) {
      Task t = stack_.back();
      stack_.pop_back();
      if (t.depth > g_depth_limit) {
        stack_.push_back(t);
        engine_report_error(
            "build_bsp_tree_recursive: Recursion is too deep, aborting !!!\n(If your world is big just increase to "
            "limits on the recursion depth\n");
        abandon();
        return false;
      }
      build_node(t);
    }
    return true;
  }

 private:
  void build_node(const Task& t) {
    std::vector<Item> items;
    for (Polygon* p = t.list; p; p = p->next) items.push_back(make_item(p));
    std::vector<int> classes(items.size());
    double plane[4];
    bool have = false;
    if (source_.replaying && !source_.diverged) {
      if (source_.next < source_.replay.size()) {
        std::copy(source_.replay[source_.next].begin(), source_.replay[source_.next].end(), plane);
        source_.next++;
        have = classify_all(items, plane, classes);
        if (!have) {
          engine_log_printf("build_bsp_tree_recursive: the bsp file does not fit this world, searching\n");
          source_.diverged = true;
        }
      } else {
        engine_log_printf("\nbuild_bsp_tree_recursive: bsp file out of range. Try deleting the bsp file !!!\n\n");
        source_.diverged = true;
      }
      if (have) g_report.planes_replayed++;
    }
    if (!have) {
      choose_plane(items, eps_, plane);
      classify_all(items, plane, classes);
      g_report.planes_searched++;
    }
    source_.used.push_back({plane[0], plane[1], plane[2], plane[3]});
    std::copy(plane, plane + 4, t.node->plane);

    Polygon* on = nullptr;
    Polygon* front = nullptr;
    Polygon* behind = nullptr;
    Polygon** on_tail = &on;
    Polygon** front_tail = &front;
    Polygon** behind_tail = &behind;
    for (size_t i = 0; i < items.size(); i++) {
      auto* p = const_cast<Polygon*>(items[i].polygon);
      switch (classes[i]) {
        case PLANE_ON:
          append(on_tail, p);
          count_progress();
          break;
        case PLANE_FRONT:
          append(front_tail, p);
          break;
        case PLANE_BEHIND:
          append(behind_tail, p);
          break;
        default:
          split(p, plane, front_tail, behind_tail, on_tail);
          break;
      }
    }
    t.node->polygons = on;
    // Front subtree first, then back: the back task waits under the front one.
    if (behind) push_child(t, &BspNode::back, behind);
    if (front) push_child(t, &BspNode::front, front);
  }

  void push_child(const Task& t, BspNode* BspNode::*side, Polygon* list) {
    BspNode* c = init_bsp_node();
    if (!c) {
      // Without memory for the node its polygons stay with the parent rather than be lost.
      Polygon** tail = &t.node->polygons;
      while (*tail) tail = &(*tail)->next;
      *tail = list;
      return;
    }
    c->parent = t.node;
    t.node->*side = c;
    stack_.push_back({c, list, t.depth + 1});
  }

  // Classes of every polygon against the plane. False when the plane would not divide them
  // at all (nothing on it, nothing cut, everything on one side): the search never chooses
  // such a plane, so a replayed one belongs to another world.
  bool classify_all(const std::vector<Item>& items, const double* plane, std::vector<int>& classes) const {
    int front = 0, behind = 0;
    for (size_t i = 0; i < items.size(); i++) {
      classes[i] = bsp_classify_polygon(items[i].polygon, plane, eps_);
      front += classes[i] == PLANE_FRONT;
      behind += classes[i] == PLANE_BEHIND;
    }
    int n = static_cast<int>(items.size());
    return !(front == n || behind == n);
  }

  void split(Polygon* p, const double* plane, Polygon**& front_tail, Polygon**& behind_tail, Polygon**& on_tail) {
    // The pieces are cut with the build's own tolerance when it is finer than the cut's,
    // so that a piece never reaches beyond the plane by more than the precision.
    Polygon* f = nullptr;
    Polygon* b = nullptr;
    if (split_polygon(p, plane, std::min(SPLIT_POLYGON_EPSILON, eps_), &f, &b) != 0) {
      append(on_tail, p);  // kept rather than lost
      return;
    }
    if (f->point_count <= 2) {
      engine_report_errorf("build_bsp_tree_recursive: only %d points in front piece\n", f->point_count);
      free_polygon(f);
      f = nullptr;
    }
    if (b->point_count <= 2) {
      engine_report_errorf("build_bsp_tree_recursive: only %d points in back piece\n", b->point_count);
      free_polygon(b);
      b = nullptr;
    }
    if (!f && !b) {
      append(on_tail, p);
      return;
    }
    if (f) fragment_family_add(p, f);
    if (b) fragment_family_add(p, b);
    move_patches(p, f ? f : b);
    free_polygon(p);
    if (f) append(front_tail, f);
    if (b) append(behind_tail, b);
  }

  void count_progress() {
    progress_++;
    if (!source_.replaying || source_.diverged || progress_ % 10 == 0)
      Kavrel_engine_set_log_window_progress(progress_);
  }

  // The tree is given up: every polygon, pieces included, goes back into the root's list.
  void abandon() {
    BspNode* root = module_->root;
    Polygon* all = nullptr;
    Polygon** tail = &all;
    auto take = [&](Polygon* list) {
      while (list) {
        Polygon* next = list->next;
        append(tail, list);
        list = next;
      }
    };
    for (const Task& t : stack_) take(t.list);
    stack_.clear();
    std::vector<BspNode*> nodes{root};
    while (!nodes.empty()) {
      BspNode* n = nodes.back();
      nodes.pop_back();
      take(n->polygons);
      n->polygons = nullptr;
      if (n->front) nodes.push_back(n->front);
      if (n->back) nodes.push_back(n->back);
      if (n != root) mem_free(n);
    }
    root->front = root->back = nullptr;
    root->plane[0] = root->plane[1] = 0;
    root->plane[2] = 1;
    root->plane[3] = FLOAT_MAX_AS_DOUBLE;
    root->polygons = all;
  }

  Module* module_;
  PlaneSource& source_;
  double eps_;
  std::vector<Task> stack_;
  int progress_ = 0;
};

// ---- finishing a built tree ------------------------------------------------------

// Static objects listed at the root go down to the deepest node that holds them whole.
void place_root_objects(Module* m, double eps) {
  BspNode* root = m->root;
  StaticObject* list = root->objects;
  root->objects = nullptr;
  while (list) {
    StaticObject* o = list;
    list = o->next;
    BspNode* n = root;
    for (;;) {
      int side = classify_range(plane_range(n->plane, o->box[0], o->box[1]), eps);
      if (side == PLANE_FRONT && n->front)
        n = n->front;
      else if (side == PLANE_BEHIND && n->back)
        n = n->back;
      else
        break;
    }
    o->next = n->objects;
    n->objects = o;
  }
}

bool module_gets_tree(const Module* m, const Module* main_module) {
  const WorldSettings& s = g_world.settings;
  if (m == main_module) return !s.no_bsp_for_main_module;
  return s.create_bsp_for_dynamic_objects || s.zbuffer == 0;
}

}  // namespace

int bsp_classify_polygon(const Polygon* p, const double plane[4], double epsilon) {
  return classify_points(p, plane, epsilon);
}

int bsp_choose_partition_plane(const std::vector<const Polygon*>& polygons, double epsilon, double plane[4]) {
  std::vector<Item> items;
  items.reserve(polygons.size());
  for (const Polygon* p : polygons) items.push_back(make_item(p));
  return choose_plane(items, epsilon, plane);
}

void bsp_tree_statistics(const BspNode* root, int* nodes, int* max_depth, int* min_depth) {
  *nodes = 0;
  *max_depth = 0;
  *min_depth = 0;
  std::vector<std::pair<const BspNode*, int>> stack;
  if (root) stack.push_back({root, 1});
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    ++*nodes;
    if (!n->front && !n->back) {
      *max_depth = std::max(*max_depth, depth);
      *min_depth = *min_depth == 0 ? depth : std::min(*min_depth, depth);
    }
    if (n->front) stack.push_back({n->front, depth + 1});
    if (n->back) stack.push_back({n->back, depth + 1});
  }
}

void bsp_compute_boxes_and_reach(Module* m) {
  if (!m || !m->root) return;
  // Parents come before their children in this order: walked backwards, children first.
  std::vector<BspNode*> order;
  bsp_for_each_node(m->root, [&](BspNode* n) { order.push_back(n); });
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    BspNode* n = *it;
    bool any = false;
    double lo[3], hi[3];
    double reach = 0;
    auto widen = [&](const double* l, const double* h) {
      for (int i = 0; i < 3; i++) {
        lo[i] = any ? std::min(lo[i], l[i]) : l[i];
        hi[i] = any ? std::max(hi[i], h[i]) : h[i];
      }
      any = true;
    };
    for (const Polygon* p = n->polygons; p; p = p->next) {
      widen(p->box, p->box + 3);
      reach = std::max(reach, p->reach);
    }
    for (const BspNode* c : {n->front, n->back})
      if (c) {
        widen(c->box[0], c->box[1]);
        reach = std::max(reach, c->reach);
      }
    for (const StaticObject* o = n->objects; o; o = o->next) {
      widen(o->box[0], o->box[1]);
      if (o->module && o->module->root) reach = std::max(reach, o->module->root->reach);
    }
    for (int i = 0; i < 3; i++) {
      n->box[0][i] = any ? lo[i] : 0;
      n->box[1][i] = any ? hi[i] : 0;
    }
    n->reach = reach;
  }
}

const BspBuildReport& bsp_last_build_report() { return g_report; }

bool bsp_module_gets_tree(const Module* m, const Module* main_module) { return module_gets_tree(m, main_module); }

int bsp_build_module_tree(Module* m) {
  if (!m || !m->root || bsp_tree_is_built(m->root)) return 0;
  const double eps = g_engine.bsp_precision > 0 ? g_engine.bsp_precision : 1.0;
  PlaneSource source;  // searched: the world's partition file holds the world's trees only
  for (Polygon* p = m->root->polygons; p; p = p->next) polygon_make_coplanar(p);
  TreeBuilder builder(m, source, eps);
  if (!builder.build()) {
    engine_report_error("build_modules_bsp_trees: failed creating bsp tree\n");
    return -1;
  }
  place_root_objects(m, eps);
  bsp_compute_boxes_and_reach(m);
  return 0;
}

void bsp_set_depth_limit(int depth) { g_depth_limit = depth > 0 ? depth : BSP_MAX_DEPTH; }

int build_modules_bsp_trees(Module* modules, Module* main_module) {
  g_report = BspBuildReport{};
  const double eps = g_engine.bsp_precision > 0 ? g_engine.bsp_precision : 1.0;
  std::vector<Module*> built;
  std::vector<const Module*> fingerprinted;
  for (Module* m = modules; m; m = m->next)
    if (m->root && module_gets_tree(m, main_module)) {
      built.push_back(m);
      fingerprinted.push_back(m);
    }

  BspFingerprint fingerprint = bsp_world_fingerprint(fingerprinted, eps);
  // An empty world has no planes to keep.
  std::string path = fingerprint.polygons > 0 ? bsp_partition_file_path(world_file_path()) : std::string();
  PlaneSource source;
  // A file of that name that is not a partition file belongs to someone else: it is never
  // replaced.
  bool foreign_file = false;
  if (!path.empty()) {
    std::string data;
    BspFingerprint stored;
    const bool present = kp::file_exists(path);
    const bool read = kp::read_file(path, &data);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    foreign_file = present && !(read && bsp_partition_file_header_ok(bytes, data.size()));
    if (read && bsp_partition_file_decode(bytes, data.size(), &stored, &source.replay) &&
        bsp_fingerprints_match(stored, fingerprint)) {
      source.replaying = true;
      g_report.file_matched = true;
    } else {
      source.replay.clear();
    }
  }

  int result = 0;
  for (Module* m : built) {
    for (Polygon* p = m->root->polygons; p; p = p->next) polygon_make_coplanar(p);
    TreeBuilder builder(m, source, eps);
    if (!builder.build()) {
      engine_report_error("build_modules_bsp_trees: failed creating bsp tree\n");
      g_report.failed++;
      source.diverged = true;  // the planes that follow belong to the abandoned tree
      result = -1;
      continue;
    }
    g_report.modules_built++;
    place_root_objects(m, eps);
    bsp_compute_boxes_and_reach(m);
    int nodes, max_depth, min_depth;
    bsp_tree_statistics(m->root, &nodes, &max_depth, &min_depth);
    g_report.nodes += nodes;
    g_report.max_depth = std::max(g_report.max_depth, max_depth);
    g_report.min_depth = g_report.min_depth == 0 ? min_depth : std::min(g_report.min_depth, min_depth);
  }

  // A file is kept only for a complete build; one that was replayed exactly is left alone.
  bool exact_replay = source.replaying && !source.diverged && source.next == source.replay.size();
  if (foreign_file && result == 0 && !exact_replay) {
    engine_log_printf("build_modules_bsp_trees: %s is not a partition file: left as it is, the tree is not kept\n",
                      path.c_str());
  } else if (!path.empty() && result == 0 && !exact_replay) {
    std::string bytes = bsp_partition_file_encode(fingerprint, source.used);
    if (kp::atomic_write(path, bytes))
      g_report.file_written = true;
    else
      engine_log_printf("get_bsp_file_parameters: Fatal ! cant open file for bsp savings\n");
  }
  return result;
}
