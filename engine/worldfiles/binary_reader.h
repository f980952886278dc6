// The binary world reader's state, shared by its parts: decoding the sections
// (binary_read.cpp), checking and making the links between polygons (binary_read_links.cpp),
// the editor-mode conversion of dynamic objects (binary_read_editor.cpp) and building the
// trees with the reader's own digestion (binary_read_trees.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "worldfiles/binary_bytes.h"

struct BitmapAnimation;

namespace bfl {

// Brightness of every point read from this format (internal scale): the file has none.
inline constexpr double kPointBrightness = 8.0;

struct SectionInfo {
  int64_t count = 0;
  int64_t offset = 0;
  int64_t record_size = 0;
};

// What a polygon record says about links to other polygons, kept apart until all of them
// have been checked.
struct PolygonLinks {
  uint32_t next = 0;
  uint32_t next_patch = 0;
  uint32_t previous_patch = 0;
  uint32_t first_fragment = 0;
  uint32_t next_fragment = 0;
  uint8_t patch_type = 0;
};

class BinaryReader {
 public:
  BinaryReader(const uint8_t* data, size_t size, const char* name) : r_(data, size), name_(name ? name : "") {}
  int read(Group** top_group);

 private:
  bool read_header();
  bool section(int size_field, int count_field, int offset_field, int64_t size, SectionInfo* out);
  bool pool(int bytes_field, int count_field, int offset_field, std::vector<std::string>* names);
  bool string_at(int64_t offset, const char* if_none, std::string* out, bool* present = nullptr);

  bool read_groups(Group** top_group);
  bool read_animations();
  bool read_polygons();
  bool decode_polygon(Cursor& c, int64_t end, size_t k);
  bool read_cameras();
  bool read_tracks();
  bool read_settings();
  bool read_dynamics();
  bool read_backgrounds();
  bool read_lights();
  bool read_sounds();  // binary_sounds.cpp

  bool link_patches();
  bool link_fragments();
  bool place_bsp_tree(std::vector<char>* placed);
  void place_polygons_viewer(const std::vector<char>& placed);
  bool convert_objects_editor();
  void digest();
  void build_trees_keeping_lights();

  bool fail(const char* text) {
    engine_report_error(text);
    return false;
  }
  Polygon* polygon(uint32_t index) const { return polygons_[index - 1]; }

  ByteReader r_;
  std::string name_;

  SectionInfo vertices_, texcoords_, polygons_info_, bsp_, cameras_, tracks_, groups_info_, dynamics_,
      animations_info_, lights_, backgrounds_, settings_;
  int64_t polygon_bytes_ = 0;
  std::vector<std::string> bitmap_names_, group_names_, polygon_names_;

  Module* main_ = nullptr;
  std::vector<Group*> groups_;
  std::vector<BitmapAnimation*> animations_;
  std::vector<Polygon*> polygons_;
  std::vector<PolygonLinks> links_;
  std::vector<DynamicObject*> objects_;               // file order
  std::vector<std::vector<uint32_t>> object_lists_;   // polygon indexes per object
  std::vector<int> object_shares_;                    // index of the object whose polygons it uses, or -1
  std::vector<int> owner_;                            // per polygon: object index or -1
};

}  // namespace bfl
