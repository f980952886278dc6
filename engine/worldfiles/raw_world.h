// The raw triangle format (".raw"): text, one triangle a line, the x y z of its three
// corners. Read as a world of one main module; written from a group (or the whole world) as
// the fan of triangles of each polygon.
#pragma once
#include <cstddef>
#include <string>

struct Group;

// engine_load_raw_file: the reader table's entry. 0, or -1 after a report.
int engine_load_raw_file(const char* path);
// The same on a text held in memory (`name` for the reports).
int raw_read_world_from_memory(const char* text, size_t size, const char* name);

// engine_save_raw_format: writes the polygons of `group` (NULL: the whole world). 0 or -1.
int engine_save_raw_format(const char* path, const Group* group);
// The file's text without writing anything; false after a report.
bool raw_write_world_to_text(const Group* group, std::string* out);
