// The Kavrel_group_ exports that delete a group's polygons, copy them or reduce their number
// (editor worlds; elsewhere "<function>:\nWorks only in editor mode !!\n"): deleting the
// members, copying the group with its sub-groups and polygons, a copy made of triangles, and
// joining neighbours that look the same into fewer polygons.
#include <cmath>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/group.h"
#include "core/group_edit.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

bool editable(KAVREL_HANDLE group, const char* fn, Group** g) {
  if (!require_world_loaded(fn) || !require_editor_mode(fn)) return false;
  return handle_check_as(group, fn, g);
}

// The polygons (not patches) of the world's modules under g, collected first so that the
// caller may change the lists.
std::vector<Polygon*> members(const Group* g) {
  std::vector<Polygon*> out;
  group_for_each_world_polygon(g, [&](Polygon* p) {
    if (p->patch_type == 0) out.push_back(p);
  });
  return out;
}

bool copy_text(char** slot, const char* text) {
  *slot = nullptr;
  return !text || (*slot = mem_strdup(text)) != nullptr;
}

// A new group like `from` (description, reference point, axes, switch) under `father`; its
// name is from's, made unique.
Group* copy_group(const Group* from, Group* father) {
  Group* g = group_create(from->model_name && *from->model_name ? from->model_name : from->name);
  if (!g) return nullptr;
  // Everything but identity, links and texts is copied whole.
  Group keep = *g;
  *g = *from;
  g->tag = keep.tag;
  g->next = keep.next;
  g->name = keep.name;
  g->model_name = keep.model_name;
  g->father = nullptr;
  g->type_name = g->track_name = g->chase_object_name = g->chase_type_name = nullptr;
  if (!copy_text(&g->type_name, from->type_name) || !copy_text(&g->track_name, from->track_name) ||
      !copy_text(&g->chase_object_name, from->chase_object_name) ||
      !copy_text(&g->chase_type_name, from->chase_type_name)) {
    group_delete(g);
    return nullptr;
  }
  group_set_father(g, father);
  return g;
}

// Ear clipping of the outline in its plane's projection: index triples, fewer when the
// outline is degenerate.
std::vector<std::array<int, 3>> triangulate(const std::vector<const Point*>& pts, const double* normal) {
  int a, b;
  plane_projection_axes(normal, &a, &b);
  auto u = [&](int i) { return (&pts[i]->x)[a]; };
  auto v = [&](int i) { return (&pts[i]->x)[b]; };
  auto cross = [&](int i, int j, int k) { return (u(j) - u(i)) * (v(k) - v(i)) - (v(j) - v(i)) * (u(k) - u(i)); };
  std::vector<int> left;
  for (int i = 0; i < static_cast<int>(pts.size()); i++) left.push_back(i);
  double area = 0;
  for (size_t i = 0; i < left.size(); i++) {
    size_t j = (i + 1) % left.size();
    area += u(left[i]) * v(left[j]) - u(left[j]) * v(left[i]);
  }
  const double turn = area >= 0 ? 1 : -1;
  std::vector<std::array<int, 3>> out;
  while (left.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < left.size() && !clipped; i++) {
      int p = left[(i + left.size() - 1) % left.size()], q = left[i], r = left[(i + 1) % left.size()];
      if (cross(p, q, r) * turn <= 0) continue;  // a reflex or flat corner
      bool empty = true;
      for (int k : left) {
        if (k == p || k == q || k == r) continue;
        if (cross(p, q, k) * turn >= 0 && cross(q, r, k) * turn >= 0 && cross(r, p, k) * turn >= 0) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.push_back({p, q, r});
      left.erase(left.begin() + static_cast<long>(i));
      clipped = true;
    }
    if (!clipped) break;  // self-crossing or degenerate: what is left is not cut
  }
  if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
  return out;
}

// A copy of p with only the three corners given.
Polygon* triangle_of(const Polygon* p, const std::vector<const Point*>& pts, const std::array<int, 3>& corner) {
  Polygon* t = duplicate_polygon(p);
  if (!t) return nullptr;
  free_point_list(t->points);
  t->points = nullptr;
  t->point_count = 0;
  for (int i : corner) {
    const Point* src = pts[i];
    const double xyz[3] = {src->x, src->y, src->z}, bxy[2] = {src->bitmap_x, src->bitmap_y},
                 sxy[2] = {src->second_bitmap_x, src->second_bitmap_y};
    Point* q = polygon_add_point(t, xyz, bxy, src->brightness, sxy, false);
    if (!q) {
      free_polygon(t);
      return nullptr;
    }
    q->red = src->red;
    q->green = src->green;
    q->blue = src->blue;
    for (int k = 0; k < 3; k++) q->normal[k] = src->normal[k];
  }
  polygon_compute_box(t);
  if (polygon_calculate_plane(t) != 0) {
    free_polygon(t);
    return nullptr;
  }
  t->concave = 0;
  return t;
}

bool look_alike(const Polygon* a, const Polygon* b) {
  return a->group == b->group && a->bitmap == b->bitmap && a->second_bitmap == b->second_bitmap &&
         a->red == b->red && a->green == b->green && a->blue == b->blue && a->translucent == b->translucent &&
         a->translucency == b->translucency && a->disabled == b->disabled && a->collisional == b->collisional &&
         a->transparent_index == b->transparent_index && a->has_animation == b->has_animation &&
         a->animation == b->animation && a->dynamic_object == b->dynamic_object && a->module == b->module &&
         a->next_patch == nullptr && b->next_patch == nullptr;
}

