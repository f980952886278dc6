// The render step: one frame for a window and a camera (Kavrel_engine_render and its
// variants). Chooses the window and the camera, runs the stages that come before drawing
// (object and camera advance, keyboard test control, lights), the Alt+Ctrl switches, the
// rendering priorities and the timing of the frame, and has the rendering manager draw.
#pragma once
#include <cstdint>

#include "kavrel_api.h"

struct Camera;

struct FrameOutput {
  uint32_t last_render_ms;   // duration of the last render
  int frames_per_second;     // the frame-rate display flag (shown by the 3D card path)
  int cycle_running;         // the "Program cycle" measurement runs from render to render
  int card_request;          // a 3D card switch asked for in this frame: 0 none, 1 window, 2 full screen
  int keys_down;             // Alt+Ctrl switch keys held at the last frame (edge detection)
  int keyboard_control_started;  // the keyboard test control has acted in this world
};

extern FrameOutput g_frame_output;


// The camera a render with a NULL camera uses: "default_camera", else the current camera,
// else the first camera of the list.
Camera* frame_output_default_camera();

// Back to the state of a fresh world (the per-world log marks).
void frame_output_reset_world();
