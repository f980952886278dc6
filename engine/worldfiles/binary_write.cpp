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

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "render/bitmaps/palette.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"
#include "worldfiles/binary_format.h"
#include "worldfiles/binary_world.h"
#include "worldfiles/binary_writer.h"
#include "worldfiles/bitmap_export.h"
#include "worldfiles/text_write_records.h"
#include "media/sound_record.h"

namespace bfl {

namespace {

// An empty string stands for a null name. Bitmap names are pooled and looked up by base name, so
// two paths with the same base name share one pool entry.
std::string base_name(const char* name) { return name ? kp::path_base_name(name) : std::string(); }

}  // namespace

// Must run before write_polygons. It fills polygon_vertices_, polygon_texcoords_ and the three
// name pools, and write_polygons takes its packed widths and indexes from them.
bool BinaryWriter::write_pools_and_groups() {
  // Vertex and texture coordinate pools, per polygon in order.
  polygon_vertices_.resize(polygons_.size());
  polygon_texcoords_.resize(polygons_.size());
  bool second_coordinates = false;
  for (size_t i = 0; i < polygons_.size(); i++) {
    const Polygon* p = polygons_[i];
    // polygon_object_ may be empty, and then every point is written in world coordinates. A
    // polygon that belongs to a saved object has its points moved into that object's space through
    // world_to_object.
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
      // Normals are stored as signed bytes scaled by 127, and an all-zero normal is left as it is.
      // Otherwise the normal is scaled to unit length, turned by the matrix and written back only
      // when vector_normalize returns 0. For example, (127,0,0) turned a quarter turn about z
      // gives (0,1,0) and then (0,127,0).
      if (object && (v.normal[0] || v.normal[1] || v.normal[2])) {
        double n[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0};
        matrix_transform_direction(object->world_to_object, n, n);
        if (vector_normalize(n) == 0)
          for (int k = 0; k < 3; k++) v.normal[k] = static_cast<int8_t>(std::lround(std::clamp(n[k], -1.0, 1.0) * 127));
      }
      // The pool's index of each point is kept per polygon in point order, so write_polygons
      // writes a polygon's points as pool indexes.
      polygon_vertices_[i].push_back(vertex_pool_.add(v));
      TexCoord t{{pt->bitmap_x, pt->bitmap_y, pt->second_bitmap_x, pt->second_bitmap_y}};
      // One non-zero second coordinate pair anywhere makes every texture coordinate record the
      // long size. Without one, the short records leave out the second pair.
      if (t.v[2] != 0 || t.v[3] != 0) second_coordinates = true;
      polygon_texcoords_[i].push_back(texcoord_pool_.add(t));
    }
  }
  // The division keeps the check itself from overflowing: the vertex count times the record size
  // must stay within a signed 32-bit value.
  if (vertex_pool_.vertices.size() > 0x7FFFFFFF / bfl::kVertexSize) {
    engine_report_error("engine_save_kavrel_binary_format: point section failed\n");
    return false;
  }
  // Name pools.
  for (const Polygon* p : polygons_) {
    // The bitmap pool is keyed by base name, so the finds in write_polygons must also pass through
    // base_name.
    if (p->bitmap_name && *p->bitmap_name) bitmap_names_.add(base_name(p->bitmap_name));
    if (p->second_bitmap_name && *p->second_bitmap_name) bitmap_names_.add(base_name(p->second_bitmap_name));
  }
  // Every saved group is added, with "" for a null name. The find at 353 uses the same convention.
  for (const Group* g : groups_) group_names_.add(g->name ? g->name : "");
  for (const Polygon* p : polygons_)
    if (p->name && *p->name) polygon_names_.add(p->name);

  // Each section's offset is the buffer's current size, which is where its first record is about
  // to be written.
  header(bfl::H_VERTICES_SIZE, bfl::kVertexSize);
  header(bfl::H_VERTICES_COUNT, static_cast<int64_t>(vertex_pool_.vertices.size()));
  header(bfl::H_VERTICES_OFFSET, static_cast<int64_t>(w_.size()));
  for (const Vertex& v : vertex_pool_.vertices) {
    vec3(v.xyz);
    for (int k = 0; k < 3; k++) w_.u8(v.rgb[k]);
    for (int k = 0; k < 3; k++) w_.u8(static_cast<uint8_t>(v.normal[k]));
    // A vertex record is three coordinates, three colour bytes, three normal bytes and two zero
    // bytes of padding.
    w_.zeros(2);
  }
  const int tex_size = second_coordinates ? bfl::kTexCoordSize : bfl::kTexCoordSizeShort;
  header(bfl::H_TEXCOORDS_SIZE, tex_size);
  header(bfl::H_TEXCOORDS_COUNT, static_cast<int64_t>(texcoord_pool_.coords.size()));
  header(bfl::H_TEXCOORDS_OFFSET, static_cast<int64_t>(w_.size()));
  for (const TexCoord& t : texcoord_pool_.coords)
    for (int k = 0; k < tex_size / 4; k++) w_.f32(t.v[k]);

