// The binary world writer's state, shared by its parts: choosing what is saved
// (binary_write_select.cpp), baking the tree of save flag 8 (binary_write_tree.cpp) and
// encoding the file (binary_write.cpp).
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/world_state.h"
#include "worldfiles/binary_bytes.h"

namespace bfl {

inline constexpr double kVertexTolerance = 0.00001;
inline constexpr double kTexCoordTolerance = 0.0001;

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
inline int64_t cell_of(double v, double size) {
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

// The group's chain of fathers reaches `top` (the group itself counts).
inline bool group_within(const Group* g, const Group* top) {
  int guard = 0;
  for (; g && guard < 1000000; g = g->father, guard++)
    if (g == top) return true;
  return false;
}

// Moves each of the polygon's four texture coordinate kinds by whole bitmaps so that its
// smallest value lies in [0, 1).
void normalise_texture_coordinates_of(Polygon* p);
// A tree's polygons in the order of the all-polygons list: back subtree, front subtree,
// then the node's own polygons.
std::vector<Polygon*> tree_polygons(BspNode* root);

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
  void write_sounds();  // binary_sounds.cpp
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

}  // namespace bfl
