// The binary world writer's choice of what is saved: the top group, the polygons in file
// order, the dynamic objects (real ones, or made from dynamic groups in editor mode), and
// texture coordinates moved to their smallest whole bitmap.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/math.h"
#include "core/polygon_lists.h"
#include "kplatform/paths.h"
#include "worldfiles/binary_world.h"
#include "worldfiles/binary_writer.h"

namespace bfl {

// Moves each of the polygon's four texture coordinate kinds by whole bitmaps so that its
// smallest value lies in [0, 1).
void normalise_texture_coordinates_of(Polygon* p) {
  if (!p->points) return;
  double low[4] = {p->points->bitmap_x, p->points->bitmap_y, p->points->second_bitmap_x, p->points->second_bitmap_y};
  for (const Point* pt = p->points; pt; pt = pt->next) {
    low[0] = std::min(low[0], pt->bitmap_x);
    low[1] = std::min(low[1], pt->bitmap_y);
    low[2] = std::min(low[2], pt->second_bitmap_x);
    low[3] = std::min(low[3], pt->second_bitmap_y);
  }
  double shift[4];
  for (int i = 0; i < 4; i++) shift[i] = std::isfinite(low[i]) ? std::floor(low[i]) : 0.0;
  for (Point* pt = p->points; pt; pt = pt->next) {
    pt->bitmap_x -= shift[0];
    pt->bitmap_y -= shift[1];
    pt->second_bitmap_x -= shift[2];
    pt->second_bitmap_y -= shift[3];
  }
}

bool BinaryWriter::choose_top_group() {
  if (group_) {
    top_ = group_;
    return true;
  }
  // One group above everything already: it is the saved group (saving again does not wrap
  // the world in one more group every time).
  int fatherless = 0;
  Group* only = nullptr;
  for (Group* g = g_world.groups; g; g = g->next)
    if (!g->father) {
      fatherless++;
      only = g;
    }
  bool all_grouped = true;
  for (Polygon* p = world_first_polygon(); p && all_grouped; p = world_next_polygon(p))
    if (p->release_save && !p->group) all_grouped = false;
  if (fatherless == 1 && all_grouped) {
    top_ = only;
    return true;
  }
  std::string stem = kp::path_base_name(file_name_);
  size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  if (stem.empty()) stem = "world";
  Group* first_before = g_world.groups;
  temporary_top_ = group_create(stem.c_str());
  if (!temporary_top_) return false;
  for (Group* g = first_before; g; g = g->next)
    if (!g->father) g->father = temporary_top_;
  world_for_each_polygon([this](Polygon* p) {
    if (!p->group) p->group = temporary_top_;
  });
  top_ = temporary_top_;
  return true;
}

void BinaryWriter::undo() {
  if (tree_module_) {
    // The copies go first: they name the temporary group too.
    free_module(tree_module_);
    tree_module_ = nullptr;
    tree_piece_of_.clear();
    g_world.polygons_created = polygons_created_;
  }
  if (!temporary_top_) return;
  // Deleting the temporary group hands its polygons and groups back to no group / no father.
  group_delete(temporary_top_);
  temporary_top_ = nullptr;
}

void BinaryWriter::collect_polygons() {
  for (Group* g = g_world.groups; g; g = g->next)
    if (group_within(g, top_)) {
      groups_.push_back(g);
      group_index_[g] = static_cast<uint32_t>(groups_.size());
    }
  auto take = [this](Polygon* p) {
    polygons_.push_back(p);
    polygon_index_[p] = static_cast<uint32_t>(polygons_.size());
  };
  std::vector<Polygon*> order;
  if (tree_module_) order = tree_polygons(tree_module_->root);
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (!tree_module_ || !saved_static(p)) order.push_back(p);
  for (Polygon* p : order) {
    if (!p->release_save || p->patch_type != 0 || !group_within(p->group, top_)) continue;
    take(p);
    // Its patches follow it.
    int guard = 0;
    for (Polygon* q = p->next_patch; q && guard < 10000000; q = q->next_patch, guard++)
      if (q->release_save) take(q);
  }
}

void BinaryWriter::collect_objects() {
  if (!g_engine.editor_mode) {
    // Oldest first: the reader puts each object at the head of the list.
    std::vector<const DynamicObject*> list;
    for (const DynamicObject* o = g_world.dynamic_objects; o; o = o->next) list.push_back(o);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      SavedObject s;
      s.object = *it;
      if ((*it)->module)
        bsp_for_each_node((*it)->module->root, [&](BspNode* n) {
          for (Polygon* p = n->polygons; p; p = p->next)
            if (saved(p)) s.polygons.push_back(index_of(p));
        });
      objects_.push_back(std::move(s));
    }
    return;
  }
  // Editor mode: each saved dynamic group stands for an object whose polygons are the saved
  // polygons whose nearest dynamic group it is.
  objects_.reserve(groups_.size());
  std::unordered_map<const Group*, size_t> of_group;
  for (const Group* g : groups_)
    if (g->is_dynamic) {
      SavedObject s;
      s.group = g;
      double m[16];
      matrix_copy(g->axes, m);
      matrix_set_location(m, g->reference_point);
      m[3] = m[7] = m[11] = 0;
      m[15] = 1;
      matrix_invert_rigid(m, s.world_to_object);
      of_group[g] = objects_.size();
      objects_.push_back(std::move(s));
    }
  polygon_object_.assign(polygons_.size(), nullptr);
  for (size_t i = 0; i < polygons_.size(); i++) {
    const Polygon* p = polygons_[i];
    if (p->patch_type != 0) {
      // A patch lies on its polygon, wherever that goes.
      const Polygon* base = p;
      while (base->previous_patch && base->patch_type != 0) base = base->previous_patch;
      uint32_t k = index_of(base);
      if (k) polygon_object_[i] = polygon_object_[k - 1];
      continue;
    }
    const Group* g = p->group;
    while (g && !g->is_dynamic) g = g->father;
    if (!g) continue;
    auto it = of_group.find(g);
    if (it == of_group.end()) continue;
    objects_[it->second].polygons.push_back(static_cast<uint32_t>(i + 1));
    polygon_object_[i] = &objects_[it->second];
  }
}

void BinaryWriter::normalise_texture_coordinates() {
  for (Polygon* p : polygons_) normalise_texture_coordinates_of(p);
}

}  // namespace bfl
