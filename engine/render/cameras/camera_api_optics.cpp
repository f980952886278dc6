// Kavrel_camera_ exports for a camera's optics: field of view (zoom), focus, near distance
// (distance from the eye), and perspective or parallel projection.
#include <cmath>

#include "core/handles.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/cameras/camera.h"

namespace {

// Returns the field of view now in effect, or -1.0. For a relative change the request is added to
// the current value. For example, 90 modified by 10 gives 100, while 90 modified by 100 gives 190,
// which camera_set_field_of_view refuses, so the camera stays at 90.
double set_zoom(KAVREL_HANDLE camera, double degrees, bool relative, const char* fn) {
  Camera* c = handle_as<Camera>(camera, fn);
  if (!c) return -1.0;
  if (relative) degrees += c->field_of_view;
  // A refused field of view leaves the camera as it was and says so.
  return camera_set_field_of_view(c, degrees) == 0 ? degrees : -1.0;
}

// The handle is checked first, so a bad handle is reported by handle_as and no message box
// appears. Either way the result is -1.
int under_construction(KAVREL_HANDLE camera, const char* fn) {
  if (!handle_as<Camera>(camera, fn)) return -1;
  engine_message_box("Under construction !!", "API function Kavrel_camera_set_focus()\nIs not working yet");
  return -1;
}

}  // namespace

extern "C" {

KAVREL_API double Kavrel_camera_set_zoom(KAVREL_HANDLE camera, double degrees) {
  return set_zoom(camera, degrees, false, "Kavrel_camera_set_zoom");
}

KAVREL_API double Kavrel_camera_modify_zoom(KAVREL_HANDLE camera, double degrees) {
  return set_zoom(camera, degrees, true, "Kavrel_camera_modify_zoom");
}

KAVREL_API double Kavrel_camera_get_zoom(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? c->field_of_view : -1.0;
}

KAVREL_API int Kavrel_camera_set_focus(KAVREL_HANDLE camera, double value) {
  (void)value;
  // The value is ignored, and the call never changes the camera.
  return under_construction(camera, "Kavrel_camera_set_focus");
}

KAVREL_API int Kavrel_camera_modify_focus(KAVREL_HANDLE camera, double value) {
  (void)value;
  return under_construction(camera, "Kavrel_camera_modify_focus");
}

KAVREL_API int Kavrel_camera_set_distance_from_eye(KAVREL_HANDLE camera, double distance) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // Only the near distance changes; the size and field of view are passed back unchanged. A
  // distance camera_rebuild refuses returns -1 and leaves the camera as it was.
  return camera_rebuild(c, c->width, c->height, c->field_of_view, distance);
}

KAVREL_API double Kavrel_camera_get_distance_from_eye(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? c->near_distance : -1.0;
}

KAVREL_API int Kavrel_camera_set_perspective_projection(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // Switching to perspective cannot fail once the handle is valid.
  camera_set_perspective_projection(c);
  return 0;
}

KAVREL_API int Kavrel_camera_set_parallel_projection(KAVREL_HANDLE camera, double width, double height) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  return camera_set_parallel_projection(c, width, height);
}

KAVREL_API int Kavrel_camera_is_perspective_projection(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c) return -1;
  // Returns -1 for a bad handle, otherwise YES or NO.
  return c->projection == CAMERA_PROJECTION_PERSPECTIVE ? YES : NO;
}

KAVREL_API double Kavrel_camera_get_parallel_projection_width(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? c->parallel_width : -1.0;
}

KAVREL_API double Kavrel_camera_get_parallel_projection_height(KAVREL_HANDLE camera) {
  Camera* c = handle_as<Camera>(camera, __func__);
  return c ? c->parallel_height : -1.0;
}

}  // extern "C"
