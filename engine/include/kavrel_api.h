/*
 * kavrel_api.h - the public interface of the Kavrel 3D engine (libKavrelC).
 *
 * Plain C, usable from C and C++. Every entity crosses the interface as one opaque
 * handle type; the engine validates each handle it is given. Functions are grouped
 * by family, in the order of the engine's subsystems.
 */
#ifndef KAVREL_API_H
#define KAVREL_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KAVREL_API __attribute__((visibility("default")))

/* ------------------------------------------------------------------ */
/* Shared types and constants                                          */
/* ------------------------------------------------------------------ */

/* Every entity handle: the address of an engine record. NULL as a group means the world. */
typedef struct kavrel_entity* KAVREL_HANDLE;

#define YES 1
#define NO 0

#define WORLD_SPACE 0
#define OBJECT_SPACE 1
#define CAMERA_SPACE 2

#define ENTITY_TYPE_CAMERA 1001
#define ENTITY_TYPE_OBJECT 1002
#define ENTITY_TYPE_GROUP 1003
#define ENTITY_TYPE_BITMAP 1004
#define ENTITY_TYPE_TRACK 1005
#define ENTITY_TYPE_ANIMATION 1006
#define ENTITY_TYPE_BACKGROUND 1007
#define ENTITY_TYPE_POLYGON 1008
#define ENTITY_TYPE_POINT 1009
#define ENTITY_TYPE_LIGHT 1010
#define ENTITY_TYPE_ANIMATION3D 1011
#define ENTITY_TYPE_FRAME3D 1012
#define ENTITY_TYPE_SEQUENCE3D 1013

#define NO_CHASE 0
#define CHASE_LOCATION 2
#define CHASE_PRECISE 3
#define CHASE_FLEXIBLE 4
#define CHASE_PHYSICS 9
#define CHASE_TRACK 135
#define CHASE_TRACK_AIRPLANE 136

/* Load flags (fourth argument of Kavrel_engine_load_world). */
#define KEYBOARD_TEST_CONTROL 0x1
#define VIEWER_MODE 0x0
#define EDITOR_MODE 0x4
#define DONT_USE_ZBUFFER 0x8
#define BITMAP_ROUND_UP 0x10
#define BITMAP_ROUND_NEAREST 0x20
#define BITMAP_ROUND_DOWN 0x40
#define USE_MIPMAP_FINE 0x80
#define USE_MIPMAP_COARSE 0x200
#define USE_MIPMAP 0x400
#define DIM_POINT_COLORS 0x800
#define DARK_POINT_COLORS 0x1000
#define CREATE_BSP_FOR_DYNAMIC_OBJECTS 0x2000
#define NO_BSP_FOR_MAIN_MODULE 0x4000
#define COPY_BITMAPS_BEFORE_LOADING 0x8000
#define DONT_LOAD_BITMAPS 0x10000
#define RECORD_RENDER_LOCATIONS 0x20000

/* ------------------------------------------------------------------ */
/* Engine frame and lifecycle                                          */
/* ------------------------------------------------------------------ */

/* Loads a world (NULL file name: an empty world with one module "MAIN"). The reader is
 * chosen by the extension: "kavrel", "x", "raw", "md2", "wld". 0 on success, -1 on failure
 * (the engine is then empty). Load flags: see above; when several rounding flags are set
 * 0x40 wins over 0x10, which wins over 0x20; 0x400 wins over 0x80, which wins over 0x200;
 * 0x1000 wins over 0x800. */
KAVREL_API int Kavrel_engine_load_world(const char* world_file_name, const char* world_directory,
                                        const char* bitmaps_directory, int load_flags);
/* Adds a world file to the loaded editor world at `location` (three doubles; NULL is the
 * origin). Returns the group that holds the added world; NULL when refused or failed.
 * From an empty engine an empty editor world is loaded first. */
KAVREL_API KAVREL_HANDLE Kavrel_engine_add_world(const char* file_name, const char* world_directory,
                                                 const char* bitmaps_directory, const double location[3]);
