// The camera record: a named viewpoint with a picture size, field of view, near distance,
// its frustum planes (camera and world space) and the motion state that camera motion uses.
// Construction, rebuilding after a change of size or optics, and orientation.
#pragma once
#include <cstdint>

#include "core/motion_state.h"
#include "core/world_state.h"

// Camera space: x backward (away from the viewing direction), y right, z up. Every visible
// point has a negative x. The focal length is negative: f = -(W/2) / tan(fov/2).

constexpr int CAMERA_PLANE_NEAR = 0;
constexpr int CAMERA_PLANE_LEFT = 1;
constexpr int CAMERA_PLANE_RIGHT = 2;
constexpr int CAMERA_PLANE_TOP = 3;
constexpr int CAMERA_PLANE_BOTTOM = 4;
constexpr int CAMERA_PLANE_COUNT = 5;

// Keeps projected points strictly inside the picture.
constexpr double CAMERA_FRUSTUM_EPSILON = 0.001;

constexpr int CAMERA_PROJECTION_PARALLEL = 0;
constexpr int CAMERA_PROJECTION_PERSPECTIVE = 1;

// Defaults of a camera made by Kavrel_camera_create.
constexpr int CAMERA_DEFAULT_WIDTH = 300;
constexpr int CAMERA_DEFAULT_HEIGHT = 300;
constexpr double CAMERA_DEFAULT_FIELD_OF_VIEW = 90.0;
constexpr double CAMERA_DEFAULT_NEAR_DISTANCE = 4.0;
constexpr double CAMERA_DEFAULT_CHASE_SOFTNESS = MOTION_DEFAULT_CHASE_SOFTNESS;
// The camera every world gets when its file brings none.
constexpr const char* DEFAULT_CAMERA_NAME = "default_camera";
constexpr int DEFAULT_CAMERA_SIZE = 100;

struct Camera {
  int32_t tag;                    // ENTITY_TYPE_CAMERA
  int32_t projection;             // CAMERA_PROJECTION_PERSPECTIVE (default) or _PARALLEL
  // Near, left, right, top, bottom in camera space: unit normal and constant; a point is
  // inside when normal . point + constant >= 0.
  double planes[CAMERA_PLANE_COUNT][4];
  double focal_length;            // f, negative
  int32_t use_culling_depth;      // 1: polygons beyond culling_depth are not drawn
  double culling_depth;
  double near_distance;           // d > 0; the near plane is x = -d
  double world_to_camera[16];     // derived from camera_to_world by camera_update
  double camera_to_world[16];     // rows: backward axis, right axis, up axis, location
  double world_planes[CAMERA_PLANE_COUNT][4];
  int32_t world_current;          // world_to_camera and world_planes match camera_to_world
  int32_t width, height;          // picture size in pixels
  int32_t cx, cy;                 // ceil(W/2), ceil(H/2)
  double field_of_view;           // horizontal, degrees, 0 < fov < 180
  double parallel_width, parallel_height;      // world units seen by parallel projection
  double parallel_scale_x, parallel_scale_y;   // even W / width, even H / height
  char* name;                     // unique among cameras when created
  Camera* next;                   // cameras list, creation order
  int32_t save_flag;              // written when the world is saved
  int32_t of_last_world;          // came with the last load or add

  Motion motion;                  // track, chase and physics
};

// camera_init: a registered camera, in no list. W, H >= 0, 0 < fov < 180 and d > 0, else
// "camera_init: illegal input params\n". The name (NULL or empty: "no_name") is made unique
// among the cameras of the list. NULL after a report when anything fails.
Camera* camera_init(const char* name, int width, int height, double field_of_view, int use_culling_depth,
                    double culling_depth, const double location[3], const double direction[3],
                    double near_distance);
// Releases a camera's texts and the record (unregistering it); not unlinked.
void camera_free(Camera* c);

// Rebuilds the optics: picture size, centre, focal length, frustum and parallel scales.
// Invalid values report "camera_rebuild: illegal input params\n", a frustum that cannot be
// built "camera_rebuild: init_frustum_matrix failed\n"; -1 leaves the camera as it was.
int camera_rebuild(Camera* c, int width, int height, double field_of_view, double near_distance);
int camera_set_picture_size(Camera* c, int width, int height);
// "camera_set_field_of_view: angle<=0 || angle >=180\n" and -1 for a field of view out of range.
int camera_set_field_of_view(Camera* c, double field_of_view);
// Switches to parallel projection seeing width x height world units (values below 1 follow
// the rules of Kavrel_camera_set_parallel_projection), or back to perspective.
int camera_set_parallel_projection(Camera* c, double width, double height);
void camera_set_perspective_projection(Camera* c);

// The camera-space frustum planes for the camera's current optics. -1 after
// "init_frustum_vs_planes: length<=0 !\n" (planes untouched).
int init_frustum_vs_planes(const Camera* c, double planes[CAMERA_PLANE_COUNT][4]);

// Orientation and place. Each marks the derived matrices and planes stale.
// Axes from a viewing direction (the location is kept); -1 for a zero direction.
int camera_set_direction(Camera* c, const double direction[3]);
// Axes given directly (backward, right, up); -1 unless they form a right-handed orthonormal
// frame (within 1e-3), which is then cleaned up exactly.
int camera_set_axes(Camera* c, const double x[3], const double y[3], const double z[3]);
void camera_set_location(Camera* c, const double location[3]);
// Turns the axes by a rotation matrix (row vectors times m), keeping them orthonormal.
void camera_turn_axes(Camera* c, const double m[16]);
// Turns about the camera's own (CAMERA_SPACE) or the world's (any other space) x (0), y (1)
// or z (2) axis; the location stays. 0 radians does nothing. -1 when no turn can be made.
int camera_rotate(Camera* c, int axis, double radians, int space);

void camera_get_location(const Camera* c, double out[3]);
// The unit viewing direction (the negated backward axis).
void camera_get_direction(const Camera* c, double out[3]);
inline const double* camera_axis(const Camera* c, int row) { return c->camera_to_world + 4 * row; }

// Brings world_to_camera and the world-space planes up to date when they are stale.
void camera_update(Camera* c);

// Angles of the viewing direction, degrees.
double camera_get_tilt(const Camera* c);
double camera_get_head_angle(const Camera* c);
double camera_get_bank(const Camera* c);
// Tilt in [-90, 90] ("camera_set_tilt: value must from -90 to 90\n" and -1 otherwise).
int camera_set_tilt(Camera* c, double degrees);

