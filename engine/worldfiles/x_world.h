// The DirectX mesh file in its text form (".x"): one mesh - its vertices, faces, material
// list with materials and texture coordinates - read as a world of one main module (each
// face a polygon); a group (or the whole world) written as one such mesh.
#pragma once
#include <cstddef>
#include <string>

struct Group;

// engine_load_x_file: the reader table's entry. 0, or -1 after a report.
int engine_load_x_file(const char* path);
// The same on a text held in memory (`name` for the reports).
int x_read_world_from_memory(const char* text, size_t size, const char* name);

// engine_save_directX_format: writes the polygons of `group` (NULL: the whole world). 0 or -1.
int engine_save_directX_format(const char* path, const Group* group);
// The file's text without writing anything; false after a report.
bool x_write_world_to_text(const Group* group, std::string* out);
