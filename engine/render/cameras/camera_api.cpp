// Kavrel_camera_ exports for the camera as a named entity: the handle check, creation, the
// cameras list, the current camera, names, deletion, save flag, whole-camera values and
// space conversions.
#include <strings.h>

#include <cmath>

#include "core/guards.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/projection.h"

namespace {

// Checks values before anything of the camera changes.
bool values_valid(const KAVREL_CAMERA_VALUES* v) {
  // Only the values camera_rebuild would refuse and a finite location are checked here. A NaN
  // field of view or near distance fails its comparison and is refused. The axes and the parallel
  // size are checked later, by camera_set_axes and camera_set_parallel_projection.
  return v->width >= 0 && v->height >= 0 && v->field_of_view > 0.0 && v->field_of_view < 180.0 &&
         v->distance_from_eye > 0.0 && std::isfinite(v->distance_from_eye) && std::isfinite(v->location[0]) &&
         std::isfinite(v->location[1]) && std::isfinite(v->location[2]);
}

// Applies values to c; on any failure c is put back as it was and -1 returned.
int apply_values(Camera* c, const KAVREL_CAMERA_VALUES* v, const char* fn) {
  if (!values_valid(v)) {
    engine_report_errorf("%s: illegal camera values\n", fn);
    return -1;
  }
  // Everything from here on can be undone, so the checks above only need to catch what would make
  // the copy itself meaningless.
  Camera before = *c;  // texts are not touched below, so a plain copy restores everything
  c->use_culling_depth = v->use_culling_depth ? 1 : 0;
  c->culling_depth = v->culling_depth;
  // The axes are set before the optics. If camera_set_axes refuses them, ok stays false, so the
  // rebuild and the projection steps below are skipped by short-circuit.
  bool ok = camera_set_axes(c, v->axis_x, v->axis_y, v->axis_z) == 0;
  if (!ok) engine_report_errorf("%s: the axes are not a valid axis system\n", fn);
  ok = ok && camera_rebuild(c, v->width, v->height, v->field_of_view, v->distance_from_eye) == 0;
  // Only perspective == NO selects parallel projection; YES or any other value selects
  // perspective.
  if (ok && v->perspective == NO)
    ok = camera_set_parallel_projection(c, v->parallel_width, v->parallel_height) == 0;
  else if (ok)
    camera_set_perspective_projection(c);
  // Restoring the whole record also undoes the steps that already succeeded. For example, valid
  // axes and culling fields are reverted when the parallel size is refused.
  if (!ok) {
    *c = before;
    return -1;
  }
  // The location is set only after the last step that can fail. It is already known to be finite,
  // so it needs no restore path.
  camera_set_location(c, v->location);
  // Any nonzero save_flag becomes YES here, while Kavrel_camera_set_save_flag accepts only YES or
  // NO.
  c->save_flag = v->save_flag ? YES : NO;
  // Refreshes world_to_camera and world_planes, which the axis and location changes above left
  // stale, before the caller sees the camera.
  camera_update(c);
  return 0;
}

}  // namespace