/* The same, and the added file's general settings replace the current ones. */
KAVREL_API KAVREL_HANDLE Kavrel_engine_add_world_with_settings(const char* file_name, const char* world_directory,
                                                               const char* bitmaps_directory,
                                                               const double location[3]);
KAVREL_API int Kavrel_engine_is_engine_empty(void);  /* 1 when no world is loaded */
KAVREL_API int Kavrel_engine_is_editor_mode(void);   /* 0 when no world is loaded */
/* Shuts the engine down: frees the world and everything else, reports leaked engine
 * memory, closes the log file. The engine starts again on the next call that needs it. */
KAVREL_API void Kavrel_engine_close(void);
/* The text of the last report (at most 59 characters). */
KAVREL_API const char* Kavrel_engine_get_last_error(void);
/* Closes and recreates "Kavrel.log" and "error.log". */
KAVREL_API void Kavrel_engine_clear_kavrel_log_files(void);
/* 1 = beep on reports (default), 0 = silent. Returns the value. */
KAVREL_API int Kavrel_engine_set_speaker_mode(int yes_no);
/* Thread priority and process priority class used while rendering (the operating
 * system's values: thread -15..15, class NORMAL 0x20, IDLE 0x40, HIGH 0x80, ...; 0 = no
 * change). Applied best-effort; never above what the process may set, never real-time.
 * Returns the class. */
KAVREL_API int Kavrel_engine_set_thread_priority(int thread_priority, int priority_class);
/* Six format names / extensions; *count (when not NULL) is set to 6. */
KAVREL_API const char** Kavrel_engine_get_supported_formats_names_array(int* count);
KAVREL_API const char** Kavrel_engine_get_supported_formats_extensions_array(int* count);
/* Copies the name of any entity into buffer (at most buffer_length - 1 characters and a
 * terminating zero); returns the number of characters copied. */
KAVREL_API int Kavrel_entity_get_name(KAVREL_HANDLE entity, char* buffer, int buffer_length);
/* The engine logo as a bitmap of the operating system; NULL while bitmaps cannot be made. */
KAVREL_API void* Kavrel_engine_get_logo(void);

/* The log window: engine logo, progress bar and "<stage> <percent>%". */
KAVREL_API void Kavrel_engine_set_log_window_visible(void);
KAVREL_API void Kavrel_engine_hide_log_window(void);
KAVREL_API int Kavrel_engine_is_log_window_visible(void);
KAVREL_API void Kavrel_engine_set_log_window_target(int target);
KAVREL_API int Kavrel_engine_get_log_window_target(void);
KAVREL_API void Kavrel_engine_set_log_window_progress(int progress);
KAVREL_API int Kavrel_engine_get_log_window_progress(void);
KAVREL_API void Kavrel_engine_log_window_minimize(void);
KAVREL_API void Kavrel_engine_log_window_output(const char* text);
KAVREL_API void Kavrel_engine_log_window_set_text(const char* text);  /* same as _output */
KAVREL_API void Kavrel_engine_log_window_set_title(const char* title);
/* The window of the log window; NULL while it has no window on screen. */
KAVREL_API void* Kavrel_engine_log_window_get_hwnd(void);

/* Diagnostics for checking an application's binding; bad addresses are shown, never read. */
KAVREL_API void Kavrel_utilities_test_address(const void* address, int count);
KAVREL_API void Kavrel_utilities_test_PDWORD(const uint32_t* value);
KAVREL_API void Kavrel_utilities_test_2PDWORD(const uint32_t* value1, const uint32_t* value2);
KAVREL_API void Kavrel_utilities_test_LPSTR(char* text);
KAVREL_API const char* Kavrel_utilities_test_string(void);
KAVREL_API void Kavrel_utilities_test_LPCSTR(const char* text);
KAVREL_API int Kavrel_utilities_is_windows98_or_later(void);

/* ------------------------------------------------------------------ */
/* Handle validation                                                   */
/* ------------------------------------------------------------------ */