  // As with the other sections, an empty pool gets offset 0.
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
  // group_index_ holds 1-based numbers, and this field stores the top group's number minus one. It
  // is also 0 when there is no top group or it has no index.
  header(bfl::H_TOP_GROUP, top_ && group_index_.count(top_) ? group_index_[top_] - 1 : 0);
  for (const Group* g : groups_) {
    w_.u32(group_names_.find(g->name ? g->name : ""));
    // The top group's father is written as 0 so that the saved tree is rooted at it. A father
    // outside the saved groups is also written as 0.
    auto father = g == top_ ? group_index_.end() : group_index_.find(g->father);
    w_.u32(father == group_index_.end() ? 0 : father->second);
    w_.u8(g->is_dynamic ? 1 : 0);
    w_.zeros(3);
  }
  pool(polygon_names_, bfl::H_POLYGON_NAMES_BYTES, bfl::H_POLYGON_NAMES_COUNT, bfl::H_POLYGON_NAMES_OFFSET);
  return true;
}

bool BinaryWriter::write_polygons() {
  // Each reference is packed in a width chosen from the size of the table it points into. The
  // counts and pools must therefore be final here, since the reader derives the same widths from
  // the header.
  const int poly_w = bfl::packed_width(static_cast<int64_t>(polygons_.size()));
  const int bitmap_w = bfl::packed_width(static_cast<int64_t>(bitmap_names_.names.size()));
  const int name_w = bfl::packed_width(static_cast<int64_t>(polygon_names_.names.size()));
  const int group_w = bfl::packed_width(static_cast<int64_t>(groups_.size()));
  const int anim_w = bfl::packed_width(static_cast<int64_t>(animations_.size()));
  const int vertex_w = bfl::packed_width(static_cast<int64_t>(vertex_pool_.vertices.size()));
  const int tex_w = bfl::packed_width(static_cast<int64_t>(texcoord_pool_.coords.size()));
  // Both diminutions are narrowed to float, so the default check compares the values as the file
  // would store them.
  const float default_diminution = bfl::narrow(POLYGON_DEFAULT_LIGHT_DIMINUTION);

  header(bfl::H_POLYGONS_COUNT, static_cast<int64_t>(polygons_.size()));
  size_t start = w_.size();
  header(bfl::H_POLYGONS_OFFSET, polygons_.empty() ? 0 : static_cast<int64_t>(start));
  for (size_t i = 0; i < polygons_.size(); i++) {
    const Polygon* p = polygons_[i];
    // A polygon with more points than this cannot have its count held in the 16-bit count field.
    if (p->point_count > 65535) {
      engine_report_error("bf_write_a_polygon: Internal error1\n");
      return false;
    }
    const int count = static_cast<int>(polygon_vertices_[i].size());
    // Only polygons without a patch type are chained through next. Patch polygons are linked by
    // next_patch and previous_patch instead.
    uint32_t next = p->patch_type == 0 ? next_saved_in_list(p) : 0;
    const Point* first = p->points;
    // The polygon's own colour is stored only when there are no points or it differs from the
    // first point's colour.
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

    // Each optional field below is written only when its presence bit is set, and in this fixed
    // order, which the reader has to follow field by field.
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

    // Three or four points are marked by a flag and need no count field. Other counts get one
    // byte, or two with A_COUNT_16 above 255: 5 points is written as u8 5, and 300 as A_COUNT_16
    // followed by u16 300.
    uint32_t attributes = static_cast<uint32_t>(p->orientation) & bfl::A_ORIENTATION;
    if (p->rotated) attributes |= bfl::A_ROTATED;
    if (p->collisional) attributes |= bfl::A_COLLISIONAL;
    if (p->disabled) attributes |= bfl::A_DISABLED;
    if (p->transparent_index >= 0) {
      attributes |= bfl::A_TRANSPARENT;
      // A transparent index whose low byte is 0 is carried by this flag alone, and no index byte
      // is written at 457.
      if ((p->transparent_index & 0xFF) == 0) attributes |= bfl::A_TRANSPARENT_ZERO;
    }
    if (count == 3)
      attributes |= bfl::A_THREE_POINTS;
    else if (count == 4)
      attributes |= bfl::A_FOUR_POINTS;
    else if (count > 255)
      attributes |= bfl::A_COUNT_16;

    // The two 32-bit words come first so the reader knows which fields follow.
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
    // The diminution is tested through the presence bit because, unlike the index fields, its
    // absence is not marked by a zero value.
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
    // Only polygons that have fragments carry a reference point.
    if (first_fragment) vec3(p->reference_point);
    // The vertex indexes come first, then the same number of texture coordinate indexes, each
    // packed to its pool's width.
    for (uint32_t v : polygon_vertices_[i]) w_.packed(v, vertex_w);
    for (uint32_t t : polygon_texcoords_[i]) w_.packed(t, tex_w);
  }
  // Records vary in length, so the section's byte total is known only after the loop.
  header(bfl::H_POLYGONS_BYTES, static_cast<int64_t>(w_.size() - start));
  return true;
}

