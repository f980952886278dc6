// Stages of other parts of the engine that a frame calls at fixed points: advancing
// objects and cameras, the keyboard test control, lights applied before each render,
// bitmap animations, object events after drawing, the sound listener and the 3D card.
// Each stage installs its own hook; a hook that is not installed is passed over.
#pragma once

struct Camera;
struct Polygon;

struct FrameHooks {
  // Before drawing (unless in editor mode): advance every dynamic object and its 3D
  // animation frame / every camera, when the render does that automatically.
  void (*advance_objects)();
  void (*advance_cameras)();
  // The keyboard test control, when the world was loaded with it; returns -1 when it
  // should be there and is not.
  int (*keyboard_test_control)();
  // Lights flagged to be applied before each render.
  void (*apply_lights)();
  // Once per frame for every drawn polygon driven by a bitmap animation: moves it to its
  // next bitmap (the polygon's bitmap may change or go).
  void (*advance_bitmap_animation)(Polygon* polygon);
  // After the frame is drawn: the timed events of dynamic objects whose time has come.
  void (*fire_object_events)();
  // After the frame: playing positional sounds follow the camera.
  void (*update_sound_listener)(Camera* camera);
  // A switch to or from the 3D card asked for during the frame (Alt+Ctrl+F / V):
  // full_screen 1 for the full-screen request, 0 for the window request.
  void (*switch_3d_card)(int full_screen);
};

extern FrameHooks g_frame_hooks;