/* Each returns 1 when the handle is a live entity of its kind. Otherwise it reports the
 * problem under `caller_name` (the calling function's name), shows a warning box and
 * returns 0; with a NULL caller_name it just returns 0. A NULL group is the whole world:
 * Kavrel_group_is_group(NULL, ...) returns 1. */
KAVREL_API int Kavrel_camera_is_camera(KAVREL_HANDLE camera, const char* caller_name);
KAVREL_API int Kavrel_object_is_object(KAVREL_HANDLE object, const char* caller_name);
KAVREL_API int Kavrel_group_is_group(KAVREL_HANDLE group, const char* caller_name);
KAVREL_API int Kavrel_bitmap_is_bitmap(KAVREL_HANDLE bitmap, const char* caller_name);
KAVREL_API int Kavrel_track_is_track(KAVREL_HANDLE track, const char* caller_name);
KAVREL_API int Kavrel_animation_is_animation(KAVREL_HANDLE animation, const char* caller_name);
KAVREL_API int Kavrel_background_is_background(KAVREL_HANDLE background, const char* caller_name);
KAVREL_API int Kavrel_polygon_is_polygon(KAVREL_HANDLE polygon, const char* caller_name);
KAVREL_API int Kavrel_point_is_point(KAVREL_HANDLE point, const char* caller_name);
KAVREL_API int Kavrel_light_is_light(KAVREL_HANDLE light, const char* caller_name);
KAVREL_API int Kavrel_3D_animation_is_3D_animation(KAVREL_HANDLE animation3d, const char* caller_name);
KAVREL_API int Kavrel_3D_sequence_is_3D_sequence(KAVREL_HANDLE sequence3d, const char* caller_name);

/* ------------------------------------------------------------------ */
/* Memory and profiler                                                 */
/* ------------------------------------------------------------------ */

/* Starts timing a chunk of the program: chunk_index -1 makes a new chunk with this name
 * (at most 100 chunks), otherwise an existing chunk. Returns the chunk index, -2 when none
 * can be given. */
KAVREL_API int Kavrel_profiler_start_measuring(int chunk_index, const char* name);
/* Ends a measurement: the microseconds it took (-3: the current time in microseconds). */
KAVREL_API int Kavrel_profiler_end_measuring(int chunk_index);
/* Average microseconds of the chunks "Program cycle" and "Kavrel_engine_render"; 0 when
 * there is no such chunk. */
KAVREL_API int Kavrel_engine_get_average_program_cycle_time(void);
KAVREL_API int Kavrel_engine_get_average_render_execution_time(void);

/* ------------------------------------------------------------------ */
/* Math                                                                */
/* ------------------------------------------------------------------ */

/* Vectors are 3 doubles, planes 4 (A·x + B·y + C·z + D = 0, positive on the front side),
 * matrices 16 doubles, row-major, used with row vectors (location in elements 12-14).
 * A polygon's front (visible) side is the side from which its points appear in clockwise
 * order; its plane normal points towards that side. */

KAVREL_API double Kavrel_math_get_square_distance(double* p, double* q);
/* |p - q|; 0 when the square is not positive. */
KAVREL_API double Kavrel_math_get_distance(double* p, double* q);
KAVREL_API double Kavrel_math_get_vector_length(double* v);
/* Dot product; 0 when either pointer is NULL. */
KAVREL_API double Kavrel_math_product(double* p, double* q);
/* out = p × q; returns out, or NULL when any pointer is NULL. */
KAVREL_API double* Kavrel_math_cross(double* p, double* q, double* out);
/* 0, or -1 (v unchanged) when v is NULL or shorter than 1e-35. */
KAVREL_API int Kavrel_math_normalize_vector(double* v);
/* 1 when the segment p1-p2 crosses the plane; out = where the line through p1 and p2
 * meets the plane, or p1 when the segment is parallel to it. */
