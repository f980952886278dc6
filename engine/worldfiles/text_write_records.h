// The records the text writer puts into a design: polygons (relative to the module they are
// written in), dynamic objects made from dynamic groups, the world's settings and its named
// records. Shared by the parts of the writer.
#pragma once
#include <string>

#include "core/world_state.h"

// POLYGON: record(s) of p, its points carried into module space by `from_world` (a 4 x 4
// matrix; NULL: world space). A polygon of more than TEXT_MAX_POLYGON_POINTS points is
// written as a fan of several. Patches are not written.
void text_write_polygon(std::string& out, const Polygon* p, const double* from_world, int flags);

// DYNAMIC: record of a dynamic group (or of the dynamic object of the group's name, when
// one exists) placed in its module by `placement` (a 4 x 4 matrix: rotation rows and
// location).
void text_write_dynamic(std::string& out, const Group* g, const std::string& module_name, const std::string& father,
                        const double placement[16]);

// The top of a design: ATMOSPHERE:, DEFAULT_COLOR:, then the cameras, backgrounds, lights and
// tracks the flags let through, the sounds and the bitmap animations. With a directory,
// each sound file is copied into "Sounds" there (not when `sound_directory` is NULL).
void text_write_world_records(std::string& out, int flags, const char* sound_directory);
// The sound's file goes into "Sounds" in `directory` (the world's), unless a copy there is
// at least as new; a failure is reported and the save goes on.
struct SoundRecord;
void copy_sound_file(const SoundRecord* s, const std::string& directory);
