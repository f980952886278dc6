// engine_save_kavrel_binary_format: the writer of the binary world format. The file is built
// in memory field by field (header, pools, groups, polygons, BSP nodes, cameras, tracks,
// dynamic objects, animations, backgrounds, lights, general settings) and then written at
// once, so a failed save never leaves half a file behind.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine_state.h"
#include "core/group.h"
#include "core/math.h"
#include "core/polygon.h"
#include "core/polygon_fragments.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/background_record.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"
#include "core/light_record.h"
#include "render/bitmaps/palette.h"
#include "render/bitmaps/pixel_format.h"
#include "worldfiles/binary_bytes.h"
#include "worldfiles/binary_format.h"
#include "worldfiles/binary_world.h"
#include "worldfiles/bitmap_export.h"
#include "core/bsp_build.h"
#include "worldfiles/digest.h"

namespace {

using bfl::ByteWriter;

constexpr double kVertexTolerance = 0.00001;
constexpr double kTexCoordTolerance = 0.0001;

// A name pool: names in order of first use, each once (compared with case).
struct NamePool {
  std::vector<std::string> names;
  std::unordered_map<std::string, uint32_t> index;  // 1-based
  uint32_t add(const std::string& name) {
    auto it = index.find(name);
    if (it != index.end()) return it->second;
    names.push_back(name);
    uint32_t k = static_cast<uint32_t>(names.size());
    index.emplace(name, k);
    return k;
  }
  uint32_t find(const std::string& name) const {
    auto it = index.find(name);
    return it == index.end() ? 0 : it->second;
  }
  int64_t bytes() const {
    int64_t n = 0;
    for (const std::string& s : names) n += static_cast<int64_t>(s.size()) + 1;
    return n;
  }
};

struct Vertex {
  double xyz[3];
  uint8_t rgb[3];
  int8_t normal[3];
};

struct TexCoord {
  double v[4];
};

// Grid cell of a value for the pools' tolerance searches; huge values share the end cells.
int64_t cell_of(double v, double size) {
  double c = std::floor(v / size);
  if (!(c > -4e18)) return static_cast<int64_t>(-4e18);
  if (!(c < 4e18)) return static_cast<int64_t>(4e18);
  return static_cast<int64_t>(c);
}

// The vertex pool: equal vertices (coordinates within the tolerance, colour and normal the
// same) share one record; the first occurrence wins, as a linear search would give.
class VertexPool {
 public:
  uint32_t add(const Vertex& v) {
    int64_t c[3];
    for (int i = 0; i < 3; i++) c[i] = cell_of(v.xyz[i], kVertexTolerance);
    uint32_t best = UINT32_MAX;
    for (int dx = -1; dx <= 1; dx++)
      for (int dy = -1; dy <= 1; dy++)
        for (int dz = -1; dz <= 1; dz++) {
          auto it = cells_.find(Key{c[0] + dx, c[1] + dy, c[2] + dz});
          if (it == cells_.end()) continue;
          for (uint32_t k : it->second)
            if (k < best && same(vertices[k], v)) best = k;
        }
    if (best != UINT32_MAX) return best;
    vertices.push_back(v);
    uint32_t k = static_cast<uint32_t>(vertices.size() - 1);
    cells_[Key{c[0], c[1], c[2]}].push_back(k);
    return k;
  }
  std::vector<Vertex> vertices;

 private:
  struct Key {
    int64_t a, b, c;
    bool operator<(const Key& o) const { return a != o.a ? a < o.a : b != o.b ? b < o.b : c < o.c; }
  };
  static bool same(const Vertex& a, const Vertex& b) {
    for (int i = 0; i < 3; i++)
      if (std::fabs(a.xyz[i] - b.xyz[i]) > kVertexTolerance || a.rgb[i] != b.rgb[i] || a.normal[i] != b.normal[i])
        return false;
    return true;
  }
  std::map<Key, std::vector<uint32_t>> cells_;
};

class TexCoordPool {
 public:
  uint32_t add(const TexCoord& t) {
    int64_t a = cell_of(t.v[0], kTexCoordTolerance), b = cell_of(t.v[1], kTexCoordTolerance);
    uint32_t best = UINT32_MAX;
    for (int da = -1; da <= 1; da++)
      for (int db = -1; db <= 1; db++) {
        auto it = cells_.find({a + da, b + db});
        if (it == cells_.end()) continue;
        for (uint32_t k : it->second)
          if (k < best && same(coords[k], t)) best = k;
      }
    if (best != UINT32_MAX) return best;
    coords.push_back(t);
    uint32_t k = static_cast<uint32_t>(coords.size() - 1);
    cells_[{a, b}].push_back(k);
    return k;
  }
  std::vector<TexCoord> coords;

