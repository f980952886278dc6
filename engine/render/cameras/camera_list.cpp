// The cameras list of the world (creation order), the current camera, unique camera names,
// the default camera and the cameras that world files describe.
#include "render/cameras/camera_list.h"

#include <strings.h>

#include <cmath>
#include <unordered_set>

#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/unique_names.h"
#include "kavrel_api.h"

namespace {

// Cleared whenever the camera it names is freed, so it never dangles.
Camera* g_current_camera = nullptr;

}  // namespace

Camera* camera_list_first() { return g_world.cameras; }

// next is cleared before linking, so the list always ends at the new camera even if c carried a
// stale link.
int camera_add_camera(Camera* c) {
  if (!c) {
    engine_report_error("camera_add_camera: got a null pointer\n");
    return -1;
  }
  c->next = nullptr;
  // Walking a pointer to the link slot handles the empty list and the tail in the same way. The
  // walk costs one step per camera already in the list.
  Camera** slot = &g_world.cameras;
  while (*slot) slot = &(*slot)->next;
  *slot = c;
  return 0;
}

bool camera_list_contains(const Camera* c) {
  for (const Camera* k = g_world.cameras; k; k = k->next)
    if (k == c) return true;
  return false;
}

// The camera is unlinked but not freed. Remaining cameras that chased it lose that link. If it was
// current, the list head (or null, when the list is now empty) becomes current.
bool camera_list_remove(Camera* c) {
  Camera** slot = &g_world.cameras;
  while (*slot && *slot != c) slot = &(*slot)->next;
  if (!*slot) return false;
  *slot = c->next;
  c->next = nullptr;
  // Only cameras still in the list are scanned.
  for (Camera* k = g_world.cameras; k; k = k->next)
    if (k->motion.chased_camera == c) k->motion.chased_camera = nullptr;
  if (g_current_camera == c) g_current_camera = g_world.cameras;
  return true;
}

// Both the list head and the current camera are cleared before any free. The result is the drop in
// mem_current_bytes across the frees, which is 0 for an empty list.
int64_t camera_free_all() {
  int64_t before = mem_current_bytes();
  Camera* c = g_world.cameras;
  g_world.cameras = nullptr;
  g_current_camera = nullptr;
  while (c) {
    // The next link is read before the camera is freed.
    Camera* next = c->next;
    camera_free(c);
    c = next;
  }
  return before - mem_current_bytes();
}

// Removes and frees every camera flagged of_last_world.
void camera_drop_last_world() {
  Camera* current = camera_get_current();
  // The cameras are collected first, so the list is not walked while it is being changed.
  std::unordered_set<const Camera*> dropped;
  for (Camera* c = g_world.cameras; c; c = c->next)
    if (c->of_last_world) dropped.insert(c);
  for (const Camera* c : dropped) camera_list_remove(const_cast<Camera*>(c));
  // All removals finish before any free, because camera_list_remove scans the remaining cameras'
  // chase links, and freeing earlier could leave a freed camera in that scan.
  for (const Camera* c : dropped) camera_free(const_cast<Camera*>(c));
  // A current camera that survives is made current again, since a removal may have moved the
  // current camera to the list head.
  if (current && !dropped.count(current)) camera_make_current(current);
}

// A NULL name finds nothing, cameras with no name are skipped, and the comparison ignores case.
Camera* camera_find_by_name(const char* name) {
  if (!name) return nullptr;
  for (Camera* c = g_world.cameras; c; c = c->next)
    if (c->name && strcasecmp(c->name, name) == 0) return c;
  return nullptr;
}

// The taken test uses camera_find_by_name, so names that differ only in case count as taken.
char* camera_find_unique_name(const char* name) {
  return unique_name_cutting_suffix("camera_find_unique_name", name,
                                    [](const char* candidate) { return camera_find_by_name(candidate) != nullptr; });
}

Camera* camera_get_current() { return g_current_camera; }

// There is no check that c is in the cameras list.
void camera_make_current(Camera* c) { g_current_camera = c; }

