// The table of record kinds (core/record_kinds.h). Its order is the order in which closing
// frees the lists: animations, backgrounds, tracks, cameras and lights before the modules
// (with their polygons), then the dynamic objects and the groups that stood for them.
#include "core/record_kinds.h"

#include "core/animation3d_record.h"
#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/handles.h"
#include "core/light_record.h"
#include "core/world_state.h"
#include "media/sound_record.h"
#include "render/bitmaps/bitmap.h"
#include "render/cameras/camera_list.h"

namespace {

const char* group_name(KAVREL_HANDLE h, bool* ok) {
  const Group* g;
  *ok = handle_check_as(h, "Kavrel_group_get_name", &g);
  return g ? g->name : nullptr;  // the NULL group, the whole world, has no name
}

const char* polygon_name(KAVREL_HANDLE h, bool* ok) {
  const Polygon* p = handle_as<const Polygon>(h, "Kavrel_polygon_get_name");
  *ok = p != nullptr;
  return p ? p->name : nullptr;
}

const char* track_name(KAVREL_HANDLE h, bool* ok) {
  const Track* t = handle_as<const Track>(h, "Kavrel_track_get_name");
  *ok = t != nullptr;
  return t ? t->name : nullptr;
}

const char* camera_name(KAVREL_HANDLE h, bool* ok) {
  const Camera* c = handle_as<const Camera>(h, "Kavrel_camera_get_name");
  *ok = c != nullptr;
  return c ? c->name : nullptr;
}

const char* bitmap_name(KAVREL_HANDLE h, bool* ok) {
  const BitmapTexture* b = handle_as<const BitmapTexture>(h, "Kavrel_bitmap_get_name");
  *ok = b != nullptr;
  return b ? b->info.name : nullptr;
}

const char* anim3d_name(KAVREL_HANDLE h, bool* ok) {
  const Animation3D* a = handle_as<const Animation3D>(h, "Kavrel_3D_animation_get_name");
  *ok = a != nullptr;
  return a ? a->name : nullptr;
}

const char* sequence3d_name(KAVREL_HANDLE h, bool* ok) {
  const Sequence3D* s = handle_as<const Sequence3D>(h, "Kavrel_3D_sequence_get_name");
  *ok = s != nullptr;
  return s ? s->name : nullptr;
}

int64_t free_bitmaps_table() { return bitmap_table_free(&g_world.bitmaps); }

const RecordKind kKinds[] = {
    {ENTITY_TYPE_BITMAP, "bitmap", "%s: bitmap handle is NULL\n", "bitmap handle is NULL", bitmap_name,
     RecordLifetime::across_loads, free_bitmaps_table, "bitmaps table", nullptr, nullptr},
    {ENTITY_TYPE_ANIMATION, "animation", "%s: animation handle is NULL\n", "animation handle is NULL", nullptr,
     RecordLifetime::world, animation_free_all, nullptr,
     [] { list_forget_last_world(g_world.bitmap_animations); },
     [] { list_drop_last_world(g_world.bitmap_animations, animation_free); }},
    {ENTITY_TYPE_BACKGROUND, "background", "%s: background handle is NULL\n", "background handle is NULL",
     nullptr, RecordLifetime::world, background_free_all, nullptr,
     [] { list_forget_last_world(g_world.backgrounds); },
     [] { list_drop_last_world(g_world.backgrounds, background_free); }},
    {ENTITY_TYPE_TRACK, "track", "%s: Track handle is NULL\n", "track handle is NULL", track_name,
     RecordLifetime::world, world_free_tracks, nullptr, [] { list_forget_last_world(g_world.tracks); },
     [] { list_drop_last_world(g_world.tracks, free_track); }},
    {ENTITY_TYPE_CAMERA, "camera", "%s: Camera handle is NULL\n", "Camera handle is NULL", camera_name,
     RecordLifetime::world, camera_free_all, nullptr, [] { list_forget_last_world(g_world.cameras); },
     camera_drop_last_world},
    {ENTITY_TYPE_LIGHT, "light", "%s: light handle is NULL\n", "light handle is NULL", nullptr,
     RecordLifetime::world, light_free_all, nullptr, [] { list_forget_last_world(g_world.lights); },
     [] { list_drop_last_world(g_world.lights, light_free); }},
    // Polygons live in the modules (and their trees): freeing the modules frees them.
    {ENTITY_TYPE_POLYGON, "polygon", "%s: polygon handle is NULL\n", "polygon handle is NULL", polygon_name,
     RecordLifetime::world, world_free_modules, "modules list", nullptr, nullptr},
    {ENTITY_TYPE_OBJECT, "object", "%s: Object handle is NULL\n", "Object handle is NULL", nullptr,
     RecordLifetime::world, dynamic_free_all, "dynamic objects", nullptr, nullptr},
    // A NULL group handle stands for the whole world.
    {ENTITY_TYPE_GROUP, "group", nullptr, nullptr, group_name, RecordLifetime::world, world_free_groups, nullptr,
     nullptr, nullptr},
    {ENTITY_TYPE_POINT, "point", "%s: point handle is NULL\n", "point handle is NULL", nullptr,
     RecordLifetime::inside_others, nullptr, nullptr, nullptr, nullptr},
    {ENTITY_TYPE_ANIMATION3D, "anim3d", "%s: animation3d handle is NULL\n", "animation3d handle is NULL",
     anim3d_name, RecordLifetime::world, anim3d_free_all, nullptr, nullptr, nullptr},
    // Sequences belong to their 3D animation (or, for blends, to one object).
    {ENTITY_TYPE_SEQUENCE3D, "seq3d", "%s: sequence3d handle is NULL\n", "sequence3d handle is NULL",
     sequence3d_name, RecordLifetime::inside_others, nullptr, nullptr, nullptr, nullptr},
    // Sounds belong to the sound system, which outlives the worlds; their handles are not
    // entity handles (tag 0: no handle check knows them).
    {0, nullptr, nullptr, nullptr, nullptr, RecordLifetime::engine,
     sound_free_all, nullptr, nullptr, nullptr},
};

}  // namespace

const RecordKind* record_kinds_begin() { return kKinds; }
const RecordKind* record_kinds_end() { return kKinds + sizeof kKinds / sizeof kKinds[0]; }

const RecordKind* record_kind(int32_t tag) {
  if (tag == 0) return nullptr;
  for (const RecordKind* k = record_kinds_begin(); k != record_kinds_end(); ++k)
    if (k->tag == tag) return k;
  return nullptr;
}