 private:
  static bool same(const TexCoord& a, const TexCoord& b) {
    for (int i = 0; i < 4; i++)
      if (std::fabs(a.v[i] - b.v[i]) > kTexCoordTolerance) return false;
    return true;
  }
  std::map<std::pair<int64_t, int64_t>, std::vector<uint32_t>> cells_;
};

// A dynamic object as the file describes it: a real one (viewer mode) or one made for the
// file from a dynamic group (editor mode).
struct SavedObject {
  const DynamicObject* object = nullptr;  // the real object, or NULL
  const Group* group = nullptr;           // the dynamic group it stands for
  double world_to_object[16];             // editor mode: moves its polygons into object space
  std::vector<uint32_t> polygons;         // 1-based polygon indexes
};

std::string base_name(const char* name) { return name ? kp::path_base_name(name) : std::string(); }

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

// A tree's polygons in the order of the all-polygons list: back subtree, front subtree,
// then the node's own polygons. That is the reverse of a walk that visits a node, then its
// front subtree, then its back subtree.
std::vector<Polygon*> tree_polygons(BspNode* root) {
  const std::vector<BspNode*> nodes = bsp_tree_nodes(root, true);
  std::vector<Polygon*> out;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (Polygon* p = (*it)->polygons; p; p = p->next) out.push_back(p);
  return out;
}

// The group's chain of fathers reaches `top` (the group itself counts).
bool group_within(const Group* g, const Group* top) {
  int guard = 0;
  for (; g && guard < 1000000; g = g->father, guard++)
    if (g == top) return true;
  return false;
}

class BinaryWriter {
 public:
  BinaryWriter(const char* name, Group* group, int flags) : file_name_(name ? name : ""), group_(group), flags_(flags) {}
  ~BinaryWriter() { undo(); }
  int build(std::vector<uint8_t>* out);
  // Writes the bitmaps of the saved polygons into `dir` (created when needed).
  bool export_bitmaps(const std::string& dir);

 private:
  bool choose_top_group();
  bool build_tree();
  void collect_polygons();
  void collect_objects();
  void normalise_texture_coordinates();
  bool write_pools_and_groups();
  bool write_polygons();
  void write_bsp();
  void write_cameras();
  void write_tracks();
  void write_dynamics();
  void write_animations();
  void write_backgrounds();
  void write_lights();
  void write_settings();
  void undo();

  // The saved group nearest above p (p's own group included) that is a dynamic object in
  // the file, or NULL.
  const Group* saved_dynamic_group(const Polygon* p) const {
    const Group* g = p->group;
    int guard = 0;
    while (g && !g->is_dynamic && guard++ < 1000000) g = g->father;
    return g && g->is_dynamic && group_within(g, top_) ? g : nullptr;
  }
  // A polygon of the static world that the file saves (the tree of save flag 8 holds these).
  bool saved_static(const Polygon* p) const {
    return p->release_save && p->patch_type == 0 && group_within(p->group, top_) && !saved_dynamic_group(p);
  }

  uint32_t index_of(const Polygon* p) const {
    auto it = polygon_index_.find(p);
    return it == polygon_index_.end() ? 0 : it->second;
  }
  bool saved(const Polygon* p) const { return p && polygon_index_.count(p); }
  // Link targets among the saved polygons: the next saved one along each chain.
  uint32_t next_saved_in_list(const Polygon* p) const {
    for (const Polygon* q = p->next; q; q = q->next)
      if (saved(q)) return index_of(q);
    return 0;
  }
  uint32_t next_saved_patch(const Polygon* p) const {
    for (const Polygon* q = p->next_patch; q; q = q->next_patch)
      if (saved(q)) return index_of(q);
    return 0;
  }
  uint32_t previous_saved_patch(const Polygon* p) const {
    for (const Polygon* q = p->previous_patch; q; q = q->previous_patch)
      if (saved(q)) return index_of(q);
    return 0;
  }
  uint32_t first_saved_fragment(const Polygon* p) const {
    if (!p->first_fragment) return 0;
    for (const Polygon* q = p->first_fragment; q; q = q->next_fragment)
      if (saved(q)) return index_of(q);
    return 0;
  }
  uint32_t next_saved_fragment(const Polygon* p) const {
    if (!p->first_fragment) return 0;
    for (const Polygon* q = p->next_fragment; q; q = q->next_fragment)
      if (saved(q)) return index_of(q);
    return 0;
  }
  // Strings of a section's records go into the area after them.
  void string_field(const char* s) {
    if (!s) {
      w_.u32(0);
      return;
    }
    strings_.push_back({w_.size(), s});
    w_.u32(0);
  }
  void flush_strings() {
    for (auto& [at, s] : strings_) {
      w_.patch_i32(at, static_cast<int32_t>(w_.size()));
      w_.string(s);
    }
    strings_.clear();
  }
  void header(int field, int64_t v) { w_.patch_i32(static_cast<size_t>(field), static_cast<int32_t>(v)); }
  void vec3(const double v[3]) {
    for (int i = 0; i < 3; i++) w_.f32(v[i]);
  }
  bool include_entity(int32_t save_flag) const {
    if (flags_ & SAVE_NO_ENTITIES) return false;
    if (flags_ & SAVE_ONLY_FLAGGED) return save_flag != 0;
    return true;
  }

  std::string file_name_;
  Group* group_;
  int flags_;
  ByteWriter w_;
  std::vector<std::pair<size_t, std::string>> strings_;