// The default camera is square (DEFAULT_CAMERA_SIZE on each side) and looks along world -x. It is
// appended but not made current.
Camera* camera_create_default_camera() {
  const double origin[3] = {0, 0, 0};
  const double direction[3] = {-1, 0, 0};
  Camera* c = camera_init(DEFAULT_CAMERA_NAME, DEFAULT_CAMERA_SIZE, DEFAULT_CAMERA_SIZE, CAMERA_DEFAULT_FIELD_OF_VIEW,
                          0, 0.0, origin, direction, CAMERA_DEFAULT_NEAR_DISTANCE);
  if (!c) {
    engine_report_error("camera_create_default_camera: failed to init camera\n");
    return nullptr;
  }
  camera_add_camera(c);
  return c;
}

// Guarantees at least one camera and a current camera that is in the list. Only a failure to
// create the default camera returns -1.
int camera_finish_world_cameras() {
  if (!g_world.cameras && !camera_create_default_camera()) return -1;
  if (!g_current_camera || !camera_list_contains(g_current_camera)) g_current_camera = g_world.cameras;
  return 0;
}

void camera_describe_defaults(CameraDescription* d) {
  *d = CameraDescription{};
  d->width = CAMERA_DEFAULT_WIDTH;
  d->height = CAMERA_DEFAULT_HEIGHT;
  d->field_of_view = CAMERA_DEFAULT_FIELD_OF_VIEW;
  d->direction[0] = -1;
  d->near_distance = CAMERA_DEFAULT_NEAR_DISTANCE;
  d->chase_softness = CAMERA_DEFAULT_CHASE_SOFTNESS;
  d->rotation_space = WORLD_SPACE;
}

Camera* camera_create_described(const CameraDescription& d) {
  double direction[3];
  // With explicit axes, camera_init gets the matching viewing direction, and camera_set_axes then
  // sets the exact frame.
  if (d.has_axes)
    vector_scale(d.axes[0], -1.0, direction);  // the viewing direction is the negated backward axis
  else
    vector_copy(d.direction, direction);
  Camera* c = camera_init(d.name, d.width, d.height, d.field_of_view, d.use_culling_depth, d.culling_depth, d.location,
                          direction, d.near_distance);
  if (!c) return nullptr;
  // A camera refused here was never added to the list, so freeing it leaves the list untouched.
  if (d.has_axes && camera_set_axes(c, d.axes[0], d.axes[1], d.axes[2]) != 0) {
    engine_report_errorf("camera_create_described: camera %s has no valid axis system\n", c->name);
    camera_free(c);
    return nullptr;
  }
  // A missing track name and any spelling of NO_TRACK, whatever its case, are both stored as
  // "NO_TRACK".
  bool no_track = !d.track_name || strcasecmp(d.track_name, "NO_TRACK") == 0;
  int failed = mem_replace_text(&c->motion.track_name, no_track ? "NO_TRACK" : d.track_name);
  // All three texts are attempted, and any failure among them frees the camera.
  failed |= mem_replace_text(&c->motion.chased_name, d.chased_name);
  failed |= mem_replace_text(&c->motion.chase_type_name, d.chase_type_name ? d.chase_type_name : "NO_CHASE");
  if (failed) {
    engine_report_error("camera_init: cant alloc mem 1\n");
    camera_free(c);
    return nullptr;
  }
  vector_copy(d.track_offset, c->motion.track_offset);
  vector_copy(d.chase_offset, c->motion.chase_offset);
  c->motion.chase_softness = d.chase_softness;
  c->motion.chase_distance = d.chase_distance;
  vector_copy(d.speed, c->motion.speed);
  // The absolute speed is the length of the speed vector; for example, (3, 4, 0) gives 5.
  c->motion.absolute_speed = vector_length(c->motion.speed);
  vector_copy(d.force, c->motion.force);
  vector_copy(d.rotation, c->motion.physics_rotation);
  c->motion.rotation_space = d.rotation_space;
  c->motion.elasticity = d.elasticity;
  // Friction is capped at 1 from above only; lower values pass unchanged.
  c->motion.friction = d.friction > 1.0 ? 1.0 : d.friction;
  // The flag marks the camera for removal by camera_drop_last_world.
  c->of_last_world = 1;
  camera_add_camera(c);
  // Done after linking so the derived matrices and planes match the axes and location set above.
  camera_update(c);
  return c;
}
