// The rendering manager: the off-screen 16-bit picture the size of the camera picture, the
// choice of that size from the window's client area and the picture quality, the draw
// buffers of the frame, and copying the picture to the window. Also the default rendering
// window and the display mode the engine was asked for.
#pragma once
#include <cstdint>

#include "kplatform/dc.h"
#include "kplatform/picture.h"
#include "kplatform/window.h"
#include "render/pipeline/render_manager_draw_buffer.h"

struct Camera;

constexpr int DEFAULT_PICTURE_QUALITY = 307200;  // 640 x 480
constexpr int MINIMUM_PICTURE_QUALITY = 4;
constexpr int DEFAULT_RENDERING_WINDOW_SIZE = 300;
constexpr const char* DEFAULT_RENDERING_WINDOW_TITLE = "Kavrel default rendering window";

struct RenderingManager {
  int client_height, client_width;  // of the window, as last seen
  int force_reconfigure;
  int output_mode;                  // 0: copy through the picture surface (the only mode)
  int bits_per_pixel;               // the display's pixel layout: 16, 5-6-5
  int red_bits, green_bits, blue_bits;
  kp::Window window;                // the window being rendered to
  Camera* camera;                   // the camera last rendered
  kp::Surface* picture;             // the picture (a registered picture, W x H, 16 bits)
  kp::DC dc;                        // the device context holding the picture
  DrawBuffer picture_buffer;        // over the picture's pixels
  DrawBuffer mask_buffer;           // coverage mask, 1 byte a cell
  DrawBuffer depth_buffer;          // depth buffer, 4 bytes a cell
  int quality;                      // largest camera picture in pixels
  int configured_width, configured_height, configured_quality;
  int frames;
  // The display mode last asked for (0 when none) and the depth found at start.
  int mode_width, mode_height, mode_bits;
  int original_depth;
  kp::Window default_window;        // made on first use
};

extern RenderingManager g_rendering_manager;

// The manager as it is before the first frame (engine start).
void render_manager_reset();
// Frees the draw buffers (closing a world).
void render_manager_free_draw_buffers();
// Frees everything: picture, draw buffers, the default rendering window (engine shutdown).
void render_manager_shutdown();

// set_picture_quality: the camera picture for a window of Ww x Wh and quality Q: the window's
// size when Q >= Ww * Wh; otherwise width = round(sqrt(Q * r)) and height = round(width / r)
// with r = Ww / Wh (each at least 1).
void picture_size_for_window(int window_width, int window_height, int quality, int* width, int* height);

// Gives the camera the picture size for the window and the quality, and rebuilds the picture
// for it. "Rendering_manager::set_camera_quality: size.cy==0 or cx==0 !!!\n" and -1 for a
// window without area.
// Sets the picture quality; the camera is resized for it at once when it has a window to be
// sized to.
void render_manager_apply_quality(int quality);
int render_manager_set_camera_resolution(Camera* camera, int window_width, int window_height);

// Making a camera current for a window (Kavrel_camera_set_current): the camera is sized to
// the window (NULL: the engine's rendering window) and the manager reconfigures on the next
// frame. -1 when the window is not a window.
int render_manager_make_camera_current(Camera* camera, void* window);

// Rendering manager frame: sizes the picture for the window, draws the background and the
// world into it, copies it to the window when `copy` is set, counts the frame. A window
// without area or minimised draws nothing (0).
int render_manager_draw_frame(kp::Window window, Camera* camera, bool copy);
// The frame's two ends, for a path that draws the picture its own way (the 3D card): the
// picture sized for the window and the camera (1 ready, 0 nothing to draw, -1 failure),
// then the copy to the window when `copy` is set and the frame counted.
int render_manager_begin_frame(kp::Window window, Camera* camera);
int render_manager_end_frame(bool copy);

// Copies the picture to the window last rendered to: plain when the sizes match, stretched
// over the client area otherwise ("BitBlt GDI"). -1 when there is no picture or window.
int render_manager_copy_to_window();

// The window rendered to last (NULL: none yet), and the default rendering window, made (not
// shown) on first use. NULL after a report when it cannot be made.
kp::Window render_manager_rendering_window();
kp::Window render_manager_default_window();

// The surface that shows a window's client area (NULL window: the engine's rendering
// window), read back from the window; installed as the pictures' window provider.
kp::Surface* render_manager_window_surface(void* window);
void render_manager_install_window_provider();