// The outline a and b would make together, tried on a scratch copy of a; true when it is
// convex (the join itself then goes through Kavrel_polygon_join).
bool join_stays_convex(const Polygon* a, const Polygon* b) {
  Polygon* ta = duplicate_polygon(a);
  Polygon* tb = ta ? duplicate_polygon(b) : nullptr;
  bool convex = false;
  if (tb) {
    world_keep_loose_polygon(ta);
    world_keep_loose_polygon(tb);
    ta->module = tb->module = nullptr;
    if (Kavrel_polygon_join(handle_of(ta), handle_of(tb)) == 0) convex = ta->concave == 0;
    else Kavrel_polygon_delete(handle_of(tb));
  }
  if (ta) Kavrel_polygon_delete(handle_of(ta));
  return convex;
}

int reduce(Group* g) {
  int removed = 0;
  for (bool again = true; again;) {
    again = false;
    std::vector<Polygon*> list = members(g);
    for (size_t i = 0; i < list.size() && !again; i++)
      for (size_t j = 0; j < list.size() && !again; j++) {
        if (i == j || !look_alike(list[i], list[j])) continue;
        if (vector_dot(list[i]->plane, list[j]->plane) < 1 - 0.001) continue;
        if (!join_stays_convex(list[i], list[j])) continue;
        if (Kavrel_polygon_join(handle_of(list[i]), handle_of(list[j])) == 0) {
          Kavrel_polygon_remove_redundant_points(handle_of(list[i]));
          removed++;
          again = true;
        }
      }
  }
  return removed;
}

}  // namespace

extern "C" {

// Deletes every polygon (with its patches) of the group and of the groups under it; the
// groups stay. Returns how many went.
KAVREL_API int Kavrel_group_delete_members(KAVREL_HANDLE group) {
  Group* g;
  if (!editable(group, "Kavrel_group_delete_members", &g)) return -1;
  int count = 0;
  for (Polygon* p : members(g)) {
    polygon_forget_references(p);
    if (!world_unlink_polygon(p)) continue;
    free_polygon(p);
    count++;
  }
  world_polygons_changed();
  return count;
}

// A copy of the group and every group under it (names made unique, same father), with a
// copy of every polygon of theirs in the same module. The copy's top group, or NULL.
KAVREL_API KAVREL_HANDLE Kavrel_group_duplicate_tree(KAVREL_HANDLE group) {
  const char* fn = "Kavrel_group_duplicate_tree";
  Group* g;
  if (!editable(group, fn, &g)) return nullptr;
  if (!g) {
    engine_message_box(nullptr, "Kavrel_group_duplicate_tree: got a NULL handle\n");
    return nullptr;
  }
  // The groups of the tree, fathers first.
  std::vector<Group*> tree{g};
  for (size_t i = 0; i < tree.size(); i++)
    for (Group* it = g_world.groups; it; it = it->next)
      if (it->father == tree[i]) tree.push_back(it);
  std::map<const Group*, Group*> copy_of;
  for (Group* old : tree) {
    Group* c = copy_group(old, old == g ? g->father : copy_of[old->father]);
    if (!c) {
      engine_report_errorf("%s: failed to alloc mem\n", fn);
      return nullptr;
    }
    copy_of[old] = c;
  }
  for (Polygon* p : members(g)) {
    Polygon* c = duplicate_polygon(p);
    if (!c) {
      engine_report_errorf("%s: failed to alloc mem\n", fn);
      break;
    }
    c->group = copy_of[p->group];
    module_append_polygon(p->module, c);
  }
  world_polygons_changed();
  return handle_of(copy_of[g]);
}

// A new group beside the group (named after it, "_triangles" added, made unique) holding a
// copy of each of its polygons cut into triangles (the outline clipped ear by ear). The
// new group, or NULL.
KAVREL_API KAVREL_HANDLE Kavrel_group_create_copy_made_of_triangles(KAVREL_HANDLE group) {
  const char* fn = "Kavrel_group_create_copy_made_of_triangles";
  Group* g;
  if (!editable(group, fn, &g)) return nullptr;
  std::string name = std::string(g ? g->name : "world") + "_triangles";
  Group* copy = group_create(name.c_str());
  if (!copy) return nullptr;
  if (g) {
    group_set_father(copy, g->father);
    vector_copy(g->reference_point, copy->reference_point);
    matrix_copy(g->axes, copy->axes);
  }
  for (Polygon* p : members(g)) {
    std::vector<const Point*> pts;
    for (const Point* q = p->points; q; q = q->next) pts.push_back(q);
    if (pts.size() < 3) continue;
    for (const auto& corner : triangulate(pts, p->plane)) {
      Polygon* t = triangle_of(p, pts, corner);
      if (!t) continue;  // a corner of no area
      t->group = copy;
      module_append_polygon(p->module, t);
    }
  }
  world_polygons_changed();
  return handle_of(copy);
}

// Joins neighbours under the group that share an edge, lie in one plane, look the same
// (colour, bitmap, glass, switches, group) and stay convex together, until no pair is left.
// Returns how many polygons went.
KAVREL_API int Kavrel_group_reduce_polygons_count(KAVREL_HANDLE group) {
  Group* g;
  if (!editable(group, "Kavrel_group_reduce_polygons_count", &g)) return -1;
  return reduce(g);
}

// Kavrel_group_duplicate_tree, then the copy reduced; the copy's top group or NULL.
KAVREL_API KAVREL_HANDLE Kavrel_group_create_reduced_copy(KAVREL_HANDLE group) {
  Group* g;
  if (!editable(group, "Kavrel_group_create_reduced_copy", &g)) return nullptr;
  KAVREL_HANDLE copy = Kavrel_group_duplicate_tree(group);
  if (copy) reduce(static_cast<Group*>(static_cast<void*>(copy)));
  return copy;
}

}  // extern "C"
