// The motion state: what a moving thing carries for tracks, chasing and physics. Cameras
// and dynamic objects both embed one, so that track, chase, physics and collision code is
// written once for anything that moves. Fields only one kind of record has stay in it.
#pragma once
#include <cstdint>

struct Track;
struct Camera;
struct DynamicObject;
struct Group;

constexpr double MOTION_DEFAULT_CHASE_SOFTNESS = 0.4;

struct Motion {
  // Track.
  char* track_name;               // "NO_TRACK" by default
  Track* track;                   // resolved at digestion; NULL when none
  double track_offset[3];         // added to every track point followed
  int32_t next_point_on_track;    // index of the track point approached; 1 by default

  // Chase.
  char* chased_name;              // name of the chased entity; NULL (or "NO_CHASE") when none
  double chase_offset[3];
  char* chase_type_name;          // chase type as text, e.g. "CHASE_TRACK_FALL12.5"; "NO_CHASE" by default
  double chase_softness;          // 0..1; 0.4 by default
  Camera* chased_camera;          // resolved at digestion; at most one of the three is set
  DynamicObject* chased_object;
  Group* chased_group;
  int32_t chase_type;             // code of chase_type_name; NO_CHASE by default
  double chase_distance;

  // Falling from a track.
  int32_t falling;                // 1: falls from its track
  double height_above_ground;     // kept above the ground while falling
  double location_before_falling[3];  // the on-track location without falling
  int32_t fall_through_objects;   // 1: the ground search ignores dynamic objects

  // Physics.
  double speed[3];
  double absolute_speed;          // length of speed, kept with it
  double force[3];                // added to the speed every physics step
  double friction;                // at most 1
  double elasticity;
  double max_speed;               // FLOAT_MAX_AS_DOUBLE by default
  // Angles in radians turned about x, y, z each physics step, in rotation_space (cameras
  // keep both for world files).
  double physics_rotation[3];
  int32_t rotation_space;         // OBJECT_SPACE: about the own axes; else WORLD_SPACE (default)

  // Time step.
  uint32_t last_tick;             // millisecond tick of the previous step; 0: none yet
  int32_t time_based;             // 1 (default): takes part in the time step
};

// The defaults of a new camera or object: no track, no chase, no physics. A state from
// zero-filled memory gets its own "NO_TRACK" and "NO_CHASE"; texts a used state owns are
// replaced, each new copy made before the old one goes, and its chased name is freed. -1
// when a copy cannot be made: the texts replaced so far stay, nothing else changes.
int motion_init_defaults(Motion* m);
// Frees the texts the state owns, leaving them NULL.
void motion_free_texts(Motion* m);

// Chase type names and codes. A name may carry "_FALL<height>" anywhere (without regard to
// case); the name is cut there before it is compared. The code of a name (NO_CHASE, after the
// log line, for a name no type has); *falling and *height come from the suffix (*height is
// left alone without one).
int chase_type_from_name(const char* name, int* falling, double* height);
// The name of a code ("" for none), without a suffix.
const char* chase_type_base_name(int code);
// The name of a code with "_FALL%lG" and the height when falling is on, into out (size
// bytes); out is "" for a code without a name.
void chase_type_to_name(int code, int falling, double height, char* out, unsigned size);
// Track codes have bit 0x80 set.
inline bool chase_type_is_track(int code) { return (code & 0x80) != 0; }

// Track bookkeeping, after a track or a location was set: the point after the one nearest
// to (location - track offset) becomes the next point (0 after the last; 1 without a track),
// and the location before falling is the location with that point's height. A track
// without points changes nothing. Cameras keep their next point on an open track when one
// is set (set_if_cyclic), and only refresh the location before falling when their chase
// type changes (keep).
enum class TrackNextPoint { set, set_if_cyclic, keep };
void motion_track_bookkeeping(Motion* m, const double location[3], TrackNextPoint next_point = TrackNextPoint::set);

// The speed's length becomes s along its direction ((1, 0, 0) for a zero speed; a negative s
// reverses it); absolute_speed follows.
void motion_set_absolute_speed(Motion* m, double s);
// One chased entity at a time: the other two are cleared and the chased name follows. -1
// when the name cannot be kept (nothing changes).
int motion_chase(Motion* m, Camera* camera, DynamicObject* object, Group* group, const char* name);
// The next track point, clamped to the track's points: 0 when the index was in range, -1
// when it was clamped or there is no track with points.
int motion_set_next_point(Motion* m, int index);
// Follows a track (NULL: none, named "NO_TRACK"), then the track bookkeeping at `location`.
// -1 when the name cannot be kept (nothing changes).
int motion_set_track(Motion* m, Track* t, const double location[3], TrackNextPoint next_point);