void BinaryWriter::write_bsp() {
  header(bfl::H_BSP_SIZE, bfl::kBspNodeSize);
  Module* main = g_world.main_module;
  // The tree built for this save comes first. Failing that, in editor mode, or with no main
  // module, there is no root. Without a root, the count and offset keep the zeros the header was
  // created with.
  BspNode* root = tree_module_ ? tree_module_->root : g_engine.editor_mode || !main ? nullptr : main->root;
  if (!root) return;
  // Pre-order: a node, its back subtree, its front subtree (the order of bsp_for_each_node).
  std::vector<BspNode*> order;
  // Nodes are numbered from 1 in this order, so a child reference of 0 means no child.
  bsp_for_each_node(root, [&](BspNode* n) { order.push_back(n); });
  std::unordered_map<const BspNode*, uint32_t> number;
  for (size_t i = 0; i < order.size(); i++) number[order[i]] = static_cast<uint32_t>(i + 1);
  header(bfl::H_BSP_COUNT, static_cast<int64_t>(order.size()));
  header(bfl::H_BSP_OFFSET, static_cast<int64_t>(w_.size()));
  for (const BspNode* n : order) {
    for (int i = 0; i < 4; i++) w_.f32(n->plane[i]);
    uint32_t first = 0;
    // A node records its first polygon that is being saved, or 0 when none of its polygons are
    // saved.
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
    // Clamped to the u16 range, so a width of 70000 is written as 65535 and -1 as 0.
    w_.u16(static_cast<uint32_t>(std::clamp(c->width, 0, 65535)));
    w_.u16(static_cast<uint32_t>(std::clamp(c->height, 0, 65535)));
    w_.f32(c->field_of_view);
    w_.u8(c->use_culling_depth ? 1 : 0);
    w_.zeros(3);
    w_.f32(c->culling_depth);
    vec3(c->camera_to_world + 12);
    w_.f32(c->near_distance);
    for (int r = 0; r < 3; r++) vec3(camera_axis(c, r));
    vec3(c->motion.track_offset);
    string_field(c->motion.track_name);
    w_.f32(c->motion.chase_distance);
    string_field(c->motion.chased_name);
    vec3(c->motion.chase_offset);
    string_field(c->motion.chase_type_name);
    w_.f32(c->motion.chase_softness);
    vec3(c->motion.speed);
    vec3(c->motion.force);
    vec3(c->motion.physics_rotation);
    w_.u8(c->motion.rotation_space == OBJECT_SPACE ? 1 : 0);
    w_.zeros(3);
    w_.f32(c->motion.elasticity);
    w_.f32(c->motion.friction);
  }
  // Each section calls flush_strings after its last fixed-size record.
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
    // The points' offset starts as zero and is filled in by the second loop.
    w_.i32(t->point_count);
    w_.i32(t->cyclic);
    string_field(t->name);
    points_at.push_back(w_.size());
    w_.u32(0);
  }
  for (size_t i = 0; i < tracks.size(); i++) {
    // A track without points keeps offset 0.
    if (tracks[i]->point_count <= 0) continue;
    w_.patch_i32(points_at[i], static_cast<int32_t>(w_.size()));
    // Three floats per point, so a track of 4 points writes 12 floats.
    for (int k = 0; k < tracks[i]->point_count * 3; k++) w_.f32(tracks[i]->points[k]);
  }
  flush_strings();
}

