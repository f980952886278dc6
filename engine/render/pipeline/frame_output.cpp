// What the frame step keeps between frames, and the camera a render without one draws.
#include "render/pipeline/frame_output.h"

#include "render/cameras/camera_list.h"

FrameOutput g_frame_output;

Camera* frame_output_default_camera() {
  if (Camera* c = camera_find_by_name(DEFAULT_CAMERA_NAME)) return c;
  if (Camera* c = camera_get_current()) return c;
  return camera_list_first();
}

void frame_output_reset_world() {
  g_frame_output.card_request = 0;
  g_frame_output.keyboard_control_started = 0;
}

