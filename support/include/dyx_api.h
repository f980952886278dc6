/*
 * dyx_api.h - the public interface of dyx (libdyx), game helpers written on the engine's
 * interface alone: collision probes, turning objects toward targets, distances, side
 * tests, segment intersections, switching groups and objects by name, and effects.
 *
 * Plain C, usable from C and C++. Include this header instead of kavrel_api.h (it includes
 * it): dyx exports its own Kavrel_group_disable and Kavrel_group_enable, which differ from
 * the engine's, and declares them here in place of the engine's. A program that links dyx
 * before KavrelC calls dyx's two; the engine's own calls keep reaching the engine's.
 *
 *   // Turn a soldier a little toward the player's body each frame, and look for a wall
 *   // 50 units ahead of it (1: free).
 *   Dyx_object_rotate_to_object_xy(soldier, body, 0.4);
 *   if (Dyx_object_test_collision(soldier, 50, DYX_FORWARD, 0, 0) == 1) walk();
 *
 * dyx holds no world data: every entity is an engine handle, and bad handles are reported
 * by the engine under the engine call's name. Its only state is the five cameras the
 * turning functions point with (named "cam999999999", "cam999999995559", "cam8888888",
 * "cam7777" and "cam00000"), made in the loaded world on first use and made again when a
 * new world no longer has them. Single-threaded, like the engine.
 */
#ifndef DYX_API_H
#define DYX_API_H

#if defined(KAVREL_API_H) && !defined(KAVREL_GROUP_SWITCH_FROM_DYX)
#error "dyx_api.h declares its own Kavrel_group_disable and Kavrel_group_enable: include it instead of (or before) kavrel_api.h"
#endif
#define KAVREL_GROUP_SWITCH_FROM_DYX 1
#include "kavrel_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DYX_API __attribute__((visibility("default")))

/* Sides of an object: the probe directions, and the answers of the position checks. An
 * object faces along its own -x axis. */
#define DYX_FORWARD 0  /* own -x */
#define DYX_BACKWARD 1 /* own +x */
#define DYX_UP 2       /* +z */
#define DYX_DOWN 3     /* -z */
#define DYX_LEFT 4     /* own -y */
#define DYX_RIGHT 5    /* own +y */
#define DYX_CENTRED 6  /* answers only */

/* ------------------------------------------------------------------ */
/* Collision probes                                                    */
/* ------------------------------------------------------------------ */

/* Code: support/src/object_api_probes.cpp */

/* Can the object move `distance` from a point near it toward `direction` (DYX_FORWARD ..
 * DYX_RIGHT)? With L its location, D its direction, b the distance and c the offset:
 *   forward   from L + c·D to there + b·D
 *   backward  from L - D to there - b·D (no offset)
 *   up, down  from L + c·D ± (0, 0, b); the end adds b·D.x, b·D.y and b·(D.z ± b)
 *   left      from (L.x, L.y - c, L.z) to L + (c - b)·Y, Y the object's own y axis
 *   right     from (L.x, L.y + c, L.z) to L + (b + c)·Y
 * 1 when the engine's movement test for the object finds the way free and, when
 * height_limit is not 0, the end is not above it; 0 otherwise; -1 for another direction
 * (nothing tested) or when the engine refuses the test (a bad handle, which it reports).
 * The object is not moved. */
DYX_API int Dyx_object_test_collision(KAVREL_HANDLE object, double distance, int direction, double offset,
                                      double height_limit);
/* The same, except left and right: from L + c·D ± (0, b, 0) (plus for left, minus for
 * right), the end adding b·D.x, b·D.y and b·(D.z - b). What the movement test reports (the
 * polygon hit, the intersection, the object hit) goes to the three outputs, which may be
 * NULL. */
DYX_API int Dyx_object_test_collision_new(KAVREL_HANDLE object, double distance, int direction, double offset,
                                          double height_limit, KAVREL_HANDLE* polygon, double intersection[3],
                                          KAVREL_HANDLE* hit_object);

/* ------------------------------------------------------------------ */
/* Turning toward a target                                             */
/* ------------------------------------------------------------------ */

/* Code: support/src/object_api_turning.cpp */

/* The object's new direction is T + inertia·O, T the unit direction from the object to the
 * target and O its current direction: inertia 0 faces the target at once, a larger inertia
 * keeps more of the old heading, so calls repeated each frame turn it gradually. The _xy
 * forms keep the z of the old direction. Each returns what Kavrel_object_set_direction
 * returns. */
