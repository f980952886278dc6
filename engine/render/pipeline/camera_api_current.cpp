// Kavrel_camera_set_current: the current camera is sized for the rendering window it is
// made current for, so this export sits with the rendering manager.
#include "core/guards.h"
#include "core/handles.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/render_manager.h"

extern "C" {

KAVREL_API int Kavrel_camera_set_current(KAVREL_HANDLE camera, void* window) {
  if (!require_world_loaded("Kavrel_camera_set_current")) return -1;
  Camera* c = handle_as<Camera>(camera, __func__);
  if (!c || !window_argument_ok(window, __func__)) return -1;
  camera_make_current(c);
  // Sized to the window's picture (NULL: the rendering window, when there is one yet).
  render_manager_make_camera_current(c, window);
  return 0;
}

}  // extern "C"