extern "C" {

// The handle check of the family (core/handles.h).
KAVREL_API int Kavrel_camera_is_camera(KAVREL_HANDLE camera, const char* caller_name) {
  return handle_check(camera, ENTITY_TYPE_CAMERA, caller_name);
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_create(const char* name) {
  if (!require_world_loaded("Kavrel_camera_create")) return nullptr;
  const double origin[3] = {0, 0, 0};
  // Looking along world -x makes the backward axis the world +x axis.
  const double direction[3] = {-1, 0, 0};
  Camera* c = camera_init(name, CAMERA_DEFAULT_WIDTH, CAMERA_DEFAULT_HEIGHT, CAMERA_DEFAULT_FIELD_OF_VIEW, 0, 0.0,
                          origin, direction, CAMERA_DEFAULT_NEAR_DISTANCE);
  if (!c) {
    engine_report_error("Kavrel_camera_create: failed to init camera\n");
    return nullptr;
  }
  // The camera is appended to the end of the cameras list; it is not made the current camera.
  camera_add_camera(c);
  return handle_of(c);
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_using_name(const char* name) {
  if (!name) {
    engine_message_box(nullptr, "Kavrel_camera_get_using_name: got a NULL string\n");
    return nullptr;
  }
  // The lookup ignores case, and the first match in creation order is returned.
  return handle_of(camera_find_by_name(name));
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_first_camera(void) { return handle_of(camera_list_first()); }

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_next_camera(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  // Follows the creation order of the cameras list.
  return c ? handle_of(c->next) : nullptr;
}

KAVREL_API KAVREL_HANDLE Kavrel_camera_get_current(void) {
  if (!require_world_loaded("Kavrel_camera_get_current")) return nullptr;
  return handle_of(camera_get_current());
}

KAVREL_API int Kavrel_camera_get_width(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? c->width : -1;
}

KAVREL_API int Kavrel_camera_get_height(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? c->height : -1;
}

KAVREL_API int Kavrel_camera_set_name(KAVREL_HANDLE camera, const char* name) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // Unlike camera_init, renaming does not make the name unique. Two cameras can then share a name,
  // and Kavrel_camera_get_using_name returns the earlier one.
  if (!name || !*name) {
    engine_report_error("Kavrel_camera_set_name: can set an empty name\n");
    return -1;
  }
  if (mem_replace_text(&c->name, name) != 0) {
    engine_report_error("Kavrel_camera_set_name: cant alloc mem\n");
    return -1;
  }
  return 0;
}

KAVREL_API const char* Kavrel_camera_get_name(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  // This returns the camera's own name text, not a copy.
  return c ? c->name : nullptr;
}

KAVREL_API int Kavrel_camera_delete(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // A camera that is not in the list is reported and left unfreed. Removal also clears other
  // cameras' chase links to it and moves the current camera to the list head if needed.
  if (!camera_list_remove(c)) {
    engine_report_error("Kavrel_camera_delete: failed to extract camera\n");
    return -1;
  }
  camera_free(c);
  return 0;
}

KAVREL_API void Kavrel_camera_delete_all(void) { camera_free_all(); }

KAVREL_API int Kavrel_camera_set_save_flag(KAVREL_HANDLE camera, int yes_no) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // Only YES or NO are accepted here, whereas apply_values maps any nonzero flag to YES.
  if (yes_no != YES && yes_no != NO) {
    engine_report_error("Kavrel_camera_set_save_flag: bad arguments\n");
    return -1;
  }
  c->save_flag = yes_no;
  return 0;
}

KAVREL_API int Kavrel_camera_get_save_flag(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? c->save_flag : -1;
}

// Every field that apply_values reads is written here, so the filled record can be passed back to
// Kavrel_camera_set_values or Kavrel_camera_recreate. The name and the motion state are not part
// of it.
KAVREL_API int Kavrel_camera_save(KAVREL_HANDLE camera, KAVREL_CAMERA_VALUES* values) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  if (!values) {
    engine_report_error("Kavrel_camera_save: got a NULL pointer\n");
    return -1;
  }
  values->width = c->width;
  values->height = c->height;
  values->field_of_view = c->field_of_view;
  values->use_culling_depth = c->use_culling_depth;
  values->culling_depth = c->culling_depth;
  // distance_from_eye is the near distance d, and the near plane is x = -d in camera space.
  values->distance_from_eye = c->near_distance;
  camera_get_location(c, values->location);
  vector_copy(camera_axis(c, 0), values->axis_x);
  vector_copy(camera_axis(c, 1), values->axis_y);
  vector_copy(camera_axis(c, 2), values->axis_z);
  values->perspective = c->projection == CAMERA_PROJECTION_PERSPECTIVE ? YES : NO;
  values->parallel_width = c->parallel_width;
  values->parallel_height = c->parallel_height;
  values->save_flag = c->save_flag;
  return 0;
}

KAVREL_API int Kavrel_camera_set_values(KAVREL_HANDLE camera, const KAVREL_CAMERA_VALUES* values) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  if (!values) {
    engine_report_error("Kavrel_camera_set_values: got a NULL pointer\n");
    return -1;
  }
  return apply_values(c, values, "Kavrel_camera_set_values");
}

KAVREL_API int Kavrel_camera_recreate(KAVREL_HANDLE camera, const KAVREL_CAMERA_VALUES* values) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  if (!values) {
    engine_report_error("Kavrel_camera_recreate: got a NULL pointer\n");
    return -1;
  }
  // The values are applied first. If the motion reset then fails, the new values stay applied and
  // -1 is still returned.
  if (apply_values(c, values, "Kavrel_camera_recreate") != 0) return -1;
  if (motion_init_defaults(&c->motion) != 0) {  // back to a new camera's motion state
    engine_report_error("Kavrel_camera_recreate: cant alloc mem\n");
    return -1;
  }
  return 0;
}

KAVREL_API int Kavrel_camera_convert_point_to_world_space(KAVREL_HANDLE camera, const double point[3],
                                                          double out[3]) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  if (!point || !out) {
    engine_report_error("Kavrel_camera_convert_point_to_world_space: got a NULL pointer\n");
    return -1;
  }
  double p[3];
  vector_copy(point, p);
  camera_camera_to_world_point(c, p, out);
  return 0;
}

KAVREL_API int Kavrel_camera_convert_point_to_camera_space(KAVREL_HANDLE camera, const double point[3],
                                                           double out[3]) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  if (!point || !out) {
    engine_report_error("Kavrel_camera_convert_point_to_camera_space: got a NULL pointer\n");
    return -1;
  }
  double p[3];
  vector_copy(point, p);
  camera_world_to_camera_point(c, p, out);
  return 0;
}

}  // extern "C"