// An entry is either a dynamic object or a dynamic group, and both produce the same record layout.
// For a group, the father is empty, the rotation centre is zero, the axes stand as the matrix
// rows, the reference point as the translation, and the scale is one.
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
      string_field(o->motion.track_name);
      vec3(o->motion.track_offset);
      string_field(o->motion.chased_name);
      vec3(o->motion.chase_offset);
      string_field(o->motion.chase_type_name);
      w_.f32(o->motion.chase_softness);
      w_.f32(o->motion.chase_distance);
      vec3(o->motion.speed);
      vec3(o->motion.force);
      vec3(o->motion.physics_rotation);
      w_.f32(o->motion.friction);
      w_.f32(o->motion.elasticity);
      w_.f32(o->motion.max_speed);
      w_.u8(o->motion.rotation_space == OBJECT_SPACE ? 1 : 0);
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
    // After the polygon count comes a placeholder offset to the polygon index list, which is
    // written after the section's strings.
    w_.i32(static_cast<int32_t>(s.polygons.size()));
    lists_at.push_back(w_.size());
    w_.u32(0);
  }
  flush_strings();
  // Entries without polygons keep offset 0. The others get a list of u32 polygon indexes.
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
    // This reserves six 32-bit fields, the times offset followed by five side-list offsets. A
    // field stays 0 when there are no frames or the side has no items.
    w_.zeros(4 * 6);  // times and the five lists
  }
  flush_strings();
  for (size_t i = 0; i < animations_.size(); i++) {
    const BitmapAnimation* a = animations_[i];
    if (a->frame_count <= 0) continue;
    w_.patch_i32(fields_at[i], static_cast<int32_t>(w_.size()));
    for (int k = 0; k < a->frame_count; k++) w_.u32(a->times ? a->times[k] : 0);
    for (int s = 0; s < 5; s++) {
      // kAnimationSideOrder holds 1-based side numbers, and list s goes into field 1 + s of the
      // record.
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
        // The last item is repeated once the list runs out. With frame_count 3 and two items,
        // items 1, 2, 2 are written.
        if (item->next) item = item->next;
      }
    }
    // This runs after each animation's lists, so the items' bitmap names are written before the
    // next animation's data.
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
    // Only the first frame's bitmap name is saved, or an empty field when there are no frames.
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
  // The numbers are each entry's 1-based position in objects_. Group entries are skipped here but
  // still take up their positions, so the numbers follow the dynamic section's record order.
  std::unordered_map<const DynamicObject*, uint32_t> object_index;
  for (size_t i = 0; i < objects_.size(); i++)
    if (objects_[i].object) object_index[objects_[i].object] = static_cast<uint32_t>(i + 1);
  header(bfl::H_LIGHTS_SIZE, bfl::kLightSize);
  header(bfl::H_LIGHTS_COUNT, static_cast<int64_t>(list.size()));
  header(bfl::H_LIGHTS_OFFSET, list.empty() ? 0 : static_cast<int64_t>(w_.size()));
  for (const Light* l : list) {
    // The entity stays 0 when the light's group or object is not among those saved.
    uint32_t entity = 0;
    if (l->entity_type == ENTITY_TYPE_GROUP) {
      auto it = group_index_.find(static_cast<const Group*>(l->entity));
      if (it != group_index_.end()) entity = it->second;
    } else if (l->entity_type == ENTITY_TYPE_OBJECT) {
      auto it = object_index.find(static_cast<const DynamicObject*>(l->entity));
      if (it != object_index.end()) entity = it->second;
    } else if (l->entity_type == ENTITY_TYPE_POLYGON) {
      const auto* target = static_cast<const Polygon*>(l->entity);
      // When the polygon maps to another polygon in tree_piece_of_, the index of that polygon is
      // written instead.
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
  // There is exactly one settings record. Fields with no counterpart in the world are written as
  // zeros.
  header(bfl::H_SETTINGS_COUNT, 1);
  header(bfl::H_SETTINGS_SIZE, bfl::kSettingsSize);
  header(bfl::H_SETTINGS_OFFSET, static_cast<int64_t>(w_.size()));
  // The atmosphere colour written first comes from the palette, and the world's own atmosphere
  // bytes follow it.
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

// The order matters. Polygons are rebuilt outside the editor, the top group is chosen, and the
// tree is built if asked for. Only then are polygons and objects collected, animations chosen, the
// header laid down and the sections written.
int BinaryWriter::build(std::vector<uint8_t>* out) {
  if (!g_world.main_module) {
    engine_report_error("engine_save_kavrel_binary_format: no world to save\n");
    return -1;
  }
  if (!g_engine.editor_mode) world_rebuild_all_polygons();
  if (!choose_top_group()) return -1;
  // A tree is built only in editor mode with SAVE_WITH_BSP, and write_bsp then takes its root from
  // tree_module_.
  if (g_engine.editor_mode && (flags_ & SAVE_WITH_BSP) && !build_tree()) {
    engine_report_error("engine_save_kavrel_binary_format: failed to build the bsp tree\n");
    return -1;
  }
  collect_polygons();
  collect_objects();

  // Animations: all of them, or (flags 0x1, 0x40) those the saved polygons use and, with
  // 0x1, the flagged ones; oldest first, as the reader puts each at the head of the list.
  std::set<const BitmapAnimation*> used;
  // This must follow collect_polygons, because the set of animations in use comes from the saved
  // polygons.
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
  // The list is reversed so the oldest animation is written first. animation_index_ numbers
  // animations from 1, and 0 means none.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    animations_.push_back(*it);
    animation_index_[*it] = static_cast<uint32_t>(animations_.size());
  }

  // Texture coordinates are normalised before write_pools_and_groups copies them from the points.
  normalise_texture_coordinates();

  // The header starts as zeros, which serve as the defaults for absent sections. Later header()
  // calls fill in its fields.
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
  write_sounds();
  // Section offsets are written as 32-bit values, so anything larger than this is refused before
  // any bytes are handed out.
  if (w_.size() > 0x7FFFFFFF) {
    engine_report_error("engine_save_kavrel_binary_format: the world is too big for the format\n");
    return -1;
  }
  *out = w_.data();
  return 0;
}


// A loaded bitmap is written from memory (its own picture format by the name's extension,
// BMP without one); a bitmap that is not loaded is copied from the bitmaps directory.
bool BinaryWriter::export_bitmaps(const std::string& dir) {
  // The first bitmap of an animated polygon is skipped, and the second bitmap is always passed on.
  BitmapExport pictures;
  for (const Polygon* p : polygons_) {
    if (p->bitmap_name && *p->bitmap_name && !p->has_animation) pictures.add(p->bitmap_name, p->bitmap);
    pictures.add(p->second_bitmap_name, p->second_bitmap);
  }
  return pictures.write(dir, "engine_save_kavrel_binary_format");
}

}  // namespace bfl

