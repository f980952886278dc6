// bfl_read_world: the reader of the binary world format. The file is held in memory and
// decoded section by section through a bounds-checked reader; every count, offset, index and
// string is checked before use. Links between polygons (lists, patches, fragments, objects,
// the BSP tree) are checked as a whole before any of them is made, so a corrupt file fails
// the load with a report and leaves a world that closing frees cleanly.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/bounding_boxes.h"
#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/module.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/track.h"
#include "kplatform/files.h"
#include "render/bitmaps/palette.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"
#include "render/visibility/pvs_database.h"
#include "worldfiles/binary_format.h"
#include "worldfiles/binary_reader.h"

namespace bfl {

// A section whose header has no size field (size_field < 0) takes the expected size. An empty
// section passes whatever its offset and size say. Otherwise the stated record size must equal the
// expected one, and count * size bytes from the offset must fit the file. Example: 10 vertices at
// offset 400 need bytes 400 to 599.
bool BinaryReader::section(int size_field, int count_field, int offset_field, int64_t size, SectionInfo* out) {
  out->count = r_.i32(count_field);
  out->offset = r_.i32(offset_field);
  out->record_size = size_field >= 0 ? r_.i32(size_field) : size;
  if (out->count < 0) return false;
  if (out->count == 0) return true;
  if (out->record_size != size) return false;
  return r_.in_range(out->offset, out->count * size);
}

// A pool is count zero-terminated names packed one after another in bytes bytes. Each name takes
// at least its terminator, so bytes < count cannot hold them. Each name is read only up to the
// pool's end, and the next one starts just past the previous terminator.
bool BinaryReader::pool(int bytes_field, int count_field, int offset_field, std::vector<std::string>* names) {
  int64_t bytes = r_.i32(bytes_field), count = r_.i32(count_field), at = r_.i32(offset_field);
  if (count < 0 || bytes < 0) return false;
  if (count == 0) return true;
  if (bytes < count || !r_.in_range(at, bytes)) return false;
  const int64_t end = at + bytes;
  names->reserve(static_cast<size_t>(count));
  for (int64_t k = 0; k < count; k++) {
    std::string s;
    if (!r_.string_at(at, end, &s)) return false;
    at += static_cast<int64_t>(s.size()) + 1;
    names->push_back(std::move(s));
  }
  return true;
}

// Offset 0 means "no string". It yields if_none (or empty text), and present tells the caller
// which case occurred. Any other offset must reach a zero before the end of the file.
bool BinaryReader::string_at(int64_t offset, const char* if_none, std::string* out, bool* present) {
  if (present) *present = offset != 0;
  if (offset == 0) {
    *out = if_none ? if_none : "";
    return true;
  }
  return r_.string_at(offset, static_cast<int64_t>(r_.size()), out);
}

bool BinaryReader::read_header() {
  // The magic is checked byte by byte before the size, so a short file that is not of this format
  // gets the "not a Kavrel file" report rather than "cut short".
  for (int i = 0; i < 6; i++)
    if (!r_.in_range(i, 1) || r_.u8(i) != static_cast<uint8_t>(bfl::kMagic[i])) {
      engine_report_error("bfl_read_world: This is not a Kavrel file\n");
      return false;
    }
  if (r_.size() < static_cast<size_t>(bfl::kHeaderSize)) {
    engine_report_errorf("bfl_read_world: the file %s is cut short\n", name_.c_str());
    return false;
  }
  int version = r_.i16(bfl::H_VERSION), sub = r_.i16(bfl::H_SUB_VERSION);
  // Only major version 4 is accepted, with any sub-version from the oldest one up.
  if (version != bfl::kVersion || sub < bfl::kOldestSubVersion) {
    engine_report_errorf(
        "bfl_read_world: file version is %d,%d but this program can only open version 4,5 and above. \t "
        "filename=%s\n",
        version, sub, name_.c_str());
    return false;
  }
  // Sections and pools: every count, size and offset must fit the file.
  int64_t tex_size = r_.i32(bfl::H_TEXCOORDS_SIZE);
  // The header's own texture coordinate size picks the expected size: 8 means records without
  // second coordinates, and anything else must be 16. A stated 12, for example, expects 16 and
  // fails the section.
  bool ok = section(bfl::H_VERTICES_SIZE, bfl::H_VERTICES_COUNT, bfl::H_VERTICES_OFFSET, bfl::kVertexSize, &vertices_) &&
            section(bfl::H_TEXCOORDS_SIZE, bfl::H_TEXCOORDS_COUNT, bfl::H_TEXCOORDS_OFFSET,
                    tex_size == bfl::kTexCoordSizeShort ? bfl::kTexCoordSizeShort : bfl::kTexCoordSize, &texcoords_) &&
            section(bfl::H_BSP_SIZE, bfl::H_BSP_COUNT, bfl::H_BSP_OFFSET, bfl::kBspNodeSize, &bsp_) &&
            section(bfl::H_CAMERAS_SIZE, bfl::H_CAMERAS_COUNT, bfl::H_CAMERAS_OFFSET, bfl::kCameraSize, &cameras_) &&
            section(bfl::H_TRACKS_SIZE, bfl::H_TRACKS_COUNT, bfl::H_TRACKS_OFFSET, bfl::kTrackSize, &tracks_) &&
            section(bfl::H_GROUPS_SIZE, bfl::H_GROUPS_COUNT, bfl::H_GROUPS_OFFSET, bfl::kGroupSize, &groups_info_) &&
            section(bfl::H_DYNAMICS_SIZE, bfl::H_DYNAMICS_COUNT, bfl::H_DYNAMICS_OFFSET, bfl::kDynamicSize,
                    &dynamics_) &&
            section(bfl::H_ANIMATIONS_SIZE, bfl::H_ANIMATIONS_COUNT, bfl::H_ANIMATIONS_OFFSET, bfl::kAnimationSize,
                    &animations_info_) &&
            section(bfl::H_LIGHTS_SIZE, bfl::H_LIGHTS_COUNT, bfl::H_LIGHTS_OFFSET, bfl::kLightSize, &lights_) &&
            section(bfl::H_BACKGROUNDS_SIZE, bfl::H_BACKGROUNDS_COUNT, bfl::H_BACKGROUNDS_OFFSET, bfl::kBackgroundSize,
                    &backgrounds_) &&
            section(bfl::H_SETTINGS_SIZE, bfl::H_SETTINGS_COUNT, bfl::H_SETTINGS_OFFSET, bfl::kSettingsSize, &settings_);
  // Polygons have variable size: the section's byte count bounds them (8 bytes at least each).
  polygons_info_.count = r_.i32(bfl::H_POLYGONS_COUNT);
  polygons_info_.offset = r_.i32(bfl::H_POLYGONS_OFFSET);
  polygon_bytes_ = r_.i32(bfl::H_POLYGONS_BYTES);
  // A polygon record is at least the two 4-byte words, so more than polygon_bytes_ / 8 polygons
  // cannot fit. Example: 800 bytes allow at most 100 polygons.
  ok = ok && polygons_info_.count >= 0 && polygon_bytes_ >= 0 &&
       (polygons_info_.count == 0 ||
        (r_.in_range(polygons_info_.offset, polygon_bytes_) && polygons_info_.count <= polygon_bytes_ / 8));
  ok = ok && pool(bfl::H_BITMAP_NAMES_BYTES, bfl::H_BITMAP_NAMES_COUNT, bfl::H_BITMAP_NAMES_OFFSET, &bitmap_names_) &&
       pool(bfl::H_GROUP_NAMES_BYTES, bfl::H_GROUP_NAMES_COUNT, bfl::H_GROUP_NAMES_OFFSET, &group_names_) &&
       pool(bfl::H_POLYGON_NAMES_BYTES, bfl::H_POLYGON_NAMES_COUNT, bfl::H_POLYGON_NAMES_OFFSET, &polygon_names_);
  // Any read past the data during the header also sets the reader's flag, which is caught here
  // together with the explicit checks.
  if (!ok || r_.failed()) {
    engine_report_errorf("bfl_read_world: the header of %s does not match the file\n", name_.c_str());
    return false;
  }
  return true;
}

bool BinaryReader::read_groups(Group** top_group) {
  const int64_t n = groups_info_.count;
  groups_.assign(static_cast<size_t>(n), nullptr);
  // Created last to first: each goes to the head, so the list ends in file order.
  for (int64_t k = n - 1; k >= 0; k--) {
    // Group name indices are 1-based into the pool. 0 is reported but still gives "no_name". An
    // empty pool entry also keeps "no_name". An index past the pool fails the load.
    uint32_t name_index = r_.u32(groups_info_.offset + k * bfl::kGroupSize);
    std::string name = "no_name";
    if (name_index == 0) {
      engine_report_error("bfl_read_groups: couldnt find name\n");
    } else if (name_index > group_names_.size()) {
      return false;
    } else if (!group_names_[name_index - 1].empty()) {
      name = group_names_[name_index - 1];
    }
    Group* g = group_create(name.c_str());
    if (!g) return false;
    groups_[static_cast<size_t>(k)] = g;
  }
  // Fathers are set in a second pass because a father may come later in the file than its child.
  // The father index is 1-based, and 0 means no father.
  for (int64_t k = 0; k < n; k++) {
    int64_t at = groups_info_.offset + k * bfl::kGroupSize;
    uint32_t father = r_.u32(at + 4);
    Group* g = groups_[static_cast<size_t>(k)];
    g->is_dynamic = r_.u8(at + 8) ? 1 : 0;
    if (father > static_cast<uint64_t>(n)) return false;
    if (father && group_set_father(g, groups_[father - 1]) != 0) return false;
  }
  int32_t top = r_.i32(bfl::H_TOP_GROUP);
  // Unlike the other links, the top group is a 0-based index. With 3 groups it must be 0 to 2, and
  // with none it must be 0.
  if (n == 0 ? top != 0 : (top < 0 || top >= n)) {
    engine_report_error("bfl_read_world: invalid top_group index\n");
    return false;
  }
  if (top_group) *top_group = n ? groups_[static_cast<size_t>(top)] : nullptr;
  return !r_.failed();
}

bool BinaryReader::read_animations() {
  const int64_t n = animations_info_.count;
  animations_.assign(static_cast<size_t>(n), nullptr);
  for (int64_t k = 0; k < n; k++) {
    Cursor c(r_, animations_info_.offset + k * bfl::kAnimationSize);
    // Record layout: name offset, frame count, offset of the frame times, then five frame list
    // offsets in the side order of kAnimationSideOrder. A list offset of 0 means the side has no
    // list.
    int64_t name_at = c.u32();
    int64_t count = c.i32();
    int64_t times_at = c.u32();
    int64_t lists[5];
    for (int64_t& l : lists) l = c.u32();
    std::string name;
    if (r_.failed() || count < 0 || !string_at(name_at, "no_name", &name)) return false;
    if (count > 0 && !r_.in_range(times_at, count * 4)) return false;
    for (int i = 0; i < 5; i++) {
      if (!lists[i]) continue;
      // Each present list must hold count 12-byte items. Two sides may not share one list offset.
      if (count > 0 && !r_.in_range(lists[i], count * bfl::kFrameItemSize)) return false;
      for (int j = 0; j < i; j++)
        if (lists[j] == lists[i]) return fail("read_a_bf_frame_list: The same list is used twice !!!\n");
    }
    BitmapAnimation* a = init_animation(name.c_str());
    if (!a) return fail("read_a_bf_animation: init_animation failed\n");
    a->of_last_world = 1;
    // The animation is pushed and stored before its frames are read. A later failure therefore
    // leaves it in the world's list, where closing frees it.
    animation_push(a);
    animations_[static_cast<size_t>(k)] = a;
    std::vector<uint32_t> times(static_cast<size_t>(count));
    for (int64_t f = 0; f < count; f++) times[static_cast<size_t>(f)] = r_.u32(times_at + 4 * f);
    if (animation_set_frame_count(a, static_cast<int>(count), times.data()) != 0)
      return fail("read_a_bf_animation: init_animation failed\n");
    for (int i = 0; i < 5 && count > 0; i++) {
      if (!lists[i]) continue;
      // Last item first, each put at the head of the list.
      for (int64_t f = count - 1; f >= 0; f--) {
        Cursor item(r_, lists[i] + f * bfl::kFrameItemSize);
        // Item layout: a has-transparent flag, the transparent index, 2 padding bytes, the bitmap
        // name offset and an option byte. Without the flag the transparent index is passed as -1,
        // and without a name the bitmap is null.
        int has_transparent = item.u8();
        int transparent = item.u8();
        item.skip(2);
        int64_t bitmap_at = item.u32();
        int option = item.u8();
        std::string bitmap;
        bool named = false;
        if (!string_at(bitmap_at, nullptr, &bitmap, &named)) return false;
        if (!animation_prepend_item(a, bfl::kAnimationSideOrder[i], named ? bitmap.c_str() : nullptr,
                                    has_transparent ? transparent : -1, option))
          return fail("read_a_bf_animation: init_animation failed\n");
      }
    }
  }
  return !r_.failed();
}

// All polygons are created and linked before any record is decoded, because records refer to other
// polygons by index. links_ keeps those references until they are resolved after all sections are
// read. owner_ records which object takes each polygon, with -1 for none.
bool BinaryReader::read_polygons() {
  const int64_t n = polygons_info_.count;
  log_window_set_stage("Polygon alloc");
  Kavrel_engine_set_log_window_target(static_cast<int>(n));
  polygons_.reserve(static_cast<size_t>(n));
  links_.assign(static_cast<size_t>(n), PolygonLinks{});
  owner_.assign(static_cast<size_t>(n), -1);
  // The main list in file order: index k is the k-th polygon created.
  Polygon* tail = main_->root->polygons;
  while (tail && tail->next) tail = tail->next;
  for (int64_t k = 0; k < n; k++) {
    Polygon* p = init_poly();
    if (!p) return fail("bfl_read_polygons: failed to init polygon\n");
    p->module = main_;
    if (tail)
      tail->next = p;
    else
      main_->root->polygons = p;
    tail = p;
    main_->polygon_count++;
    polygons_.push_back(p);
  }
  log_window_set_stage("Polygon names");
  log_window_set_stage("Polygon read");
  Cursor c(r_, polygons_info_.offset);
  const int64_t end = polygons_info_.offset + polygon_bytes_;
  for (int64_t k = 0; k < n; k++) {
    if (!decode_polygon(c, end, static_cast<size_t>(k))) return false;
    // Progress is shown every 256 polygons: k = 0, 256, 512 and so on.
    if ((k & 255) == 0) Kavrel_engine_set_log_window_progress(static_cast<int>(k));
  }
  return true;
}

// Fields follow in a fixed order, each present only if its presence bit is set, so the order here
// must match the writer's. Index widths depend on the counts they index. Example: 300 polygons
// make polygon links 2 bytes, while 200 bitmap names make bitmap indices 1 byte.
bool BinaryReader::decode_polygon(Cursor& c, int64_t end, size_t k) {
  Polygon* p = polygons_[k];
  PolygonLinks& links = links_[k];
  const uint64_t npoly = polygons_.size();
  const int poly_w = bfl::packed_width(static_cast<int64_t>(npoly));
  const int bitmap_w = bfl::packed_width(static_cast<int64_t>(bitmap_names_.size()));
  const int name_w = bfl::packed_width(static_cast<int64_t>(polygon_names_.size()));
  const int group_w = bfl::packed_width(static_cast<int64_t>(groups_.size()));
  const int anim_w = bfl::packed_width(animations_info_.count);
  const int vertex_w = bfl::packed_width(vertices_.count);
  const int tex_w = bfl::packed_width(texcoords_.count);
  // Polygon links are 1-based, from 1 to the polygon count. They are only stored here and are
  // resolved to pointers later by link_patches and link_fragments.
  auto polygon_link = [&](uint32_t* slot) {
    *slot = c.packed(poly_w);
    return *slot >= 1 && *slot <= npoly;
  };

  uint32_t presence = c.u32();
  uint32_t attributes = c.u32();
  // Presence bits above the 18 defined ones, attribute bits above the 12 defined ones, or both
  // point-count marks at once reject the record.
  if ((presence & ~0x3FFFFu) || (attributes & ~0xFFFu) ||
      ((attributes & bfl::A_THREE_POINTS) && (attributes & bfl::A_FOUR_POINTS)))
    return false;
  if ((presence & bfl::P_NEXT) && !polygon_link(&links.next)) return false;
  bool has_colour = presence & bfl::P_COLOUR;
  int rgb[3] = {0, 0, 0};
  if (has_colour)
    for (int& v : rgb) v = c.u8();
  uint32_t bitmap = 0, second = 0;
  if (presence & bfl::P_BITMAP) {
    bitmap = c.packed(bitmap_w);
    if (bitmap < 1 || bitmap > bitmap_names_.size()) return false;
  }
  if (presence & bfl::P_SECOND_BITMAP) {
    second = c.packed(bitmap_w);
    if (second < 1 || second > bitmap_names_.size()) return false;
  }
  int count;
  // Three- and four-point polygons store no count. Otherwise the count is one byte, or two when
  // A_COUNT_16 is set.
  if (attributes & bfl::A_THREE_POINTS)
    count = 3;
  else if (attributes & bfl::A_FOUR_POINTS)
    count = 4;
  else
    count = (attributes & bfl::A_COUNT_16) ? c.u16() : c.u8();
  if (presence & bfl::P_NAME) {
    uint32_t name = c.packed(name_w);
    if (name < 1 || name > polygon_names_.size()) return false;
    if (!(p->name = mem_strdup(polygon_names_[name - 1].c_str()))) return false;
  }
  if (presence & bfl::P_GROUP) {
    uint32_t group = c.packed(group_w);
    if (group < 1 || group > groups_.size()) return false;
    p->group = groups_[group - 1];
  }
  p->light_diminution = (presence & bfl::P_DIMINUTION) ? c.f32() : POLYGON_DEFAULT_LIGHT_DIMINUTION;
  p->transparent_index = -1;
  // A_TRANSPARENT_ZERO stands for index 0 without a byte. A plain A_TRANSPARENT reads the index,
  // and neither bit leaves -1.
  if (attributes & bfl::A_TRANSPARENT) p->transparent_index = (attributes & bfl::A_TRANSPARENT_ZERO) ? 0 : c.u8();
  if (presence & bfl::P_ANIMATION) {
    uint32_t animation = c.packed(anim_w);
    // A bad animation index is only reported: the polygon loads without an animation instead of
    // failing the world.
    if (animation >= 1 && animation <= animations_.size() && animations_[animation - 1]) {
      p->has_animation = 1;
      p->animation = animations_[animation - 1];
    } else {
      engine_report_error("bfl_convert_bf_poly_to_poly: Internal error\n");
    }
  }
  if (presence & bfl::P_TRANSLUCENCY) {
    p->translucency = c.u8();
    p->translucent = p->translucency ? 1 : 0;
  }
  if (presence & bfl::P_PATCH_TYPE) links.patch_type = c.u8();
  if ((presence & bfl::P_NEXT_PATCH) && !polygon_link(&links.next_patch)) return false;
  if ((presence & bfl::P_PREVIOUS_PATCH) && !polygon_link(&links.previous_patch)) return false;
  if ((presence & bfl::P_FIRST_FRAGMENT) && !polygon_link(&links.first_fragment)) return false;
  if ((presence & bfl::P_NEXT_FRAGMENT) && !polygon_link(&links.next_fragment)) return false;
  p->ambient = (presence & bfl::P_AMBIENT) ? c.u8() : POLYGON_DEFAULT_AMBIENT;
  p->diffuse = (presence & bfl::P_DIFFUSE) ? c.u8() : POLYGON_DEFAULT_DIFFUSE;
  p->specular = (presence & bfl::P_SPECULAR) ? c.u8() : POLYGON_DEFAULT_SPECULAR;
  p->specular_shining = (presence & bfl::P_SHINING) ? c.u8() : 1;
  // The reference point is present exactly when a first-fragment link is, and it follows the
  // lighting bytes.
  if (presence & bfl::P_FIRST_FRAGMENT)
    for (double& v : p->reference_point) v = c.f32();
  p->orientation = static_cast<int32_t>(attributes & bfl::A_ORIENTATION);
  p->rotated = (attributes & bfl::A_ROTATED) ? YES : NO;
  p->collisional = (attributes & bfl::A_COLLISIONAL) ? 1 : 0;
  p->disabled = (attributes & bfl::A_DISABLED) ? 1 : 0;

  // The points: each a vertex and a texture coordinate record.
  if (r_.failed() || !r_.in_range(c.at(), static_cast<int64_t>(count) * (vertex_w + tex_w)) ||
      c.at() + static_cast<int64_t>(count) * (vertex_w + tex_w) > end)
    return false;
  const int64_t tex_size = texcoords_.record_size;
  std::vector<uint32_t> vi(static_cast<size_t>(count)), ti(static_cast<size_t>(count));
  for (uint32_t& v : vi) v = c.packed(vertex_w);
  for (uint32_t& t : ti) t = c.packed(tex_w);
  // Points are put at the head of the list, last first: no walk along the list per point.
  for (int i = count - 1; i >= 0; i--) {
    // Vertex and texture coordinate indices are 0-based, unlike the 1-based links above.
    if (vi[i] >= static_cast<uint64_t>(vertices_.count))
      return fail("bfl_get_polygon_point: poly_point_index out of range\n");
    if (ti[i] >= static_cast<uint64_t>(texcoords_.count))
      return fail("bfl_get_polygon_texture_coord: poly_point_index out of range\n");
    Cursor v(r_, vertices_.offset + static_cast<int64_t>(vi[i]) * bfl::kVertexSize);
    double xyz[3];
    for (double& x : xyz) x = v.f32();
    uint8_t colour[3];
    for (uint8_t& x : colour) x = v.u8();
    int8_t normal[3];
    for (int8_t& x : normal) x = v.i8();
    Cursor t(r_, texcoords_.offset + static_cast<int64_t>(ti[i]) * tex_size);
    double uv[2], uv2[2] = {0, 0};
    uv[0] = t.f32();
    uv[1] = t.f32();
    if (tex_size == bfl::kTexCoordSize) {
      uv2[0] = t.f32();
      uv2[1] = t.f32();
    }
    if (r_.failed()) return false;
    Point* pt = polygon_add_point(p, xyz, uv, kPointBrightness, uv2, true);
    if (!pt) return fail("bfl_read_polygons: failed to add polygon\n");
    pt->red = colour[0];
    pt->green = colour[1];
    pt->blue = colour[2];
    // An all-zero normal is left as the point's default. Otherwise it is brought back to unit
    // length and rescaled. Example: (127, 127, 0) becomes (0.707, 0.707, 0) and is stored as (90,
    // 90, 0). A normal that cannot be normalized becomes (1, 0, 0).
    if (normal[0] || normal[1] || normal[2]) {
      double n[3] = {normal[0] / 127.0, normal[1] / 127.0, normal[2] / 127.0};
      if (vector_normalize(n) != 0) n[0] = 1, n[1] = 0, n[2] = 0;
      for (int j = 0; j < 3; j++) pt->normal[j] = static_cast<int8_t>(std::lround(n[j] * 127.0));
    }
  }
  // The cursor may not have run past the section's end while reading the optional fields either.
  if (c.at() > end || r_.failed()) return false;
  if (bitmap && !(p->bitmap_name = mem_strdup(bitmap_names_[bitmap - 1].c_str()))) return false;
  // The second bitmap is resolved by name with the first, when the world's bitmaps load.
  if (second && polygon_set_second_bitmap_name(p, bitmap_names_[second - 1].c_str()) != 0) return false;
  // With no colour in the record, the polygon takes the colour of its first point. The points were
  // prepended last to first, so the list head is the file's first point.
  if (has_colour)
    polygon_set_colour(p, rgb[0], rgb[1], rgb[2]);
  else if (p->points)
    polygon_set_colour(p, p->points->red, p->points->green, p->points->blue);
  if (polygon_calculate_plane(p) != 0)
    p->disabled = 1;  // no normal: not a valid polygon
  else
    p->concave = polygon_is_convex(p) ? 0 : 1;  // the file keeps no mark: the outline tells
  return true;
}

bool BinaryReader::read_cameras() {
  for (int64_t k = 0; k < cameras_.count; k++) {
    // Fixed-size fields come first, and the four strings are resolved only after the whole record
    // has been read through the cursor.
    Cursor c(r_, cameras_.offset + k * bfl::kCameraSize);
    CameraDescription d;
    camera_describe_defaults(&d);
    std::string name, track, chased, chase_type;
    bool has_track = false, has_chased = false, has_chase_type = false;
    int64_t name_at = c.u32();
    d.width = c.u16();
    d.height = c.u16();
    d.field_of_view = c.f32();
    d.use_culling_depth = c.u8() ? 1 : 0;
    c.skip(3);
    d.culling_depth = c.f32();
    for (double& v : d.location) v = c.f32();
    d.near_distance = c.f32();
    d.has_axes = 1;
    for (auto& row : d.axes)
      for (double& v : row) v = c.f32();
    for (double& v : d.track_offset) v = c.f32();
    int64_t track_at = c.u32();
    d.chase_distance = c.f32();
    int64_t chased_at = c.u32();
    for (double& v : d.chase_offset) v = c.f32();
    int64_t chase_type_at = c.u32();
    d.chase_softness = c.f32();
    for (double& v : d.speed) v = c.f32();
    for (double& v : d.force) v = c.f32();
    for (double& v : d.rotation) v = c.f32();
    d.rotation_space = c.u8() == 1 ? OBJECT_SPACE : WORLD_SPACE;
    c.skip(3);
    d.elasticity = c.f32();
    d.friction = c.f32();
    if (r_.failed() || !string_at(name_at, "no_name", &name) || !string_at(track_at, nullptr, &track, &has_track) ||
        !string_at(chased_at, nullptr, &chased, &has_chased) ||
        !string_at(chase_type_at, nullptr, &chase_type, &has_chase_type))
      return false;
    // d holds pointers into the local strings. camera_create_described must therefore be called in
    // this iteration, before those strings are destroyed.
    d.name = name.c_str();
    d.track_name = has_track ? track.c_str() : nullptr;
    d.chased_name = has_chased ? chased.c_str() : nullptr;
    d.chase_type_name = has_chase_type ? chase_type.c_str() : nullptr;
    if (!camera_create_described(d)) return fail("read_a_bf_camera: camera_init failed\n");
  }
  return true;
}

bool BinaryReader::read_tracks() {
  for (int64_t k = 0; k < tracks_.count; k++) {
    Cursor c(r_, tracks_.offset + k * bfl::kTrackSize);
    int64_t count = c.i32();
    int32_t cyclic = c.i32();
    int64_t name_at = c.u32();
    int64_t points_at = c.u32();
    std::string name;
    if (r_.failed() || count < 0 || !string_at(name_at, "no_name", &name)) return false;
    // Each track point is three 4-byte floats, 12 bytes in all.
    if (count > 0 && !r_.in_range(points_at, count * 12)) return false;
    std::vector<double> points(static_cast<size_t>(count) * 3);
    for (int64_t i = 0; i < count * 3; i++) points[static_cast<size_t>(i)] = r_.f32(points_at + 4 * i);
    if (r_.failed()) return false;
    // The track is marked as belonging to this world only after init_jtrack succeeds; a null
    // result fails the load.
    Track* t = init_jtrack(name.c_str(), cyclic, points.data(), static_cast<int>(count));
    if (!t) return fail("read_a_bf_track: init_track failed\n");
    t->of_last_world = 1;
  }
  return true;
}

bool BinaryReader::read_settings() {
  // Without a settings record the values set by general_settings_reset in read stay in force. More
  // than one record is an error.
  if (settings_.count == 0) return true;
  if (settings_.count != 1) return false;
  GeneralSettings& s = g_general_settings;
  WorldSettings& ws = g_world.settings;
  Cursor c(r_, settings_.offset);
  s.rendering_mode = c.u8();
  s.wire_frame_flag = c.u8();
  s.unused_byte = c.u8();
  c.skip(1);  // z-buffer state: decided by the world itself
  s.atmospheric_intensity = c.f32();
  s.brightness = c.i32();
  c.skip(4);
  s.far_objects_colour_accuracy = c.i32();
  Rgb8 atmosphere;
  atmosphere.r = c.u8();
  atmosphere.g = c.u8();
  atmosphere.b = c.u8();
  for (uint8_t& v : s.world_atmosphere) v = c.u8();
  s.background_pixel = c.u16();
  for (uint8_t& v : s.background) v = c.u8();
  c.skip(1);
  s.background_pixel_copy = c.u16();
  c.skip(2);
  for (double& v : s.light_direction) v = c.f32();
  for (double& v : s.unused_floats) v = c.f32();
  for (double& v : s.group_rotation_reference) v = c.f32();
  c.skip(4);
  s.advance_objects = c.u8();
  s.advance_cameras = c.u8();
  c.skip(2);
  s.perspective_correction_accuracy = c.f32();
  ws.object_speed_units = c.u8();
  ws.camera_speed_units = c.u8();
  s.animation_time_units = c.u8();
  c.skip(1);
  ws.max_rendering_time = c.i32();
  ws.min_rendering_time = c.i32();
  // Nothing is passed on to the palette unless the whole record was read, so a truncated record
  // leaves the palette's atmosphere unchanged.
  if (r_.failed()) return false;
  for (int i = 0; i < 3; i++) s.atmosphere[i] = (&atmosphere.r)[i];
  palette_set_atmosphere(atmosphere);
  return true;
}

bool BinaryReader::read_dynamics() {
  const int64_t n = dynamics_.count;
  const size_t npoly = polygons_.size();
  for (int64_t k = 0; k < n; k++) {
    Cursor c(r_, dynamics_.offset + k * bfl::kDynamicSize);
    std::string name, father, track, chased, chase_type;
    bool has_father = false, has_chased = false;
    int64_t name_at = c.u32();
    int64_t father_at = c.u32();
    int control = c.u8();
    c.skip(3);
    int64_t track_at = c.u32();
    double track_offset[3];
    for (double& v : track_offset) v = c.f32();
    int64_t chased_at = c.u32();
    double chase_offset[3];
    for (double& v : chase_offset) v = c.f32();
    int64_t chase_type_at = c.u32();
    double softness = c.f32();
    double chase_distance = c.f32();
    double speed[3], force[3], rotation[3];
    for (double& v : speed) v = c.f32();
    for (double& v : force) v = c.f32();
    for (double& v : rotation) v = c.f32();
    double friction = c.f32();
    double elasticity = c.f32();
    double max_speed = c.f32();
    int rotation_space = c.u8() == 1 ? OBJECT_SPACE : WORLD_SPACE;
    c.skip(3);
    double centre[3], rows[3][3], location[3], scale[3];
    for (double& v : centre) v = c.f32();
    for (auto& row : rows)
      for (double& v : row) v = c.f32();
    for (double& v : location) v = c.f32();
    for (double& v : scale) v = c.f32();
    int64_t count = c.i32();
    int64_t list_at = c.u32();
    // Default texts for strings that are absent: "No_name" for the name, "NO_TRACK" and "NO_CHASE"
    // for the track and chase type. Father and chased stay absent.
    if (r_.failed() || count < 0 || !string_at(name_at, "No_name", &name) ||
        !string_at(father_at, nullptr, &father, &has_father) || !string_at(track_at, "NO_TRACK", &track) ||
        !string_at(chased_at, nullptr, &chased, &has_chased) || !string_at(chase_type_at, "NO_CHASE", &chase_type))
      return false;
    if (count > 0 && !r_.in_range(list_at, count * 4)) return false;
    std::vector<uint32_t> list(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; i++) {
      list[static_cast<size_t>(i)] = r_.u32(list_at + 4 * i);
      // Object polygon indices are 1-based. Any index outside the polygons fails the load.
      if (list[static_cast<size_t>(i)] < 1 || list[static_cast<size_t>(i)] > npoly)
        return fail("read_a_bf_dynamic: internal error2\n");
    }
    // Two objects may share one geometry: then the whole list is the other object's.
    int shares = -1;
    // Sharing is detected only when the first polygon already has an owner whose whole list is
    // equal. Example: object 0 owns {4,5,6}; a later {4,5,6} shares it, but {4,5} fails below
    // because polygon 4 is taken.
    if (!list.empty() && owner_[list[0] - 1] >= 0 && object_lists_[static_cast<size_t>(owner_[list[0] - 1])] == list)
      shares = owner_[list[0] - 1];
    if (shares < 0) {
      for (uint32_t i : list) {
        // A polygon may belong to only one object's list, and patch polygons may belong to none.
        if (owner_[i - 1] >= 0 || links_[i - 1].patch_type != 0) return fail("read_a_bf_dynamic: Internal error1 !\n");
        owner_[i - 1] = static_cast<int>(objects_.size());
      }
    }
    DynamicObject* o = init_dynamic(name.c_str());
    if (!o) return fail("read_a_bf_dynamic: init_dynamic failed\n");
    dynamic_push(o);
    objects_.push_back(o);
    object_lists_.push_back(std::move(list));
    object_shares_.push_back(shares);
    // "NONE", in any case, counts as no father.
    bool no_father = !has_father || strcasecmp(father.c_str(), "NONE") == 0;
    if (mem_replace_text(&o->father_name, no_father ? nullptr : father.c_str()) != 0 ||
        mem_replace_text(&o->motion.track_name, track.c_str()) != 0 ||
        mem_replace_text(&o->motion.chased_name, has_chased ? chased.c_str() : nullptr) != 0 ||
        mem_replace_text(&o->motion.chase_type_name, chase_type.c_str()) != 0 ||
        // The file keeps no type: an object made from a group has the type "regular".
        mem_replace_text(&o->type_name, "regular") != 0)
      return fail("read_a_bf_dynamic: init_dynamic failed\n");
    o->control = control;
    vector_copy(track_offset, o->motion.track_offset);
    vector_copy(chase_offset, o->motion.chase_offset);
    o->motion.chase_softness = softness;
    o->motion.chase_distance = chase_distance;
    vector_copy(speed, o->motion.speed);
    o->motion.absolute_speed = vector_length(speed);
    vector_copy(force, o->motion.force);
    o->force_size = vector_length(force);
    vector_copy(rotation, o->motion.physics_rotation);
    o->motion.friction = friction;
    o->motion.elasticity = elasticity;
    o->motion.max_speed = max_speed;
    o->motion.rotation_space = rotation_space;
    vector_copy(centre, o->rotation_center);
    dynamic_set_transform(o, rows, location, scale);
  }
  // Fathers by name (first match without case); a name that would make a loop is dropped.
  for (DynamicObject* o : objects_) {
    if (!o->father_name) continue;
    DynamicObject* father = nullptr;
    for (DynamicObject* f = g_world.dynamic_objects; f && !father; f = f->next)
      if (f->name && strcasecmp(f->name, o->father_name) == 0) father = f;
    if (!father) continue;
    bool loop = false;
    // Walks up from the candidate father. If this object appears among its ancestors, linking
    // would close a cycle, so the link is skipped.
    for (DynamicObject* a = father; a && !loop; a = a->father_object) loop = a == o;
    if (loop) continue;
    o->father_object = father;
    mem_replace_text(&o->father_name, nullptr);
  }
  return true;
}

bool BinaryReader::read_backgrounds() {
  for (int64_t k = 0; k < backgrounds_.count; k++) {
    Cursor c(r_, backgrounds_.offset + k * bfl::kBackgroundSize);
    int64_t name_at = c.u32();
    int64_t picture_at = c.u32();
    int format = c.i16();
    c.skip(2);
    double distance = c.f32(), bottom = c.f32(), intensity = c.f32(), step = c.f32();
    std::string name, picture;
    bool has_picture = false;
    if (r_.failed() || !string_at(name_at, "no_name", &name) || !string_at(picture_at, nullptr, &picture, &has_picture))
      return false;
    Background* b = init_background(name.c_str());
    if (!b) return fail("read_a_bf_background: init_background failed\n");
    background_append(b);
    b->of_last_world = 1;
    b->picture_format = format;
    b->distance = distance;
    b->bottom_height = bottom;
    b->bottom_intensity = intensity;
    b->intensity_step = step;
    // A background with no picture offset gets no frame.
    if (has_picture && background_add_frame(b, picture.c_str()) != 0)
      return fail("read_a_bf_background: init_frame_item failed\n");
  }
  return true;
}

bool BinaryReader::read_lights() {
  for (int64_t k = 0; k < lights_.count; k++) {
    Cursor c(r_, lights_.offset + k * bfl::kLightSize);
    int64_t name_at = c.u32();
    uint32_t entity = c.u32();
    int32_t type = c.i32();
    double location[3], direction[3];
    for (double& v : location) v = c.f32();
    int32_t bits = c.i32();
    for (double& v : direction) v = c.f32();
    uint8_t rgb[3] = {c.u8(), c.u8(), c.u8()};
    c.skip(1);
    double distance = c.f32();
    int automatic = c.u8();
    c.skip(3);
    int32_t operation = c.i32();
    int ray = c.u8();
    c.skip(3);
    double factors[4];
    for (double& v : factors) v = c.f32();
    std::string name;
    if (r_.failed() || !string_at(name_at, "no_name", &name)) return false;
    void* target = nullptr;
    // The entity index is 1-based in the section of its type, and 0 means no entity. An index past
    // that section or an unknown type fails the load.
    if (type == ENTITY_TYPE_GROUP) {
      if (entity > groups_.size()) return false;
      target = entity ? groups_[entity - 1] : nullptr;
    } else if (type == ENTITY_TYPE_OBJECT) {
      if (entity > objects_.size()) return false;
      target = entity ? objects_[entity - 1] : nullptr;
    } else if (type == ENTITY_TYPE_POLYGON) {
      if (entity > polygons_.size()) return false;
      target = entity ? polygons_[entity - 1] : nullptr;
    } else {
      engine_report_errorf("light_connect_to_entities: bad entity id  light==%s entity name== %u\n", name.c_str(),
                           entity);
      return false;
    }
    Light* l = init_light(name.c_str());
    if (!l) return fail("read_a_bf_light: init_light failed\n");
    light_append(l);
    l->of_last_world = 1;
    l->entity = target;
    // A light with no target is recorded as attached to a group.
    l->entity_type = target ? type : ENTITY_TYPE_GROUP;
    vector_copy(location, l->location);
    vector_copy(direction, l->direction);
    l->red = rgb[0];
    l->green = rgb[1];
    l->blue = rgb[2];
    l->distance_reach = distance;
    l->ray_tracing = ray ? 1 : 0;
    l->ambient = factors[0];
    l->diffuse = factors[1];
    l->specular = factors[2];
    l->specular_shining = factors[3];
    // Kept so that saving the world again loses nothing.
    l->type = bits;
    l->activate_before_render = automatic ? 1 : 0;
    l->operation = operation;
  }
  return true;
}

int BinaryReader::read(Group** top_group) {
  if (top_group) *top_group = nullptr;
  if (!read_header()) return -1;

  // The main module of the fresh world.
  main_ = module_create("MAIN");
  if (!main_) return -1;
  g_world.main_module = main_;
  mem_free(g_world.last_main_module_name);
  g_world.last_main_module_name = mem_strdup(main_->name);
  general_settings_reset();

  bool ok = true;
  // The failure flag is cleared before each stage, so an out-of-range read in one section does not
  // fail the next. Each stage still runs after an earlier failure, so its errors get reported too.
  auto stage = [&](const char* label, const char* what, bool (BinaryReader::*step)()) {
    log_window_set_stage(label);
    r_.clear_failure();
    if (!(this->*step)() || r_.failed()) {
      engine_report_errorf("bfl_read_world: some error accured while reading %s\n", what);
      ok = false;
    }
  };
  log_window_set_stage("Groups");
  if (!read_groups(top_group)) {
    engine_report_error("bfl_read_world: some error accured while reading groups\n");
    ok = false;
  }
  stage("Animations", "animations", &BinaryReader::read_animations);
  // Dynamics and lights, guarded by ok below, refer to polygons by index and are skipped once
  // anything before them has failed.
  if (ok) {
    // Polygons refer to groups and animations by index: only with both complete.
    stage("Polygon alloc", "polygons", &BinaryReader::read_polygons);
  } else {
    engine_report_error("bfl_read_world: some error accured while reading polygons\n");
  }
  stage("Cameras", "cameras", &BinaryReader::read_cameras);
  stage("Tracks", "tracks", &BinaryReader::read_tracks);
  stage("Settings", "general settings", &BinaryReader::read_settings);
  if (ok) stage("Dynamic Objects", "dynamic objects", &BinaryReader::read_dynamics);
  stage("Backgrounds", "backgrounds", &BinaryReader::read_backgrounds);
  if (ok) stage("Lights", "lights", &BinaryReader::read_lights);
  if (ok) stage("Sounds", "sounds", &BinaryReader::read_sounds);
  if (!ok) return -1;

  log_window_set_stage("Processing data");
  // Patch and fragment links are resolved only now that every polygon has been decoded and
  // checked.
  if (!link_patches()) {
    engine_report_error("bfl_read_world: some error accured while reading polygons (patch links)\n");
    return -1;
  }
  if (!link_fragments()) {
    engine_report_error("bfl_read_world: some error accured while reading polygons (fragment links)\n");
    return -1;
  }
  if (g_engine.editor_mode) {
    if (!convert_objects_editor()) {
      engine_report_error("bfl_read_world: some error accured while reading dynamic objects\n");
      return -1;
    }
  } else {
    log_window_set_stage("Processing data 2");
    // Each object gets its module, or the module of the object whose geometry it shares.
    for (size_t o = 0; o < objects_.size(); o++) {
      DynamicObject* obj = objects_[o];
      // An object that shares geometry takes the owner's module instead of creating one. The owner
      // always precedes it in objects_, so its module already exists.
      if (object_shares_[o] >= 0) {
        DynamicObject* owner = objects_[static_cast<size_t>(object_shares_[o])];
        obj->module = owner->module;
        obj->shares_module = 1;
      } else {
        obj->module = module_create(obj->name);
        if (!obj->module) return -1;
        obj->module->owned_by_object = 1;
      }
      if (obj->module && mem_replace_text(&obj->module_name, obj->module->name) != 0) return -1;
    }
    std::vector<char> placed(polygons_.size(), 0);
    // A stored tree with at least two nodes is restored. Otherwise the main list is emptied and
    // the tree is built afresh below.
    if (bsp_.count >= 2) {
      // Detach the main list first: the tree takes the polygons over.
      main_->root->polygons = nullptr;
      if (!place_bsp_tree(&placed)) {
        // Back to one plain list, so that closing frees every polygon once.
        bsp_for_each_node(main_->root, [](BspNode* node) { node->polygons = nullptr; });
        free_bsp_tree(main_->root->front);
        free_bsp_tree(main_->root->back);
        BspNode* root = main_->root;
        // The root becomes a single node with plane (0, 0, 1, FLOAT_MAX) and no children, holding
        // every non-patch polygon in file order.
        for (int i = 0; i < 4; i++) root->plane[i] = i == 2 ? 1 : 0;
        root->plane[3] = FLOAT_MAX_AS_DOUBLE;
        root->front = root->back = nullptr;
        root->polygons = nullptr;
        Polygon** tail = &root->polygons;
        for (Polygon* p : polygons_) {
          if (p->patch_type) continue;
          *tail = p;
          tail = &p->next;
        }
        *tail = nullptr;
        // Patches are linked on their chains; keep them there.
        engine_report_error("bfl_read_world: some error accured while reading the bsp tree\n");
        return -1;
      }
    } else {
      main_->root->polygons = nullptr;
    }
    place_polygons_viewer(placed);
    log_window_set_stage("BSP Tree");
    // Without a stored tree the trees are built. With one, each module's boxes and reach are
    // computed.
    if (bsp_.count < 2) {
      build_trees_keeping_lights();
    } else {
      for (Module* m = g_world.modules; m; m = m->next) bsp_compute_boxes_and_reach(m);
    }
  }
  digest();
  log_window_set_stage("General");
  world_rebuild_all_polygons();
  world_compute_bounding_boxes();
  // The speed database, now that the main tree is built or restored.
  if (!g_engine.editor_mode) pvs_load_pvs_database(world_file_path());
  return 0;
}

}  // namespace bfl

using bfl::BinaryReader;

int bfl_read_world_from_memory(const uint8_t* data, size_t size, const char* name, Group** top_group) {
  BinaryReader reader(data, size, name);
  int result = reader.read(top_group);
  // This runs whether or not the read succeeded.
  world_forget_file_path();  // the partition file of this world is done with
  return result;
}

// The whole file is read into memory and decoded from there. A null path or an unreadable file is
// reported and gives -1.
int bfl_read_world(const char* path, Group** top_group) {
  log_window_set_stage("Load File");
  std::string data;
  if (!path || !kp::read_file(path, &data)) {
    engine_report_errorf("bfl_read_world: couldnt find world %s\n", path ? path : "(null)");
    return -1;
  }
  engine_log_printf("\nbfl_read_world: succesfully opened file %s\n", path);
  return bfl_read_world_from_memory(reinterpret_cast<const uint8_t*>(data.data()), data.size(), path, top_group);
}

int bfl_read_world_entry(const char* path) { return bfl_read_world(path, nullptr); }
