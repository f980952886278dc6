// Vertex normals from the planes of the polygons that meet at each vertex.
#include "core/vertex_normals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "core/polygon_lists.h"

namespace {

// Grid cells are much wider than the tolerance: coincident vertices share a cell (or sit
// in neighbouring ones), while the cell numbers stay far from overflow.
constexpr double kCellSize = 1e-6;

int64_t cell_of(double v) {
  double c = std::floor(v / kCellSize);
  if (!(c > -4e18)) return static_cast<int64_t>(-4e18);  // NaN lands here too
  if (!(c < 4e18)) return static_cast<int64_t>(4e18);
  return static_cast<int64_t>(c);
}

struct Cell {
  const DynamicObject* space;
  int64_t x, y, z;
  bool operator==(const Cell& o) const { return space == o.space && x == o.x && y == o.y && z == o.z; }
};

struct CellHash {
  size_t operator()(const Cell& c) const {
    uint64_t h = reinterpret_cast<uintptr_t>(c.space) * 0x9E3779B97F4A7C15ull;
    for (int64_t v : {c.x, c.y, c.z}) h = (h ^ static_cast<uint64_t>(v)) * 0x100000001B3ull + (h >> 31);
    return static_cast<size_t>(h);
  }
};

struct Vertex {
  Point* point;
  uint32_t polygon;
  Cell cell;
};

bool same_position(const Point* a, const Point* b) {
  return std::fabs(a->x - b->x) <= VERTEX_NORMAL_TOLERANCE && std::fabs(a->y - b->y) <= VERTEX_NORMAL_TOLERANCE &&
         std::fabs(a->z - b->z) <= VERTEX_NORMAL_TOLERANCE;
}

// The group's chain of fathers reaches `top` (the group itself counts); NULL is everything.
bool group_within(const Group* g, const Group* top) {
  if (!top) return true;
  for (int guard = 0; g && guard < 1000000; g = g->father, guard++)
    if (g == top) return true;
  return false;
}

}  // namespace

void compute_vertex_normals(Polygon* const* polygons, size_t count) {
  std::vector<Vertex> vertices;
  for (size_t i = 0; i < count; i++)
    for (Point* pt = polygons[i]->points; pt; pt = pt->next)
      vertices.push_back({pt, static_cast<uint32_t>(i),
                          {polygons[i]->dynamic_object, cell_of(pt->x), cell_of(pt->y), cell_of(pt->z)}});
  std::unordered_map<Cell, std::vector<uint32_t>, CellHash> grid;
  grid.reserve(vertices.size());
  for (size_t k = 0; k < vertices.size(); k++) grid[vertices[k].cell].push_back(static_cast<uint32_t>(k));

  // A polygon with several vertices at the position counts once: it is stamped per vertex.
  std::vector<size_t> stamp(count, SIZE_MAX);
  for (size_t k = 0; k < vertices.size(); k++) {
    const Vertex& v = vertices[k];
    double sum[3] = {0, 0, 0};
    for (int64_t dx = -1; dx <= 1; dx++)
      for (int64_t dy = -1; dy <= 1; dy++)
        for (int64_t dz = -1; dz <= 1; dz++) {
          auto it = grid.find(Cell{v.cell.space, v.cell.x + dx, v.cell.y + dy, v.cell.z + dz});
          if (it == grid.end()) continue;
          for (uint32_t other : it->second) {
            const Vertex& w = vertices[other];
            if (stamp[w.polygon] == k || !same_position(v.point, w.point)) continue;
            stamp[w.polygon] = k;
            const double* n = polygons[w.polygon]->plane;
            for (int i = 0; i < 3; i++) sum[i] += n[i];
          }
        }
    // Neighbouring cells may be the same clamped cell: the stamp keeps each polygon once.
    if (vector_normalize(sum) != 0) {
      for (int8_t& c : v.point->normal) c = 0;
      continue;
    }
    for (int i = 0; i < 3; i++)
      v.point->normal[i] = static_cast<int8_t>(std::lround(std::clamp(sum[i], -1.0, 1.0) * 127.0));
  }
}

void compute_group_vertex_normals(const Group* group) {
  std::vector<Polygon*> list;
  for (Module* m = g_world.modules; m; m = m->next) {
    if (!m->root) continue;
    bsp_for_each_node(m->root, [&](BspNode* n) {
      for (Polygon* p = n->polygons; p; p = p->next) {
        if (group_within(p->group, group)) list.push_back(p);
        int guard = 0;
        for (Polygon* q = p->next_patch; q && guard < 10000000; q = q->next_patch, guard++)
          if (group_within(q->group, group)) list.push_back(q);
      }
    });
  }
  compute_vertex_normals(list.data(), list.size());
}
