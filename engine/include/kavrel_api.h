/*
 * kavrel_api.h - the public interface of the Kavrel 3D engine (libKavrelC).
 *
 * Plain C, usable from C and C++. Every entity crosses the interface as one opaque
 * handle type; the engine validates each handle it is given. Functions are grouped
 * by family, in the order of the engine's subsystems.
 *
 * In short: load a world, render frames with one of its cameras, close. Programs link
 * libKavrelC; examples/ holds complete ones (render_to_bmp.c, fly_camera.c, build_world.c).
 *
 *   #include <stdio.h>
 *   #include "kavrel_api.h"
 *
 *   int fly(const char* world_file, const char* bitmaps_folder, int frames) {
 *     // The reader follows the extension (.kavrel, .wld, ...); 0 on success.
 *     if (Kavrel_engine_load_world(world_file, "", bitmaps_folder, VIEWER_MODE) != 0) {
 *       fprintf(stderr, "%s", Kavrel_engine_get_last_error());
 *       return -1;
 *     }
 *     KAVREL_HANDLE camera = Kavrel_camera_get_first_camera();  // every world has one
 *     for (int frame = 0; frame < frames; frame++) {
 *       Kavrel_camera_move(camera, CAMERA_SPACE, -5, 0, 0);  // camera x points backward
 *       Kavrel_camera_modify_head_angle(camera, 2);          // turn 2 degrees about z
 *       if (Kavrel_engine_render(NULL, camera) != 0) break;  // NULL: the default window
 *     }
 *     KAVREL_PICTURE picture = Kavrel_engine_render_on_bitmap(NULL, camera);
 *     if (picture) Kavrel_utilities_save_bitmap(picture, "last.bmp");  // 24-bit BMP
 *     Kavrel_engine_close();  // frees everything; the engine starts again on next use
 *     return 0;
 *   }
 *
 * Without a display, or with KAVREL_HEADLESS=1, no window is shown and message boxes are
 * written to standard error. The engine writes its log files "Kavrel.log" and "error.log"
 * into the current directory (into the system folder when that cannot be written).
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

/* A device context: the platform's kp::DC (kplatform/dc.h), passed through the interface
 * as an opaque pointer. Kavrel_engine_render_on_dc returns one; an application may also
 * make its own on a kp::Surface. */
typedef struct kavrel_dc* KAVREL_DC;
/* A picture: the engine's stand-in for an operating-system bitmap, a 16-bit surface of the
 * display's layout (kp::Surface). It belongs to the application, which deletes it with
 * Kavrel_utilities_delete_bitmap. */
typedef struct kavrel_picture* KAVREL_PICTURE;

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

/* Object events (Kavrel_object_set_event). */
#define EVENT_DELETE 1
#define EVENT_DISABLE 2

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

/* Code: session/engine_api_lifecycle.cpp, session/engine_api_add_world.cpp,
 * core/engine_api_report.cpp, core/engine_api_priority.cpp, core/engine_api_formats.cpp,
 * render/bitmaps/engine_api_logo.cpp */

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
/* The engine logo picture, made on first use and kept by the engine until it shuts down
 * (the application must not delete it); NULL when it cannot be made. */
KAVREL_API KAVREL_PICTURE Kavrel_engine_get_logo(void);

/* ------------------------------------------------------------------ */
/* Engine: the log window                                              */
/* ------------------------------------------------------------------ */

/* Code: core/engine_api_log_window.cpp */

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

/* ------------------------------------------------------------------ */
/* Utilities: diagnostics                                              */
/* ------------------------------------------------------------------ */

/* Code: core/utilities_api.cpp */

/* Diagnostics for checking an application's binding; bad addresses are shown, never read. */
KAVREL_API void Kavrel_utilities_test_address(const void* address, int count);
KAVREL_API void Kavrel_utilities_test_PDWORD(const uint32_t* value);
KAVREL_API void Kavrel_utilities_test_2PDWORD(const uint32_t* value1, const uint32_t* value2);
KAVREL_API void Kavrel_utilities_test_LPSTR(char* text);
KAVREL_API const char* Kavrel_utilities_test_string(void);
KAVREL_API void Kavrel_utilities_test_LPCSTR(const char* text);
KAVREL_API int Kavrel_utilities_is_windows98_or_later(void);

/* ------------------------------------------------------------------ */
/* Engine: saving                                                      */
/* ------------------------------------------------------------------ */

/* Code: worldfiles/engine_api_save.cpp (writers: worldfiles/binary_write*.cpp,
 * text_write_*.cpp, raw_world_write.cpp, x_world_write.cpp) */

/* Saves the loaded world (group NULL) or one group with its sub-groups. The format follows
 * the extension: ".kavrel" is the binary world format (the only one in viewer mode), ".wld"
 * (or none) the text format, ".x" a DirectX text mesh and ".raw" raw triangles (polygons
 * only: one mesh, or the fan of triangles of every polygon). Save
 * flags: 0x1 only the cameras, tracks, backgrounds and lights whose save flag is set (and
 * the bitmap animations flagged or used); 0x40 none of those (only the animations used);
 * 0x8 in editor mode, build the BSP trees first; 0x4, 0x8, 0x10 or 0x200 also copy the
 * bitmaps into a "bitmaps" folder beside the file. Saving moves every polygon's texture
 * coordinates by whole bitmap sizes so that the smallest lies in [0, 1). 0 or -1. */
KAVREL_API int Kavrel_engine_save(const char* file_name, KAVREL_HANDLE group, int save_flags);

/* ------------------------------------------------------------------ */
/* Entities                                                            */
/* ------------------------------------------------------------------ */

/* Code: core/entity_api.cpp */

/* Copies the name of any entity into buffer (at most buffer_length - 1 characters and a
 * terminating zero); returns the number of characters copied. */
KAVREL_API int Kavrel_entity_get_name(KAVREL_HANDLE entity, char* buffer, int buffer_length);

/* ------------------------------------------------------------------ */
/* Handle validation                                                   */
/* ------------------------------------------------------------------ */

/* Code: each family's api file: core/group_api.cpp, core/polygon_api.cpp, core/point_api.cpp,
 * core/track_api.cpp, render/cameras/camera_api.cpp, render/bitmaps/bitmap_api.cpp,
 * render/pipeline/background_api.cpp, motion/light_api.cpp, motion/object_api.cpp,
 * media/animation_api.cpp, media/3D_animation_api.cpp, media/3D_sequence_api.cpp; the check
 * they share: core/handles.cpp */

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

/* Code: core/profiler_api.cpp; the Kavrel_engine_ averages: core/engine_api_profiler.cpp */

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

/* Code: core/math_api.cpp */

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

/* Code: core/group_api*.cpp, render/cameras/group_api_transforms.cpp,
 * render/bitmaps/group_api_appearance.cpp */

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
 * collision and every group query. Returns yes_no; -1 for a bad or NULL group.
 * libdyx exports two functions of these names with its own arguments and meaning; a program
 * that links dyx before KavrelC calls those, and dyx_api.h declares them instead of these
 * (it sets KAVREL_GROUP_SWITCH_FROM_DYX). The engine's own calls always reach its own. */
#ifndef KAVREL_GROUP_SWITCH_FROM_DYX
KAVREL_API int Kavrel_group_disable(KAVREL_HANDLE group, int yes_no);
KAVREL_API int Kavrel_group_enable(KAVREL_HANDLE group);
#endif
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

/* The motion description of a group that stands for a dynamic object (copied into the
 * object made from it). The whole world (NULL) has none: each refuses it with the box
 * "<function>: got a NULL handle\n" (the chase distance pair quietly). Code:
 * core/group_api_motion.cpp */
