// The world's cameras list (creation order, new cameras at the tail), the current camera,
// unique camera names, the default camera and the cameras that world files bring.
#pragma once
#include "render/cameras/camera.h"

Camera* camera_list_first();
// Appends at the tail; "camera_add_camera: got a null pointer\n" and -1 for NULL.
int camera_add_camera(Camera* c);
// Unlinks a camera from the list; false when it is not there. Cameras chasing it forget it;
// when it was current, the first camera of the list becomes current.
bool camera_list_remove(Camera* c);
// True when c is in the list.
bool camera_list_contains(const Camera* c);
// Frees every camera (closing the world); the current camera becomes none. Returns the bytes
// of engine memory given back.
int64_t camera_free_all();
// The cameras a failed add brought (marked as the last world's) are freed; the current
// camera stays current unless it was one of them.
void camera_drop_last_world();

// The first camera whose name matches without case; NULL when none.
Camera* camera_find_by_name(const char* name);
// A taken name loses a trailing "_<digits>", then gets the first free "_k" (k from 2).
// A copy in engine memory, or NULL after "camera_find_unique_name: very strange indeed !\n".
char* camera_find_unique_name(const char* name);

// The current camera of the rendering manager; NULL when none.
Camera* camera_get_current();
void camera_make_current(Camera* c);

// camera_create_default_camera: "default_camera", 100 x 100, appended to the list. NULL
// after "camera_create_default_camera: failed to init camera\n".
Camera* camera_create_default_camera();
// What every loaded world ends with: a default camera when it has no camera, and the
// first camera current. -1 when the default camera cannot be made.
int camera_finish_world_cameras();

// A camera as world files describe it. Readers fill what their format has; the rest keeps
// the values of camera_describe_defaults.
struct CameraDescription {
  const char* name;
  int width, height;
  double field_of_view;
  int use_culling_depth;
  double culling_depth;
  double location[3];
  double direction[3];            // used when has_axes is 0
  int has_axes;
  double axes[3][3];              // backward, right, up
  double near_distance;
  const char* track_name;         // NULL or "NO_TRACK": none
  double track_offset[3];
  const char* chased_name;        // NULL or "NO_CHASE": none
  double chase_offset[3];
  const char* chase_type_name;    // NULL: "NO_CHASE"
  double chase_softness;
  double chase_distance;
  double speed[3];
  double force[3];
  double rotation[3];
  int rotation_space;
  double elasticity;
  double friction;
};
void camera_describe_defaults(CameraDescription* d);
// Makes the described camera (name made unique), appends it to the list and marks it as
// part of the last world. NULL after a report (camera_init's, or a bad axis system).
Camera* camera_create_described(const CameraDescription& d);