  Group* top_ = nullptr;
  Group* temporary_top_ = nullptr;
  // Save flag 8 in editor mode: the tree is built from copies of the saved static polygons
  // in a module of its own, so the editor's polygons are neither cut nor moved; the copies
  // are freed after writing. The pieces of each polygon are found again through the index
  // kept in their reference point while the tree is built.
  Module* tree_module_ = nullptr;
  int32_t polygons_created_ = 0;
  std::unordered_map<const Polygon*, Polygon*> tree_piece_of_;  // editor polygon -> first piece
  std::vector<Group*> groups_;                  // saved groups, group-list order
  std::unordered_map<const Group*, uint32_t> group_index_;   // 1-based
  std::vector<Polygon*> polygons_;              // saved polygons, file order
  std::unordered_map<const Polygon*, uint32_t> polygon_index_;  // 1-based
  std::vector<const SavedObject*> polygon_object_;  // per saved polygon, editor mode
  std::vector<SavedObject> objects_;
  std::vector<BitmapAnimation*> animations_;    // saved animations, file order
  std::unordered_map<const BitmapAnimation*, uint32_t> animation_index_;
  NamePool bitmap_names_, group_names_, polygon_names_;
  VertexPool vertex_pool_;
  TexCoordPool texcoord_pool_;
  std::vector<std::vector<uint32_t>> polygon_vertices_, polygon_texcoords_;
};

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

bool BinaryWriter::build_tree() {
  log_window_set_stage("BSP Tree");
  polygons_created_ = g_world.polygons_created;
  tree_module_ = init_module("MAIN");
  if (!tree_module_) return false;
  std::vector<Polygon*> sources;
  std::unordered_map<const Polygon*, Polygon*> copy_of;
  Polygon** tail = &tree_module_->root->polygons;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    if (!saved_static(p)) continue;
    // The editor's polygons are moved by whole bitmaps as an ordinary save moves them.
    normalise_texture_coordinates_of(p);
    Polygon* copy = duplicate_polygon(p);
    if (!copy) return false;
    *tail = copy;
    tail = &copy->next;
    copy->reference_point[0] = static_cast<double>(sources.size());
    sources.push_back(p);
    copy_of[p] = copy;
    Polygon* last = copy;
    int guard = 0;
    for (Polygon* q = p->next_patch; q && guard < 10000000; q = q->next_patch, guard++) {
      if (q->release_save) normalise_texture_coordinates_of(q);
      Polygon* patch = duplicate_polygon(q);
      if (!patch) return false;
      last->next_patch = patch;
      patch->previous_patch = last;
      last = patch;
      tree_piece_of_[q] = patch;
    }
  }
  // Polygons that were pieces of one polygon stay one family; the build adds its own pieces.
  for (Polygon* p : sources)
    if (p->first_fragment && p->first_fragment != p) {
      auto first = copy_of.find(p->first_fragment);
      if (first != copy_of.end()) fragment_family_add(first->second, copy_of[p]);
    }

  // No partition file is read or written for a save, and the build's reports stay quiet.
  std::string world_path = world_file_path();
  world_forget_file_path();
  int reporting = engine_set_reporting(0);
  build_modules_bsp_trees(tree_module_, tree_module_);
  engine_set_reporting(reporting);
  if (!world_path.empty()) world_set_file_path(world_path.c_str());

  // Each piece gets its polygon's reference point back; the first piece stands for the
  // polygon (a light on it lights that piece in the file).
  for (Polygon* piece : tree_polygons(tree_module_->root)) {
    double k = piece->reference_point[0];
    if (!(k >= 0 && k < static_cast<double>(sources.size()))) continue;
    const Polygon* source = sources[static_cast<size_t>(k)];
    vector_copy(source->reference_point, piece->reference_point);
    tree_piece_of_.emplace(source, piece);
  }
  return true;
}

bool BinaryWriter::write_pools_and_groups() {
  // Vertex and texture coordinate pools, per polygon in order.
  polygon_vertices_.resize(polygons_.size());
  polygon_texcoords_.resize(polygons_.size());
  bool second_coordinates = false;
  for (size_t i = 0; i < polygons_.size(); i++) {
    const Polygon* p = polygons_[i];
    const SavedObject* object = polygon_object_.empty() ? nullptr : polygon_object_[i];
    for (const Point* pt = p->points; pt; pt = pt->next) {
      Vertex v;
      double xyz[3] = {pt->x, pt->y, pt->z};
      if (object) matrix_transform_point(object->world_to_object, xyz, xyz);
      vector_copy(xyz, v.xyz);
      v.rgb[0] = pt->red;
      v.rgb[1] = pt->green;
      v.rgb[2] = pt->blue;
      for (int k = 0; k < 3; k++) v.normal[k] = pt->normal[k];
      if (object && (v.normal[0] || v.normal[1] || v.normal[2])) {
        double n[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0};
        matrix_transform_direction(object->world_to_object, n, n);
        if (vector_normalize(n) == 0)
          for (int k = 0; k < 3; k++) v.normal[k] = static_cast<int8_t>(std::lround(std::clamp(n[k], -1.0, 1.0) * 127));
      }
      polygon_vertices_[i].push_back(vertex_pool_.add(v));
      TexCoord t{{pt->bitmap_x, pt->bitmap_y, pt->second_bitmap_x, pt->second_bitmap_y}};
      if (t.v[2] != 0 || t.v[3] != 0) second_coordinates = true;
      polygon_texcoords_[i].push_back(texcoord_pool_.add(t));
    }
  }
  if (vertex_pool_.vertices.size() > 0x7FFFFFFF / bfl::kVertexSize) {
    engine_report_error("engine_save_kavrel_binary_format: point section failed\n");
    return false;
  }
  // Name pools.
  for (const Polygon* p : polygons_) {
    if (p->bitmap_name && *p->bitmap_name) bitmap_names_.add(base_name(p->bitmap_name));
    if (p->second_bitmap_name && *p->second_bitmap_name) bitmap_names_.add(base_name(p->second_bitmap_name));
  }
  for (const Group* g : groups_) group_names_.add(g->name ? g->name : "");
  for (const Polygon* p : polygons_)
    if (p->name && *p->name) polygon_names_.add(p->name);

  header(bfl::H_VERTICES_SIZE, bfl::kVertexSize);
  header(bfl::H_VERTICES_COUNT, static_cast<int64_t>(vertex_pool_.vertices.size()));
  header(bfl::H_VERTICES_OFFSET, static_cast<int64_t>(w_.size()));
  for (const Vertex& v : vertex_pool_.vertices) {
    vec3(v.xyz);
    for (int k = 0; k < 3; k++) w_.u8(v.rgb[k]);
    for (int k = 0; k < 3; k++) w_.u8(static_cast<uint8_t>(v.normal[k]));
    w_.zeros(2);
  }
  const int tex_size = second_coordinates ? bfl::kTexCoordSize : bfl::kTexCoordSizeShort;
  header(bfl::H_TEXCOORDS_SIZE, tex_size);
  header(bfl::H_TEXCOORDS_COUNT, static_cast<int64_t>(texcoord_pool_.coords.size()));
  header(bfl::H_TEXCOORDS_OFFSET, static_cast<int64_t>(w_.size()));
  for (const TexCoord& t : texcoord_pool_.coords)
    for (int k = 0; k < tex_size / 4; k++) w_.f32(t.v[k]);

  auto pool = [this](const NamePool& names, int bytes_field, int count_field, int offset_field) {
    header(bytes_field, names.bytes());
    header(count_field, static_cast<int64_t>(names.names.size()));
    header(offset_field, names.names.empty() ? 0 : static_cast<int64_t>(w_.size()));
    for (const std::string& s : names.names) w_.string(s);
  };
  pool(bitmap_names_, bfl::H_BITMAP_NAMES_BYTES, bfl::H_BITMAP_NAMES_COUNT, bfl::H_BITMAP_NAMES_OFFSET);
  pool(group_names_, bfl::H_GROUP_NAMES_BYTES, bfl::H_GROUP_NAMES_COUNT, bfl::H_GROUP_NAMES_OFFSET);

  header(bfl::H_GROUPS_SIZE, bfl::kGroupSize);
  header(bfl::H_GROUPS_COUNT, static_cast<int64_t>(groups_.size()));
  header(bfl::H_GROUPS_OFFSET, groups_.empty() ? 0 : static_cast<int64_t>(w_.size()));
  header(bfl::H_TOP_GROUP, top_ && group_index_.count(top_) ? group_index_[top_] - 1 : 0);
  for (const Group* g : groups_) {
    w_.u32(group_names_.find(g->name ? g->name : ""));
    auto father = g == top_ ? group_index_.end() : group_index_.find(g->father);
    w_.u32(father == group_index_.end() ? 0 : father->second);
    w_.u8(g->is_dynamic ? 1 : 0);
    w_.zeros(3);
  }
  pool(polygon_names_, bfl::H_POLYGON_NAMES_BYTES, bfl::H_POLYGON_NAMES_COUNT, bfl::H_POLYGON_NAMES_OFFSET);
  return true;
}

