// What the readers and writers of the foreign geometry formats (raw triangles, DirectX text
// meshes) share: the main module a read fills, adding a read polygon to it, the error dump,
// and the polygons a save writes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/world_state.h"

// The main module of a foreign file: "MAIN" made unique among modules (an added world's is
// "MAIN_2"), remembered as the last main module name, with an empty tree, at the head of the
// modules list. NULL after `failure_report` (the format's own words).
Module* foreign_create_main_module(const char* failure_report);

// Derives the polygon's values and appends it to m; a polygon that has no normal left is
// reported and dropped (freed), as the text reader drops it. The polygon is taken in
// both cases.
void foreign_add_polygon(Module* m, Polygon* p);

// "Error Dump" of the foreign readers: up to 200 characters of `text` from `position`.
void foreign_error_dump(std::string_view text, size_t position);

// The polygons a save writes: those of group g's subtree (NULL: the whole world), in
// iteration order; patches are not written.
std::vector<const Polygon*> foreign_saved_polygons(const Group* g);

// Writes `data` to `path` whole or not at all. False after "<routine>: coudnt open file %s\n".
bool foreign_write_file(const char* routine, const char* path, const std::string& data);