KAVREL_API int Kavrel_math_does_segment_intersect_plane(double* plane, double* p1, double* p2,
                                                        double* out);
/* Distance from p to the line through a and b; 1e300 when a and b coincide. */
KAVREL_API double Kavrel_math_get_distance_between_point_and_line(double* p, double* a,
                                                                  double* b);
/* 0 and out = the projection of p on the line through a and b; -1 and out = (0, 0, 0)
 * when a and b coincide. */
KAVREL_API int Kavrel_math_get_closest_point_on_line(double* p, double* a, double* b,
                                                     double* out);
KAVREL_API int Kavrel_math_is_point_on_segment(double* p, double* a, double* b);
/* Plane with a unit normal through three points; -1 for collinear points. */
KAVREL_API int Kavrel_math_points_to_plane(double* plane, double* p1, double* p2, double* p3);
/* 3 in front (value above epsilon), 2 behind (below -epsilon), 1 on the plane. */
KAVREL_API int Kavrel_math_get_plane_point_relations(double* plane, double* p, double epsilon);
/* 1 when p1 -> centre -> p2 turns clockwise seen from above (+z), 0 otherwise. */
KAVREL_API int Kavrel_math_is_clockwise(double* p1, double* centre, double* p2);
/* 1 when the front of the plane through p1, p2, p3 faces a viewer looking along
 * direction (the points appear clockwise to that viewer). */
KAVREL_API int Kavrel_math_is_clockwise_from_direction(double* direction, double* p1, double* p2,
                                                       double* p3);
/* Unit direction bounced off a surface with the given normal; -1 when either vector
 * cannot be normalised. */
KAVREL_API int Kavrel_math_get_reflected_direction(double* direction, double* normal,
                                                   double* out);
/* Equation giving a value (bitmap coordinate, brightness) anywhere on a polygon from its
 * values at three points; returns the projection type 0, 1 or 2 for
 * Kavrel_math_get_interpolated_value_using_equation, or -1. */
KAVREL_API int Kavrel_math_calculate_polygon_interpolation_equation(
    double* p1, double* p2, double* p3, double value1, double value2, double value3,
    double* normal, double* equation);
KAVREL_API double Kavrel_math_get_interpolated_value_using_equation(double* point,
                                                                    double* equation,
                                                                    int projection_type);

/* ------------------------------------------------------------------ */
/* Groups                                                              */
/* ------------------------------------------------------------------ */

/* Groups name parts of the world. A polygon belongs to group G when the walk from its own
 * group up through the father groups reaches G before any disabled group (G included);
 * a NULL group is the whole world, reached at the top. The groups list is newest first.
 * Names are unique without regard to case or to which non-alphanumeric characters they
 * use; blanks become "_"; a clashing name gets the first free "_2", "_3", ... after its
 * trailing digits are cut ("wall12" -> "wall_2"). */