bool BinaryWriter::write_polygons() {
  const int poly_w = bfl::packed_width(static_cast<int64_t>(polygons_.size()));
  const int bitmap_w = bfl::packed_width(static_cast<int64_t>(bitmap_names_.names.size()));
  const int name_w = bfl::packed_width(static_cast<int64_t>(polygon_names_.names.size()));
  const int group_w = bfl::packed_width(static_cast<int64_t>(groups_.size()));
  const int anim_w = bfl::packed_width(static_cast<int64_t>(animations_.size()));
  const int vertex_w = bfl::packed_width(static_cast<int64_t>(vertex_pool_.vertices.size()));
  const int tex_w = bfl::packed_width(static_cast<int64_t>(texcoord_pool_.coords.size()));
  const float default_diminution = bfl::narrow(POLYGON_DEFAULT_LIGHT_DIMINUTION);

  header(bfl::H_POLYGONS_COUNT, static_cast<int64_t>(polygons_.size()));
  size_t start = w_.size();
  header(bfl::H_POLYGONS_OFFSET, polygons_.empty() ? 0 : static_cast<int64_t>(start));
  for (size_t i = 0; i < polygons_.size(); i++) {
    const Polygon* p = polygons_[i];
    if (p->point_count > 65535) {
      engine_report_error("bf_write_a_polygon: Internal error1\n");
      return false;
    }
    const int count = static_cast<int>(polygon_vertices_[i].size());
    uint32_t next = p->patch_type == 0 ? next_saved_in_list(p) : 0;
    const Point* first = p->points;
    bool colour = !first || first->red != p->red || first->green != p->green || first->blue != p->blue;
    uint32_t bitmap = p->bitmap_name && *p->bitmap_name ? bitmap_names_.find(base_name(p->bitmap_name)) : 0;
    uint32_t second =
        p->second_bitmap_name && *p->second_bitmap_name ? bitmap_names_.find(base_name(p->second_bitmap_name)) : 0;
    uint32_t name = p->name && *p->name ? polygon_names_.find(p->name) : 0;
    auto g = group_index_.find(p->group);
    uint32_t group = g == group_index_.end() ? 0 : g->second;
    float diminution = bfl::narrow(p->light_diminution);
    uint32_t animation = 0;
    if (p->has_animation && p->animation) {
      auto a = animation_index_.find(p->animation);
      if (a != animation_index_.end()) animation = a->second;
    }
    uint32_t next_patch = next_saved_patch(p);
    uint32_t previous_patch = p->patch_type != 0 ? previous_saved_patch(p) : 0;
    uint32_t first_fragment = first_saved_fragment(p);
    uint32_t next_fragment = first_fragment ? next_saved_fragment(p) : 0;

    uint32_t presence = 0;
    if (next) presence |= bfl::P_NEXT;
    if (colour) presence |= bfl::P_COLOUR;
    if (group) presence |= bfl::P_GROUP;
    if (diminution != default_diminution) presence |= bfl::P_DIMINUTION;
    if (animation) presence |= bfl::P_ANIMATION;
    if (p->translucency) presence |= bfl::P_TRANSLUCENCY;
    if (p->patch_type) presence |= bfl::P_PATCH_TYPE;
    if (next_patch) presence |= bfl::P_NEXT_PATCH;
    if (previous_patch) presence |= bfl::P_PREVIOUS_PATCH;
    if (first_fragment) presence |= bfl::P_FIRST_FRAGMENT;
    if (next_fragment) presence |= bfl::P_NEXT_FRAGMENT;
    if (p->ambient != POLYGON_DEFAULT_AMBIENT) presence |= bfl::P_AMBIENT;
    if (p->diffuse != POLYGON_DEFAULT_DIFFUSE) presence |= bfl::P_DIFFUSE;
    if (p->specular != POLYGON_DEFAULT_SPECULAR) presence |= bfl::P_SPECULAR;
    if (p->specular_shining != 1) presence |= bfl::P_SHINING;
    if (bitmap) presence |= bfl::P_BITMAP;
    if (name) presence |= bfl::P_NAME;
    if (second) presence |= bfl::P_SECOND_BITMAP;

    uint32_t attributes = static_cast<uint32_t>(p->orientation) & bfl::A_ORIENTATION;
    if (p->rotated) attributes |= bfl::A_ROTATED;
    if (p->collisional) attributes |= bfl::A_COLLISIONAL;
    if (p->disabled) attributes |= bfl::A_DISABLED;
    if (p->transparent_index >= 0) {
      attributes |= bfl::A_TRANSPARENT;
      if ((p->transparent_index & 0xFF) == 0) attributes |= bfl::A_TRANSPARENT_ZERO;
    }
    if (count == 3)
      attributes |= bfl::A_THREE_POINTS;
    else if (count == 4)
      attributes |= bfl::A_FOUR_POINTS;
    else if (count > 255)
      attributes |= bfl::A_COUNT_16;

    w_.u32(presence);
    w_.u32(attributes);
    if (next) w_.packed(next, poly_w);
    if (colour) {
      w_.u8(static_cast<uint32_t>(p->red));
      w_.u8(static_cast<uint32_t>(p->green));
      w_.u8(static_cast<uint32_t>(p->blue));
    }
    if (bitmap) w_.packed(bitmap, bitmap_w);
    if (second) w_.packed(second, bitmap_w);
    if (count != 3 && count != 4) {
      if (count > 255)
        w_.u16(static_cast<uint32_t>(count));
      else
        w_.u8(static_cast<uint32_t>(count));
    }
    if (name) w_.packed(name, name_w);
    if (group) w_.packed(group, group_w);
    if (presence & bfl::P_DIMINUTION) w_.f32(diminution);
    if ((attributes & bfl::A_TRANSPARENT) && !(attributes & bfl::A_TRANSPARENT_ZERO))
      w_.u8(static_cast<uint32_t>(p->transparent_index));
    if (animation) w_.packed(animation, anim_w);
    if (p->translucency) w_.u8(p->translucency);
    if (p->patch_type) w_.u8(p->patch_type);
    if (next_patch) w_.packed(next_patch, poly_w);
    if (previous_patch) w_.packed(previous_patch, poly_w);
    if (first_fragment) w_.packed(first_fragment, poly_w);
    if (next_fragment) w_.packed(next_fragment, poly_w);
    if (presence & bfl::P_AMBIENT) w_.u8(static_cast<uint32_t>(p->ambient));
    if (presence & bfl::P_DIFFUSE) w_.u8(static_cast<uint32_t>(p->diffuse));
    if (presence & bfl::P_SPECULAR) w_.u8(static_cast<uint32_t>(p->specular));
    if (presence & bfl::P_SHINING) w_.u8(p->specular_shining);
    if (first_fragment) vec3(p->reference_point);
    for (uint32_t v : polygon_vertices_[i]) w_.packed(v, vertex_w);
    for (uint32_t t : polygon_texcoords_[i]) w_.packed(t, tex_w);
  }
  header(bfl::H_POLYGONS_BYTES, static_cast<int64_t>(w_.size() - start));
  return true;
}

