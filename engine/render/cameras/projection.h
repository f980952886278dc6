// Projection with a camera: world <-> camera space, camera space -> picture, and the
// frustum tests (points, boxes, segments) that culling and clipping build on.
#pragma once
#include "render/cameras/camera.h"

// World point -> camera space and back, with the camera's current matrices.
void camera_world_to_camera_point(Camera* c, const double world[3], double out[3]);
void camera_camera_to_world_point(Camera* c, const double camera_point[3], double out[3]);
// A world direction turned into camera space (no translation), and back.
void camera_world_to_camera_direction(Camera* c, const double world[3], double out[3]);
void camera_camera_to_world_direction(Camera* c, const double camera_direction[3], double out[3]);

// Screen offsets of a camera-space point: perspective sx = f*y/x (rightward), sy = f*z/x
// (upward); parallel sx = y * scale_x, sy = z * scale_y. -1 for a perspective point in the
// camera's plane (x = 0), where nothing can be projected.
int camera_screen_offsets(const Camera* c, const double camera_point[3], double* sx, double* sy);
// Picture position of a camera-space point: column cx + sx, row cy - sy (unrounded).
int camera_project_to_picture(const Camera* c, const double camera_point[3], double* column, double* row);

// Relation of a box to a set of planes (inside: normal . p + constant >= 0 for every plane).
constexpr int FRUSTUM_OUTSIDE = 0;     // wholly outside at least one plane
constexpr int FRUSTUM_INTERSECTS = 1;  // neither
constexpr int FRUSTUM_INSIDE = 2;      // wholly inside every plane

bool frustum_point_inside(const double (*planes)[4], int plane_count, const double p[3]);
int frustum_box_relation(const double (*planes)[4], int plane_count, const double box_min[3],
                         const double box_max[3]);

// The world-space plane `distance` in front of the camera, facing back at it: points nearer
// than that are inside.
void camera_far_plane(Camera* c, double distance, double out[4]);

// Clips the segment a-b (changed in place) against the planes in order, stopping as soon as
// it is wholly outside one. 1: nothing left, 2: wholly inside, 3: cut.
constexpr int CLIP_NOTHING_LEFT = 1;
constexpr int CLIP_WHOLLY_INSIDE = 2;
constexpr int CLIP_CUT = 3;
int clip_segment_to_planes(const double (*planes)[4], int plane_count, double a[3], double b[3]);
