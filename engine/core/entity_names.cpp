// Kavrel_entity_get_name: the name of any entity, through the name of its kind.
#include <algorithm>
#include <cstring>

#include "core/handles.h"
#include "core/report.h"
#include "core/world_state.h"
#include "kavrel_api.h"

namespace {

// The name of a record of a kind; `ok` is cleared when the kind's handle check fails.
using NameOf = const char* (*)(KAVREL_HANDLE h, bool* ok);

const char* group_name(KAVREL_HANDLE h, bool* ok) {
  *ok = Kavrel_group_is_group(h, "Kavrel_group_get_name") != 0;
  if (!*ok || !h) return nullptr;  // the NULL group, the whole world, has no name
  return reinterpret_cast<const Group*>(h)->name;
}

const char* polygon_name(KAVREL_HANDLE h, bool* ok) {
  *ok = Kavrel_polygon_is_polygon(h, "Kavrel_polygon_get_name") != 0;
  return *ok ? reinterpret_cast<const Polygon*>(h)->name : nullptr;
}

const char* track_name(KAVREL_HANDLE h, bool* ok) {
  *ok = Kavrel_track_is_track(h, "Kavrel_track_get_name") != 0;
  return *ok ? reinterpret_cast<const Track*>(h)->name : nullptr;
}

const char* camera_name(KAVREL_HANDLE h, bool* ok) {
  *ok = Kavrel_camera_is_camera(h, "Kavrel_camera_get_name") != 0;
  return *ok ? Kavrel_camera_get_name(h) : nullptr;
}

const char* bitmap_name(KAVREL_HANDLE h, bool* ok) {
  *ok = Kavrel_bitmap_is_bitmap(h, "Kavrel_bitmap_get_name") != 0;
  return *ok ? Kavrel_bitmap_get_name(h) : nullptr;
}

struct NameGetter {
  int32_t kind;
  NameOf name_of;  // each kind's records add their getter here
};

const NameGetter kGetters[] = {
    {ENTITY_TYPE_CAMERA, camera_name},
    {ENTITY_TYPE_GROUP, group_name},
    {ENTITY_TYPE_BITMAP, bitmap_name},
    {ENTITY_TYPE_POLYGON, polygon_name},
    {ENTITY_TYPE_TRACK, track_name},
};

}  // namespace

extern "C" KAVREL_API int Kavrel_entity_get_name(KAVREL_HANDLE entity, char* buffer, int buffer_length) {
  // A NULL handle is the NULL group: the whole world.
  int32_t kind = entity ? handle_kind(entity) : ENTITY_TYPE_GROUP;
  NameOf name_of = nullptr;
  for (const NameGetter& g : kGetters)
    if (g.kind == kind) name_of = g.name_of;
  if (!name_of) {
    engine_message_box("Kavrel_entity_get_name", "entity not supported with this function");
    return 0;
  }
  bool ok = false;
  const char* name = name_of(entity, &ok);
  if (!ok || !buffer || buffer_length <= 0) return 0;
  int length = name ? static_cast<int>(std::strlen(name)) : 0;
  int n = std::min(length, buffer_length - 1);
  if (n > 0) std::memcpy(buffer, name, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}