/* A new group (loads an empty editor world first when none is loaded); NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_group_create(const char* name);
/* Deletes the group; its polygons and sub-groups move up to its father. 0 / -1. */
KAVREL_API int Kavrel_group_ungroup(KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_first_group(void);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_next(KAVREL_HANDLE group);
/* The first group whose name matches without case; NULL when none. */
KAVREL_API KAVREL_HANDLE Kavrel_group_get_using_name(const char* name);
KAVREL_API const char* Kavrel_group_get_name(KAVREL_HANDLE group);
/* A new unique name, also kept as the group's second (model) name. 0 / -1. */
KAVREL_API int Kavrel_group_set_name(KAVREL_HANDLE group, const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_father_group(KAVREL_HANDLE group);
/* father NULL: top level. A father inside the group itself is refused (-1). */
KAVREL_API int Kavrel_group_set_father_group(KAVREL_HANDLE group, KAVREL_HANDLE father);
/* 1 when group_a lies in group_b by the membership rule; -1 for bad handles. */
KAVREL_API int Kavrel_group_is_groupA_included_in_groupB(KAVREL_HANDLE group_a, KAVREL_HANDLE group_b);
/* The polygons that belong to a group, in polygon iteration order. */
KAVREL_API int Kavrel_group_get_number_of_polygons(KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_first_polygon(KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_next_polygon(KAVREL_HANDLE group, KAVREL_HANDLE polygon);
/* Switches a group and everything under it off (1) or on (0) at once, for drawing,
 * collision and every group query. Returns yes_no; -1 for a bad or NULL group. */
KAVREL_API int Kavrel_group_disable(KAVREL_HANDLE group, int yes_no);
KAVREL_API int Kavrel_group_enable(KAVREL_HANDLE group);
/* The group's own switch; 1 for a bad handle. */
KAVREL_API int Kavrel_group_is_disable(KAVREL_HANDLE group);
/* Whether the group is saved as starting disabled (its type name becomes "disabled" or
 * "enabled", keeping a "_turn2x" marker); does not switch it now. */
KAVREL_API int Kavrel_group_load_as_disabled(KAVREL_HANDLE group, int yes_no);
KAVREL_API int Kavrel_group_get_load_as_disabled_status(KAVREL_HANDLE group);
/* Whether the group describes a dynamic object (editor worlds). is_static is 1 for NULL
 * and bad handles. */
KAVREL_API int Kavrel_group_is_static(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_static(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_dynamic(KAVREL_HANDLE group);

/* ------------------------------------------------------------------ */
/* Polygons                                                            */
/* ------------------------------------------------------------------ */

/* Iteration order: in viewer mode every polygon of every module's tree; in editor mode the
 * main module's polygon list. Results are 0 / -1 unless said otherwise. */

/* A new polygon in no list yet (loads an empty editor world first when none is loaded):
 * colour (128, 150, 128), no bitmap, transparent index -1, collisional, ambient / diffuse
 * / specular 86 / 85 / 85. Give it points, then add it with Kavrel_engine_add_polygon. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_create(void);
/* Adds a created polygon of at least three points to the main module (editor mode). */
KAVREL_API int Kavrel_engine_add_polygon(KAVREL_HANDLE polygon);
/* Removes the polygon (and its patches) from the world and frees it. */
KAVREL_API int Kavrel_polygon_delete(KAVREL_HANDLE polygon);
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_first_polygon(void);
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_next(KAVREL_HANDLE polygon);
/* A polygon of the main module's list by its serial number; NULL when none. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_handle_using_id_num(int id);
/* The first polygon in iteration order whose name matches without case; NULL when none. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_handle_using_name(const char* name);
KAVREL_API const char* Kavrel_polygon_get_name(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_name(KAVREL_HANDLE polygon, const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_group(KAVREL_HANDLE polygon);
/* group NULL: the polygon belongs to no group. */
KAVREL_API int Kavrel_polygon_set_group(KAVREL_HANDLE polygon, KAVREL_HANDLE group);
/* The membership rule (see Groups); -1 for bad handles. */
KAVREL_API int Kavrel_polygon_is_in_group(KAVREL_HANDLE polygon, KAVREL_HANDLE group);
/* YES: written when the world is saved (default); NO: left out. */
KAVREL_API int Kavrel_polygon_set_release_save_flag(KAVREL_HANDLE polygon, int yes_no);

/* Vertices: position (3 doubles), bitmap coordinates (2 doubles, 1.0 spans the bitmap once;
 * NULL gives 0, 0) and brightness in per cent (100 normal, 0 darkest, 400 brightest). */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_first_point(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_get_num_of_points(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_add_point(KAVREL_HANDLE polygon, const double* xyz, const double* bitmap_xy,
                                        double brightness);
KAVREL_API int Kavrel_polygon_add_point_to_head(KAVREL_HANDLE polygon, const double* xyz,
                                                const double* bitmap_xy, double brightness);
KAVREL_API int Kavrel_polygon_delete_point(KAVREL_HANDLE polygon, KAVREL_HANDLE point);
/* The vertex nearest to xyz; NULL for a polygon without points. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_closest_point(KAVREL_HANDLE polygon, const double* xyz);

/* Plane A, B, C, D (4 doubles; (A, B, C) the unit normal of the visible side). */
KAVREL_API int Kavrel_polygon_get_plane(KAVREL_HANDLE polygon, double* plane);
/* The centre of the bounding box (3 doubles). */
KAVREL_API int Kavrel_polygon_get_location(KAVREL_HANDLE polygon, double* location);
/* The average of the points (3 doubles). */
KAVREL_API int Kavrel_polygon_get_center(KAVREL_HANDLE polygon, double* center);

/* Appearance. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_bitmap_handle(KAVREL_HANDLE polygon);
KAVREL_API const char* Kavrel_polygon_get_bitmap_name(KAVREL_HANDLE polygon);
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_second_bitmap(KAVREL_HANDLE polygon);
/* Sets the second (light map) bitmap on the polygon and every piece of it; NULL: none. */
KAVREL_API int Kavrel_polygon_set_second_bitmap(KAVREL_HANDLE polygon, KAVREL_HANDLE bitmap);
KAVREL_API int Kavrel_polygon_get_color(KAVREL_HANDLE polygon, int* red, int* green, int* blue);
/* Drops the bitmap and its animation; the colour changes when all three are >= 0. */
KAVREL_API int Kavrel_polygon_set_color_fill(KAVREL_HANDLE polygon, int red, int green, int blue);
KAVREL_API int Kavrel_polygon_get_transparent_index(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_is_rotated(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_rotated(KAVREL_HANDLE polygon, int yes_no);
/* In the units of world files (default 40). */
KAVREL_API double Kavrel_polygon_get_light_diminution(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_light_diminution(KAVREL_HANDLE polygon, double value);
/* 0 none, 1 top, 2 bottom, 4 front, 8 back. */
KAVREL_API int Kavrel_polygon_get_orientation(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_orientation(KAVREL_HANDLE polygon, int orientation);
KAVREL_API KAVREL_HANDLE Kavrel_polygon_get_animation(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_get_animation_frame(KAVREL_HANDLE polygon);
/* Glass values 0 (opaque), 34, 35, 49, 50, 51, 66, 67, 68, 81, 82. Another value keeps the
 * glass type and still makes the polygon translucent. */
KAVREL_API int Kavrel_polygon_set_translucent(KAVREL_HANDLE polygon, int glass);
KAVREL_API int Kavrel_polygon_get_translucent(KAVREL_HANDLE polygon);
/* 0 for an ordinary polygon, 2 for an easy patch, above 3 for shadows. */
KAVREL_API int Kavrel_polygon_get_patch_type(KAVREL_HANDLE polygon);

/* Switches: a disabled polygon is neither drawn nor collided with. is_ functions give -1
 * for a bad handle. */
KAVREL_API int Kavrel_polygon_disable(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_enable(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_is_disabled(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_make_non_collisional(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_make_collisional(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_is_collisional(KAVREL_HANDLE polygon);

/* Light reflection factors. */
KAVREL_API int Kavrel_polygon_set_ambient(KAVREL_HANDLE polygon, int value);
KAVREL_API int Kavrel_polygon_get_ambient(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_diffuse(KAVREL_HANDLE polygon, int value);
KAVREL_API int Kavrel_polygon_get_diffuse(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_specular(KAVREL_HANDLE polygon, int value);
KAVREL_API int Kavrel_polygon_get_specular(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_specular_shining(KAVREL_HANDLE polygon, int value);
KAVREL_API int Kavrel_polygon_get_specular_shining(KAVREL_HANDLE polygon);

/* ------------------------------------------------------------------ */
/* Points                                                              */
/* ------------------------------------------------------------------ */

/* A point is one vertex of one polygon. Moving a point does not recompute its polygon's
 * plane: keep points on the plane. The polygon arguments of the setters are not used. */
KAVREL_API KAVREL_HANDLE Kavrel_point_get_next_point(KAVREL_HANDLE point);
KAVREL_API int Kavrel_point_get_xyz(KAVREL_HANDLE point, double* xyz);
KAVREL_API int Kavrel_point_set_xyz(KAVREL_HANDLE point, const double* xyz);
KAVREL_API int Kavrel_point_get_bitmap_xy(KAVREL_HANDLE point, double* xy);
KAVREL_API int Kavrel_point_set_bitmap_xy(KAVREL_HANDLE point, KAVREL_HANDLE polygon, const double* xy);
KAVREL_API int Kavrel_point_get_second_bitmap_xy(KAVREL_HANDLE point, double* xy);
KAVREL_API int Kavrel_point_set_second_bitmap_xy(KAVREL_HANDLE point, KAVREL_HANDLE polygon, const double* xy);
KAVREL_API int Kavrel_point_get_rgb(KAVREL_HANDLE point, unsigned char* red, unsigned char* green,
                                    unsigned char* blue);
KAVREL_API int Kavrel_point_set_rgb(KAVREL_HANDLE point, KAVREL_HANDLE polygon, unsigned char red,
                                    unsigned char green, unsigned char blue);
/* Brightness in per cent (100 normal); -1 for a bad handle. */
KAVREL_API double Kavrel_point_get_brightness(KAVREL_HANDLE point);
KAVREL_API int Kavrel_point_set_brightness(KAVREL_HANDLE point, double percent);

/* ------------------------------------------------------------------ */
/* Tracks (identity)                                                   */
/* ------------------------------------------------------------------ */

/* A track is a named polyline of points (3 doubles each), open or cyclic; the tracks list
 * is newest first. Names are unique: a taken name gets "_2", "_3", ... appended. */

/* A new track with a copy of count points and save flag NO; NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_track_create(const char* name, int cyclic, const double* points, int count);
/* The first track whose name matches without case; NULL when none. */
KAVREL_API KAVREL_HANDLE Kavrel_track_get_using_name(const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_track_get_first_track(void);
KAVREL_API KAVREL_HANDLE Kavrel_track_get_next(KAVREL_HANDLE track);
KAVREL_API const char* Kavrel_track_get_name(KAVREL_HANDLE track);
/* Any non-empty name (not made unique). */
KAVREL_API int Kavrel_track_set_name(KAVREL_HANDLE track, const char* name);
/* YES / NO; -1 for a bad handle. */
KAVREL_API int Kavrel_track_is_cyclic(KAVREL_HANDLE track);
KAVREL_API int Kavrel_track_get_number_of_points(KAVREL_HANDLE track);
/* The track's own point array; the caller may change the points in place. */
KAVREL_API double* Kavrel_track_get_points(KAVREL_HANDLE track);
KAVREL_API int Kavrel_track_get_point(KAVREL_HANDLE track, int index, double* point);
/* Coordinate 0, 1 or 2 of point index; 0 for bad arguments. */
KAVREL_API double Kavrel_track_get_point_element(KAVREL_HANDLE track, int index, int element);
/* Replaces the points by a copy of count points. */
KAVREL_API int Kavrel_track_set_points_buffer(KAVREL_HANDLE track, const double* points, int count);
/* Changes only the count, which may not exceed the points the track holds. */
KAVREL_API int Kavrel_track_set_number_of_points(KAVREL_HANDLE track, int count);
/* Index of the track point nearest to point (the first of equals); -1 without points. */
KAVREL_API int Kavrel_track_find_closest_point_on_track(KAVREL_HANDLE track, const double* point);
/* YES: the track is written when the world is saved. */
KAVREL_API int Kavrel_track_set_save_flag(KAVREL_HANDLE track, int yes_no);
KAVREL_API int Kavrel_track_get_save_flag(KAVREL_HANDLE track);
KAVREL_API int Kavrel_track_delete(KAVREL_HANDLE track);
KAVREL_API void Kavrel_track_delete_all(void);

#ifdef __cplusplus
}
#endif

#endif /* KAVREL_API_H */
