// Conversions between the rendering window and the world for a camera: window pixels to
// viewing rays, world points and edges to window pixels. What a pixel's ray meets is
// picking's business (motion/picking.h).
#pragma once
#include "render/cameras/camera.h"

// The client size of the rendering window, as the rendering manager last saw it. Until it
// has told one (or after it told 0 x 0), the window is taken to be the camera's picture.
void screen_set_window_size(int width, int height);
void screen_get_window_size(const Camera* c, int* width, int* height);

// The viewing ray through window pixel (x, y) of a Ww x Wh window, in camera space. The
// perspective ray starts at the eye with direction (f, round(W*x/Ww) - cx, cy - round(H*y/Wh));
// the parallel ray starts on the camera plane at those offsets divided by the scale factors
// and runs along -x. -1 when the window or the picture has no area.
int screen_window_to_camera_ray(const Camera* c, double x, double y, int window_width, int window_height,
                                double origin[3], double direction[3]);
// The same ray in world space as a segment long enough to cross any world, starting where
// it is `depth` in front of the camera plane (0: at the eye).
int screen_window_to_world_segment(Camera* c, double x, double y, int window_width, int window_height,
                                   double depth, double start[3], double end[3]);

// Window pixel of a picture position: (column * Ww / W + 0.5, row * Wh / H + 0.5) truncated.
// -1 when the picture has no area or the pixel is beyond any window.
int screen_picture_to_window(const Camera* c, double column, double row, int window_width, int window_height,
                             int* x, int* y);

// A world point in window pixels. 0: in front of the camera and inside the picture; 1: in
// front, outside; 2: behind (mirrored through the eye), inside; 3: behind, outside; -1: in
// the camera's plane or not projectable.
int screen_world_point_to_window(Camera* c, const double world[3], int window_width, int window_height, int* x,
                                 int* y);

// Where the camera would stand, back along its viewing direction from `point`, for the
// window rectangle (left, top, right, bottom) around it to fill the picture's width.
// -1 when the point is not in front of the camera or the window has no width.
int camera_location_to_fit_rectangle(Camera* c, const double point[3], int left, int top, int right, int bottom,
                                     int window_width, double out[3]);