DYX_API int Dyx_object_rotate_to_object(KAVREL_HANDLE object, KAVREL_HANDLE target_object, double inertia);
DYX_API int Dyx_object_rotate_to_camera(KAVREL_HANDLE object, KAVREL_HANDLE target_camera, double inertia);
DYX_API int Dyx_object_rotate_to_object_xy(KAVREL_HANDLE object, KAVREL_HANDLE target_object, double inertia);
DYX_API int Dyx_object_rotate_to_camera_xy(KAVREL_HANDLE object, KAVREL_HANDLE target_camera, double inertia);
/* -1 (nothing turned) for a NULL point. */
DYX_API int Dyx_object_rotate_to_points_xy(KAVREL_HANDLE object, const double target_point[3], double inertia);

/* ------------------------------------------------------------------ */
/* Distances                                                           */
/* ------------------------------------------------------------------ */

/* Code: support/src/object_api_distance.cpp */

/* Between the locations (Kavrel_math_get_distance). A NULL point gives -1. */
DYX_API double Dyx_object_get_distance(KAVREL_HANDLE object_a, KAVREL_HANDLE object_b);
DYX_API double Dyx_object_get_distance_camera(KAVREL_HANDLE object, KAVREL_HANDLE camera);
DYX_API double Kavrel_object_get_distance_from_point(KAVREL_HANDLE object, const double point[3]);
DYX_API double Kavrel_camera_get_distance_from_point(KAVREL_HANDLE camera, const double point[3]);
/* Among the objects whose name begins with `pattern` (see Switching by name), the one
 * nearest to `object`, nearer than DYX_FAR_AWAY; the first of equals in the objects list
 * order. NULL when none is. `object` itself is a candidate when its name matches. */
#define DYX_FAR_AWAY 30000.0
DYX_API KAVREL_HANDLE Kavrel_object_get_closest_object(KAVREL_HANDLE object, const char* pattern);
/* The distance to that object; DYX_FAR_AWAY when none is nearer. */
DYX_API double Kavrel_object_get_names_object_distance(KAVREL_HANDLE object, const char* pattern);

/* ------------------------------------------------------------------ */
/* On which side                                                       */
/* ------------------------------------------------------------------ */

/* Code: support/src/object_api_sides.cpp */

/* Where `other`'s location lies in `object`'s own space, p: along x DYX_CENTRED when
 * -1 < p.x < 1, else DYX_FORWARD (p.x negative) or DYX_BACKWARD; along y DYX_CENTRED,
 * DYX_LEFT (p.y <= -1) or DYX_RIGHT (p.y >= 1); along z DYX_CENTRED, DYX_DOWN (p.z <= -1) or
 * DYX_UP (p.z >= 1). */
DYX_API int Dyx_object_check_position_x(KAVREL_HANDLE object, KAVREL_HANDLE other);
DYX_API int Dyx_object_check_position_y(KAVREL_HANDLE object, KAVREL_HANDLE other);
DYX_API int Dyx_object_check_position_z(KAVREL_HANDLE object, KAVREL_HANDLE other);

/* ------------------------------------------------------------------ */
/* Segments against polygons                                           */
/* ------------------------------------------------------------------ */

/* Code: support/src/intersection_api.cpp */

/* 1 when the segment from -> to meets the polygon, with the meeting point in `out`; else 0.
 * A polygon that is not collisional is never met, nor is one whose plane the segment runs
 * along (|N·(to - from)| < 0.0001); an end on the plane counts. Arithmetic on the plane is
 * in single precision. `out` may be written also when the answer is 0. */
DYX_API int Dyx_get_intersection_polygon(const double from[3], const double to[3], KAVREL_HANDLE polygon,
                                         double out[3]);
/* The first of the group's polygons (in the group's walk) that the segment meets, not the
 * nearest. */
DYX_API int Dyx_get_intersection_group(const double from[3], const double to[3], KAVREL_HANDLE group,
                                       double out[3]);
/* The first of the object's polygons that the segment meets; from, to and out are world
 * points, carried into the object's placement for the test. */
DYX_API int Dyx_get_intersection_object(const double from[3], const double to[3], KAVREL_HANDLE object,
                                        double out[3]);
/* 1 when the segment meets a collisional polygon of any group (the first group met, in the
 * groups list), that is when the way is blocked: the opposite sense of
 * Kavrel_engine_is_movement_possible, whose arguments it keeps (the two handle outputs are
 * not used). Tests every polygon of every group: for occasional use. */
DYX_API int Dyx_engine_is_movement_possible(const double from[3], const double to[3], KAVREL_HANDLE* unused_polygon,
                                            double out[3], KAVREL_HANDLE* unused_object);
/* Whether a point in the polygon's plane lies inside it: the angles the edges subtend at the
 * point add up to a full turn (within 0.01 of 6.28). */
DYX_API int Dyx_hit_polygon(const double point[3], KAVREL_HANDLE polygon);