void BinaryWriter::write_bsp() {
  header(bfl::H_BSP_SIZE, bfl::kBspNodeSize);
  Module* main = g_world.main_module;
  BspNode* root = tree_module_ ? tree_module_->root : g_engine.editor_mode || !main ? nullptr : main->root;
  if (!root) return;
  // Pre-order: a node, its back subtree, its front subtree (the order of bsp_for_each_node).
  std::vector<BspNode*> order;
  bsp_for_each_node(root, [&](BspNode* n) { order.push_back(n); });
  std::unordered_map<const BspNode*, uint32_t> number;
  for (size_t i = 0; i < order.size(); i++) number[order[i]] = static_cast<uint32_t>(i + 1);
  header(bfl::H_BSP_COUNT, static_cast<int64_t>(order.size()));
  header(bfl::H_BSP_OFFSET, static_cast<int64_t>(w_.size()));
  for (const BspNode* n : order) {
    for (int i = 0; i < 4; i++) w_.f32(n->plane[i]);
    uint32_t first = 0;
    for (const Polygon* p = n->polygons; p && !first; p = p->next)
      if (saved(p)) first = index_of(p);
    w_.u32(first);
    w_.u32(n->back ? number[n->back] : 0);
    w_.u32(n->front ? number[n->front] : 0);
  }
}

