// The binary world format: save -> load -> save gives the same file, the packed index
// widths, the optional polygon fields, and corrupt or cut files that fail the load cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "fuzz/binary_sample_world.h"
#include "kplatform/bmp.h"
#include "render/bitmaps/bitmap.h"
#include "support/file_bytes.h"
#include "support/frame_fixture.h"
#include "support/world_fixture.h"
#include "worldfiles/binary_bytes.h"
#include "worldfiles/binary_format.h"
#include "worldfiles/binary_world.h"

namespace {

// Writes v little-endian into `width` bytes starting at `at` and drops any higher bytes: width 2
// and v 0x0102 store 0x02 then 0x01. It writes in place, so `at + width` must already lie inside
// the buffer.
void put_packed(Bytes& b, size_t at, int width, uint32_t v) {
  for (int i = 0; i < width; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Gives the packed index width for a section of `count` entries: 255 gives 1 byte, 256 and 65535
// give 2, and 65536 gives 4. It must stay in step with bfl::packed_width, which the width test
// checks at the same boundaries.
int width_of(uint32_t count) { return count < 256 ? 1 : count < 65536 ? 2 : 4; }

// Where each polygon record's fields lie, found by walking the records as the format
// describes them (written here from the layout, not from the reader).
struct PolygonRecord {
  // Offset of the record's first byte, where the 32-bit presence word sits; the attribute word
  // follows at start + 4.
  size_t start = 0;
  uint32_t presence = 0, attributes = 0;
  // Offsets of the packed polygon references, or 0 when the presence bit is clear; `vertices` is
  // the offset of the per-point index pairs that close the record.
  size_t next = 0, next_patch = 0, previous_patch = 0, first_fragment = 0, next_fragment = 0, vertices = 0;
  // Decoded from the attributes for 3 and 4 points, otherwise read from the one- or two-byte count
  // stored in the record.
  int point_count = 0;
};
struct Layout {
  // Records in file order, so position i is the i-th polygon record.
  std::vector<PolygonRecord> polygons;
  // Byte widths of polygon references and of vertex indexes, kept so that tests can rewrite those
  // fields with put_packed.
  int poly_w = 1, vertex_w = 1;
};
// Computes each section's index width from its header count, then steps through the polygon
// section record by record. The field order below must match the writer exactly: a field skipped
// with the wrong size shifts every offset after it, in this record and in all later ones. Nothing
// here checks bounds, and it is given only files the engine has just written.
Layout walk(const Bytes& f) {
  Layout l;
  uint32_t n = get32(f, bfl::H_POLYGONS_COUNT);
  l.poly_w = width_of(n);
  int bitmap_w = width_of(get32(f, bfl::H_BITMAP_NAMES_COUNT));
  int name_w = width_of(get32(f, bfl::H_POLYGON_NAMES_COUNT));
  int group_w = width_of(get32(f, bfl::H_GROUPS_COUNT));
  int anim_w = width_of(get32(f, bfl::H_ANIMATIONS_COUNT));
  l.vertex_w = width_of(get32(f, bfl::H_VERTICES_COUNT));
  int tex_w = width_of(get32(f, bfl::H_TEXCOORDS_COUNT));
  size_t at = get32(f, bfl::H_POLYGONS_OFFSET);
  for (uint32_t k = 0; k < n; k++) {
    PolygonRecord r;
    r.start = at;
    r.presence = get32(f, at);
    r.attributes = get32(f, at + 4);
    at += 8;
    // Returns the offset of an optional field and advances past it when its presence bit is set;
    // otherwise returns 0. A present field always lies at least eight bytes past the record start,
    // after the two words, so 0 can never be the offset of a present field.
    auto field = [&](uint32_t bit, int size) {
      size_t here = at;
      if (r.presence & bit) at += static_cast<size_t>(size);
      return (r.presence & bit) ? here : 0;
    };
    r.next = field(bfl::P_NEXT, l.poly_w);
    // The colour takes three bytes whatever the counts.
    field(bfl::P_COLOUR, 3);
    field(bfl::P_BITMAP, bitmap_w);
    field(bfl::P_SECOND_BITMAP, bitmap_w);
    // The point count costs no byte for 3 or 4 points. Otherwise A_COUNT_16 selects a two-byte
    // little-endian count, and its absence a single byte. For 300 points the bytes are 0x2C 0x01;
    // for 7 points it is one byte, 0x07.
    if (r.attributes & bfl::A_THREE_POINTS) {
      r.point_count = 3;
    } else if (r.attributes & bfl::A_FOUR_POINTS) {
      r.point_count = 4;
    } else if (r.attributes & bfl::A_COUNT_16) {
      r.point_count = f[at] | f[at + 1] << 8;
      at += 2;
    } else {
      r.point_count = f[at++];
    }
    field(bfl::P_NAME, name_w);
    field(bfl::P_GROUP, group_w);
    field(bfl::P_DIMINUTION, 4);
    // The transparent index has a byte only when A_TRANSPARENT is set and A_TRANSPARENT_ZERO is
    // not. Index 0 is therefore carried by the flags alone and index 9 takes one byte, as the
    // optional-field cases check.
    if ((r.attributes & bfl::A_TRANSPARENT) && !(r.attributes & bfl::A_TRANSPARENT_ZERO)) at++;
    field(bfl::P_ANIMATION, anim_w);
    field(bfl::P_TRANSLUCENCY, 1);
    field(bfl::P_PATCH_TYPE, 1);
    r.next_patch = field(bfl::P_NEXT_PATCH, l.poly_w);
    r.previous_patch = field(bfl::P_PREVIOUS_PATCH, l.poly_w);
    r.first_fragment = field(bfl::P_FIRST_FRAGMENT, l.poly_w);
    r.next_fragment = field(bfl::P_NEXT_FRAGMENT, l.poly_w);
    for (uint32_t bit : {bfl::P_AMBIENT, bfl::P_DIFFUSE, bfl::P_SPECULAR, bfl::P_SHINING}) field(bit, 1);
    // When P_FIRST_FRAGMENT is set, twelve more bytes follow the four one-byte light fields; the
    // walk skips them without recording where they are.
    field(bfl::P_FIRST_FRAGMENT, 12);
    r.vertices = at;
    // Each point has one vertex index and one texture index. For a 256-point ring with vertex
    // width 2 and texture width 1 that is 256 * 3 = 768 bytes, after which the next record begins.
    at += static_cast<size_t>(r.point_count) * static_cast<size_t>(l.vertex_w + tex_w);
    l.polygons.push_back(r);
  }
  return l;
}

// Walks a list linked through `next` and returns the first entry whose name matches, skipping
// entries that have no name; returns nullptr when nothing matches or the list is empty.
template <typename T>
T* find_named(T* head, const char* name) {
  for (T* it = head; it; it = it->next)
    if (it->name && std::strcmp(it->name, name) == 0) return it;
  return nullptr;
}

// Builds worlds by hand and reloads saved files. Every load goes through the engine's global
// world, so each load replaces whatever the previous one left.
class BinaryWorldTest : public FrameTest {
 protected:
  // An empty world of the mode with one polygon, which `shape` may change.
  Polygon* one_polygon_world(int mode, const std::vector<binary_sample::P3>& corners) {
    // Loading with no file gives an empty world of the chosen mode, which the new group and
    // polygon are then added to.
    EXPECT_EQ(Kavrel_engine_load_world(nullptr, "", "", mode), 0);
    Group* g = group_create("only");
    Polygon* p = binary_sample::make_polygon("p", g, corners);
    binary_sample::append_to_node(g_world.main_module, g_world.main_module->root, p);
    // Polygons added by hand are rebuilt only outside editor mode, before any save.
    if (!g_engine.editor_mode) world_rebuild_all_polygons();
    return p;
  }
  // Bitmaps are skipped so that files naming bitmaps load without the image files present; success
  // means a return of 0.
  static bool load(const char* file, int mode) {
    return Kavrel_engine_load_world(file, "", "", mode | DONT_LOAD_BITMAPS) == 0;
  }
};

// The parameter is the engine mode, so the same round trip runs once in viewer mode and once in
// editor mode.
class RoundTrip : public BinaryWorldTest, public ::testing::WithParamInterface<int> {};

// Builds the sample world, saves it, loads it back, checks a spread of records through the engine,
// then saves again. The second file must match the first byte for byte, which holds only if the
// reader restores everything the writer puts in the file and the writer produces the same bytes
// each time.
TEST_P(RoundTrip, SaveLoadSaveGivesTheSameFile) {
  const int mode = GetParam();
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", mode), 0);
  ASSERT_TRUE(binary_sample::build(mode == EDITOR_MODE));
  ASSERT_EQ(Kavrel_engine_save("first.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("first.kavrel", mode)) << Kavrel_engine_get_last_error();
  EXPECT_NE(log_text().find("bfl_read_world: succesfully opened file first.kavrel"), std::string::npos);

  // What came back, looked at through the records.
  Polygon* floor = polygon_named("floor");
  ASSERT_NE(floor, nullptr);
  // The floor carries a chain of two patches: the first has patch type 2 and links back through
  // previous_patch, and the second carries translucency 0x91.
  ASSERT_NE(floor->next_patch, nullptr);
  EXPECT_EQ(floor->next_patch->patch_type, 2);
  EXPECT_EQ(floor->next_patch->previous_patch, floor);
  ASSERT_NE(floor->next_patch->next_patch, nullptr);
  EXPECT_EQ(floor->next_patch->next_patch->translucency, 0x91);
  EXPECT_EQ(Kavrel_polygon_get_transparent_index(handle_of(floor)), 0);
  Polygon* wall = polygon_named("wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(Kavrel_polygon_get_ambient(handle_of(wall)), 10);
  EXPECT_EQ(Kavrel_polygon_get_orientation(handle_of(wall)), 4);
  EXPECT_FLOAT_EQ(static_cast<float>(wall->light_diminution), 0.02f);
  EXPECT_EQ(wall->points->normal[0], 127);  // the save's own, from the wall's plane (+x)
  EXPECT_DOUBLE_EQ(wall->points->next->second_bitmap_x, 0.25);
  Light* lamp = find_named(g_world.lights, "lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->type, LIGHT_DEFAULT_POINTED_LIGHT);
  EXPECT_EQ(lamp->operation, LIGHT_ADD);
  EXPECT_EQ(lamp->entity, group_find_by_name("door"));
  ASSERT_NE(Kavrel_track_get_first_track(), nullptr);
  EXPECT_STREQ(Kavrel_track_get_name(Kavrel_track_get_first_track()), "air");
  BitmapAnimation* fire = find_named(g_world.bitmap_animations, "fire");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->frame_count, 3);
  // Sides are numbered from 1, hence the - 1 when indexing the array.
  ASSERT_NE(fire->sides[ANIMATION_SIDE_BACK - 1], nullptr);
  EXPECT_EQ(fire->sides[ANIMATION_SIDE_BACK - 1]->next->filler, 1);
  int atmosphere[3] = {-1, -1, -1};
  Kavrel_engine_get_atmospheric_effect(&atmosphere[0], &atmosphere[1], &atmosphere[2]);
  EXPECT_EQ(std::vector<int>(atmosphere, atmosphere + 3), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(Kavrel_engine_get_brightness(), -3);
  // Editor mode turns dynamic objects into ordinary groups, so the car is a non-static group that
  // keeps its track name, and the dynamic list is empty. Viewer mode keeps the fragments, the
  // dynamic objects and the BSP tree read from the file.
  if (mode == EDITOR_MODE) {
    Group* car = group_find_by_name("car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(Kavrel_group_is_static(handle_of(car)), 0);
    EXPECT_STREQ(car->track_name, "road");
    EXPECT_EQ(g_world.dynamic_objects, nullptr);
    Polygon* top = polygon_named("car_top");
    ASSERT_NE(top, nullptr);
    EXPECT_DOUBLE_EQ(top->points->x, 98);  // back in world space
  } else {
    Polygon* piece = polygon_named("piece");
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece->first_fragment, nullptr);
    EXPECT_NE(piece->first_fragment->next_fragment, nullptr);
    EXPECT_DOUBLE_EQ(piece->reference_point[1], 2);
    // The list holds Jeep2 first and Jeep second; Jeep2 names Jeep as its father and reuses its
    // module, which shares_module flags.
    DynamicObject* jeep2 = g_world.dynamic_objects;
    ASSERT_NE(jeep2, nullptr);
    DynamicObject* jeep = jeep2->next;
    ASSERT_NE(jeep, nullptr);
    EXPECT_STREQ(jeep->name, "Jeep");
    EXPECT_EQ(jeep2->father_object, jeep);
    EXPECT_EQ(jeep2->module, jeep->module);
    EXPECT_EQ(jeep2->shares_module, 1);
    EXPECT_DOUBLE_EQ(jeep->scaled_matrix[10], 2);  // scale z times the z row
    Light* head = find_named(g_world.lights, "headlight");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->entity, jeep);
    EXPECT_NE(g_world.main_module->root->front, nullptr);  // the tree of the file
  }

  // Saves the reloaded world a second time so it can be compared with the first file.
  ASSERT_EQ(Kavrel_engine_save("second.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  Bytes first = load_bytes("first.kavrel"), second = load_bytes("second.kavrel");
  // A file no longer than the header would let the equality below pass without testing any
  // section.
  EXPECT_GT(first.size(), static_cast<size_t>(bfl::kHeaderSize));
  EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
}

// Names the two instances Editor and Viewer instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::Values(VIEWER_MODE, EDITOR_MODE),
                         [](const auto& info) { return info.param == EDITOR_MODE ? "Editor" : "Viewer"; });

// Saves only the door group with SAVE_NO_ENTITIES. The header then counts one group, no cameras,
// and only the one animation that the door's polygons use. Reloading gives just the torch and wall
// polygons and a single group named door.
TEST_F(BinaryWorldTest, SavingOneGroupKeepsItsSubtree) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  ASSERT_TRUE(binary_sample::build(false));
  Group* door = group_find_by_name("door");
  ASSERT_EQ(Kavrel_engine_save("door.kavrel", reinterpret_cast<KAVREL_HANDLE>(door), SAVE_NO_ENTITIES), 0);
  Bytes f = load_bytes("door.kavrel");
  EXPECT_EQ(get32(f, bfl::H_GROUPS_COUNT), 1u);
  EXPECT_EQ(get32(f, bfl::H_CAMERAS_COUNT), 0u);
  EXPECT_EQ(get32(f, bfl::H_ANIMATIONS_COUNT), 1u);  // the one its polygons use
  ASSERT_TRUE(load("door.kavrel", VIEWER_MODE)) << Kavrel_engine_get_last_error();
  std::vector<std::string> names;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p))
    names.push_back(Kavrel_polygon_get_name(p) ? Kavrel_polygon_get_name(p) : "");
  // The names are sorted because the test does not depend on the order in which polygons come
  // back.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"torch", "wall"}));
  KAVREL_HANDLE group = Kavrel_group_get_first_group();
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(Kavrel_group_get_name(group), "door");
  EXPECT_EQ(Kavrel_group_get_next(group), nullptr);
}

// Two objects sharing one geometry in a viewer file become two copies in an editor world.
TEST_F(BinaryWorldTest, SharedGeometryIsCopiedInEditorMode) {
  // Reads a viewer file, in which the two objects share one module, into an editor world.
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  ASSERT_TRUE(binary_sample::build(false));
  ASSERT_EQ(Kavrel_engine_save("shared.kavrel", nullptr, 0), 0);
  ASSERT_TRUE(load("shared.kavrel", EDITOR_MODE)) << Kavrel_engine_get_last_error();
  std::vector<double> xs;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
    if (p->name && std::strcmp(p->name, "car_top") == 0) xs.push_back(p->box[0]);
  std::sort(xs.begin(), xs.end());
  // Jeep at x 100 turned a quarter (its y becomes -x), Jeep2 at x -40 unturned.
  EXPECT_EQ(xs, (std::vector<double>{-42, 98}));
  // The copies are plain groups, so there are no dynamic objects, and the headlight that was tied
  // to an object is now tied to the car group.
  EXPECT_EQ(g_world.dynamic_objects, nullptr);
  Light* head = find_named(g_world.lights, "headlight");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->entity_type, ENTITY_TYPE_GROUP);
  EXPECT_EQ(head->entity, group_find_by_name("car"));
}

// Indexes into the vertex section take one byte up to 255 vertices and two from 256.
TEST_F(BinaryWorldTest, PackedIndexWidthsFollowTheCounts) {
  // The width steps up at the boundaries 255/256 and 65535/65536.
  EXPECT_EQ(bfl::packed_width(255), 1);
  EXPECT_EQ(bfl::packed_width(256), 2);
  EXPECT_EQ(bfl::packed_width(65535), 2);
  EXPECT_EQ(bfl::packed_width(65536), 4);
  // 255 and 256 vertices straddle the first step. The same ring is saved once with one-byte and
  // once with two-byte vertex indexes, and at 256 points the count needs A_COUNT_16.
  for (int n : {255, 256}) {
    SCOPED_TRACE(n);
    std::vector<binary_sample::P3> ring;
    for (int i = 0; i < n; i++) {
      // The points lie on a circle of radius 1000 in the z = 0 plane; negating the sine makes them
      // run the other way round.
      double a = 2 * M_PI * i / n;
      ring.push_back({1000 * std::cos(a), -1000 * std::sin(a), 0});
    }
    Polygon* p = one_polygon_world(VIEWER_MODE, ring);
    // All texture coordinates are set alike, which keeps the texture index one byte wide, as the +
    // 1 in the end-of-section check below assumes.
    for (Point* pt = p->points; pt; pt = pt->next) pt->bitmap_x = pt->bitmap_y = 0;
    ASSERT_EQ(Kavrel_engine_save("ring.kavrel", nullptr, 0), 0);
    Bytes f = load_bytes("ring.kavrel");
    EXPECT_EQ(get32(f, bfl::H_VERTICES_COUNT), static_cast<uint32_t>(n));
    // The single record must end exactly where the polygon section ends; for n = 256 that is
    // vertices + 256 * (2 + 1).
    Layout l = walk(f);
    ASSERT_EQ(l.polygons.size(), 1u);
    EXPECT_EQ(l.vertex_w, n < 256 ? 1 : 2);
    EXPECT_EQ(l.polygons[0].point_count, n);
    EXPECT_EQ(l.polygons[0].attributes & bfl::A_COUNT_16, n < 256 ? 0u : bfl::A_COUNT_16);
    // The record ends with one vertex index and one texture index per point, then the section.
    EXPECT_EQ(l.polygons[0].vertices + static_cast<size_t>(n) * (l.vertex_w + 1),
              get32(f, bfl::H_POLYGONS_OFFSET) + get32(f, bfl::H_POLYGONS_BYTES));
    ASSERT_TRUE(load("ring.kavrel", VIEWER_MODE)) << Kavrel_engine_get_last_error();
    Polygon* back = polygon_named("p");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->point_count, n);
    int i = 0;
    // Points are compared at float precision, which allows for rounding between memory and the
    // file.
    for (Point* pt = back->points; pt; pt = pt->next, i++) {
      EXPECT_FLOAT_EQ(static_cast<float>(pt->x), static_cast<float>(ring[i].x));
      EXPECT_FLOAT_EQ(static_cast<float>(pt->y), static_cast<float>(ring[i].y));
    }
  }
}

// One saved-polygon case: a regular polygon with `points` corners, an optional change made before
// saving, the presence and attribute bits that must be set or clear in the saved record, and a
// check on the reloaded polygon.
struct OptionalCase {
  const char* what;
  int points;
  std::function<void(Polygon*)> change;
  // The masks are checked with AND: every bit of a *_set mask must be present, and no bit of a
  // *_clear mask may be.
  uint32_t presence_set, presence_clear, attributes_set, attributes_clear;
  std::function<void(const Polygon*)> check;
};

TEST_F(BinaryWorldTest, OptionalPolygonFields) {
  // Exactly these three bits describe the count; a polygon of 7 points must have none of them and
  // stores its count in one byte.
  const uint32_t kPointCountBits = bfl::A_THREE_POINTS | bfl::A_FOUR_POINTS | bfl::A_COUNT_16;
  const std::vector<OptionalCase> cases = {
      {"triangle", 3, nullptr, 0, 0, bfl::A_THREE_POINTS, bfl::A_FOUR_POINTS | bfl::A_COUNT_16,
       [](const Polygon* p) { EXPECT_EQ(p->point_count, 3); }},
      {"square", 4, nullptr, 0, 0, bfl::A_FOUR_POINTS, bfl::A_THREE_POINTS | bfl::A_COUNT_16,
       [](const Polygon* p) { EXPECT_EQ(p->point_count, 4); }},
      {"300 points", 300, nullptr, 0, 0, bfl::A_COUNT_16, bfl::A_THREE_POINTS | bfl::A_FOUR_POINTS,
       [](const Polygon* p) { EXPECT_EQ(p->point_count, 300); }},
      {"7 points", 7, nullptr, 0, 0, 0, kPointCountBits, [](const Polygon* p) { EXPECT_EQ(p->point_count, 7); }},
      {"colour of the first point", 4, [](Polygon* p) { polygon_set_colour(p, 255, 255, 255); }, 0, bfl::P_COLOUR,
       0, 0, [](const Polygon* p) { EXPECT_EQ(p->red + p->green + p->blue, 3 * 255); }},
      {"own colour", 4, [](Polygon* p) { polygon_set_colour(p, 1, 2, 3); }, bfl::P_COLOUR, 0, 0, 0,
       [](const Polygon* p) { EXPECT_EQ(p->blue, 3); }},
      {"transparent index 0", 4, [](Polygon* p) { p->transparent_index = 0; }, 0, 0,
       bfl::A_TRANSPARENT | bfl::A_TRANSPARENT_ZERO, 0, [](const Polygon* p) { EXPECT_EQ(p->transparent_index, 0); }},
      {"transparent index 9", 4, [](Polygon* p) { p->transparent_index = 9; }, 0, 0, bfl::A_TRANSPARENT,
       bfl::A_TRANSPARENT_ZERO, [](const Polygon* p) { EXPECT_EQ(p->transparent_index, 9); }},
      {"no transparent index", 4, nullptr, 0, 0, 0, bfl::A_TRANSPARENT | bfl::A_TRANSPARENT_ZERO,
       [](const Polygon* p) { EXPECT_EQ(p->transparent_index, -1); }},
      {"default light values", 4, nullptr, 0,
       bfl::P_DIMINUTION | bfl::P_AMBIENT | bfl::P_DIFFUSE | bfl::P_SPECULAR | bfl::P_SHINING, 0, 0,
       [](const Polygon* p) {
         // With every light field absent from the record, the reload must still give these values.
         EXPECT_DOUBLE_EQ(p->light_diminution, 0.0096);
         EXPECT_EQ(p->ambient, 86);
         EXPECT_EQ(p->specular_shining, 1);
       }},
      {"own light values", 4,
       [](Polygon* p) {
         // Only diminution and diffuse are changed, so only their presence bits are required;
         // ambient must stay absent and reload as 86.
         p->light_diminution = 0.5;
         p->diffuse = 3;
       },
       bfl::P_DIMINUTION | bfl::P_DIFFUSE, bfl::P_AMBIENT, 0, 0,
       [](const Polygon* p) {
         EXPECT_DOUBLE_EQ(p->light_diminution, 0.5);
         EXPECT_EQ(p->diffuse, 3);
         EXPECT_EQ(p->ambient, 86);
       }},
      {"switches", 4,
       [](Polygon* p) {
         // These switches are expected in the attribute word as A_DISABLED and A_ROTATED set and
         // A_COLLISIONAL clear.
         p->disabled = 1;
         p->collisional = 0;
         p->rotated = YES;
         // Orientation 8 is expected to appear as the value 8 within the attribute word, alongside
         // the switch bits.
         p->orientation = 8;
       },
       0, 0, bfl::A_DISABLED | bfl::A_ROTATED | 8, bfl::A_COLLISIONAL,
       [](const Polygon* p) {
         EXPECT_EQ(p->disabled, 1);
         EXPECT_EQ(p->collisional, 0);
         EXPECT_EQ(p->rotated, YES);
         EXPECT_EQ(p->orientation, 8);
       }},
  };
  // Each case starts from a fresh one-polygon world, so nothing from an earlier case reaches the
  // saved file.
  for (const OptionalCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<binary_sample::P3> corners;
    // The corners lie on a circle of radius 100 in the z = 0 plane, stepping the same way as the
    // ring in the width test.
    for (int i = 0; i < c.points; i++) {
      double a = 2 * M_PI * i / c.points;
      corners.push_back({100 * std::cos(a), -100 * std::sin(a), 0});
    }
    Polygon* p = one_polygon_world(VIEWER_MODE, corners);
    if (c.change) c.change(p);
    ASSERT_EQ(Kavrel_engine_save("one.kavrel", nullptr, 0), 0);
    // The saved bytes are checked first by walking them; then the same file is loaded and the
    // polygon is checked through the engine.
    Layout l = walk(load_bytes("one.kavrel"));
    ASSERT_EQ(l.polygons.size(), 1u);
    EXPECT_EQ(l.polygons[0].presence & c.presence_set, c.presence_set);
    EXPECT_EQ(l.polygons[0].presence & c.presence_clear, 0u);
    EXPECT_EQ(l.polygons[0].attributes & c.attributes_set, c.attributes_set);
    EXPECT_EQ(l.polygons[0].attributes & c.attributes_clear, 0u);
    ASSERT_TRUE(load("one.kavrel", VIEWER_MODE)) << Kavrel_engine_get_last_error();
    const Polygon* back = polygon_named("p");
    ASSERT_NE(back, nullptr);
    // The check reads the reloaded polygon, not the one built before saving.
    c.check(back);
  }
}

// Saving shifts each texture axis by a whole number of bitmaps. The expected values match
// subtracting the floor of each axis's smallest coordinate: x values 3.5, 4.5, 4.5 lose 3 and
// become 0.5, 1.5, 1.5; y values -1.25, -0.25, 2 gain 2 and become 0.75, 1.75, 4.
TEST_F(BinaryWorldTest, SavingMovesTextureCoordinatesByWholeBitmaps) {
  Polygon* p = one_polygon_world(EDITOR_MODE, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
  const double xs[3] = {3.5, 4.5, 4.5}, ys[3] = {-1.25, -0.25, 2};
  int i = 0;
  // Points are visited in list order, which is the order in which the three corners were given.
  for (Point* pt = p->points; pt; pt = pt->next, i++) {
    pt->bitmap_x = xs[i];
    pt->bitmap_y = ys[i];
  }
  ASSERT_EQ(Kavrel_engine_save("uv.kavrel", nullptr, 0), 0);
  // The shift is applied to the world in memory as well as to the file, so 3.5 already reads 0.5
  // here.
  EXPECT_DOUBLE_EQ(p->points->bitmap_x, 0.5);  // the world in memory moves too
  ASSERT_TRUE(load("uv.kavrel", EDITOR_MODE));
  const double want_x[3] = {0.5, 1.5, 1.5}, want_y[3] = {0.75, 1.75, 4};
  i = 0;
  for (Point* pt = polygon_named("p")->points; pt; pt = pt->next, i++) {
    EXPECT_DOUBLE_EQ(pt->bitmap_x, want_x[i]);
    EXPECT_DOUBLE_EQ(pt->bitmap_y, want_y[i]);
  }
  // Without second coordinates the texture records are 8 bytes.
  EXPECT_EQ(get32(load_bytes("uv.kavrel"), bfl::H_TEXCOORDS_SIZE), 8u);
}

// Of the pairs tried, only versions 4,5 and 4,6 load. The pairs 4,4, 3,6 and 5,6 are refused, the
// error log shows the version, and the engine is left empty.
TEST_F(BinaryWorldTest, VersionsFromFourFiveOn) {
  one_polygon_world(VIEWER_MODE, binary_sample::square(0, 0, 0, 5));
  ASSERT_EQ(Kavrel_engine_save("v.kavrel", nullptr, 0), 0);
  Bytes f = load_bytes("v.kavrel");
  struct Version {
    int version, sub;
    bool loads;
  };
  for (Version v : {Version{4, 4, false}, Version{4, 5, true}, Version{4, 6, true}, Version{3, 6, false},
                    Version{5, 6, false}}) {
    SCOPED_TRACE(std::to_string(v.version) + "," + std::to_string(v.sub));
    // The same bytes are reused for each pair with only the two version bytes changed, and they
    // are stored over the file before each load.
    f[bfl::H_VERSION] = static_cast<uint8_t>(v.version);
    f[bfl::H_SUB_VERSION] = static_cast<uint8_t>(v.sub);
    store_bytes("v.kavrel", f);
    EXPECT_EQ(load("v.kavrel", VIEWER_MODE), v.loads);
    if (!v.loads) {
      std::string want = "file version is " + std::to_string(v.version) + "," + std::to_string(v.sub);
      EXPECT_NE(error_log_text().find(want), std::string::npos);
      EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
    }
  }
}

// Two polygons in different planes, the square and a side in the plane x = 10, are saved with a
// BSP section of just one node. The reader must not keep that flat node but must build a tree from
// the polygons.
TEST_F(BinaryWorldTest, ASingleBspNodeIsIgnoredAndTheTreeRebuilt) {
  one_polygon_world(VIEWER_MODE, binary_sample::square(0, 0, 0, 5));
  // The side goes into the first group in the world's list, which is the one one_polygon_world
  // made.
  Polygon* side = binary_sample::make_polygon("side", g_world.groups, {{10, 0, 0}, {10, 0, 5}, {10, 5, 5}, {10, 5, 0}});
  binary_sample::append_to_node(g_world.main_module, g_world.main_module->root, side);
  world_rebuild_all_polygons();
  ASSERT_EQ(Kavrel_engine_save("flat.kavrel", nullptr, 0), 0);
  EXPECT_EQ(get32(load_bytes("flat.kavrel"), bfl::H_BSP_COUNT), 1u);
  ASSERT_TRUE(load("flat.kavrel", VIEWER_MODE)) << Kavrel_engine_get_last_error();
  BspNode* root = g_world.main_module->root;
  // At least one child means a tree was built rather than a single node holding all polygons.
  EXPECT_TRUE(root->front || root->back);  // built, not a flat list
  EXPECT_NE(polygon_named("p"), nullptr);
  EXPECT_NE(polygon_named("side"), nullptr);
}

// The bitmap name is a relative path with backslashes. The source is looked up in the pictures
// directory given to the load, and the save copies its bytes unread to a bitmaps directory beside
// the saved file, under the base name.
TEST_F(BinaryWorldTest, BitmapsAreWrittenBesideTheFileUnderTheirBaseNames) {
  std::filesystem::create_directories("pictures");
  std::filesystem::create_directories("out");
  // Only "BM" and three bytes: the contents are compared, not decoded, so they need not form a
  // real bitmap.
  store_bytes("pictures/grass.bmp", Bytes{'B', 'M', 1, 2, 3});
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "pictures", VIEWER_MODE), 0);
  Group* g = group_create("g");
  Polygon* p = binary_sample::make_polygon("p", g, binary_sample::square(0, 0, 0, 5));
  p->bitmap_name = mem_strdup("..\\..\\grass.bmp");
  binary_sample::append_to_node(g_world.main_module, g_world.main_module->root, p);
  world_rebuild_all_polygons();
  ASSERT_EQ(Kavrel_engine_save("out/w.kavrel", nullptr, 0x4), 0) << Kavrel_engine_get_last_error();
  EXPECT_EQ(load_bytes("out/bitmaps/grass.bmp"), (Bytes{'B', 'M', 1, 2, 3}));
  // The file names the bitmap by its base name only.
  Bytes f = load_bytes("out/w.kavrel");
  std::string pool(f.begin() + get32(f, bfl::H_BITMAP_NAMES_OFFSET),
                   f.begin() + get32(f, bfl::H_BITMAP_NAMES_OFFSET) + get32(f, bfl::H_BITMAP_NAMES_BYTES));
  // The pool holds one name and its terminating zero, so the expected string is built with length
  // 10 to include that zero.
  EXPECT_EQ(pool, std::string("grass.bmp", 10));
}

// Here the bitmap is a texture already loaded into memory. The save writes it out from memory as a
// BMP file, which must read back at its 8 by 8 size.
TEST_F(BinaryWorldTest, ALoadedBitmapIsWrittenFromMemory) {
  std::filesystem::create_directories("pictures");
  kp::Image picture;
  // An 8 by 8 image with 8 bits per pixel and a two-entry palette; every third pixel takes palette
  // entry 1.
  ASSERT_TRUE(picture.allocate(8, 8, 8));
  picture.palette_size = 2;
  picture.palette[1] = kp::PaletteEntry{200, 10, 10};
  for (int i = 0; i < 64; i += 3) picture.pixels[i] = 1;
  ASSERT_TRUE(kp::bmp_write("pictures/brick.bmp", picture));
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "pictures", VIEWER_MODE), 0);
  Group* g = group_create("g");
  Polygon* p = binary_sample::make_polygon("p", g, binary_sample::square(0, 0, 0, 5));
  p->bitmap_name = mem_strdup("brick");
  p->bitmap = bitmap_texture_create(&g_world.bitmaps, "pictures/brick.bmp", -1);
  ASSERT_NE(p->bitmap, nullptr) << Kavrel_engine_get_last_error();
  binary_sample::append_to_node(g_world.main_module, g_world.main_module->root, p);
  world_rebuild_all_polygons();
  std::filesystem::create_directories("out");
  ASSERT_EQ(Kavrel_engine_save("out/w.kavrel", nullptr, 0x10), 0) << Kavrel_engine_get_last_error();
  kp::Image written;
  ASSERT_TRUE(kp::bmp_read("out/bitmaps/brick.bmp", &written));
  EXPECT_EQ(written.width, 8);
  EXPECT_EQ(written.height, 8);
}

