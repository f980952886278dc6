// 3D animations: loading MD2 models (kept whole, reused while the file is unchanged), the
// sequences their frame names give, the triangles built for an object, sequence timing on
// the engine's clock, the interpolated pose, sequence changes with their generated blends,
// and the pose step of the advance of all objects.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/animation3d_record.h"
#include "core/dynamic_object_record.h"

constexpr int ANIM3D_FRAME_DURATION_MS = 100;
constexpr size_t ANIM3D_MAX_BLEND_SOURCE_NAME = 500;

// Loads the model at `path` (or reuses the loaded one with the same file name and time) and
// puts the triangles of its frame 0 into `m`'s polygon list, in triangle order. The model
// becomes the last loaded one. NULL when the file is missing or bad (nothing left behind).
Animation3D* anim3d_load_md2_file(const char* path, Module* m);
// The same from the file's bytes (copied), named after file_name (no directory or
// extension); it becomes a new model whatever is loaded already.
Animation3D* anim3d_load_md2_data(const uint8_t* data, size_t size, const char* file_name, int32_t file_time,
                                  Module* m);
// The end of every load: the centre, frame 0 into m (when not NULL), the last loaded model.
Animation3D* anim3d_finish_load(Animation3D* a, Module* m);
// The triangles of model frame f, put before `m`'s polygons (each triangle, its points and
// vertex normals); -1 when a polygon could not be made.
int anim3d_create_polygon_list(const Animation3D* a, int f, Module* m);
// Unlinks (if listed) and frees a model after its objects let go of it; -1 when not listed.
int anim3d_delete(Animation3D* a);

// The position in sequence frames at the engine's clock (paused: the last one shown).
double sequence3d_position(Sequence3D* s);
// Re-anchors the timing so that the position is p now (laps 0); logs and ignores p out
// of range.
void sequence3d_set_position(Sequence3D* s, double p);
// A new sequence appended to a's list: a copy of s under a unique form of name with its
// own arrays. NULL when memory runs out.
Sequence3D* sequence3d_duplicate(Animation3D* a, const Sequence3D* s, const char* name);
// Unlinks and frees a sequence of a (objects let go of it); -1 when not a's.
int sequence3d_delete(Animation3D* a, Sequence3D* s);

// Gives the object the model: its module's polygons become frame 0's triangles.
int object_set_animation3d(DynamicObject* o, Animation3D* a);
// Changes the object's sequence at once (t = 0) or through a blend of t milliseconds.
int object_change_sequence3d(DynamicObject* o, Sequence3D* target, int t);
// Sets the object's polygons to the pose of its sequence now.
void object_update_pose(DynamicObject* o);
// The pose step of the advance of all objects: every enabled animated object changes
// sequence when told to once the current one has finished, then takes its pose.
void objects_update_poses();