void BinaryWriter::write_cameras() {
  std::vector<const Camera*> cameras;
  for (const Camera* c = camera_list_first(); c; c = c->next)
    if (include_entity(c->save_flag)) cameras.push_back(c);
  header(bfl::H_CAMERAS_SIZE, bfl::kCameraSize);
  header(bfl::H_CAMERAS_COUNT, static_cast<int64_t>(cameras.size()));
  header(bfl::H_CAMERAS_OFFSET, cameras.empty() ? 0 : static_cast<int64_t>(w_.size()));
  for (const Camera* c : cameras) {
    string_field(c->name);
    w_.u16(static_cast<uint32_t>(std::clamp(c->width, 0, 65535)));
    w_.u16(static_cast<uint32_t>(std::clamp(c->height, 0, 65535)));
    w_.f32(c->field_of_view);
    w_.u8(c->use_culling_depth ? 1 : 0);
    w_.zeros(3);
    w_.f32(c->culling_depth);
    vec3(c->camera_to_world + 12);
    w_.f32(c->near_distance);
    for (int r = 0; r < 3; r++) vec3(camera_axis(c, r));
    vec3(c->track_offset);
    string_field(c->track_name);
    w_.f32(c->chase_distance);
    string_field(c->chased_name);
    vec3(c->chase_offset);
    string_field(c->chase_type_name);
    w_.f32(c->chase_softness);
    vec3(c->speed);
    vec3(c->force);
    vec3(c->rotation);
    w_.u8(c->rotation_space == OBJECT_SPACE ? 1 : 0);
    w_.zeros(3);
    w_.f32(c->elasticity);
    w_.f32(c->friction);
  }
  flush_strings();
}

void BinaryWriter::write_tracks() {
  // Oldest first: the reader puts each track at the head of the list.
  std::vector<const Track*> tracks;
  for (const Track* t = g_world.tracks; t; t = t->next)
    if (include_entity(t->save_flag)) tracks.push_back(t);
  std::reverse(tracks.begin(), tracks.end());
  header(bfl::H_TRACKS_SIZE, bfl::kTrackSize);
  header(bfl::H_TRACKS_COUNT, static_cast<int64_t>(tracks.size()));
  header(bfl::H_TRACKS_OFFSET, tracks.empty() ? 0 : static_cast<int64_t>(w_.size()));
  std::vector<size_t> points_at;
  for (const Track* t : tracks) {
    w_.i32(t->point_count);
    w_.i32(t->cyclic);
    string_field(t->name);
    points_at.push_back(w_.size());
    w_.u32(0);
  }
  for (size_t i = 0; i < tracks.size(); i++) {
    if (tracks[i]->point_count <= 0) continue;
    w_.patch_i32(points_at[i], static_cast<int32_t>(w_.size()));
    for (int k = 0; k < tracks[i]->point_count * 3; k++) w_.f32(tracks[i]->points[k]);
  }
  flush_strings();
}

void BinaryWriter::write_dynamics() {
  header(bfl::H_DYNAMICS_SIZE, bfl::kDynamicSize);
  header(bfl::H_DYNAMICS_COUNT, static_cast<int64_t>(objects_.size()));
  header(bfl::H_DYNAMICS_OFFSET, objects_.empty() ? 0 : static_cast<int64_t>(w_.size()));
  std::vector<size_t> lists_at;
  for (const SavedObject& s : objects_) {
    if (const DynamicObject* o = s.object) {
      string_field(o->name);
      string_field(o->father_object ? o->father_object->name : o->father_name);
      w_.u8(static_cast<uint32_t>(o->control));
      w_.zeros(3);
      string_field(o->track_name);
      vec3(o->track_offset);
      string_field(o->chased_name);
      vec3(o->chase_offset);
      string_field(o->chase_type_name);
      w_.f32(o->chase_softness);
      w_.f32(o->chase_distance);
      vec3(o->speed);
      vec3(o->force);
      vec3(o->physics_rotation);
      w_.f32(o->friction);
      w_.f32(o->elasticity);
      w_.f32(o->max_speed);
      w_.u8(o->rotation_space == OBJECT_SPACE ? 1 : 0);
      w_.zeros(3);
      vec3(o->rotation_center);
      for (int r = 0; r < 3; r++) vec3(matrix_row(o->total_move_matrix, r));
      vec3(o->total_move_matrix + 12);
      vec3(o->scale);
    } else {
      const Group* g = s.group;
      const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
      string_field(g->name);
      string_field(nullptr);
      w_.u8(static_cast<uint32_t>(g->control));
      w_.zeros(3);
      string_field(g->track_name);
      vec3(g->track_offset);
      string_field(g->chase_object_name);
      vec3(g->chase_offset);
      string_field(g->chase_type_name);
      w_.f32(g->chase_softness);
      w_.f32(g->chase_distance);
      vec3(g->physics_speed);
      vec3(g->physics_force);
      vec3(g->physics_rotation);
      w_.f32(g->friction);
      w_.f32(g->elasticity);
      w_.f32(g->max_speed);
      w_.u8(g->rotation_space == OBJECT_SPACE ? 1 : 0);
      w_.zeros(3);
      vec3(zero);
      for (int r = 0; r < 3; r++) vec3(matrix_row(g->axes, r));
      vec3(g->reference_point);
      vec3(one);
    }
    w_.i32(static_cast<int32_t>(s.polygons.size()));
    lists_at.push_back(w_.size());
    w_.u32(0);
  }
  flush_strings();
  for (size_t i = 0; i < objects_.size(); i++) {
    if (objects_[i].polygons.empty()) continue;
    w_.patch_i32(lists_at[i], static_cast<int32_t>(w_.size()));
    for (uint32_t k : objects_[i].polygons) w_.u32(k);
  }
}