KAVREL_API int Kavrel_group_set_name_to_chase(KAVREL_HANDLE group, const char* name);
KAVREL_API const char* Kavrel_group_get_chased_name(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_chase_offset(KAVREL_HANDLE group, const double offset[3]);
KAVREL_API int Kavrel_group_get_chase_offset(KAVREL_HANDLE group, double offset[3]);
/* Kept in [0, 1]; get gives -1 when refused. */
KAVREL_API int Kavrel_group_set_chase_softness(KAVREL_HANDLE group, double softness);
KAVREL_API double Kavrel_group_get_chase_softness(KAVREL_HANDLE group);
/* Stores the type's name, with "_FALL<height>" when falling is on; get reads the name back
 * (and the falling flag and height with it). */
KAVREL_API int Kavrel_group_set_chase_type(KAVREL_HANDLE group, int chase_type);
KAVREL_API int Kavrel_group_get_chase_type(KAVREL_HANDLE group);
KAVREL_API const char* Kavrel_group_get_chase_type_name(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_chase_distance(KAVREL_HANDLE group, double distance);
KAVREL_API double Kavrel_group_get_chase_distance(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_track_name(KAVREL_HANDLE group, const char* name);
KAVREL_API const char* Kavrel_group_get_track_name(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_track_offset(KAVREL_HANDLE group, const double offset[3]);
/* Clears the caller's vector first. */
KAVREL_API int Kavrel_group_get_track_offset(KAVREL_HANDLE group, double offset[3]);
KAVREL_API int Kavrel_group_set_falling_from_track(KAVREL_HANDLE group, double height_above_ground,
                                                  int fall_through_objects);
KAVREL_API int Kavrel_group_unset_falling_from_track(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_get_falling_from_track_params(KAVREL_HANDLE group, int* falling,
                                                         double* height_above_ground, int* fall_through_objects);
KAVREL_API int Kavrel_group_set_speed(KAVREL_HANDLE group, const double speed[3]);
KAVREL_API int Kavrel_group_get_speed(KAVREL_HANDLE group, double speed[3]);
KAVREL_API int Kavrel_group_set_absolute_speed(KAVREL_HANDLE group, double speed);
KAVREL_API double Kavrel_group_get_absolute_speed(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_physics_force(KAVREL_HANDLE group, const double force[3]);
KAVREL_API int Kavrel_group_get_physics_force(KAVREL_HANDLE group, double force[3]);
KAVREL_API int Kavrel_group_set_physics_maxspeed(KAVREL_HANDLE group, double value);
KAVREL_API double Kavrel_group_get_physics_maxspeed(KAVREL_HANDLE group);
/* Not clamped here. */
KAVREL_API int Kavrel_group_set_physics_friction(KAVREL_HANDLE group, double value);
KAVREL_API double Kavrel_group_get_physics_friction(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_set_physics_elasticity(KAVREL_HANDLE group, double value);
KAVREL_API double Kavrel_group_get_physics_elasticity(KAVREL_HANDLE group);
/* Degrees in and out; get returns the space. */
KAVREL_API int Kavrel_group_set_physics_rotation(KAVREL_HANDLE group, int space_flag, double x, double y, double z);
KAVREL_API int Kavrel_group_get_physics_rotation(KAVREL_HANDLE group, double rotation[3]);
/* PLAYER (1) or COMPUTER (2). */
KAVREL_API int Kavrel_group_set_control_number(KAVREL_HANDLE group, int control);
KAVREL_API int Kavrel_group_get_control_number(KAVREL_HANDLE group);

/* Geometry of a group in editor worlds (elsewhere "<function>:\nWorks only in editor mode
 * !!\n", -1): every polygon of the group and of the groups under it (disabled or not), with
 * the patches on them, and the reference points and axes of those groups. Turns and scales
 * are about the group's reference point; NULL is the whole world, turned about the centre of
 * its box. Angles in degrees. Code: render/cameras/group_api_transforms.cpp (a move in
 * CAMERA_SPACE goes along the current camera's axes). */
/* WORLD_SPACE: by the vector; OBJECT_SPACE: along the group's axes; CAMERA_SPACE: along the
 * current camera's; any other flag: the box "Kavrel_group_move:\n Illegal space_flag!!\n". */
KAVREL_API int Kavrel_group_move(KAVREL_HANDLE group, int space_flag, double x, double y, double z);
/* Moves the group so that the centre of its box is at (x, y, z). */
KAVREL_API int Kavrel_group_set_location(KAVREL_HANDLE group, double x, double y, double z);
/* Moves by point2 - point1. */
KAVREL_API int Kavrel_group_move_to_match_point(KAVREL_HANDLE group, const double point1[3], const double point2[3]);
/* About the x, then y, then z axis of the space (WORLD_SPACE, OBJECT_SPACE, CAMERA_SPACE). */
KAVREL_API int Kavrel_group_rotate(KAVREL_HANDLE group, double x_degrees, double y_degrees, double z_degrees,
                                   int space_flag);
/* A 3 x 3 matrix (row vectors, row-major) about the reference point. */
KAVREL_API int Kavrel_group_rotate_using_matrix(KAVREL_HANDLE group, const double matrix3x3[9]);
/* A 4 x 4 matrix (row vectors, location in elements 12..14) applied in world space; a
 * matrix that flattens is refused. */
KAVREL_API int Kavrel_group_transform_using_matrix4x4(KAVREL_HANDLE group, const double matrix4x4[16]);
/* Factors along the world's axes; 0 is refused. */
KAVREL_API int Kavrel_group_scale(KAVREL_HANDLE group, double x, double y, double z);
/* About the line through point1 and point2 (right-handed about point2 - point1). */
KAVREL_API int Kavrel_group_rotate_around_line(KAVREL_HANDLE group, const double point1[3], const double point2[3],
                                               double degrees);
/* The shortest turn carrying direction `from` onto `to`. */
KAVREL_API int Kavrel_group_rotate_to_match_direction(KAVREL_HANDLE group, const double from[3], const double to[3]);
/* The shortest turn carrying the normal of `polygon` onto the normal of `target_polygon`. */
KAVREL_API int Kavrel_group_rotate_to_match_polygon(KAVREL_HANDLE group, KAVREL_HANDLE polygon,
                                                    KAVREL_HANDLE target_polygon);
/* About the line through point1 and point2, by the angle that brings the normal of `polygon`
 * nearest to the normal of `target_polygon`. */
KAVREL_API int Kavrel_group_rotate_around_line_to_match_polygon(KAVREL_HANDLE group, const double point1[3],
                                                               const double point2[3], KAVREL_HANDLE polygon,
                                                               KAVREL_HANDLE target_polygon);
/* The turn that makes the group's axes the given ones (made orthonormal first). */
KAVREL_API int Kavrel_group_rotate_to_match_axis_system(KAVREL_HANDLE group, const double axis_x[3],
                                                        const double axis_y[3], const double axis_z[3]);
/* The origin of the group's turns and of its own space (any mode); get gives the pivot (the
 * centre of the world's box for NULL). */
KAVREL_API int Kavrel_group_set_rotate_reference_point(KAVREL_HANDLE group, const double point[3]);
KAVREL_API int Kavrel_group_get_rotate_reference_point(KAVREL_HANDLE group, double point[3]);

/* Copies and deletion, editor worlds only. Code: core/group_api_copies.cpp */
/* Deletes every polygon (with its patches) of the group and the groups under it; the groups
 * stay. Returns how many went. */
KAVREL_API int Kavrel_group_delete_members(KAVREL_HANDLE group);
/* A copy of the group and the groups under it (unique names, same father) with copies of
 * their polygons; the copy's top group or NULL. */
KAVREL_API KAVREL_HANDLE Kavrel_group_duplicate_tree(KAVREL_HANDLE group);
/* A new group "<name>_triangles" beside the group with a copy of each of its polygons cut
 * into triangles; the new group or NULL. */
KAVREL_API KAVREL_HANDLE Kavrel_group_create_copy_made_of_triangles(KAVREL_HANDLE group);

/* Joins neighbours that share an edge, lie in one plane, look the same and stay convex
 * together; returns how many polygons went. The reduced copy: a duplicate_tree copy reduced. */
KAVREL_API int Kavrel_group_reduce_polygons_count(KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_group_create_reduced_copy(KAVREL_HANDLE group);

/* Measurement, over the polygons the group shows, in world space (NULL: the whole world);
 * -1 when it shows none. Code: core/group_api_measure.cpp */
/* The centre of the box; the centre of mass is the same point. */
KAVREL_API int Kavrel_group_get_location(KAVREL_HANDLE group, double location[3]);
KAVREL_API int Kavrel_group_get_center_of_mass(KAVREL_HANDLE group, double center[3]);
/* min x, y, z, max x, y, z. */
KAVREL_API int Kavrel_group_get_bounding_box(KAVREL_HANDLE group, double box[6]);
/* The box's sizes along x, y, z. */
KAVREL_API int Kavrel_group_get_dimensions(KAVREL_HANDLE group, double dimensions[3]);
/* The group's own space: its axes from its reference point. */
KAVREL_API int Kavrel_group_convert_point_to_world_space(KAVREL_HANDLE group, const double point[3],
                                                         double result[3]);
KAVREL_API int Kavrel_group_convert_point_to_group_space(KAVREL_HANDLE group, const double point[3],
                                                         double result[3]);
/* The first polygon marked as that side (Kavrel_group_set_orientation), or NULL. */
KAVREL_API KAVREL_HANDLE Kavrel_group_get_top_polygon(KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_bottom_polygon(KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_front_polygon(KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_group_get_back_polygon(KAVREL_HANDLE group);
/* The group's axes from its marked sides: z along the top's normal (or against the
 * bottom's), x along the back's (or against the front's), y = z x x. -1 without them. */
KAVREL_API int Kavrel_group_calculate_axis_system(KAVREL_HANDLE group);
/* How many pairs of the polygons it shows cut through each other (an edge of one passes
 * through the inside of the other; touching does not count). */
KAVREL_API int Kavrel_group_count_intersections(KAVREL_HANDLE group);
/* YES when the group's geometry may be turned now (editor worlds), NO otherwise. */
KAVREL_API int Kavrel_group_is_rotation_enabled(KAVREL_HANDLE group);

/* Appearance of every polygon the group shows (NULL: the whole world), or of the patches on
 * them. Code: render/bitmaps/group_api_appearance.cpp */
/* As Kavrel_polygon_set_color_fill / Kavrel_polygon_set_bitmap_fill on each. */
KAVREL_API int Kavrel_group_set_color(KAVREL_HANDLE group, int red, int green, int blue);
KAVREL_API int Kavrel_group_set_bitmap(KAVREL_HANDLE group, KAVREL_HANDLE bitmap);
/* YES when one of them has the bitmap as its bitmap or second bitmap. */
KAVREL_API int Kavrel_group_is_bitmap_used(KAVREL_HANDLE group, KAVREL_HANDLE bitmap);
/* The bitmap wrapped once round the group's box: each polygon takes it from the box face it
 * faces most, spanning that face once. */
KAVREL_API int Kavrel_group_wrap_a_bitmap(KAVREL_HANDLE group);
/* As Kavrel_polygon_wrap_a_bitmap_fixed on each. */
KAVREL_API int Kavrel_group_wrap_a_bitmap_fixed(KAVREL_HANDLE group, double size_x, double size_y);
/* As Kavrel_polygon_delete_patches on each. */
KAVREL_API int Kavrel_group_delete_patches(KAVREL_HANDLE group, int type);
/* Colour, bitmap or glass value of every patch on them. */
KAVREL_API int Kavrel_group_set_patches_color(KAVREL_HANDLE group, int red, int green, int blue);
KAVREL_API int Kavrel_group_set_patches_bitmap(KAVREL_HANDLE group, KAVREL_HANDLE bitmap);
KAVREL_API int Kavrel_group_set_patches_translucent(KAVREL_HANDLE group, int glass);

/* Settings of every member polygon (NULL: the whole world). Code: core/group_api_motion.cpp */
KAVREL_API int Kavrel_group_set_ambient(KAVREL_HANDLE group, int value);
KAVREL_API int Kavrel_group_set_diffuse(KAVREL_HANDLE group, int value);
KAVREL_API int Kavrel_group_set_specular(KAVREL_HANDLE group, int value);
/* orientation 1 TOP, 2 BOTTOM, 4 FRONT, 8 BACK: the members lose that pair's marks and the
 * polygon gets the mark. */
KAVREL_API int Kavrel_group_set_orientation(KAVREL_HANDLE group, KAVREL_HANDLE polygon, int orientation);

/* ------------------------------------------------------------------ */
/* Polygons                                                            */
/* ------------------------------------------------------------------ */

/* Code: core/polygon_api*.cpp, render/bitmaps/polygon_api_bitmaps.cpp,
 * render/bitmaps/polygon_api_patches.cpp, media/polygon_api_animation.cpp;
 * Kavrel_engine_add_polygon: core/engine_api_polygons.cpp */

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
/* The centre of the bounding box (3 doubles); for a polygon of a dynamic object, carried
 * into world space by the object's placement. */
KAVREL_API int Kavrel_polygon_get_location(KAVREL_HANDLE polygon, double* location);
/* The average of the points (3 doubles), in world space as above. */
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
/* Puts a bitmap animation on the polygon (code: media/polygon_api_animation.cpp): it shows
 * the first picture (BACK side first), its bitmap name becomes the animation's name. -1 when
 * the animation has no picture. */
KAVREL_API int Kavrel_polygon_set_animation(KAVREL_HANDLE polygon, KAVREL_HANDLE animation);
/* A frame out of range becomes the last; the frame timer restarts. */
KAVREL_API int Kavrel_polygon_set_animation_frame(KAVREL_HANDLE polygon, int frame);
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

/* The colour drawn transparent in the polygon's bitmap; -1 with 0, 0, 0 when none. */
KAVREL_API int Kavrel_polygon_get_transparent_rgb(KAVREL_HANDLE polygon, int* red, int* green, int* blue);
/* The bitmap and the second bitmap change places (on every piece of the polygon). */
KAVREL_API int Kavrel_polygon_switch_between_primary_and_secondary_bitmaps(KAVREL_HANDLE polygon);
/* The bitmap and the second bitmap merged by a rule of Kavrel_bitmap_merge into a new bitmap
 * that the polygon shows from now on (the second bitmap is dropped); the new bitmap or NULL. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_merge_bitmaps(KAVREL_HANDLE polygon, int merge_rule);
/* Two polygons of one plane (within 0.001) and one list that share an edge become one: the
 * first takes in the second's outline, the second (with its patches) is deleted. Code:
 * core/polygon_api_join.cpp */
KAVREL_API int Kavrel_polygon_join(KAVREL_HANDLE polygon, KAVREL_HANDLE other);

/* Shape checks, in the polygon's own space; YES / NO, -1 for a bad handle. */
/* Three points or more, a plane, every point on it (within 0.001), none redundant. */
KAVREL_API int Kavrel_polygon_is_valid(KAVREL_HANDLE polygon);
/* Every corner turns the same way and the outline goes round once (a star is not convex). */
KAVREL_API int Kavrel_polygon_is_convex(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_are_all_points_on_one_plane(KAVREL_HANDLE polygon);
/* The points' bitmap x (y) coordinates, or brightness values, are one linear function of
 * position (what drawing interpolates). */
KAVREL_API int Kavrel_polygon_are_bitmap_x_cords_ok(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_are_bitmap_y_cords_ok(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_are_brightness_cords_ok(KAVREL_HANDLE polygon);
/* Points that repeat the one before them or lie on the line between their neighbours
 * (tolerance 1e-10); remove keeps at least three and returns how many went. */
KAVREL_API int Kavrel_polygon_count_redundant_points(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_remove_redundant_points(KAVREL_HANDLE polygon);
/* The point taken onto the polygon's plane lies inside the outline: convex outlines, and
 * any outline (even-odd crossings). */
KAVREL_API int Kavrel_polygon_is_point_inside_polygon(KAVREL_HANDLE polygon, const double point[3]);
KAVREL_API int Kavrel_polygon_is_point_inside_polygon_concave(KAVREL_HANDLE polygon, const double point[3]);
/* Segment a-b passes through the polygon; the crossing point goes to intersection (may be
 * NULL). */
KAVREL_API int Kavrel_polygon_check_intersection_with_line_segment(KAVREL_HANDLE polygon, const double a[3],
                                                                   const double b[3], double intersection[3]);
/* An edge of either polygon passes through the other (both in the same space). */
KAVREL_API int Kavrel_polygon_check_intersection_with_another_polygon(KAVREL_HANDLE polygon,
                                                                      KAVREL_HANDLE other_polygon);
/* The points' brightness in per cent: all the same (YES / NO), their average, one value for
 * all. Code: core/polygon_api_shape.cpp */
KAVREL_API int Kavrel_polygon_is_uniform_brightness(KAVREL_HANDLE polygon);
KAVREL_API double Kavrel_polygon_get_brightness(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_set_brightness(KAVREL_HANDLE polygon, double percent);

/* Bitmap placement through the points' bitmap coordinates. Code:
 * core/polygon_api_bitmap_placement.cpp */
/* Turns the bitmap by the angle (degrees) about the middle of its coordinates. */
KAVREL_API int Kavrel_polygon_rotate_bitmap(KAVREL_HANDLE polygon, double degrees);
/* Turns the bitmap so that its x runs at the angle (degrees) from the plane's level direction
 * toward its slope; 0 is the direction Kavrel_polygon_wrap_a_bitmap_fixed lays it in. */
KAVREL_API int Kavrel_polygon_set_bitmap_rotation(KAVREL_HANDLE polygon, double degrees);
/* Mirrors the bitmap's x (horizontal) or y (vertical) within the range it spans. */
KAVREL_API int Kavrel_polygon_mirror_horizontal_bitmap(KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_polygon_mirror_vertical_bitmap(KAVREL_HANDLE polygon);
/* The reference polygon's bitmap continues onto the polygon (both more than 2 points). */
KAVREL_API int Kavrel_polygon_match_bitmap_cords(KAVREL_HANDLE polygon, KAVREL_HANDLE reference);
/* The bitmap laid on the plane once every size_x world units across (along the plane's
 * level direction) and size_y down its slope. */
KAVREL_API int Kavrel_polygon_wrap_a_bitmap_fixed(KAVREL_HANDLE polygon, double size_x, double size_y);

/* Patches: polygons pasted onto a polygon (marks, shadows), drawn with it and never on
 * their own, chained after it; deleting the polygon deletes them. Code:
 * render/bitmaps/polygon_api_patches.cpp; the offset: core/engine_api_patches.cpp */
/* A square patch of half-side `size` centred at `centre` (world space; NULL: the polygon's
 * stored patch centre, or the middle of the polygon when it has none), raised by the patches
 * offset along the normal (unless the polygon is a patch itself); its bitmap's top runs along
 * up_direction (NULL or zero: (1, 0, 0)), once across the square. Filled with the bitmap
 * when given, else the colour; named "patch"; type 2. NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_add_patch_easy(KAVREL_HANDLE polygon, const double* centre, double size,
                                                      const double* up_direction, KAVREL_HANDLE bitmap, int red,
                                                      int green, int blue);
/* On the polygon and every piece of it: type 1 deletes every patch, 4 the shadows (types
 * above 3), any other type the patches of exactly that type. */
KAVREL_API int Kavrel_polygon_delete_patches(KAVREL_HANDLE polygon, int type);
/* The distance of new patches in front of their polygon (each load starts from 2). */
KAVREL_API int Kavrel_engine_set_patches_offset(double offset);
KAVREL_API double Kavrel_engine_get_patches_offset(void);
/* The bitmap, its name and transparent index on the polygon and every piece of it; the
 * animation stops; the colour becomes the bitmap's average. */
KAVREL_API int Kavrel_polygon_set_bitmap_fill(KAVREL_HANDLE polygon, KAVREL_HANDLE bitmap);

/* Transforms. They work in editor mode, or on polygons of dynamic objects (in the object's
 * own space); elsewhere they show "<function>:\nWorks only on object polygons or in editor
 * mode !!\n" and return -1. Turns and scales are about the centre of the polygon's box;
 * points and vertex normals move, the plane and box are recomputed. Angles in degrees. */
KAVREL_API int Kavrel_polygon_rotate_x(KAVREL_HANDLE polygon, double degrees);
KAVREL_API int Kavrel_polygon_rotate_y(KAVREL_HANDLE polygon, double degrees);
KAVREL_API int Kavrel_polygon_rotate_z(KAVREL_HANDLE polygon, double degrees);
/* A 3 x 3 matrix (row vectors, row-major). */
KAVREL_API int Kavrel_polygon_rotate(KAVREL_HANDLE polygon, const double matrix3x3[9]);
/* Adds step to every point. */
KAVREL_API int Kavrel_polygon_move(KAVREL_HANDLE polygon, const double step[3]);
/* Moves the centre of the box to location. */
KAVREL_API int Kavrel_polygon_set_location(KAVREL_HANDLE polygon, const double location[3]);
/* Moves by point2 - point1. */
KAVREL_API int Kavrel_polygon_move_to_match_point(KAVREL_HANDLE polygon, const double point1[3],
                                                  const double point2[3]);
/* Factors along x, y, z; a factor of 0 is refused. */
KAVREL_API int Kavrel_polygon_scale(KAVREL_HANDLE polygon, const double scale[3]);
/* Turns the polygon (the shortest turn) until its normal is the other polygon's. */
KAVREL_API int Kavrel_polygon_rotate_to_match_polygon(KAVREL_HANDLE polygon, KAVREL_HANDLE reference_polygon);
/* A copy (new id, own name and points; no patches) beside the original in its list. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_duplicate(KAVREL_HANDLE polygon);
/* Reverses the order of the points: the other side becomes the visible one. */
KAVREL_API int Kavrel_polygon_flip_visible_side(KAVREL_HANDLE polygon);

/* ------------------------------------------------------------------ */
/* BSP trees                                                           */
/* ------------------------------------------------------------------ */

/* Code: core/engine_api_bsp.cpp; Kavrel_polygon_split: core/polygon_api_split.cpp */

/* The BSP precision: the distance within which a point counts as lying on a partition
 * plane when the trees of a loaded world are built (default 1). A larger value splits
 * fewer polygons. Values that are not above 0 are refused with a warning box (-1). Kept
 * for the library's lifetime, not per load. */
KAVREL_API int Kavrel_engine_set_bsp_precision(double precision);
KAVREL_API double Kavrel_engine_get_bsp_precision(void);
/* Cuts a polygon by a plane (A, B, C, D; its front side positive) into two new polygons
 * that copy its attributes: points within 0.1 of the plane go to both, crossing points are
 * interpolated (position, bitmap coordinates, brightness, colour). The polygon itself is
 * unchanged; the pieces are in no list yet (add them like created polygons). Returns 0
 * with both pieces when the plane cuts the polygon; -1 with NULL pieces when it does not
 * (the polygon lies on one side) or for bad arguments. Either out pointer may be NULL, and
 * then that piece is not kept. */
KAVREL_API int Kavrel_polygon_split(KAVREL_HANDLE polygon, const double plane[4], KAVREL_HANDLE* front_piece,
                                    KAVREL_HANDLE* back_piece);

/* ------------------------------------------------------------------ */
/* Points                                                              */
/* ------------------------------------------------------------------ */

/* Code: core/point_api.cpp */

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

/* Code: core/track_api.cpp, motion/track_api_delete.cpp (deleting: followers let go) */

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

/* ------------------------------------------------------------------ */
/* Objects                                                             */
/* ------------------------------------------------------------------ */

/* Code: motion/object_api.cpp (lifetime and identity), motion/object_api_placement.cpp,
 * motion/object_api_motion.cpp (physics values), motion/object_api_chase.cpp (chasing,
 * tracks, falling), motion/object_api_tree.cpp, motion/object_api_advance.cpp (advancing
 * and events), motion/object_api_polygons.cpp (and Kavrel_object_set_bitmap),
 * motion/object_api_collision.cpp (the movement test), session/object_api_load.cpp
 * (Kavrel_object_create_from_file), media/object_api_3D_animation.cpp (3D animation and
 * Kavrel_object_advance_all, whose last step is the poses) */

/* A dynamic object is a movable named piece of geometry (its own module of polygons) with a
 * placement, motion values and a chase type. The objects list is newest first. Vectors are
 * three doubles; angles are degrees unless the name ends in _radians. Functions marked
 * "viewer mode" show a box and do nothing in an editor world. */

/* Viewer mode. A new object with the defaults and an empty module named after it (loads an
 * empty world first when none is loaded); NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_object_create(const char* name);
/* Viewer mode. An object made of a world file's main-module polygons, named after the
 * file; a ".md2" model gives the triangles of its frame 0 and plays its first 3D sequence.
 * NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_object_create_from_file(const char* file_name);
/* A copy of every field, enabled, at the head of the list; with copy_geometry its own copy
 * of the polygons, else it shares the source's. NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_object_duplicate(KAVREL_HANDLE object, int copy_geometry);
/* Deletes the object: chasers forget it; its polygons pass to another object that shares
 * them, or go with it. 0 / -1. */
KAVREL_API int Kavrel_object_delete(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_disable(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_enable(KAVREL_HANDLE object);
/* 1 when the handle is an enabled object. */
KAVREL_API int Kavrel_object_is_enabled(KAVREL_HANDLE object);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_first_object(void);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_next_object(KAVREL_HANDLE object);
/* The first object whose name matches without case; NULL when none. */
KAVREL_API KAVREL_HANDLE Kavrel_object_get_object_using_name(const char* name);
KAVREL_API const char* Kavrel_object_get_name(KAVREL_HANDLE object);
/* Names need not be unique; an empty name is refused. 0 / -1. */
KAVREL_API int Kavrel_object_set_name(KAVREL_HANDLE object, const char* name);
KAVREL_API const char* Kavrel_object_get_type_name(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_type_name(KAVREL_HANDLE object, const char* name);
KAVREL_API int Kavrel_object_get_object_type_number(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_object_type_number(KAVREL_HANDLE object, int number);
/* PLAYER (1) or COMPUTER (2). */
KAVREL_API int Kavrel_object_get_control_type_number(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_control_type_number(KAVREL_HANDLE object, int number);
/* The world group that stands for the object (NULL when none). */
KAVREL_API KAVREL_HANDLE Kavrel_object_get_group_handle(KAVREL_HANDLE object);

/* Placement. An object faces along its own -x axis. */
KAVREL_API int Kavrel_object_set_location(KAVREL_HANDLE object, double x, double y, double z);
KAVREL_API int Kavrel_object_get_location(KAVREL_HANDLE object, double* x, double* y, double* z);
/* WORLD_SPACE, OBJECT_SPACE (along its own unit axes) or CAMERA_SPACE (turned by the current
 * camera). */
KAVREL_API int Kavrel_object_move(KAVREL_HANDLE object, int space_flag, double x, double y, double z);
KAVREL_API int Kavrel_object_set_direction(KAVREL_HANDLE object, double x, double y, double z);
KAVREL_API int Kavrel_object_get_direction(KAVREL_HANDLE object, double direction[3]);
/* The axes are made orthonormal; -1 (nothing changed) when they cannot be. */
KAVREL_API int Kavrel_object_set_axis_system(KAVREL_HANDLE object, const double x_axis[3], const double y_axis[3],
                                             const double z_axis[3]);
KAVREL_API int Kavrel_object_get_axis_system(KAVREL_HANDLE object, double x_axis[3], double y_axis[3],
                                             double z_axis[3]);
KAVREL_API int Kavrel_object_get_x_axis(KAVREL_HANDLE object, double axis[3]);
KAVREL_API int Kavrel_object_get_y_axis(KAVREL_HANDLE object, double axis[3]);
KAVREL_API int Kavrel_object_get_z_axis(KAVREL_HANDLE object, double axis[3]);
/* Turns about the rotation centre, about the object's own axes (OBJECT_SPACE) or the world's
 * (any other space). */
KAVREL_API int Kavrel_object_rotate_x(KAVREL_HANDLE object, double degrees, int space_flag);
KAVREL_API int Kavrel_object_rotate_y(KAVREL_HANDLE object, double degrees, int space_flag);
KAVREL_API int Kavrel_object_rotate_z(KAVREL_HANDLE object, double degrees, int space_flag);
KAVREL_API int Kavrel_object_rotate_x_radians(KAVREL_HANDLE object, double radians, int space_flag);
KAVREL_API int Kavrel_object_rotate_y_radians(KAVREL_HANDLE object, double radians, int space_flag);
KAVREL_API int Kavrel_object_rotate_z_radians(KAVREL_HANDLE object, double radians, int space_flag);
/* The rotation centre is given and returned as a world point (kept in object space). */
KAVREL_API int Kavrel_object_set_rotation_center(KAVREL_HANDLE object, const double world_point[3]);
KAVREL_API int Kavrel_object_get_rotation_center(KAVREL_HANDLE object, double world_point[3]);
/* Elements of the placement matrix; -9999 for a bad handle. */
KAVREL_API double Kavrel_object_get_cos_pitch(KAVREL_HANDLE object);
KAVREL_API double Kavrel_object_get_cos_bank(KAVREL_HANDLE object);
KAVREL_API double Kavrel_object_get_cos_head(KAVREL_HANDLE object);
/* The 16 doubles of the placement (rows: x, y, z axes and the location). */
KAVREL_API int Kavrel_object_get_total_move_mat(KAVREL_HANDLE object, double matrix[16]);
KAVREL_API int Kavrel_object_convert_point_to_world_space(KAVREL_HANDLE object, const double point[3],
                                                          double result[3]);
KAVREL_API int Kavrel_object_convert_point_to_object_space(KAVREL_HANDLE object, const double point[3],
                                                           double result[3]);
/* A zero component is refused with a warning box. */
KAVREL_API int Kavrel_object_set_scale(KAVREL_HANDLE object, const double scale[3]);
KAVREL_API int Kavrel_object_get_scale(KAVREL_HANDLE object, double scale[3]);
/* The polygons' box corners carried to the world (min x, y, z, max x, y, z). */
KAVREL_API int Kavrel_object_get_bounding_box(KAVREL_HANDLE object, double box[6]);

/* Motion values; speeds and forces are per second while the speed units are 1. */
KAVREL_API int Kavrel_object_set_speed(KAVREL_HANDLE object, const double speed[3]);
KAVREL_API int Kavrel_object_get_speed(KAVREL_HANDLE object, double speed[3]);
/* The speed keeps its direction ((1, 0, 0) when it is zero); -1 for a bad handle. */
KAVREL_API int Kavrel_object_set_absolute_speed(KAVREL_HANDLE object, double speed);
KAVREL_API double Kavrel_object_get_absolute_speed(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_force(KAVREL_HANDLE object, const double force[3]);
KAVREL_API int Kavrel_object_get_force(KAVREL_HANDLE object, double force[3]);
KAVREL_API int Kavrel_object_set_max_speed(KAVREL_HANDLE object, double value);
KAVREL_API double Kavrel_object_get_max_speed(KAVREL_HANDLE object);
/* Values above 1 are kept as 1. */
KAVREL_API int Kavrel_object_set_friction(KAVREL_HANDLE object, double value);
KAVREL_API double Kavrel_object_get_friction(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_elasticity(KAVREL_HANDLE object, double value);
KAVREL_API double Kavrel_object_get_elasticity(KAVREL_HANDLE object);
/* Degrees in and out; get returns the space. */
KAVREL_API int Kavrel_object_set_physics_rotation(KAVREL_HANDLE object, int space_flag, double x, double y,
                                                  double z);
KAVREL_API int Kavrel_object_get_physics_rotation(KAVREL_HANDLE object, double rotation[3]);
KAVREL_API int Kavrel_object_cancel_collision_test_for_chase_physics(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_enable_collision_test_for_chase_physics(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_is_collision_test_for_chase_physics(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_make_collisional(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_make_non_collisional(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_is_collisional(KAVREL_HANDLE object);
/* 1: per second; anything else: per step. get returns 1 or 2. For all objects. */
KAVREL_API int Kavrel_object_set_speed_units(int units);
KAVREL_API int Kavrel_object_get_speed_units(void);
KAVREL_API int Kavrel_object_reset_distance_counter(KAVREL_HANDLE object);
KAVREL_API double Kavrel_object_get_distance_counter(KAVREL_HANDLE object);

/* Chasing and tracks. */
KAVREL_API int Kavrel_object_set_chase_type(KAVREL_HANDLE object, int chase_type);
KAVREL_API int Kavrel_object_get_chase_type(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_object_to_chase(KAVREL_HANDLE object, KAVREL_HANDLE object_to_chase);
KAVREL_API int Kavrel_object_set_camera_to_chase(KAVREL_HANDLE object, KAVREL_HANDLE camera);
KAVREL_API int Kavrel_object_set_group_to_chase(KAVREL_HANDLE object, KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_chased_object(KAVREL_HANDLE object);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_chased_camera(KAVREL_HANDLE object);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_chased_group(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_chase_offset(KAVREL_HANDLE object, const double offset[3]);
KAVREL_API int Kavrel_object_get_chase_offset(KAVREL_HANDLE object, double offset[3]);
/* Kept in [0, 1]; get gives -1 for a bad handle. */
KAVREL_API int Kavrel_object_set_chase_softness(KAVREL_HANDLE object, double softness);
KAVREL_API double Kavrel_object_get_chase_softness(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_chase_distance(KAVREL_HANDLE object, double distance);
KAVREL_API double Kavrel_object_get_chase_distance(KAVREL_HANDLE object);
/* NULL clears the track. */
KAVREL_API int Kavrel_object_set_track(KAVREL_HANDLE object, KAVREL_HANDLE track);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_track_handle(KAVREL_HANDLE object);
KAVREL_API const char* Kavrel_object_get_track_name(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_set_track_offset(KAVREL_HANDLE object, const double offset[3]);
KAVREL_API int Kavrel_object_get_track_offset(KAVREL_HANDLE object, double offset[3]);
KAVREL_API int Kavrel_object_get_next_point_on_track(KAVREL_HANDLE object);
/* Kept within the track's points: 0 when in range, -1 when clamped or without a track. */
KAVREL_API int Kavrel_object_set_next_point_on_track(KAVREL_HANDLE object, int index);
KAVREL_API int Kavrel_object_set_falling_from_track(KAVREL_HANDLE object, double height_above_ground,
                                                   int fall_through_objects);
KAVREL_API int Kavrel_object_unset_falling_from_track(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_get_falling_from_track_params(KAVREL_HANDLE object, int* falling,
                                                          double* height_above_ground, int* fall_through_objects);
KAVREL_API int Kavrel_object_get_location_on_track_before_falling(KAVREL_HANDLE object, double location[3]);

/* The father/son tree (used by the tree functions only; advances do not move sons). */
/* father NULL: none. A father inside the object's own tree is refused (-1). */
KAVREL_API int Kavrel_object_set_father_object(KAVREL_HANDLE object, KAVREL_HANDLE father);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_father_object(KAVREL_HANDLE object);
/* 1 when b is NULL, a itself or one of a's ancestors; -1 for a bad handle. */
KAVREL_API int Kavrel_object_is_objectA_included_in_objectB(KAVREL_HANDLE object_a, KAVREL_HANDLE object_b);
/* All descendants (sons, grandsons, ...) in list order. */
KAVREL_API KAVREL_HANDLE Kavrel_object_get_first_son(KAVREL_HANDLE object);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_next_son(KAVREL_HANDLE object, KAVREL_HANDLE son);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_first_direct_son(KAVREL_HANDLE object);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_next_direct_son(KAVREL_HANDLE object, KAVREL_HANDLE son);
KAVREL_API int Kavrel_object_move_including_sons(KAVREL_HANDLE object, int space_flag, double x, double y,
                                                 double z);
/* The average location of the object and its descendants; returns their number. */
KAVREL_API int Kavrel_object_get_center_of_tree(KAVREL_HANDLE object, double center[3]);
/* Moves the tree so that the object (yes_no 1) or the tree centre comes to location. */
KAVREL_API int Kavrel_object_set_location_of_tree(KAVREL_HANDLE object, const double location[3], int yes_no);
/* axis 1 x, 2 y, else z; pivot_kind 1 the object's location, 3 the given point, else the
 * tree centre. */
KAVREL_API int Kavrel_object_rotate_including_sons(KAVREL_HANDLE object, double degrees, int axis,
                                                   int space_flag, int pivot_kind, const double pivot[3]);

/* Advancing and events. */
/* Viewer mode. Every enabled object takes one step by its chase type (unless advanced by
 * hand); then every enabled object with a 3D animation changes sequence when told to and
 * takes the pose of its sequence now. */
KAVREL_API int Kavrel_object_advance_all(void);
/* Viewer mode. One step of this object, also when it is disabled. */
KAVREL_API int Kavrel_object_advance(KAVREL_HANDLE object);
/* NO: the advance of all objects leaves this one to Kavrel_object_advance. */
KAVREL_API int Kavrel_object_advance_automatically(KAVREL_HANDLE object, int yes_no);
/* After milliseconds (at the first frame drawn then) EVENT_DELETE deletes the object and
 * EVENT_DISABLE disables it, again at every frame until the event is changed. 0
 * milliseconds clears the event (returns 0); else returns the code. */
KAVREL_API int Kavrel_object_set_event(KAVREL_HANDLE object, int milliseconds, int event_code);
/* The same event, due when the polygon's bitmap animation has shown `frame` (counted from
 * the frame it shows now; a frame out of range is the last); the polygon's frame timer
 * restarts. -1 when the polygon has no animation. */
KAVREL_API int Kavrel_object_set_event_on_animation_frame(KAVREL_HANDLE object, KAVREL_HANDLE polygon, int frame,
                                                         int event_code);

/* Polygons. */
KAVREL_API KAVREL_HANDLE Kavrel_object_get_polygon(KAVREL_HANDLE object, const char* name);
KAVREL_API int Kavrel_object_is_polygon_part_of(KAVREL_HANDLE object, KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_object_get_number_of_polygons(KAVREL_HANDLE object);
/* Fills the array (at least Kavrel_object_get_number_of_polygons long); returns the count. */
KAVREL_API int Kavrel_object_get_all_polygons(KAVREL_HANDLE object, KAVREL_HANDLE* polygons);
/* The same into an array of array_size handles: writes at most array_size, returns the
 * object's count. */
KAVREL_API int Kavrel_object_get_all_polygons_n(KAVREL_HANDLE object, KAVREL_HANDLE* polygons, int array_size);
/* Adds a polygon made with Kavrel_polygon_create (not yet in any module). 0 / -1. */
KAVREL_API int Kavrel_object_add_polygon(KAVREL_HANDLE object, KAVREL_HANDLE polygon);
KAVREL_API int Kavrel_object_delete_polygon(KAVREL_HANDLE object, KAVREL_HANDLE polygon);
/* Bitmap animations on the object's polygons (code: media/object_api_animation.cpp): the
 * first one found; one animation swapped for another on the single polygon that shows it. */
KAVREL_API KAVREL_HANDLE Kavrel_object_get_animation(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_replace_animation(KAVREL_HANDLE object, KAVREL_HANDLE old_animation,
                                               KAVREL_HANDLE new_animation);
KAVREL_API int Kavrel_object_replace_animation_using_names(KAVREL_HANDLE object, const char* old_animation_name,
                                                           const char* new_animation_name);
/* Every polygon of the object (all of its module's) gets the bitmap, as
 * Kavrel_polygon_set_bitmap_fill gives it to one. 0 / -1. */
KAVREL_API int Kavrel_object_set_bitmap(KAVREL_HANDLE object, KAVREL_HANDLE bitmap);
/* Lighting of the object's polygons, as the polygon functions on each (code:
 * motion/object_api_light.cpp): point colours set or back to the default, light maps baked
 * (returns how many were made). */
KAVREL_API int Kavrel_object_set_light(KAVREL_HANDLE object, int red, int green, int blue);
KAVREL_API int Kavrel_object_remove_light(KAVREL_HANDLE object);
KAVREL_API int Kavrel_object_create_lightmap(KAVREL_HANDLE object, int width, int height);
/* The movement test (see Kavrel_engine_is_movement_possible) with `object` never hit: its
 * own polygons do not stop its own movement. 1 free, 0 blocked (polygon, intersection and
 * hit_object set), -1 on a bad handle. The outputs are cleared first. */
KAVREL_API int Kavrel_object_is_movement_possible(KAVREL_HANDLE object, const double start[3], const double end[3],
                                                  KAVREL_HANDLE* polygon, double intersection[3],
                                                  KAVREL_HANDLE* hit_object);

/* ------------------------------------------------------------------ */
/* Bitmap animations                                                   */
/* ------------------------------------------------------------------ */

/* Code: media/animation_api.cpp; the pictures on drawn polygons: render/pipeline/polygon_animation.cpp */

/* A bitmap animation: frames with a display time each (hundredths of a second), and up to five
 * pictures per frame, one per viewing side: ANIMATION_SIDE_FRONT 1, FRONT_SIDED 2, SIDE 3,
 * BACK_SIDED 4, BACK 5. Every side that has pictures has one per frame (shorter sides repeat
 * their last picture). A polygon showing it advances its own frame while it is drawn. */
#define ANIMATION_SIDE_FRONT 1
#define ANIMATION_SIDE_FRONT_SIDED 2
#define ANIMATION_SIDE_SIDE 3
#define ANIMATION_SIDE_BACK_SIDED 4
#define ANIMATION_SIDE_BACK 5
KAVREL_API KAVREL_HANDLE Kavrel_animation_create(const char* name);
/* position among the side's own pictures (negative or past them: after the last). */
KAVREL_API int Kavrel_animation_add_bitmap(KAVREL_HANDLE animation, int side, KAVREL_HANDLE bitmap, int position);
KAVREL_API int Kavrel_animation_remove_bitmap(KAVREL_HANDLE animation, int side, int position);
KAVREL_API int Kavrel_animation_set_bitmap(KAVREL_HANDLE animation, int side, int frame, KAVREL_HANDLE bitmap);
KAVREL_API KAVREL_HANDLE Kavrel_animation_get_bitmap(KAVREL_HANDLE animation, int side, int frame);
KAVREL_API const char* Kavrel_animation_get_frame_bitmap_name(KAVREL_HANDLE animation, int side, int frame);
KAVREL_API int Kavrel_animation_get_frame_transparent_index(KAVREL_HANDLE animation, int side, int frame);
/* Pictures of all sides, repeated ones included; get_all fills FRONT first, BACK last. */
KAVREL_API int Kavrel_animation_get_number_of_bitmaps(KAVREL_HANDLE animation);
KAVREL_API int Kavrel_animation_get_all_bitmaps(KAVREL_HANDLE animation, KAVREL_HANDLE* bitmaps);
KAVREL_API int Kavrel_animation_get_number_of_frames(KAVREL_HANDLE animation);
/* count times in hundredths of a second, at most the frame count. */
KAVREL_API int Kavrel_animation_set_times(KAVREL_HANDLE animation, const int* times, int count);
KAVREL_API int Kavrel_animation_get_times(KAVREL_HANDLE animation, int* times, int count);
KAVREL_API int Kavrel_animation_get_frame_time(KAVREL_HANDLE animation, int index);
KAVREL_API int Kavrel_animation_set_frame_time(KAVREL_HANDLE animation, int index, int time);
/* Times multiplied by factor (above 1 is slower); set_speed is absolute: 2 doubles the times
 * the animation was made with. */
KAVREL_API int Kavrel_animation_factor_speed(KAVREL_HANDLE animation, double factor);
KAVREL_API int Kavrel_animation_set_speed(KAVREL_HANDLE animation, double speed);
KAVREL_API const char* Kavrel_animation_get_name(KAVREL_HANDLE animation);
KAVREL_API int Kavrel_animation_set_name(KAVREL_HANDLE animation, const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_animation_get_handle(const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_animation_get_first_animation(void);
KAVREL_API KAVREL_HANDLE Kavrel_animation_get_next(KAVREL_HANDLE animation);
KAVREL_API KAVREL_HANDLE Kavrel_animation_duplicate(KAVREL_HANDLE animation, const char* name);
/* Polygons that showed it keep their picture and stop animating. */
KAVREL_API int Kavrel_animation_delete(KAVREL_HANDLE animation);
KAVREL_API void Kavrel_animation_delete_all(void);
KAVREL_API int Kavrel_animation_set_save_flag(KAVREL_HANDLE animation, int yes_no);
KAVREL_API int Kavrel_animation_get_save_flag(KAVREL_HANDLE animation);
KAVREL_API int Kavrel_animation_is_part_of_the_last_world(KAVREL_HANDLE animation);
KAVREL_API int Kavrel_animation_get_number_of_polygons_with_animation(KAVREL_HANDLE animation);

/* ------------------------------------------------------------------ */
/* Cameras                                                             */
/* ------------------------------------------------------------------ */

/* Code: render/cameras/camera_api*.cpp, render/pipeline/camera_api_current.cpp; pointing
 * at or moving toward what a pixel shows: motion/camera_api_picking.cpp; camera motion:
 * motion/camera_api_motion.cpp */

/* Camera space: x backward (away from the viewing direction), y right, z up; visible points
 * have a negative x. Angles are degrees unless the name ends in _radians. */

/* A camera's values, as world editing tools copy them out and in. */
typedef struct KAVREL_CAMERA_VALUES {
  int width, height;                 /* picture size in pixels, >= 0 */
  double field_of_view;              /* horizontal, degrees, 0 < fov < 180 */
  int use_culling_depth;             /* 1: nothing beyond culling_depth is drawn */
  double culling_depth;
  double distance_from_eye;          /* near distance, > 0 */
  double location[3];
  double axis_x[3], axis_y[3], axis_z[3];  /* backward, right, up: a right-handed unit frame */
  int perspective;                   /* YES: perspective; NO: parallel */
  double parallel_width, parallel_height;  /* world units seen by parallel projection */
  int save_flag;
} KAVREL_CAMERA_VALUES;

/* A new camera (300 x 300 pixels, field of view 90, at the origin looking along -x, near
 * distance 4, perspective) appended to the cameras list; a taken name gets "_2", "_3", ...
 * NULL on failure or without a loaded world. */
KAVREL_API KAVREL_HANDLE Kavrel_camera_create(const char* name);
/* The first camera whose name matches without case; NULL when none. */
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_using_name(const char* name);
/* The cameras list, in creation order. */
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_first_camera(void);
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_next_camera(KAVREL_HANDLE camera);
/* The camera the engine renders and converts with. The window is the rendering window the
 * camera will be sized to. 0 / -1. */
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_current(void);
KAVREL_API int Kavrel_camera_set_current(KAVREL_HANDLE camera, void* window);
/* Picture size in pixels; -1 for a bad handle. */
KAVREL_API int Kavrel_camera_get_width(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_get_height(KAVREL_HANDLE camera);

KAVREL_API int Kavrel_camera_set_location(KAVREL_HANDLE camera, double x, double y, double z);
KAVREL_API int Kavrel_camera_get_location(KAVREL_HANDLE camera, double location[3]);
/* Looks along a direction, keeping the right axis horizontal; -1 for a zero direction. */
KAVREL_API int Kavrel_camera_set_direction(KAVREL_HANDLE camera, double x, double y, double z);
/* The unit viewing direction. */
KAVREL_API int Kavrel_camera_get_direction(KAVREL_HANDLE camera, double direction[3]);
/* The camera's axes (backward, right, up) in world coordinates; set refuses (-1) axes that
 * are not a right-handed unit frame. */
KAVREL_API int Kavrel_camera_set_axis_system(KAVREL_HANDLE camera, const double x_axis[3], const double y_axis[3],
                                             const double z_axis[3]);
KAVREL_API int Kavrel_camera_get_axis_system(KAVREL_HANDLE camera, double x_axis[3], double y_axis[3],
                                             double z_axis[3]);
KAVREL_API int Kavrel_camera_point_at(KAVREL_HANDLE camera, double x, double y, double z);
/* Points at the world point under a window pixel; -1 when nothing is there. */
KAVREL_API int Kavrel_camera_point_at_2D(KAVREL_HANDLE camera, int x, int y);
/* Moves by (dx, dy, dz) in WORLD_SPACE or CAMERA_SPACE (along the camera's own axes). */
KAVREL_API int Kavrel_camera_move(KAVREL_HANDLE camera, int space_flag, double dx, double dy, double dz);
/* Moves the given fraction of the way to the world point under a window pixel; -1 when
 * nothing is there. */
KAVREL_API int Kavrel_camera_move_toward_point_2D(KAVREL_HANDLE camera, int x, int y, double fraction);
/* The location, back along the viewing direction from the world point under the centre of
 * the window rectangle, from which the rectangle's width fills the picture. The camera does
 * not move. -1 when no world point is under the centre. */
KAVREL_API int Kavrel_camera_get_location_to_fit_rectangle(KAVREL_HANDLE camera, int left, int top, int right,
                                                           int bottom, double location[3]);
/* Turns the camera about the world's (WORLD_SPACE) or its own (CAMERA_SPACE) axis; the
 * location stays. */
KAVREL_API int Kavrel_camera_rotate_x(KAVREL_HANDLE camera, double degrees, int space_flag);
KAVREL_API int Kavrel_camera_rotate_y(KAVREL_HANDLE camera, double degrees, int space_flag);
KAVREL_API int Kavrel_camera_rotate_z(KAVREL_HANDLE camera, double degrees, int space_flag);
KAVREL_API int Kavrel_camera_rotate_x_radians(KAVREL_HANDLE camera, double radians, int space_flag);
KAVREL_API int Kavrel_camera_rotate_y_radians(KAVREL_HANDLE camera, double radians, int space_flag);
KAVREL_API int Kavrel_camera_rotate_z_radians(KAVREL_HANDLE camera, double radians, int space_flag);
/* Tilt: elevation of the viewing direction, limited to [-90, 90]; set and modify return the
 * new tilt. */
KAVREL_API double Kavrel_camera_set_tilt(KAVREL_HANDLE camera, double degrees);
KAVREL_API double Kavrel_camera_get_tilt(KAVREL_HANDLE camera);
KAVREL_API double Kavrel_camera_modify_tilt(KAVREL_HANDLE camera, double degrees);
/* Head angle: heading of the viewing direction about the world z axis; 0 looking along -x,
 * 90 along -y, -90 along +y, 180 along +x. */
KAVREL_API double Kavrel_camera_set_head_angle(KAVREL_HANDLE camera, double degrees);
KAVREL_API double Kavrel_camera_get_head_angle(KAVREL_HANDLE camera);
KAVREL_API double Kavrel_camera_modify_head_angle(KAVREL_HANDLE camera, double degrees);
/* Bank: roll about the viewing direction, in (-90, 270]. */
KAVREL_API double Kavrel_camera_set_bank(KAVREL_HANDLE camera, double degrees);
KAVREL_API double Kavrel_camera_get_bank(KAVREL_HANDLE camera);
KAVREL_API double Kavrel_camera_modify_bank(KAVREL_HANDLE camera, double degrees);
/* Zoom: the field of view; set and modify return the value asked for, -1 when it is
 * refused (not strictly between 0 and 180; the camera keeps its field of view). */
KAVREL_API double Kavrel_camera_set_zoom(KAVREL_HANDLE camera, double degrees);
KAVREL_API double Kavrel_camera_get_zoom(KAVREL_HANDLE camera);
KAVREL_API double Kavrel_camera_modify_zoom(KAVREL_HANDLE camera, double degrees);
/* Not working: shows an "Under construction !!" box and returns -1. */
KAVREL_API int Kavrel_camera_set_focus(KAVREL_HANDLE camera, double value);
KAVREL_API int Kavrel_camera_modify_focus(KAVREL_HANDLE camera, double value);
/* The near distance (> 0): nothing nearer is drawn. */
KAVREL_API int Kavrel_camera_set_distance_from_eye(KAVREL_HANDLE camera, double distance);
KAVREL_API double Kavrel_camera_get_distance_from_eye(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_perspective_projection(KAVREL_HANDLE camera);
/* Parallel projection seeing width x height world units; a value below 1 follows from the
 * other by the picture's aspect ratio, both below 1 mean the picture size. */
KAVREL_API int Kavrel_camera_set_parallel_projection(KAVREL_HANDLE camera, double width, double height);
KAVREL_API int Kavrel_camera_is_perspective_projection(KAVREL_HANDLE camera);
KAVREL_API double Kavrel_camera_get_parallel_projection_width(KAVREL_HANDLE camera);
KAVREL_API double Kavrel_camera_get_parallel_projection_height(KAVREL_HANDLE camera);
/* Camera motion. A camera follows a track (CHASE_TRACK) or chases an object, camera or group
 * (CHASE_LOCATION, CHASE_PRECISE, CHASE_FLEXIBLE) when it is advanced: by
 * Kavrel_camera_advance, Kavrel_camera_advance_all, or every render while cameras advance
 * automatically. Speeds are per second. NULL track: none. */
KAVREL_API int Kavrel_camera_set_track(KAVREL_HANDLE camera, KAVREL_HANDLE track);
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_track_handle(KAVREL_HANDLE camera);
KAVREL_API const char* Kavrel_camera_get_track_name(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_track_offset(KAVREL_HANDLE camera, const double offset[3]);
KAVREL_API int Kavrel_camera_get_track_offset(KAVREL_HANDLE camera, double offset[3]);
KAVREL_API int Kavrel_camera_get_next_point_on_track(KAVREL_HANDLE camera);
/* Clamped to the track's points: 0 when the index was in range, -1 when clamped or without
 * a track. */
KAVREL_API int Kavrel_camera_set_next_point_on_track(KAVREL_HANDLE camera, int index);
/* One chased entity at a time (viewer mode; in editor mode name it with
 * Kavrel_camera_set_name_to_chase). */
KAVREL_API int Kavrel_camera_set_object_to_chase(KAVREL_HANDLE camera, KAVREL_HANDLE object);
KAVREL_API int Kavrel_camera_set_camera_to_chase(KAVREL_HANDLE camera, KAVREL_HANDLE camera_to_chase);
KAVREL_API int Kavrel_camera_set_group_to_chase(KAVREL_HANDLE camera, KAVREL_HANDLE group);
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_chased_object(KAVREL_HANDLE camera);
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_chased_camera(KAVREL_HANDLE camera);
KAVREL_API KAVREL_HANDLE Kavrel_camera_get_chased_group(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_name_to_chase(KAVREL_HANDLE camera, const char* name);
KAVREL_API const char* Kavrel_camera_get_name_to_chase(KAVREL_HANDLE camera);
/* The offset is taken in the camera's own axes (world axes for CHASE_LOCATION). */
KAVREL_API int Kavrel_camera_set_chase_offset(KAVREL_HANDLE camera, const double offset[3]);
KAVREL_API int Kavrel_camera_get_chase_offset(KAVREL_HANDLE camera, double offset[3]);
/* Clamped to [0, 1]. */
KAVREL_API int Kavrel_camera_set_chase_softness(KAVREL_HANDLE camera, double softness);
KAVREL_API double Kavrel_camera_get_chase_softness(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_chase_type(KAVREL_HANDLE camera, int chase_type);
KAVREL_API int Kavrel_camera_get_chase_type(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_chase_distance(KAVREL_HANDLE camera, double distance);
KAVREL_API double Kavrel_camera_get_chase_distance(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_speed(KAVREL_HANDLE camera, const double speed[3]);
KAVREL_API int Kavrel_camera_get_speed(KAVREL_HANDLE camera, double speed[3]);
/* Keeps the speed's direction ((1, 0, 0) for a zero speed). */
KAVREL_API int Kavrel_camera_set_absolute_speed(KAVREL_HANDLE camera, double speed);
KAVREL_API double Kavrel_camera_get_absolute_speed(KAVREL_HANDLE camera);
/* Kept for world files; no camera step uses them. Friction above 1 is stored as 1. */
KAVREL_API int Kavrel_camera_set_force(KAVREL_HANDLE camera, const double force[3]);
KAVREL_API int Kavrel_camera_get_force(KAVREL_HANDLE camera, double force[3]);
KAVREL_API int Kavrel_camera_set_max_speed(KAVREL_HANDLE camera, double value);
KAVREL_API double Kavrel_camera_get_max_speed(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_friction(KAVREL_HANDLE camera, double value);
KAVREL_API double Kavrel_camera_get_friction(KAVREL_HANDLE camera);
KAVREL_API int Kavrel_camera_set_elasticity(KAVREL_HANDLE camera, double value);
KAVREL_API double Kavrel_camera_get_elasticity(KAVREL_HANDLE camera);
/* One camera step, and one for every camera. */
KAVREL_API int Kavrel_camera_advance(KAVREL_HANDLE camera);
KAVREL_API void Kavrel_camera_advance_all(void);
/* Moves towards target keeping a square of side size clear of walls (sliding along them);
 * the camera becomes current. 1 when it moved, 0 when it stayed. */
KAVREL_API int Kavrel_camera_move_with_collision_detection(KAVREL_HANDLE camera, const double target[3],
                                                           double size);
/* Keeps the camera height above the ground below it, sinking at most fall_step per call.
 * The polygon below (its hit point in intersection, may be NULL), or NULL when there is
 * none. */
KAVREL_API KAVREL_HANDLE Kavrel_camera_set_height_above_ground(KAVREL_HANDLE camera, double height,
                                                              double fall_step, double intersection[3]);
/* Between camera space and world space. */
KAVREL_API int Kavrel_camera_convert_point_to_world_space(KAVREL_HANDLE camera, const double point[3],
                                                          double out[3]);
KAVREL_API int Kavrel_camera_convert_point_to_camera_space(KAVREL_HANDLE camera, const double point[3],
                                                           double out[3]);
/* Any non-empty name (not made unique). */
KAVREL_API int Kavrel_camera_set_name(KAVREL_HANDLE camera, const char* name);
KAVREL_API const char* Kavrel_camera_get_name(KAVREL_HANDLE camera);
/* Unlinks and frees; when it was current, the first camera of the list becomes current. */
KAVREL_API int Kavrel_camera_delete(KAVREL_HANDLE camera);
KAVREL_API void Kavrel_camera_delete_all(void);
/* YES: the camera is written when the world is saved. */
KAVREL_API int Kavrel_camera_set_save_flag(KAVREL_HANDLE camera, int yes_no);
KAVREL_API int Kavrel_camera_get_save_flag(KAVREL_HANDLE camera);
/* Copies the camera's values out. */
KAVREL_API int Kavrel_camera_save(KAVREL_HANDLE camera, KAVREL_CAMERA_VALUES* values);
/* Sets every value at once; -1 (camera unchanged) when any is invalid. */
KAVREL_API int Kavrel_camera_set_values(KAVREL_HANDLE camera, const KAVREL_CAMERA_VALUES* values);
/* As set_values, and the camera's motion (track, chase, physics) starts afresh. */
KAVREL_API int Kavrel_camera_recreate(KAVREL_HANDLE camera, const KAVREL_CAMERA_VALUES* values);

/* ------------------------------------------------------------------ */
/* Engine: screen and world conversions                                */
/* ------------------------------------------------------------------ */

/* Code: render/cameras/engine_api_screen.cpp; what lies under a pixel:
 * motion/engine_api_picking.cpp */

/* All use the current camera; x and y are pixels of the rendering window. */

/* What the viewing ray through a pixel meets first: 0 with the point, its dynamic object
 * (NULL for the static world) and its polygon; -1 when it meets nothing. */
KAVREL_API int Kavrel_engine_2D_point_to_3D(int x, int y, double point[3], KAVREL_HANDLE* object,
                                            KAVREL_HANDLE* polygon);
/* Projects a world point: 0 in front of the camera and inside the picture, 1 in front and
 * outside, 2 behind and inside (mirrored through the eye), 3 behind and outside; -1 in the
 * camera's plane or without a current camera. */
KAVREL_API int Kavrel_engine_3D_point_to_2D(const double point[3], int* x, int* y);
/* Clips a segment to the camera's view: 1 nothing left, 2 wholly inside, 3 cut. */
KAVREL_API int Kavrel_engine_clip_edge(const double p1[3], const double p2[3], double out1[3], double out2[3]);
/* Clips, then projects both ends into point1 and point2 (x, y each): the clip result; when
 * nothing is left 1 with (0, 0) and (1000, 1000). */
KAVREL_API int Kavrel_engine_3D_edge_to_2D(const double p1[3], const double p2[3], int point1[2], int point2[2]);
/* What is drawn at a pixel: the nearest polygon, or its dynamic object; NULL when none. */
KAVREL_API KAVREL_HANDLE Kavrel_engine_get_object_at_point_2D(int x, int y);
KAVREL_API KAVREL_HANDLE Kavrel_engine_get_polygon_at_point_2D(int x, int y);

/* ------------------------------------------------------------------ */
/* Engine: the movement test                                           */
/* ------------------------------------------------------------------ */

/* Code: motion/engine_api_collision.cpp (the test itself: motion/collision*.cpp) */

/* Can a point move in a straight line from start to end? Tested against the static world
 * and every enabled, collisional dynamic object; polygons that are disabled, not
 * collisional, in a disabled group or outside the group to render never block, nor do
 * see-through texels (255) of a polygon with a transparent colour. 1 free; 0 blocked, with
 * the nearest hit: its polygon, the intersection (world space; (0, 0, 0) when free) and
 * its dynamic object (NULL for the static world). -1 without a world. */
KAVREL_API int Kavrel_engine_is_movement_possible(const double start[3], const double end[3], KAVREL_HANDLE* polygon,
                                                  double intersection[3], KAVREL_HANDLE* object);
/* The same with start and end in the current camera's space; the intersection is in world
 * space. */
KAVREL_API int Kavrel_engine_is_movement_possible_camera_space(const double start[3], const double end[3],
                                                               KAVREL_HANDLE* polygon, double intersection[3],
                                                               KAVREL_HANDLE* object);
/* The number of polygons the segment crosses (at most 1000) and, in normal, the normalised
 * sum of their normals; 0 and (0, 0, 0) when none. */
KAVREL_API int Kavrel_engine_get_number_of_collisions(const double start[3], const double end[3], double normal[3]);

/* ------------------------------------------------------------------ */
/* Bitmaps                                                             */
/* ------------------------------------------------------------------ */

/* Code: render/bitmaps/bitmap_api*.cpp; the Kavrel_engine_ unloads:
 * render/bitmaps/engine_api_bitmaps.cpp */

/* A bitmap is a picture of 8-bit colour indices with up to 256 colours, shaded through 32
 * palettes of 16-bit pixels (level 8 holds the colours as they are). Pixel value 255 is
 * transparent only in a bitmap loaded with a transparent index. Bitmaps are kept in the
 * bitmaps table (newest first), which survives loading a world and is emptied by
 * Kavrel_engine_close. Two loads are the same bitmap when the file's base names (without
 * extension) match, ignoring case, and the transparent indices are equal. */

#define NUMBER_OF_PALETTES 32

/* Merge rules of Kavrel_bitmap_merge (the second bitmap is stretched over the first). */
#define MERGE_OVERLAY 0 /* the second drawn over the first; its transparent pixels show the first */
#define MERGE_OR 1      /* colour channels or-ed */
#define MERGE_AND 2     /* colour channels and-ed */
#define MERGE_AVERAGE 3 /* colour channels averaged */

/* Loads a BMP (8 or 24 bits), JPEG or JBM picture from the bitmaps directory of the last
 * load ("bitmaps" by default; a name starting with a separator or a drive is taken as it
 * is). Without an extension the newer of NAME.bmp and NAME.jpg is taken (NAME.jbm when
 * neither exists). transparent_index: -1 for none, else the colour (numbered by frequency,
 * 0 the most used) whose pixels become transparent. Loads an empty world first when none is
 * loaded. Returns the existing bitmap when it is already loaded; NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_bitmap_load(const char* file_name, int transparent_index);
/* The loaded bitmap of that name and transparent index (any extension ignored), or NULL. */
KAVREL_API KAVREL_HANDLE Kavrel_bitmap_get_handle(const char* name, int transparent_index);
/* The file's path without extension, upper case. */
KAVREL_API const char* Kavrel_bitmap_get_name(KAVREL_HANDLE bitmap);
KAVREL_API KAVREL_HANDLE Kavrel_bitmap_get_first_bitmap(void);
KAVREL_API KAVREL_HANDLE Kavrel_bitmap_get_next(KAVREL_HANDLE bitmap);
/* Deletes the bitmap (and a bitmap derived from it); polygons that drew it keep their
 * colour. 0 / -1. */
KAVREL_API int Kavrel_bitmap_unload(KAVREL_HANDLE bitmap);
/* Sizes in pixels; -1 for a bad handle. */
KAVREL_API int Kavrel_bitmap_get_width(KAVREL_HANDLE bitmap);
KAVREL_API int Kavrel_bitmap_get_height(KAVREL_HANDLE bitmap);
/* The first pixel: width x height indices, top row first. */
KAVREL_API uint8_t* Kavrel_bitmap_get_memory(KAVREL_HANDLE bitmap);
/* The normal palette (level 8): Kavrel_bitmap_get_palette_size() 16-bit colours. */
KAVREL_API uint16_t* Kavrel_bitmap_get_palette(KAVREL_HANDLE bitmap);
KAVREL_API int Kavrel_bitmap_get_palette_size(KAVREL_HANDLE bitmap);
KAVREL_API int Kavrel_bitmap_get_transparent_index(KAVREL_HANDLE bitmap); /* -1: none */
/* Colours as the normal palette shows them. 0, or -1 when the bitmap has no transparent
 * colour / the index is not below the palette size. */
KAVREL_API int Kavrel_bitmap_get_transparent_rgb(KAVREL_HANDLE bitmap, int* red, int* green, int* blue);
KAVREL_API int Kavrel_bitmap_index_to_rgb(KAVREL_HANDLE bitmap, int index, int* red, int* green, int* blue);
/* The index whose colour is nearest (squared distance, the first of equals). */
KAVREL_API int Kavrel_bitmap_rgb_color_to_index(KAVREL_HANDLE bitmap, int red, int green, int blue);
/* Replaces one colour in all 32 palettes (and in the bitmap's mipmap levels). 0 / -1. */
KAVREL_API int Kavrel_bitmap_set_palette_color(KAVREL_HANDLE bitmap, int index, int red, int green, int blue);
/* A new bitmap of the given size (area resampling), with a name of its own; NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_bitmap_resample(KAVREL_HANDLE bitmap, int width, int height);
/* How many polygons draw the bitmap (as their bitmap or their second bitmap). */
KAVREL_API int Kavrel_bitmap_get_number_of_polygons_using_bitmap(KAVREL_HANDLE bitmap);
/* Writes the bitmap as JPEG (".jpg"), JBM with its CLR file (".jbm") or an 8-bit BMP
 * (anything else). 0 / -1. */
KAVREL_API int Kavrel_bitmap_save(KAVREL_HANDLE bitmap, const char* file_name);
/* A new opaque bitmap of the first one's size made by a merge rule (MERGE_...), also
 * saved in the engine's working directory as "merge_<first>_<second>.bmp"; NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_bitmap_merge(KAVREL_HANDLE first, KAVREL_HANDLE second, int merge_rule);
/* Delete the bitmaps that no polygon draws / every bitmap; return how many. */
KAVREL_API int Kavrel_engine_unload_unused_bitmaps(void);
KAVREL_API int Kavrel_engine_unload_all_bitmaps(void);

/* ------------------------------------------------------------------ */
/* Utilities: pictures                                                 */
/* ------------------------------------------------------------------ */

/* Code: render/bitmaps/utilities_api_pictures.cpp */

/* KAVREL_DC and KAVREL_PICTURE: see the shared types at the top. */

/* Reads a BMP file, or a file whose name ends in "jpg" (decoded to 256 colours as bitmaps
 * are; no file is written). NULL on failure. */
KAVREL_API KAVREL_PICTURE Kavrel_utilities_load_bitmap_from_file(const char* file_name);
KAVREL_API int Kavrel_utilities_delete_bitmap(KAVREL_PICTURE bitmap);
KAVREL_API int Kavrel_utilities_get_bitmap_size(KAVREL_PICTURE bitmap, int* width, int* height);
/* Draws the picture at (x, y); a width or height of 0 or less means the picture's own; a
 * picture of another size is stretched. 0 / -1. */
KAVREL_API int Kavrel_utilities_copy_bitmap_on_dc(KAVREL_DC dc, KAVREL_PICTURE bitmap, int x, int y, int width,
                                                  int height);
/* Fills the window's client area less `margin` on every side with the picture. 0 / -1. */
KAVREL_API int Kavrel_utilities_paste_bitmap(void* window, KAVREL_PICTURE bitmap, int margin);
/* The same with a picture resource of the program. Resources are files beside the program:
 * "resources/<number>.bmp" (or ".jpg") in the folder of the running executable, or in
 * $KAVREL_RESOURCE_DIR when that is set. 0 / -1. */
KAVREL_API int Kavrel_utilities_paste_resource_bitmap(void* window, int resource_number, int margin);
/* Writes the picture as a 24-bit BMP file. 0 / -1. */
KAVREL_API int Kavrel_utilities_save_bitmap(KAVREL_PICTURE bitmap, const char* file_name);
/* Saves the window's client area (NULL: the engine's rendering window) as a 24-bit BMP. */
KAVREL_API int Kavrel_utilities_save_screenshot(void* window, const char* file_name);
/* x.jpg -> x.bmp (8 bits, 256 colours) and x.bmp -> x.jpg, beside the file. 0 / -1. */
KAVREL_API int Kavrel_utilities_jpg2bmp(const char* file_name);
KAVREL_API int Kavrel_utilities_bmp2jpg(const char* file_name);
/* Writes a resized copy (area resampling, 24 bits) of a BMP file. 0 / -1. */
KAVREL_API int Kavrel_utilities_resample_bitmap(const char* source_file, const char* destination_file, int width,
                                                int height);
/* Unpacks a 16-bit colour of the display's layout (low bits of each channel zero). */
KAVREL_API int Kavrel_utilities_rgb16_to_rgb24(int colour16, int* red, int* green, int* blue);

/* ------------------------------------------------------------------ */
/* Rendering                                                           */
/* ------------------------------------------------------------------ */

/* Code: render/pipeline/engine_api_settings.cpp, render/pipeline/engine_api_colour.cpp,
 * render/pipeline/engine_api_speed_database.cpp */

/* How frames are drawn. These settings go back to their defaults whenever a world is loaded
 * (world files may carry some of them). Functions marked (world) need a loaded world: without
 * one they show a warning box and return -1. */

/* The depth buffer: dynamic objects are depth-tested against the world (on by default; off in
 * a world without dynamic objects or loaded with DONT_USE_ZBUFFER). Refused (-1) in editor
 * mode. Returns the value set. */
KAVREL_API int Kavrel_engine_use_zbuffer(int yes_no);
KAVREL_API int Kavrel_engine_is_zbuffer(void);

/* Rendering modes: 0 and 1 normal, 2 flat colours, 3 wire frame, 4 colour fill (world).
 * Each returns the new mode; toggling steps 0 -> 1 -> 2 -> 4 -> 3 -> 0. The normal mode also
 * clears the outline flag. */
KAVREL_API int Kavrel_engine_set_normal_rendering_mode(void);
KAVREL_API int Kavrel_engine_set_color_fill_rendering_mode(void);
KAVREL_API int Kavrel_engine_set_wire_frame_rendering_mode(void);
KAVREL_API int Kavrel_engine_toggle_rendering_mode(void);
/* The outline flag: the first pixel of every drawn span red, the last blue. Returns it. */
KAVREL_API int Kavrel_engine_toggle_wire_frame_flag(void);

/* Culling depth: the shade level at which fog hides a polygon completely (default 32) (world).
 * set takes any value >= 0; increase adds 32 (160 or more becomes 3200: practically never);
 * decrease subtracts 32 within [32, 160]; set_default gives 32. Each returns the new value. */
KAVREL_API double Kavrel_engine_set_culling_depth(double value);
KAVREL_API double Kavrel_engine_get_culling_depth(void);
KAVREL_API double Kavrel_engine_increase_culling_depth(void);
KAVREL_API double Kavrel_engine_decrease_culling_depth(void);
KAVREL_API double Kavrel_engine_set_default_culling_depth(void);

/* The shade level (0..31, default 30) from which an opaque textured polygon is drawn as one
 * flat colour (world). Each returns the new value; set refuses values outside 0..31. */
KAVREL_API int Kavrel_engine_set_far_objects_color_accuracy(int level);
KAVREL_API int Kavrel_engine_get_far_objects_color_accuracy(void);
KAVREL_API int Kavrel_engine_increase_far_objects_color_accuracy(void);
KAVREL_API int Kavrel_engine_decrease_far_objects_color_accuracy(void);

/* Only the polygons of this group and its sub-groups are drawn; NULL draws every group. */
KAVREL_API int Kavrel_engine_set_group_to_render(KAVREL_HANDLE group);
/* YES: the picture is not cleared before drawing. */
KAVREL_API int Kavrel_engine_render_on_top_of_previous_rendering(int yes_no);
/* The colour the picture is cleared to (default 160, 160, 170; setting the atmospheric
 * effect sets it too). */
KAVREL_API int Kavrel_engine_set_background_color(int red, int green, int blue);
KAVREL_API int Kavrel_engine_get_background_color(int* red, int* green, int* blue);

/* Perspective correction of textures (world). The accuracy (default 0.1) picks the step per
 * polygon from how slanted it is seen, and selects this automatic mode; 1000 selects exact
 * perspective (a fixed step of 1 pixel). toggle_automatic switches between automatic and
 * linear (no correction) and returns 1 for automatic, 0 for linear; toggle_accuracy enters
 * the fixed-step mode, or doubles the fixed step (1, 2, 4 ... 32, then 1), and returns it. */
KAVREL_API int Kavrel_engine_set_perspective_correction_accuracy(double accuracy);
KAVREL_API int Kavrel_engine_toggle_automatic_perspective_correction(void);
KAVREL_API int Kavrel_engine_toggle_perspective_correction_accuracy(void);

/* The atmosphere colour that far polygons fade into (default 160, 160, 170) (world). Setting
 * it rebuilds the shades of every loaded bitmap and sets the background colour. toggle cycles
 * grey (128), white, black and back to the default. */
KAVREL_API int Kavrel_engine_set_atmospheric_effect(int red, int green, int blue);
KAVREL_API int Kavrel_engine_get_atmospheric_effect(int* red, int* green, int* blue);
KAVREL_API int Kavrel_engine_toggle_atmospheric_effect(void);
/* Fog density (default 0: off) (world). set ignores values below 0; increase multiplies by
 * 1.25 (at most 10; from below 0.01 it becomes 0.01); decrease multiplies by 0.8 (below 0.01
 * it becomes 0); set_default gives 2. Each returns the new value. */
KAVREL_API double Kavrel_engine_set_atmospheric_effect_intensity(double value);
KAVREL_API double Kavrel_engine_get_atmospheric_effect_intensity(void);
KAVREL_API double Kavrel_engine_increase_atmospheric_effect_intensity(void);
KAVREL_API double Kavrel_engine_decrease_atmospheric_effect_intensity(void);
KAVREL_API double Kavrel_engine_set_default_atmospheric_effect_intensity(void);
/* Brightness of every polygon (default 0; positive is brighter, one shade level a step)
 * (world). increase and decrease step by 1 within [-16, 16]; set is not limited. Each returns
 * the new brightness. */
KAVREL_API int Kavrel_engine_set_brightness(int brightness);
KAVREL_API int Kavrel_engine_get_brightness(void);
KAVREL_API int Kavrel_engine_increase_brightness(void);
KAVREL_API int Kavrel_engine_decrease_brightness(void);
KAVREL_API int Kavrel_engine_set_default_brightness(void);

/* The speed database (visibility sets): built from the camera locations recorded while the
 * world was loaded with RECORD_RENDER_LOCATIONS, and loaded with the world afterwards.
 * Builds it (viewer mode, world): for each visited point, six square views of the static
 * world from the default camera (along +x, +y, -x, -y, +z, -z) mark what they draw; then
 * <world>.speed (or "speed.pvs" in the current directory when that cannot be written) and
 * the readable <world>.speed_text are written, and the database is used at once. The depth
 * buffer, the camera and the other drawing settings are given back afterwards.
 * The interface keeps three arguments:
 * - visited_points_file_name: a ".txt" file as recorded (three numbers a line after
 *   "START:"), or any other name for packed triples of little-endian doubles;
 * - picture_size: the side in pixels of the square views; 0 or less takes the larger side
 *   of the engine's rendering window maximised (512 without one); limited to 16..4096;
 * - merge_distance: a visited point within this distance of an earlier sample point of the
 *   same BSP leaf adds to that sample instead of making its own (0: only equal points);
 *   negative is refused.
 * 0, or -1 after a report. */
KAVREL_API int Kavrel_engine_create_speed_database(const char* visited_points_file_name, int picture_size,
                                                   int merge_distance);

/* ------------------------------------------------------------------ */
/* Backgrounds                                                         */
/* ------------------------------------------------------------------ */

/* Code: render/pipeline/background_api.cpp */

/* Backgrounds: a panorama drawn behind the world, the bitmap followed by its mirror image
 * around a full turn, its bottom row at the background's bottom height. A new background
 * (name made unique) shows one bitmap, loaded like Kavrel_bitmap_load without transparency;
 * NULL on failure. use makes a background the one drawn (NULL: none). */
KAVREL_API KAVREL_HANDLE Kavrel_background_create(const char* name, const char* bitmap_file_name);
KAVREL_API int Kavrel_background_use(KAVREL_HANDLE background);

/* ------------------------------------------------------------------ */
/* Frame output                                                        */
/* ------------------------------------------------------------------ */

/* Code: session/engine_api_render.cpp, render/pipeline/engine_api_output.cpp */

/* A frame is drawn into an off-screen 16-bit picture the size of the camera picture, chosen
 * from the window's client area and the picture quality, and copied to the window, stretched
 * when the sizes differ. `window` is a window of the platform (kp::Window); NULL is the
 * engine's default rendering window, which shows while it is rendered into. `camera` NULL is
 * the default camera. A minimised window or one without area draws nothing. */

/* Renders one frame and copies it to the window. 0, or -1 when no world is loaded, the window
 * is not a window or the camera is invalid. */
KAVREL_API int Kavrel_engine_render(void* window, KAVREL_HANDLE camera);
/* Renders without copying and returns the device context holding the picture (valid until
 * the next render or copy); NULL on failure. */
KAVREL_API KAVREL_DC Kavrel_engine_render_on_dc(void* window, KAVREL_HANDLE camera);
KAVREL_API KAVREL_DC Kavrel_engine_render_on_memCDC(void* window, KAVREL_HANDLE camera);
/* Renders without copying and returns the picture itself (the engine's; do not delete it). */
KAVREL_API KAVREL_PICTURE Kavrel_engine_render_on_bitmap(void* window, KAVREL_HANDLE camera);
/* Copies the picture (with whatever was drawn on its device context) to the window last
 * rendered to. 0 / -1. */
KAVREL_API int Kavrel_engine_copy_image_from_dc_to_screen(void);
KAVREL_API int Kavrel_engine_bitblt(void);

/* The display mode the engine is asked for. The display itself is left as it is (pictures
 * are converted when shown); the mode is remembered and the default rendering window is put
 * at (0, 0) with its size. get gives the mode last set, else the display's size and 16 bits. */
KAVREL_API int Kavrel_engine_set_resolution(int width, int height, int bits_per_pixel);
KAVREL_API int Kavrel_engine_get_resolution(int* width, int* height, int* bits_per_pixel);
KAVREL_API int Kavrel_engine_set_color_depth(int bits_per_pixel);
KAVREL_API int Kavrel_engine_get_original_color_depth(void);

/* Picture quality: the largest camera picture in pixels (default 307200, 640 x 480) (world).
 * increase multiplies by 1.1 (a beep and no change once it covers the window); decrease by
 * 0.9 (not below 4, with a beep). Each returns the new quality. */
KAVREL_API int Kavrel_engine_set_picture_quality(int pixels);
KAVREL_API int Kavrel_engine_get_picture_quality(void);
KAVREL_API int Kavrel_engine_increase_picture_quality(void);
KAVREL_API int Kavrel_engine_decrease_picture_quality(void);
/* Renders one frame at the current quality and one at the window's full area and keeps the
 * full area (1) when it costs at most a third more time; else the quality stays (0). */
KAVREL_API int Kavrel_engine_set_automatic_quality_control(void* window, KAVREL_HANDLE camera);

/* The frame-rate text of the 3D card path. Returns the value set. */
KAVREL_API int Kavrel_engine_show_frames_per_second_rate(int yes_no);
/* Milliseconds the last render took. */
KAVREL_API int Kavrel_engine_get_last_render_execution_time(void);
/* The walk of a frame stops after this many milliseconds (default 1000000); the minimum
 * (default 2) is only kept. Values below 0 are ignored. Each returns the value in force. */
KAVREL_API int Kavrel_engine_set_maximum_rendering_time(int milliseconds);
KAVREL_API int Kavrel_engine_get_maximum_rendering_time(void);
KAVREL_API int Kavrel_engine_set_minimum_rendering_time(int milliseconds);
KAVREL_API int Kavrel_engine_get_minimum_rendering_time(void);
/* Whether every render first advances all dynamic objects (viewer mode only) / all cameras
 * (both on by default). Return the value set, -1 when refused. */
KAVREL_API int Kavrel_engine_advance_objects_automatically(int yes_no);
KAVREL_API int Kavrel_engine_advance_cameras_automatically(int yes_no);

/* The default rendering window ("Kavrel default rendering window", 300 x 300). get makes and
 * shows it; minimize hides it; set_size puts its client area at (left, top) with that size. */
KAVREL_API void* Kavrel_engine_get_default_rendering_window_hwnd(void);
KAVREL_API int Kavrel_engine_maximize_default_rendering_window(void);
KAVREL_API int Kavrel_engine_minimize_default_rendering_window(void);
KAVREL_API int Kavrel_engine_set_default_rendering_window_title(const char* title);
KAVREL_API int Kavrel_engine_set_default_rendering_window_size(int left, int top, int width, int height);

/* ------------------------------------------------------------------ */
/* 3D animations (MD2 models) and their sequences                      */
/* ------------------------------------------------------------------ */

/* Code: media/3D_animation_api.cpp, media/3D_sequence_api.cpp, media/object_api_3D_animation.cpp
 * (the work: media/animation3d.cpp, the file: media/md2_model.cpp) */

/* A 3D animation is an MD2 model loaded by Kavrel_object_create_from_file or as a world; a
 * file already loaded with the same name and modification time is reused. Its sequences
 * come from the frame names (run01..run06 -> "run") with 100 ms per frame; a sequence is
 * shared by every object playing it. Names compare without regard to case. */
KAVREL_API KAVREL_HANDLE Kavrel_3D_animation_get_first(void);
KAVREL_API KAVREL_HANDLE Kavrel_3D_animation_get_next(KAVREL_HANDLE animation3d);
KAVREL_API KAVREL_HANDLE Kavrel_3D_animation_get_using_name(const char* name);
KAVREL_API const char* Kavrel_3D_animation_get_name(KAVREL_HANDLE animation3d);
/* Frees the model with its frames and sequences; objects using it let go of it. -1 when it
 * is not in the list. */
KAVREL_API int Kavrel_3D_animation_delete(KAVREL_HANDLE animation3d);
KAVREL_API void Kavrel_3D_animation_delete_all(void);

KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_get_first(KAVREL_HANDLE animation3d);
KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_get_next(KAVREL_HANDLE sequence3d);
KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_get_using_name(KAVREL_HANDLE animation3d, const char* name);
KAVREL_API const char* Kavrel_3D_sequence_get_name(KAVREL_HANDLE sequence3d);
/* Objects playing the sequence (or told to play it next) let go of it. -1 when it is not
 * one of the model's. */
KAVREL_API int Kavrel_3D_sequence_delete(KAVREL_HANDLE animation3d, KAVREL_HANDLE sequence3d);
KAVREL_API int Kavrel_3D_sequence_delete_all(KAVREL_HANDLE animation3d);
/* The factor multiplies every frame's duration (2: half as fast); a negative one is
 * ignored. Setting it keeps the position and restarts the lap count. */
KAVREL_API double Kavrel_3D_sequence_get_speed(KAVREL_HANDLE sequence3d);
KAVREL_API int Kavrel_3D_sequence_set_speed(KAVREL_HANDLE sequence3d, double factor);
KAVREL_API int Kavrel_3D_sequence_get_number_of_frames(KAVREL_HANDLE sequence3d);
/* Milliseconds of sequence frame index; -1 for an index out of range (or ms < 0). */
KAVREL_API int Kavrel_3D_sequence_get_frame_duration(KAVREL_HANDLE sequence3d, int index);
KAVREL_API int Kavrel_3D_sequence_set_frame_duration(KAVREL_HANDLE sequence3d, int index, int milliseconds);
KAVREL_API int Kavrel_3D_sequence_is_cyclic(KAVREL_HANDLE sequence3d);
KAVREL_API int Kavrel_3D_sequence_set_cyclic(KAVREL_HANDLE sequence3d, int yes_no);
/* The position in sequence frames (2.5: halfway from frame 2 to frame 3). Setting the
 * frame count plays from the start; a position out of 0..count is logged and ignored. */
KAVREL_API double Kavrel_3D_sequence_get_current_frame(KAVREL_HANDLE sequence3d);
KAVREL_API int Kavrel_3D_sequence_set_current_frame(KAVREL_HANDLE sequence3d, double position);
KAVREL_API int Kavrel_3D_sequence_pause(KAVREL_HANDLE sequence3d);
KAVREL_API int Kavrel_3D_sequence_play(KAVREL_HANDLE sequence3d);
KAVREL_API int Kavrel_3D_sequence_is_paused(KAVREL_HANDLE sequence3d);
/* Plays backwards (yes_no 1) or forwards from the pose shown, without a jump. */
KAVREL_API int Kavrel_3D_sequence_backwards_play(KAVREL_HANDLE sequence3d, int yes_no);
KAVREL_API int Kavrel_3D_sequence_is_backwards(KAVREL_HANDLE sequence3d);
/* Cycles completed since the sequence last restarted. */
KAVREL_API int Kavrel_3D_sequence_get_number_of_laps(KAVREL_HANDLE sequence3d);
/* A copy of the sequence, under a unique form of name, appended to the model's list. */
KAVREL_API KAVREL_HANDLE Kavrel_3D_sequence_duplicate(KAVREL_HANDLE animation3d, KAVREL_HANDLE sequence3d,
                                                      const char* name);

/* The object's polygons become the model's frame 0 triangles and it plays the model's
 * first sequence; NULL takes the model away and leaves the polygons. -1 without a module. */
KAVREL_API int Kavrel_object_set_3D_animation(KAVREL_HANDLE object, KAVREL_HANDLE animation3d);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_3D_animation(KAVREL_HANDLE object);
/* Plays the sequence from its first frame (restarting it for every object playing it), at
 * once or through a blend of transition_milliseconds ("Transition_from_<old>_to_<new>",
 * what get_3D_sequence gives meanwhile). -1 for a negative time, a bad handle or another
 * object's blend. */
KAVREL_API int Kavrel_object_set_3D_sequence(KAVREL_HANDLE object, KAVREL_HANDLE sequence3d,
                                             int transition_milliseconds);
KAVREL_API KAVREL_HANDLE Kavrel_object_get_3D_sequence(KAVREL_HANDLE object);
/* Changes to the sequence (with that blend) once the current one has finished a lap; NULL
 * cancels. Returns transition_milliseconds (-1 for a bad handle or a blend). */
KAVREL_API int Kavrel_object_replace_3D_sequence_when_finished(KAVREL_HANDLE object, KAVREL_HANDLE sequence3d,
                                                               int transition_milliseconds);

/* ------------------------------------------------------------------ */
/* Multiplayer messages                                                */
/* ------------------------------------------------------------------ */

/* Code: net/multiplayer_api.cpp (the state: net/multiplayer.cpp, the message items:
 * net/message_codec.cpp; the session itself: the platform's kplatform/net_session.h) */

/* One session of at most 10 players on UDP, as a star: the host relays every message to the
 * other players and stamps its sender from the connection it came on. A message is its items
 * back to back, little-endian, with nothing added: byte 1 byte, long 4 (signed 32-bit),
 * double 4 (a 32-bit float: narrowed on writing, widened on reading), string its characters
 * and one zero byte, buffer the raw bytes. A message holds at most MULTIPLAYER_MAX_MESSAGE
 * bytes; an empty one is not sent. Settings under "Software\Kavrel\DirectX\DirectPlay
 * Information": the texts "Player Name", "Session Name", "Preferred Provider" and the number
 * "Port" (the host's UDP port; MULTIPLAYER_DEFAULT_PORT when missing, 0 lets the system pick
 * one). Every function gives -1 (NULL, nothing) when not connected. Failures go to the log;
 * message contents never do. */
#define MULTIPLAYER_MAX_PLAYERS 10
#define MULTIPLAYER_MAX_NAME 13
#define MULTIPLAYER_MAX_MESSAGE 65536
#define MULTIPLAYER_DEFAULT_PORT 27240

/* Failure codes of Kavrel_multiplayer_connect (0 is success); the log names each one. */
#define MULTIPLAYER_ERROR_GENERIC 1             /* DPERR_GENERIC */
#define MULTIPLAYER_ERROR_INVALID_PARAMS 2      /* DPERR_INVALIDPARAMS: empty or bad name, bad address */
#define MULTIPLAYER_ERROR_OUT_OF_MEMORY 3       /* DPERR_OUTOFMEMORY */
#define MULTIPLAYER_ERROR_ALREADY_CONNECTED 4   /* DPERR_ALREADYINITIALIZED */
#define MULTIPLAYER_ERROR_CANT_CREATE_SESSION 5 /* DPERR_CANTCREATESESSION: the port is taken */
#define MULTIPLAYER_ERROR_CANT_CREATE_PLAYER 6  /* DPERR_CANTCREATEPLAYER: no answer to the join */
#define MULTIPLAYER_ERROR_SESSION_FULL 7        /* DPERR_CANTADDPLAYER */
#define MULTIPLAYER_ERROR_NO_SESSIONS 8         /* DPERR_NOSESSIONS: none found before the timeout */
#define MULTIPLAYER_ERROR_ACCESS_DENIED 9       /* DPERR_ACCESSDENIED: the host refused the name */
#define MULTIPLAYER_ERROR_CONNECTION_LOST 10    /* DPERR_CONNECTIONLOST */
#define MULTIPLAYER_ERROR_ABORTED 11            /* DPERR_USERCANCEL: the search was cancelled */
/* The name logged for a failure code ("DPERR_NOSESSIONS"; "DP_OK" for 0). */
KAVREL_API const char* Kavrel_multiplayer_get_error_name(int code);

/* Hosts a session (is_host 1) or joins one: asks host_address (NULL or "": every machine on
 * the local network) every 50 ms for its sessions and joins the one that answered last,
 * giving up after about ten seconds. With a display a small window "Kavrel Connection
 * status" shows the search (closing it or Escape cancels); without one the log gets its
 * lines. player_name: 1..13 printable characters. value is kept and has no other effect.
 * 0 on success, a failure code otherwise. */
KAVREL_API int Kavrel_multiplayer_connect(int value, const char* player_name, const char* host_address, int is_host);
/* Leaves the session (a host ends it) and saves the three text settings. -1 when not connected. */
KAVREL_API int Kavrel_multiplayer_close(void);
KAVREL_API int Kavrel_multiplayer_is_host(void);
/* Empties the outgoing message. */
KAVREL_API int Kavrel_multiplayer_message_create(void);
/* Each appends one item to the outgoing message; -1 when it would pass the size limit. */
KAVREL_API int Kavrel_multiplayer_message_write_byte(unsigned char value);
KAVREL_API int Kavrel_multiplayer_message_write_long(int32_t value);
KAVREL_API int Kavrel_multiplayer_message_write_double(double value);
KAVREL_API int Kavrel_multiplayer_message_write_string(const char* value);
KAVREL_API int Kavrel_multiplayer_message_write_buffer(const void* data, int length);
/* Sends the outgoing message to every other player, unguaranteed; it stays for another send.
 * -1 when empty. */
KAVREL_API int Kavrel_multiplayer_message_send(void);
/* Takes the next message: MULTIPLAYER_NO_MESSAGE 0, MULTIPLAYER_SYSTEM_MESSAGE 6,
 * MULTIPLAYER_PLAYER_MESSAGE 7 (the sender's name copied out: up to 14 bytes with its zero;
 * the _n form copies at most size bytes and fails when the name does not fit), -1 on error.
 * Either way the reading starts at the message's first byte. A system message is its kind
 * (long), the player's id (long) and name (string). */
#define MULTIPLAYER_NO_MESSAGE 0
#define MULTIPLAYER_SYSTEM_MESSAGE 6
#define MULTIPLAYER_PLAYER_MESSAGE 7
#define MULTIPLAYER_SYSTEM_PLAYER_JOINED 0x0003
#define MULTIPLAYER_SYSTEM_PLAYER_LEFT 0x0005
#define MULTIPLAYER_SYSTEM_SESSION_LOST 0x0031
KAVREL_API int Kavrel_multiplayer_message_get(char* sender_name_out);
KAVREL_API int Kavrel_multiplayer_message_get_n(char* sender_name_out, int size);
/* Each takes the next item of the received message; -1 (nothing moved) when too few bytes
 * are left. A string without its zero byte reads as -1; read_string copies the whole string,
 * so prefer read_string_n, which fails when it does not fit in size bytes. */
KAVREL_API int Kavrel_multiplayer_message_read_byte(unsigned char* value_out);
KAVREL_API int Kavrel_multiplayer_message_read_long(int32_t* value_out);
KAVREL_API int Kavrel_multiplayer_message_read_double(double* value_out);
KAVREL_API int Kavrel_multiplayer_message_read_string(char* value_out);
KAVREL_API int Kavrel_multiplayer_message_read_string_n(char* value_out, int size);
/* The received message's bytes (NULL when none) and their count (-1 when none). */
KAVREL_API const void* Kavrel_multiplayer_message_read_buffer(void);
KAVREL_API int Kavrel_multiplayer_message_read_buffer_size(void);
/* The first long of the received message: a system message's kind; -1 when shorter. */
KAVREL_API int Kavrel_multiplayer_message_system_read(void);
/* Returns 0 and does nothing. */
KAVREL_API int Kavrel_multiplayer_get_computer_ip(void);

/* ------------------------------------------------------------------ */
/* Sound and CD audio                                                  */
/* ------------------------------------------------------------------ */

/* Code: media/sound_api.cpp, media/sound_api_cd.cpp (the sound manager and the positions:
 * media/sound_system.cpp; the records: media/sound_record.cpp; samples, voices and the
 * mixer: the platform's audio service, kplatform/audio.h) */

/* Sounds are WAV (PCM 8 or 16 bits, mono or stereo) or MP3 files. A sound attached to a
 * dynamic object, a polygon or a group is positional: heard from where that entity lies
 * relative to the current camera, refreshed after every render. The first sound call starts
 * the audio service (KAVREL_AUDIO=none|null|sdl chooses it; without a display it is the
 * silent null one); without audio every call returns its failure value. Something that is
 * not a sound logs "Expected a sound object" and gets -1, 0 or NULL. */

/* A path containing ".mp3" loads MP3, else one containing ".wav" WAV, else NULL. A non-NULL
 * entity makes the sample positional; a distance reach R (0 counts as 1) scales distances
 * so that the sound stays loud within about R * 0.04 units. Names: the file's base name,
 * else base_1 .. base_9, else base_1_1 and so on. NULL when the file cannot be loaded. */
KAVREL_API KAVREL_HANDLE Kavrel_sound_load(const char* path, KAVREL_HANDLE entity, double distance_reach);
/* Another entity (NULL, or anything not an object, polygon or group: detached); the sample
 * stays positional or flat as loaded. 0 / -1. */
KAVREL_API int Kavrel_sound_attach(KAVREL_HANDLE sound, KAVREL_HANDLE entity);
/* Starts a new voice (the last one keeps playing, its volume set to the middle); loop
 * non-zero makes the sample loop from now on. 0, or -1 when no voice could start. */
KAVREL_API int Kavrel_sound_play(KAVREL_HANDLE sound, int loop);
/* Every sound in load order at volume 127 of 254; stops at the first that fails. 0 / -1. */
KAVREL_API int Kavrel_sound_play_all_sounds(void);
/* Stops the sound's latest voice. 0 / -1. */
KAVREL_API int Kavrel_sound_stop(KAVREL_HANDLE sound);
KAVREL_API int Kavrel_sound_stop_all_sounds(void);
/* 1 playing, 0 not, -1 for a bad sound. */
KAVREL_API int Kavrel_sound_is_sound_playing(KAVREL_HANDLE sound);
/* Volume 1..1000 (clamped), kept as volume * 0.254 (whole part) on the 0..254 scale and
 * applied to the latest voice. get: the voice's volume * 1000 / 254, -1 without a voice. */
KAVREL_API int Kavrel_sound_set_volume(KAVREL_HANDLE sound, int volume);
KAVREL_API int Kavrel_sound_get_volume(KAVREL_HANDLE sound);
/* Playback rate in samples per second; get: the voice's, -1 without a voice. */
KAVREL_API int Kavrel_sound_set_frequency(KAVREL_HANDLE sound, int frequency);
KAVREL_API int Kavrel_sound_get_frequency(KAVREL_HANDLE sound);
KAVREL_API int Kavrel_sound_set_pause_mode(KAVREL_HANDLE sound, int yes_no);
KAVREL_API int Kavrel_sound_set_distance_reach(KAVREL_HANDLE sound, double reach);
KAVREL_API const char* Kavrel_sound_get_sound_name(KAVREL_HANDLE sound);
/* -1 when another sound has the name (exact comparison) or it is empty or longer than 49. */
KAVREL_API int Kavrel_sound_set_sound_name(KAVREL_HANDLE sound, const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_sound_get_handle_using_name(const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_sound_get_handle_using_entity(KAVREL_HANDLE entity);
/* The sounds in load order; NULL at the end. */
KAVREL_API KAVREL_HANDLE Kavrel_sound_get_first(void);
KAVREL_API KAVREL_HANDLE Kavrel_sound_get_next(KAVREL_HANDLE sound);
/* Moves the voices of playing attached sounds to their entities' places relative to the
 * current camera; every render does it at its end. Nothing before the first sound call. */
KAVREL_API void Kavrel_sound_update_listener(void);

/* CD audio: there is no CD drive. Nothing is played, stopped or ejected (0); the drive has
 * 0 tracks and is at track 0. Without audio get_track and get_num_of_tracks give -1. */
KAVREL_API int Kavrel_sound_CD_play(int track);
KAVREL_API int Kavrel_sound_CD_stop(void);
KAVREL_API int Kavrel_sound_CD_eject(void);
KAVREL_API int Kavrel_sound_CD_set_pause_mode(int yes_no);
KAVREL_API int Kavrel_sound_CD_get_track(void);
KAVREL_API int Kavrel_sound_CD_get_num_of_tracks(void);

/* ------------------------------------------------------------------ */
/* Lights                                                              */
/* ------------------------------------------------------------------ */

/* Code: motion/light_api.cpp (records and settings), motion/light_api_activate.cpp
 * (applying them: motion/light_apply.cpp, which asks the movement test for shadow rays) */

/* A light colours the points of one entity (a group, NULL meaning the whole world; a dynamic
 * object; or a polygon) by an ambient, diffuse and specular model; the 3D card draws with
 * those colours. Lighting is computed only while the 3D card is in use: in software
 * rendering applying a light changes nothing. */

/* Type bits. */
#define LIGHT_DIRECTIONAL 1
#define LIGHT_EFFECTED_BY_DISTANCE_LINEAR 2
#define LIGHT_EFFECTED_BY_DISTANCE_SQUARE 4
#define LIGHT_AMBIENT 8
#define LIGHT_DIFFUSE 16
#define LIGHT_SPECULAR 32
#define LIGHT_DEFAULT 58
#define LIGHT_DEFAULT_POINTED_LIGHT 59
/* Operations: SET blackens the entity's points first, ADD adds, SUBTRACT takes away. */
#define LIGHT_SET 0
#define LIGHT_ADD 1
#define LIGHT_SUBTRACT 2

/* A new light (name made unique among lights) at the location with the defaults: direction
 * the normalised (-1, -1, -1), white, no distance limit, factors 1, LIGHT_DEFAULT, lighting
 * the whole world. NULL on failure. */
KAVREL_API KAVREL_HANDLE Kavrel_light_create(const char* name, const double location[3]);
KAVREL_API int Kavrel_light_set_location(KAVREL_HANDLE light, const double location[3]);
KAVREL_API int Kavrel_light_get_location(KAVREL_HANDLE light, double location[3]);
/* Normalised; a zero direction is reported and (1, 0, 0) is used. */
KAVREL_API int Kavrel_light_set_direction(KAVREL_HANDLE light, const double direction[3]);
KAVREL_API int Kavrel_light_get_direction(KAVREL_HANDLE light, double direction[3]);
/* The direction from the light's location toward the point. */
KAVREL_API int Kavrel_light_point_at(KAVREL_HANDLE light, const double point[3]);
KAVREL_API int Kavrel_light_set_color(KAVREL_HANDLE light, unsigned char red, unsigned char green,
                                      unsigned char blue);
KAVREL_API int Kavrel_light_get_color(KAVREL_HANDLE light, unsigned char* red, unsigned char* green,
                                      unsigned char* blue);
/* The light's factors (1 each by default). Setters return 0 / -1. */
KAVREL_API int Kavrel_light_set_ambient(KAVREL_HANDLE light, double value);
KAVREL_API double Kavrel_light_get_ambient(KAVREL_HANDLE light);
KAVREL_API int Kavrel_light_set_diffuse(KAVREL_HANDLE light, double value);
KAVREL_API double Kavrel_light_get_diffuse(KAVREL_HANDLE light);
KAVREL_API int Kavrel_light_set_specular(KAVREL_HANDLE light, double value);
KAVREL_API double Kavrel_light_get_specular(KAVREL_HANDLE light);
KAVREL_API int Kavrel_light_set_specular_shining(KAVREL_HANDLE light, double value);
KAVREL_API double Kavrel_light_get_specular_shining(KAVREL_HANDLE light);
/* Type bits (LIGHT_DIRECTIONAL ...); get returns them, -1 for a bad handle. */
KAVREL_API int Kavrel_light_set_type_of_light(KAVREL_HANDLE light, int type_bits);
KAVREL_API int Kavrel_light_get_type_of_light(KAVREL_HANDLE light);
/* Distance fall-off reach; -1 or 0: no limit. */
KAVREL_API int Kavrel_light_set_distance_reach(KAVREL_HANDLE light, double distance);
KAVREL_API double Kavrel_light_get_distance_reach(KAVREL_HANDLE light);
/* Shadow rays: a point the movement test finds hidden from the light gets only ambient. */
KAVREL_API int Kavrel_light_set_ray_tracing(KAVREL_HANDLE light, int yes_no);
KAVREL_API int Kavrel_light_is_ray_tracing(KAVREL_HANDLE light);
/* A group (NULL: the whole world), a dynamic object or a polygon; anything else is refused
 * with a message box and -1. */
KAVREL_API int Kavrel_light_set_entity_to_light(KAVREL_HANDLE light, KAVREL_HANDLE entity);
KAVREL_API KAVREL_HANDLE Kavrel_light_get_entity_to_light(KAVREL_HANDLE light);
/* Applies the light now with LIGHT_SET, LIGHT_ADD or LIGHT_SUBTRACT (another operation: a
 * message box and -1). Nothing changes while rendering in software. */
KAVREL_API int Kavrel_light_activate(KAVREL_HANDLE light, int operation);
/* Applies it before every render (3D card only) with that operation, or stops doing so. */
KAVREL_API int Kavrel_light_activate_before_each_render(KAVREL_HANDLE light, int yes_no, int operation);
KAVREL_API int Kavrel_light_is_activated_before_render(KAVREL_HANDLE light);
/* Every point of the light's entity goes back to the default point colour. */
KAVREL_API int Kavrel_light_remove_light(KAVREL_HANDLE light);
/* A disabled light is skipped before each render. */
KAVREL_API int Kavrel_light_disable(KAVREL_HANDLE light, int yes_no);
KAVREL_API int Kavrel_light_is_disabled(KAVREL_HANDLE light);
/* The lights list, names (compared without case), deletion. */
KAVREL_API KAVREL_HANDLE Kavrel_light_get_using_name(const char* name);
KAVREL_API KAVREL_HANDLE Kavrel_light_get_first_light(void);
KAVREL_API KAVREL_HANDLE Kavrel_light_get_next_light(KAVREL_HANDLE light);
KAVREL_API const char* Kavrel_light_get_name(KAVREL_HANDLE light);
/* Any non-empty name (not made unique). */
KAVREL_API int Kavrel_light_set_name(KAVREL_HANDLE light, const char* name);
/* Unlinks and frees; the points keep their colours. */
KAVREL_API int Kavrel_light_delete(KAVREL_HANDLE light);
KAVREL_API void Kavrel_light_delete_all(void);
/* YES: the light is written when the world is saved. */
KAVREL_API int Kavrel_light_set_save_flag(KAVREL_HANDLE light, int yes_no);
KAVREL_API int Kavrel_light_get_save_flag(KAVREL_HANDLE light);
KAVREL_API int Kavrel_light_is_part_of_the_last_world(KAVREL_HANDLE light);

/* ------------------------------------------------------------------ */
/* Lighting of polygons and groups                                     */
/* ------------------------------------------------------------------ */

/* Code: motion/polygon_api_light.cpp, motion/group_api_light.cpp (the bitmap of a light
 * map: render/bitmaps/lightmap.cpp) */

/* The colour of every point of the polygon (the vertex colours the 3D card draws with);
 * channels are limited to 0..255. 0 / -1. */
KAVREL_API int Kavrel_polygon_set_light(KAVREL_HANDLE polygon, int red, int green, int blue);
/* The points go back to the default point colour. */
KAVREL_API int Kavrel_polygon_remove_light(KAVREL_HANDLE polygon);
/* Bakes the points' colours into a light map: a new bitmap of width x height (powers of
 * two from 2 to 256) spanning the polygon's box in its plane, made the polygon's second
 * bitmap with second bitmap coordinates to match. The bitmap, or NULL. */
KAVREL_API KAVREL_HANDLE Kavrel_polygon_create_lightmap(KAVREL_HANDLE polygon, int width, int height);

/* The light applied to every polygon of the group (NULL: the whole world) with the
 * operation, whatever the light's own entity; 3D card only, as Kavrel_light_activate.
 * Returns the number of polygons lit, -1 on a refusal. */
KAVREL_API int Kavrel_group_light_group(KAVREL_HANDLE group, KAVREL_HANDLE light, int operation);
/* As the polygon functions on every polygon of the group (NULL: the whole world).
 * create_lightmap returns the number of light maps made. */
KAVREL_API int Kavrel_group_set_light(KAVREL_HANDLE group, int red, int green, int blue);
KAVREL_API int Kavrel_group_remove_light(KAVREL_HANDLE group);
KAVREL_API int Kavrel_group_create_lightmap(KAVREL_HANDLE group, int width, int height);

/* ------------------------------------------------------------------ */
/* 3D card                                                             */
/* ------------------------------------------------------------------ */

/* Code: render/card/3D_card_api.cpp (the card: render/card/card3d*.cpp; the OpenGL context:
 * kplatform/gl.h) */

/* The 3D card path renders the same world walk through OpenGL (a context made through EGL:
 * a GPU, or a software rasteriser) into an off-screen back buffer the size of the camera
 * picture, whose pixels become the engine's picture; Kavrel_engine_render_on_dc hands that
 * picture out and copying shows it. Without a usable context (or with KAVREL_NO_3D_CARD=1
 * in the environment) starting fails and rendering goes on in software. */

/* 1: start card rendering in the window (0, also when already started); 0: stop it.
 * -1 when no context can be made. */
KAVREL_API int Kavrel_3D_card_use(int yes_no);
KAVREL_API int Kavrel_engine_use_3D_accelerator_card(int yes_no);
KAVREL_API int Kavrel_3D_card_is_used(void);
KAVREL_API int Kavrel_engine_is_3D_accelerator_card_used(void);
/* Stop, then start full-screen at that size / in the window. 0 / -1. */
KAVREL_API int Kavrel_3D_card_set_full_screen_mode(int width, int height);
KAVREL_API int Kavrel_3D_card_set_window_mode(void);
/* flags 4: stop. Otherwise start on device device_choice of the EGL device list (-1: the
 * setting's, else the first that works; a hardware or a software device as the list says),
 * full screen at width x height x bits when full_screen is YES. 0 / -1. */
KAVREL_API int Kavrel_3D_card_use_detailed(int flags, int device_choice, int width, int height, int bits,
                                           int full_screen);
/* YES when EGL reports a hardware device. */
KAVREL_API int Kavrel_3D_card_check_hardware_support(void);
KAVREL_API int Kavrel_engine_check_3d_hardware_support(void);
/* The EGL display and context, the back buffer's framebuffer object and its viewport (x, y,
 * width, height) in use; without card rendering a message box and -1. */
KAVREL_API int Kavrel_3D_card_get_directx_internals(void** display, void** context, unsigned int* framebuffer,
                                                    int viewport[4]);
/* Full-screen size (default 640 x 480 x 16); while full-screen at another size the card is
 * restarted. */
KAVREL_API int Kavrel_engine_set_3D_accelerator_resolution(int width, int height);
KAVREL_API int Kavrel_engine_get_3D_accelerator_resolution(int* width, int* height, int* bits);
/* The device list is shown (a message box listing what EGL reports and the choice) when the
 * selection window is not hidden (hidden by default). The device is chosen by the setting
 * "3D card device" under Software\Kavrel (a device number or a part of its name). */
KAVREL_API int Kavrel_3D_card_hide_driver_selection_window(int yes_no);
/* Whether a software rasteriser may stand in when no hardware device can be used (YES by
 * default). */
KAVREL_API int Kavrel_3D_card_allow_software_emulation(int yes_no);
/* Bilinear texture filtering (NO by default: texels as the software path shows them). */
KAVREL_API int Kavrel_3D_card_set_bilinear_filtering(int yes_no);
/* The number of devices EGL reports and the name of one ("" when out of range). */
KAVREL_API int Kavrel_3D_card_get_number_of_devices(void);
KAVREL_API const char* Kavrel_3D_card_get_device_name(int index);

#ifdef __cplusplus
}
#endif

#endif /* KAVREL_API_H */
