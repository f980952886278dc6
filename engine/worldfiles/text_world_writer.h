// The writer of the text world format (".wld"): the world of editor mode, or one group of
// it, written as a design - the world's settings and named records, then a module per group
// placed by OBJECT: and DYNAMIC: records - in one file or one file per group. Everything it
// writes its reader reads back.
#pragma once
#include <string>
#include <vector>

struct Group;

// Save flags of the text writer.
constexpr int TEXT_SAVE_ONLY_FLAGGED = 0x1;          // cameras, tracks, lights, backgrounds with their save flag
constexpr int TEXT_SAVE_BASE_NAMES = 0x2 | 0x4 | 0x8 | 0x10;  // bitmap names without their directory
constexpr int TEXT_SAVE_SEPARATE_FILES = 0x20;       // one file per group (not with 0x80)
constexpr int TEXT_SAVE_NO_ENTITIES = 0x40;          // no cameras, tracks, lights or backgrounds
constexpr int TEXT_SAVE_DYNAMIC_MODULES = 0x80;      // dynamic groups as modules, the rest flat in main
constexpr int TEXT_SAVE_BITMAPS = 0x4 | 0x8 | 0x10 | 0x200;  // also copy the bitmaps beside the file

// Polygons of more points than the reader takes are written as several polygons (a fan
// around the first point) of at most this many points.
constexpr int TEXT_MAX_POLYGON_POINTS = 50;

// The text writer on `name` (without extension: ".wld" is added; the k-th child file of
// separate files is "<name>.<k>", k with at least three digits). Editor mode only.
// Returns 0, or -1 after a report; a failed save leaves no half-written file.
int engine_save_text_world(const char* name, Group* group, int save_flags);

// The files of a save, without writing anything: [0] the ".wld" file, then each child
// file (only with separate files). `name` is the name without extension.
int text_write_world_files(const char* name, Group* group, int save_flags, std::vector<std::string>* files);

// engine_make_a_single_file: the ".wld" file followed by every child file and the end of
// the design.
std::string engine_make_a_single_file(const std::vector<std::string>& parts);

// The name of the k-th child file of `name`.
std::string text_child_file_name(const std::string& name, int k);