void BinaryWriter::write_animations() {
  header(bfl::H_ANIMATIONS_SIZE, bfl::kAnimationSize);
  header(bfl::H_ANIMATIONS_COUNT, static_cast<int64_t>(animations_.size()));
  header(bfl::H_ANIMATIONS_OFFSET, animations_.empty() ? 0 : static_cast<int64_t>(w_.size()));
  std::vector<size_t> fields_at;
  for (const BitmapAnimation* a : animations_) {
    string_field(a->name);
    w_.i32(a->frame_count);
    fields_at.push_back(w_.size());
    w_.zeros(4 * 6);  // times and the five lists
  }
  flush_strings();
  for (size_t i = 0; i < animations_.size(); i++) {
    const BitmapAnimation* a = animations_[i];
    if (a->frame_count <= 0) continue;
    w_.patch_i32(fields_at[i], static_cast<int32_t>(w_.size()));
    for (int k = 0; k < a->frame_count; k++) w_.u32(a->times ? a->times[k] : 0);
    for (int s = 0; s < 5; s++) {
      const AnimationFrameItem* item = a->sides[bfl::kAnimationSideOrder[s] - 1];
      if (!item) continue;
      w_.patch_i32(fields_at[i] + 4 * (1 + s), static_cast<int32_t>(w_.size()));
      // Exactly frame_count items: a short list repeats its last picture.
      for (int k = 0; k < a->frame_count; k++) {
        w_.u8(item->transparent_index >= 0 ? 1 : 0);
        w_.u8(item->transparent_index >= 0 ? static_cast<uint32_t>(item->transparent_index) : 0);
        w_.zeros(2);
        string_field(item->bitmap_name);
        w_.u8(item->filler ? 1 : 0);
        w_.zeros(3);
        if (item->next) item = item->next;
      }
    }
    flush_strings();
  }
}

void BinaryWriter::write_backgrounds() {
  std::vector<const Background*> list;
  for (const Background* b = g_world.backgrounds; b; b = b->next)
    if (include_entity(b->save_flag)) list.push_back(b);
  header(bfl::H_BACKGROUNDS_SIZE, bfl::kBackgroundSize);
  header(bfl::H_BACKGROUNDS_COUNT, static_cast<int64_t>(list.size()));
  header(bfl::H_BACKGROUNDS_OFFSET, list.empty() ? 0 : static_cast<int64_t>(w_.size()));
  for (const Background* b : list) {
    string_field(b->name);
    string_field(b->frames ? b->frames->bitmap_name : nullptr);
    w_.u16(static_cast<uint32_t>(b->picture_format));
    w_.zeros(2);
    w_.f32(b->distance);
    w_.f32(b->bottom_height);
    w_.f32(b->bottom_intensity);
    w_.f32(b->intensity_step);
  }
  flush_strings();
}

void BinaryWriter::write_lights() {
  std::vector<const Light*> list;
  for (const Light* l = g_world.lights; l; l = l->next)
    if (include_entity(l->save_flag)) list.push_back(l);
  std::unordered_map<const DynamicObject*, uint32_t> object_index;
  for (size_t i = 0; i < objects_.size(); i++)
    if (objects_[i].object) object_index[objects_[i].object] = static_cast<uint32_t>(i + 1);
  header(bfl::H_LIGHTS_SIZE, bfl::kLightSize);
  header(bfl::H_LIGHTS_COUNT, static_cast<int64_t>(list.size()));
  header(bfl::H_LIGHTS_OFFSET, list.empty() ? 0 : static_cast<int64_t>(w_.size()));
  for (const Light* l : list) {
    uint32_t entity = 0;
    if (l->entity_type == ENTITY_TYPE_GROUP) {
      auto it = group_index_.find(static_cast<const Group*>(l->entity));
      if (it != group_index_.end()) entity = it->second;
    } else if (l->entity_type == ENTITY_TYPE_OBJECT) {
      auto it = object_index.find(static_cast<const DynamicObject*>(l->entity));
      if (it != object_index.end()) entity = it->second;
    } else if (l->entity_type == ENTITY_TYPE_POLYGON) {
      const auto* target = static_cast<const Polygon*>(l->entity);
      auto piece = tree_piece_of_.find(target);
      entity = index_of(piece == tree_piece_of_.end() ? target : piece->second);
    }
    string_field(l->name);
    w_.u32(entity);
    w_.i32(l->entity_type);
    vec3(l->location);
    w_.i32(l->type);
    vec3(l->direction);
    w_.u8(l->red);
    w_.u8(l->green);
    w_.u8(l->blue);
    w_.u8(0);
    w_.f32(l->distance_reach);
    w_.u8(l->activate_before_render ? 1 : 0);
    w_.zeros(3);
    w_.i32(l->operation);
    w_.u8(l->ray_tracing ? 1 : 0);
    w_.zeros(3);
    w_.f32(l->ambient);
    w_.f32(l->diffuse);
    w_.f32(l->specular);
    w_.f32(l->specular_shining);
  }
  flush_strings();
}

