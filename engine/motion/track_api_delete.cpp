// Kavrel_track_delete and Kavrel_track_delete_all: a track goes, and nothing keeps following
// it (the objects and cameras on it lose it), so no handle is left dangling.
#include "core/dynamic_object_record.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/track.h"
#include "kavrel_api.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"

namespace {

// Every mover following t (any track for NULL) stops following it.
void forget_track(const Track* t) {
  auto forget = [&](Motion& m) {
    if (!m.track || (t && m.track != t)) return;
    m.track = nullptr;
    mem_replace_text(&m.track_name, "NO_TRACK");
  };
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) forget(o->motion);
  for (Camera* c = camera_list_first(); c; c = c->next) forget(c->motion);
}

}  // namespace

extern "C" {

KAVREL_API int Kavrel_track_delete(KAVREL_HANDLE track) {
  Track* t = handle_as<Track>(track, __func__);
  if (!t) return -1;
  if (!track_extract(t)) {
    engine_report_error("Kavrel_track_delete: failed to extract track\n");
    return -1;
  }
  forget_track(t);
  free_track(t);
  return 0;
}

KAVREL_API void Kavrel_track_delete_all(void) {
  forget_track(nullptr);
  world_free_tracks();
}

}  // extern "C"