// Each refused save returns -1: with no world loaded, with no file name, with a name the binary
// writer does not accept, and with a directory that does not exist. None of these saves leaves
// x.kavrel behind.
TEST_F(BinaryWorldTest, SaveRefusesWhatItCannotWrite) {
  EXPECT_EQ(Kavrel_engine_save("x.kavrel", nullptr, 0), -1);  // no world
  ASSERT_NE(last_box(), nullptr);
  // Before any world exists, the refusal also shows a message box naming the call to make first.
  EXPECT_NE(last_box()->text.find("You must call Kavrel_engine_load_world()"), std::string::npos);
  one_polygon_world(VIEWER_MODE, binary_sample::square(0, 0, 0, 5));
  EXPECT_EQ(Kavrel_engine_save(nullptr, nullptr, 0), -1);
  EXPECT_EQ(Kavrel_engine_save("x.wld", nullptr, 0), -1);
  EXPECT_NE(std::string(Kavrel_engine_get_last_error()).find("Only binary formats"), std::string::npos);
  EXPECT_EQ(Kavrel_engine_save("no/such/dir/x.kavrel", nullptr, 0), -1);
  EXPECT_NE(last_box()->text.find("does not exist"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("x.kavrel"));
}

// Corrupt files: each fails the load with a report, leaves the engine empty and gives back
// every byte of engine memory when the engine closes.
struct Corruption {
  const char* what;
  std::function<void(Bytes&, const Layout&)> apply;
};

// Saves the sample world once as the good file and walks it. It then closes the engine and
// requires engine memory back at zero, the baseline that every failed load below is measured
// against.
TEST_F(BinaryWorldTest, CorruptFilesFailCleanly) {
  ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  ASSERT_TRUE(binary_sample::build(false));
  ASSERT_EQ(Kavrel_engine_save("good.kavrel", nullptr, 0), 0);
  const Bytes good = load_bytes("good.kavrel");
  const Layout layout = walk(good);
  Kavrel_engine_close();
  ASSERT_EQ(mem_current_bytes(), 0);

  // Shadows the fixture helper so it works on raw bytes. It looks up the name's 1-based index in
  // the zero-terminated polygon name pool. It then finds the record whose name field holds that
  // index by skipping the fields that come before P_NAME in writer order. It returns that record's
  // position, or -1 when no record carries the index. Index reads handle only widths of one and
  // two bytes.
  auto polygon_named = [&](const Bytes& f, const char* name) -> int {
    // Polygon indexes follow the saved iteration order; find one by its name index.
    uint32_t at = get32(f, bfl::H_POLYGON_NAMES_OFFSET), count = get32(f, bfl::H_POLYGON_NAMES_COUNT);
    uint32_t wanted = 0;
    // Names are counted from 1, so 0 means not found; a name listed twice keeps its last index.
    for (uint32_t k = 1; k <= count; k++) {
      std::string s(reinterpret_cast<const char*>(&f[at]));
      if (s == name) wanted = k;
      at += static_cast<uint32_t>(s.size()) + 1;
    }
    Layout l = walk(f);
    int name_w = width_of(count), bitmap_w = width_of(get32(f, bfl::H_BITMAP_NAMES_COUNT));
    for (size_t i = 0; i < l.polygons.size(); i++) {
      const PolygonRecord& r = l.polygons[i];
      if (!(r.presence & bfl::P_NAME)) continue;
      size_t p = r.start + 8;
      if (r.presence & bfl::P_NEXT) p += l.poly_w;
      if (r.presence & bfl::P_COLOUR) p += 3;
      if (r.presence & bfl::P_BITMAP) p += bitmap_w;
      if (r.presence & bfl::P_SECOND_BITMAP) p += bitmap_w;
      // A count of 3 or 4 takes no bytes; otherwise the count takes one or two bytes according to
      // A_COUNT_16, as in walk.
      if (!(r.attributes & (bfl::A_THREE_POINTS | bfl::A_FOUR_POINTS))) p += (r.attributes & bfl::A_COUNT_16) ? 2 : 1;
      uint32_t v = f[p] | (name_w > 1 ? f[p + 1] << 8 : 0);
      if (v == wanted) return static_cast<int>(i);
    }
    return -1;
  };
  const int floor = polygon_named(good, "floor");
  const int piece = polygon_named(good, "piece");
  ASSERT_GE(floor, 0);
  ASSERT_GE(piece, 0);
  // Records are numbered from 0 here, while references stored in the file count from 1. Writing
  // mark + 1 into mark's next_patch therefore points it at itself, and floor + 1 names the floor.
  const int mark = floor + 1;  // the patches follow their polygon
  const int shadow = floor + 2;
  // Section offsets read from the good header, captured by reference in the changes below.
  const uint32_t dynamics = get32(good, bfl::H_DYNAMICS_OFFSET);
  const uint32_t lights = get32(good, bfl::H_LIGHTS_OFFSET);
  const uint32_t animations = get32(good, bfl::H_ANIMATIONS_OFFSET);
  const uint32_t groups = get32(good, bfl::H_GROUPS_OFFSET);
  const uint32_t bsp = get32(good, bfl::H_BSP_OFFSET);
  const int pw = layout.poly_w;

  // Each entry breaks one rule the reader checks: header fields and counts, record sizes, name
  // pools, index ranges, links in the group and BSP tables, patch and fragment chains, object and
  // light references, and numeric values. Offsets such as groups + 4 or bsp + 24 address fields
  // inside the first record of those sections.
  const std::vector<Corruption> table = {
      {"magic", [](Bytes& f, const Layout&) { f[0] = 'k'; }},
      {"cut inside the header", [](Bytes& f, const Layout&) { f.resize(100); }},
      {"vertex count beyond the file", [](Bytes& f, const Layout&) { put32(f, bfl::H_VERTICES_COUNT, 0x7FFFFFFF); }},
      {"negative polygon count", [](Bytes& f, const Layout&) { put32(f, bfl::H_POLYGONS_COUNT, 0xFFFFFFFF); }},
      {"polygon section beyond the file",
       [](Bytes& f, const Layout&) { put32(f, bfl::H_POLYGONS_OFFSET, static_cast<uint32_t>(f.size())); }},
      {"texture record size", [](Bytes& f, const Layout&) { put32(f, bfl::H_TEXCOORDS_SIZE, 12); }},
      {"camera record size", [](Bytes& f, const Layout&) { put32(f, bfl::H_CAMERAS_SIZE, 160); }},
      {"name pool without its last zero",
       [](Bytes& f, const Layout&) {
         // Replaces the zero that ends the last group name, so that name runs on to the end of the
         // pool.
         f[get32(f, bfl::H_GROUP_NAMES_OFFSET) + get32(f, bfl::H_GROUP_NAMES_BYTES) - 1] = 'x';
       }},
      {"more names than the pool holds", [](Bytes& f, const Layout&) { put32(f, bfl::H_POLYGON_NAMES_COUNT, 99); }},
      {"top group out of range", [](Bytes& f, const Layout&) { put32(f, bfl::H_TOP_GROUP, 99); }},
      {"group is its own father", [&](Bytes& f, const Layout&) { put32(f, groups + 4, 1); }},
      {"group name index out of range", [&](Bytes& f, const Layout&) { put32(f, groups, 999); }},
      {"bsp child is the root", [&](Bytes& f, const Layout&) { put32(f, bsp + 24, 1); }},
      {"bsp child used twice", [&](Bytes& f, const Layout&) { put32(f, bsp + 20, get32(f, bsp + 24)); }},
      {"bsp child out of range", [&](Bytes& f, const Layout&) { put32(f, bsp + 24, 99); }},
      {"bsp first polygon out of range", [&](Bytes& f, const Layout&) { put32(f, bsp + 16, 9999); }},
      {"bsp list runs into a patch",
       [&](Bytes& f, const Layout&) { put32(f, bsp + 16, static_cast<uint32_t>(mark + 1)); }},
      {"patch chain loops",
       [&](Bytes& f, const Layout& l) { put_packed(f, l.polygons[mark].next_patch, pw, mark + 1); }},
      {"patch names the wrong polygon before it",
       [&](Bytes& f, const Layout& l) { put_packed(f, l.polygons[shadow].previous_patch, pw, floor + 1); }},
      {"fragment piece leads a second family",
       [&](Bytes& f, const Layout& l) { put_packed(f, l.polygons[piece].first_fragment, pw, piece + 1); }},
      {"vertex index out of range",
       [](Bytes& f, const Layout& l) { put_packed(f, l.polygons[0].vertices, l.vertex_w, 0xFFFF); }},
      {"unknown polygon field", [](Bytes& f, const Layout& l) { f[l.polygons[0].start + 2] |= 0x04; }},
      {"three and four points at once", [](Bytes& f, const Layout& l) { f[l.polygons[0].start + 5] |= 0x06; }},
      {"object lists a missing polygon", [&](Bytes& f, const Layout&) { put32(f, get32(f, dynamics + 184), 999); }},
      {"object lists a patch",
       [&](Bytes& f, const Layout&) {
         // Points the second object's polygon list at the first patch after the floor, which the
         // reader must refuse.
         put32(f, get32(f, dynamics + bfl::kDynamicSize + 184), static_cast<uint32_t>(mark + 1));
       }},
      {"object list beyond the file",
       [&](Bytes& f, const Layout&) { put32(f, dynamics + 180, 0x10000000); }},
      {"light of an unknown kind", [&](Bytes& f, const Layout&) { put32(f, lights + 8, 12345); }},
      {"light of a missing polygon", [&](Bytes& f, const Layout&) { put32(f, lights + bfl::kLightSize + 4, 999); }},
      {"animation list used twice",
       [&](Bytes& f, const Layout&) {
         uint32_t fire = animations + bfl::kAnimationSize;  // smoke is first in the file
         put32(f, fire + 28, get32(f, fire + 12));
       }},
      {"track points beyond the file",
       [](Bytes& f, const Layout&) { put32(f, get32(f, bfl::H_TRACKS_OFFSET), 0x10000000); }},
      {"camera name beyond the file",
       [](Bytes& f, const Layout&) {
         // The first camera's name offset points ten bytes past the end of the file.
         put32(f, get32(f, bfl::H_CAMERAS_OFFSET), static_cast<uint32_t>(f.size() + 10));
       }},
      {"coordinate that is not a number",
       [](Bytes& f, const Layout&) { put32(f, get32(f, bfl::H_VERTICES_OFFSET), 0x7FC00000); }},
      {"two settings records", [](Bytes& f, const Layout&) { put32(f, bfl::H_SETTINGS_COUNT, 2); }},
  };
  // Each change is made on a fresh copy of the good file.
  for (const Corruption& c : table) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    c.apply(bad, layout);
    store_bytes("bad.kavrel", bad);
    EXPECT_EQ(load("bad.kavrel", VIEWER_MODE), false);
    EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
    // The reader said why.
    std::string errors = error_log_text();
    // Any one of the three name fragments is enough; the test does not tie each corruption to a
    // particular function.
    EXPECT_TRUE(errors.find("bfl_") != std::string::npos || errors.find("read_a_bf") != std::string::npos ||
                errors.find("light_connect") != std::string::npos)
        << errors;
    // Closing after every failed load must bring engine memory back to zero, so a read that fails
    // partway must not leave an allocation behind.
    Kavrel_engine_close();
    EXPECT_EQ(mem_current_bytes(), 0);
  }
  // Cut anywhere: every shorter file fails the same way.
  for (size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 211) {
    SCOPED_TRACE(cut);
    store_bytes("cut.kavrel", Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    EXPECT_EQ(load("cut.kavrel", VIEWER_MODE), false);
    EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
  }
  // Memory is checked once more after all the cut files.
  Kavrel_engine_close();
  EXPECT_EQ(mem_current_bytes(), 0);
}

}  // namespace
