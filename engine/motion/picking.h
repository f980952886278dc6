// Picking through a camera: what the viewing ray through a window pixel meets, answered by
// the movement test (the world point under a pixel), or by the drawing rules (the polygon
// drawn at a pixel, in the static world and on dynamic objects alike).
#pragma once
#include "motion/collision.h"
#include "render/cameras/camera.h"

// The movement test along the viewing ray through window pixel (x, y) of the rendering
// window, from the eye: 0 with the hit, -1 when the ray meets nothing (or there is no ray).
int pick_point_under_pixel(Camera* c, int x, int y, MovementHit* hit);

// The polygon drawn nearest along the viewing ray through window pixel (x, y) - switched
// on, its front toward the camera (camera-facing polygons by their box), not see-through
// there, beyond the near plane - with its dynamic object (NULL for the static world); NULL
// when none. `hit` (may be NULL) gets the point on it.
Polygon* pick_drawn_polygon(Camera* c, int x, int y, DynamicObject** object, double hit[3] = nullptr);