void BinaryWriter::write_settings() {
  const GeneralSettings& s = g_general_settings;
  const WorldSettings& ws = g_world.settings;
  header(bfl::H_SETTINGS_COUNT, 1);
  header(bfl::H_SETTINGS_SIZE, bfl::kSettingsSize);
  header(bfl::H_SETTINGS_OFFSET, static_cast<int64_t>(w_.size()));
  Rgb8 atmosphere = palette_atmosphere();
  w_.u8(static_cast<uint32_t>(s.rendering_mode));
  w_.u8(static_cast<uint32_t>(s.wire_frame_flag));
  w_.u8(static_cast<uint32_t>(s.unused_byte));
  w_.u8(static_cast<uint32_t>(ws.zbuffer));
  w_.f32(s.atmospheric_intensity);
  w_.i32(s.brightness);
  w_.i32(0);
  w_.i32(s.far_objects_colour_accuracy);
  w_.u8(atmosphere.r);
  w_.u8(atmosphere.g);
  w_.u8(atmosphere.b);
  for (int i = 0; i < 3; i++) w_.u8(s.world_atmosphere[i]);
  w_.u16(s.background_pixel);
  for (int i = 0; i < 3; i++) w_.u8(s.background[i]);
  w_.u8(0);
  w_.u16(s.background_pixel_copy);
  w_.zeros(2);
  vec3(s.light_direction);
  w_.f32(s.unused_floats[0]);
  w_.f32(s.unused_floats[1]);
  vec3(s.group_rotation_reference);
  w_.i32(0);
  w_.u8(static_cast<uint32_t>(s.advance_objects));
  w_.u8(static_cast<uint32_t>(s.advance_cameras));
  w_.zeros(2);
  w_.f32(s.perspective_correction_accuracy);
  w_.u8(static_cast<uint32_t>(ws.object_speed_units));
  w_.u8(static_cast<uint32_t>(ws.camera_speed_units));
  w_.u8(static_cast<uint32_t>(s.animation_time_units));
  w_.u8(0);
  w_.i32(ws.max_rendering_time);
  w_.i32(ws.min_rendering_time);
}

int BinaryWriter::build(std::vector<uint8_t>* out) {
  if (!g_world.main_module) {
    engine_report_error("engine_save_kavrel_binary_format: no world to save\n");
    return -1;
  }
  if (!g_engine.editor_mode) world_rebuild_all_polygons();
  if (!choose_top_group()) return -1;
  if (g_engine.editor_mode && (flags_ & SAVE_WITH_BSP) && !build_tree()) {
    engine_report_error("engine_save_kavrel_binary_format: failed to build the bsp tree\n");
    return -1;
  }
  collect_polygons();
  collect_objects();

  // Animations: all of them, or (flags 0x1, 0x40) those the saved polygons use and, with
  // 0x1, the flagged ones; oldest first, as the reader puts each at the head of the list.
  std::set<const BitmapAnimation*> used;
  for (const Polygon* p : polygons_)
    if (p->has_animation && p->animation) used.insert(p->animation);
  std::vector<BitmapAnimation*> list;
  for (BitmapAnimation* a = g_world.bitmap_animations; a; a = a->next) {
    bool take = true;
    if (flags_ & SAVE_NO_ENTITIES)
      take = used.count(a) > 0;
    else if (flags_ & SAVE_ONLY_FLAGGED)
      take = used.count(a) > 0 || a->save_flag;
    if (take) list.push_back(a);
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    animations_.push_back(*it);
    animation_index_[*it] = static_cast<uint32_t>(animations_.size());
  }

  normalise_texture_coordinates();

  w_.zeros(bfl::kHeaderSize);
  for (int i = 0; i < 6; i++) w_.patch_u8(static_cast<size_t>(i), static_cast<uint8_t>(bfl::kMagic[i]));
  w_.patch_u8(bfl::H_VERSION, bfl::kVersion);
  w_.patch_u8(bfl::H_SUB_VERSION, bfl::kSubVersion);
  if (!write_pools_and_groups()) return -1;
  if (!write_polygons()) {
    engine_report_error("engine_save_kavrel_binary_format: polygon section failed\n");
    return -1;
  }
  write_bsp();
  write_cameras();
  write_tracks();
  write_dynamics();
  write_animations();
  write_backgrounds();
  write_lights();
  write_settings();
  if (w_.size() > 0x7FFFFFFF) {
    engine_report_error("engine_save_kavrel_binary_format: the world is too big for the format\n");
    return -1;
  }
  *out = w_.data();
  return 0;
}

}  // namespace

// A loaded bitmap is written from memory (its own picture format by the name's extension,
// BMP without one); a bitmap that is not loaded is copied from the bitmaps directory.
bool BinaryWriter::export_bitmaps(const std::string& dir) {
  BitmapExport pictures;
  for (const Polygon* p : polygons_) {
    if (p->bitmap_name && *p->bitmap_name && !p->has_animation) pictures.add(p->bitmap_name, p->bitmap);
    pictures.add(p->second_bitmap_name, p->second_bitmap);
  }
  return pictures.write(dir, "engine_save_kavrel_binary_format");
}

int bfl_write_world_to_memory(const char* name, Group* group, int save_flags, std::vector<uint8_t>* out) {
  BinaryWriter writer(name, group, save_flags);
  return writer.build(out);
}

int engine_save_kavrel_binary_format(const char* path, Group* group, int save_flags) {
  if (!path) return -1;
  std::vector<uint8_t> bytes;
  BinaryWriter writer(path, group, save_flags);
  if (writer.build(&bytes) != 0) return -1;
  if (!kp::atomic_write(path, bytes.data(), bytes.size())) {
    engine_report_errorf("engine_save_kavrel_binary_format: couldnt create file %s\n", path);
    return -1;
  }
  if ((save_flags & SAVE_BITMAPS_MASK) && !writer.export_bitmaps(kp::path_join(kp::path_directory(path), "bitmaps")))
    return -1;
  return 0;
}
