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

/* ------------------------------------------------------------------ */
/* Handle validation                                                   */
/* ------------------------------------------------------------------ */

/* ------------------------------------------------------------------ */
/* Memory and profiler                                                 */
/* ------------------------------------------------------------------ */

/* ------------------------------------------------------------------ */
/* Math                                                                */
/* ------------------------------------------------------------------ */

#ifdef __cplusplus
}
#endif

#endif /* KAVREL_API_H */
