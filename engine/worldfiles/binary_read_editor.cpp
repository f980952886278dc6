// The binary world reader in editor mode: dynamic objects become groups of world-space
// polygons in the main list.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/polygon.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera_list.h"
#include "worldfiles/binary_reader.h"
#include "worldfiles/digest.h"

namespace bfl {

// Editor mode keeps no dynamic objects: their polygons move into world space in the main
// list, and a group takes over each object's description.
bool BinaryReader::convert_objects_editor() {
  std::vector<std::vector<Polygon*>> members(objects_.size());
  std::vector<Group*> described_by(objects_.size(), nullptr);
  for (size_t o = 0; o < objects_.size(); o++) {
    if (object_shares_[o] < 0) {
      for (uint32_t i : object_lists_[o]) members[o].push_back(polygon(i));
      continue;
    }
    // A copy of the shared geometry, made before anything is moved.
    for (uint32_t i : object_lists_[static_cast<size_t>(object_shares_[o])]) {
      Polygon* copy = duplicate_polygon(polygon(i));
      if (!copy) return false;
      copy->module = main_;
      Polygon** tail = &main_->root->polygons;
      while (*tail) tail = &(*tail)->next;
      *tail = copy;
      main_->polygon_count++;
      members[o].push_back(copy);
    }
  }
  for (size_t o = 0; o < objects_.size(); o++) {
    const DynamicObject* obj = objects_[o];
    bool described = false;
    for (Polygon* p : members[o]) {
      for (Polygon* q = p; q; q = q->next_patch) {
        for (Point* pt = q->points; pt; pt = pt->next) {
          double v[3] = {pt->x, pt->y, pt->z};
          matrix_transform_point(obj->scaled_matrix, v, v);
          pt->x = v[0];
          pt->y = v[1];
          pt->z = v[2];
          if (pt->normal[0] || pt->normal[1] || pt->normal[2]) {
            double nv[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0};
            matrix_transform_direction(obj->total_move_matrix, nv, nv);
            if (vector_normalize(nv) == 0)
              for (int j = 0; j < 3; j++) pt->normal[j] = static_cast<int8_t>(std::lround(nv[j] * 127.0));
          }
        }
        polygon_compute_box(q);
        if (polygon_calculate_plane(q) != 0) q->disabled = 1;
      }
      if (described) continue;
      Group* g = p->group;
      while (g && !g->is_dynamic) g = g->father;
      if (!g) g = p->group;
      if (!g) continue;
      described = true;
      described_by[o] = g;
      // The file keeps no type name: a described group's type is "regular".
      if (digest_describe_dynamic_group(g, obj) != 0 ||
          (!g->type_name && mem_replace_text(&g->type_name, "regular") != 0))
        return false;
      matrix_get_location(obj->total_move_matrix, g->reference_point);
    }
  }
  // The main list: every polygon that is not a patch, in file order (copies last).
  std::vector<Polygon*> list;
  for (Polygon* p = main_->root->polygons; p; p = p->next)
    if (p->patch_type == 0) list.push_back(p);
  main_->root->polygons = nullptr;
  Polygon** tail = &main_->root->polygons;
  for (Polygon* p : list) {
    *tail = p;
    tail = &p->next;
  }
  *tail = nullptr;
  main_->polygon_count = static_cast<int32_t>(list.size());
  for (Polygon* p : list)
    for (Polygon* q = p->next_patch; q; q = q->next_patch) q->module = main_;
  // Lights of an object now light the group that stands for it.
  for (Light* l = g_world.lights; l; l = l->next) {
    if (l->entity_type != ENTITY_TYPE_OBJECT) continue;
    Group* g = nullptr;
    for (size_t o = 0; o < objects_.size(); o++)
      if (objects_[o] == l->entity) g = described_by[o];
    l->entity = g;
    l->entity_type = ENTITY_TYPE_GROUP;
  }
  dynamic_free_all();
  for (Camera* c = camera_list_first(); c; c = c->next) c->motion.chased_object = nullptr;
  objects_.clear();
  return true;
}


}  // namespace bfl