/* ------------------------------------------------------------------ */
/* Switching by name                                                   */
/* ------------------------------------------------------------------ */

/* Code: support/src/name_api.cpp (and the pattern rule: support/src/name_pattern.cpp) */

/* A pattern selects every group or object whose name begins with it, letters compared
 * without case ("1lamp" selects "1Lamp" and "1LAMP_02", not "11Lamp"); "" selects all, NULL
 * none. Groups and objects are walked in the engine's list order. */

/* Every polygon of every selected group becomes non-collisional. */
DYX_API void Kavrel_make_non_collisional_to_name_groups(const char* pattern);
/* The selected groups' polygons are disabled one by one; the first polygon found already
 * disabled ends the whole operation (no further polygon, no further group). */
DYX_API void Kavrel_group_disable_to_name(const char* pattern);
/* The mirror: polygons enabled one by one until the first one found not disabled. */
DYX_API void Kavrel_group_enable_to_name(const char* pattern);
/* Every selected object is disabled / enabled. */
DYX_API void Kavrel_object_disable_to_name(const char* pattern);
DYX_API void Kavrel_object_enable_to_name(const char* pattern);
/* dyx's own switches of one group (NULL: the whole world), which switch its polygons, not
 * the group: disabling walks the group's polygons, disabling each, and stops at the first
 * one already disabled; enabling enables every disabled polygon of the group. */
DYX_API void Kavrel_group_disable(KAVREL_HANDLE group);
DYX_API void Kavrel_group_enable(KAVREL_HANDLE group);

/* ------------------------------------------------------------------ */
/* Effects                                                             */
/* ------------------------------------------------------------------ */

/* Code: support/src/effect_api_wave.cpp, support/src/effect_api_copies.cpp */

/* Waves on the engine's millisecond clock: with t the tick count and P the period in
 * milliseconds, a term A·sin(t / P + u + v) (t / P a whole-number quotient), u and v the
 * other two coordinates. A period of 0 changes nothing (the wave functions then return -1).
 * Camera: its location, or its direction when mode is 2; axis 1 adds the term to y, 2 to
 * z, 0 adds it twice to x, then to y and z in turn (each from the values already changed);
 * any other axis changes nothing. Returns what the setter of the location or direction
 * returns. */
DYX_API int Kavrel_effect_wave_camera(KAVREL_HANDLE camera, int period, double amplitude, int axis, int mode);
/* Object: its location, or its direction when mode is 2; axis 0 adds the term to x, 1 to
 * y, 2 to z; any other axis to x, y and z in turn. */
DYX_API int Kavrel_effect_wave_object(KAVREL_HANDLE object, int period, double amplitude, int axis, int mode);
/* The object's vertices (in its own space): the coordinate chosen by axis (0 x, 1 y, 2 z) is
 * replaced by the term of the other two; any other axis replaces x, y and z in turn. */
DYX_API void Kavrel_effect_wave_object_point(KAVREL_HANDLE object, int period, double amplitude, int axis);

/* A burst of debris: every object whose name begins with the pattern is copied (the copies
 * share its polygons); each copy, named "tmpdup_1", enabled and put at `point`, flies by
 * CHASE_PHYSICS with a random speed (three whole numbers 0..32767, the absolute speed a
 * random 0..32767 / 100), the given maximum speed, friction 0, elasticity 0.3, force
 * (0, 0, -1), no turning, and is deleted after lifetime_ms. The objects are chosen before
 * any is copied. */
DYX_API void Kavrel_effect_boom_object(const char* pattern, const double point[3], int lifetime_ms,
                                       double max_speed);
/* A rising bubble: a copy of the template with its own polygons, at the source object's
 * location, floating up by CHASE_PHYSICS (force (0, 0, 0.6), elasticity 0.5), passing
 * through everything; the template itself stops chasing. timed YES: deleted after
 * lifetime_ms; NO: its first polygon's animation restarts from frame 0, the copy is
 * enabled and deleted when the animation has shown its last frame. */
DYX_API void Kavrel_effect_go_bubbles(KAVREL_HANDLE template_object, KAVREL_HANDLE source_object, int lifetime_ms,
                                      int timed);
/* Every polygon of the object gets the glass value (Kavrel_polygon_set_translucent). */
DYX_API void Kavrel_effect_set_transcluen_to_object(KAVREL_HANDLE object, unsigned char translucency);

/* ------------------------------------------------------------------ */
/* Vectors                                                             */
/* ------------------------------------------------------------------ */

/* Code: support/src/vector_api.cpp */

/* vector = (x, y, z). */
DYX_API void set_vector(double vector[3], double x, double y, double z);

#ifdef __cplusplus
}
#endif

#endif /* DYX_API_H */