using bfl::BinaryWriter;

// Only builds the bytes: no file is written, and no bitmaps or sound files are exported or copied.
int bfl_write_world_to_memory(const char* name, Group* group, int save_flags, std::vector<uint8_t>* out) {
  BinaryWriter writer(name, group, save_flags);
  return writer.build(out);
}

int engine_save_kavrel_binary_format(const char* path, Group* group, int save_flags) {
  // A null path returns -1 without a report.
  if (!path) return -1;
  std::vector<uint8_t> bytes;
  BinaryWriter writer(path, group, save_flags);
  if (writer.build(&bytes) != 0) return -1;
  // The whole buffer is written in one call, after build has succeeded.
  if (!kp::atomic_write(path, bytes.data(), bytes.size())) {
    engine_report_errorf("engine_save_kavrel_binary_format: couldnt create file %s\n", path);
    return -1;
  }
  // Bitmaps are exported only after the world file is written. A failure there still returns -1,
  // with the world file already in place.
  if ((save_flags & SAVE_BITMAPS_MASK) && !writer.export_bitmaps(kp::path_join(kp::path_directory(path), "bitmaps")))
    return -1;
  // The sounds' files go where the world's reader looks for them.
  for (const SoundRecord* s = sound_first(); s; s = s->next) copy_sound_file(s, kp::path_directory(path));
  // The sound copies do not affect the result.
  return 0;
}
