// The reader of the text world format (".wld"): a design of keyword records - modules with
// their polygons, static and dynamic objects, cameras, lights, tracks, backgrounds, bitmap
// animations, sounds, the atmosphere and the default colour - read into the raw world that
// digestion turns into a ready one, together with every file it includes.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

// Gives the text of a file by its engine path; false when it cannot be read.
using TextFileLoader = std::function<bool(const std::string& path, std::string* text)>;

struct TextReadOptions {
  TextFileLoader loader;  // empty: files are read from disk
  bool adding = false;    // a world added to the loaded one: ATMOSPHERE: and DEFAULT_COLOR: are skipped
};

// One design reads at most this many distinct files (its includes are a list, so they cannot
// loop: this only bounds the work a design can ask for).
constexpr int TEXT_MAX_INCLUDED_FILES = 10000;

// engine_read_world_design: reads `file_name` joined with the world directory and every file
// it includes, each also joined with the world directory. The includes are a list: every
// "INCLUDE_FILE:" adds its file unless it is already listed, and the list is read to its end,
// so files that include each other (or themselves) are read once each. Returns 0, or -1 after the
// reports ("engine_read_world_design: failed reading %s\n").
int engine_read_world_design(const char* world_directory, const char* file_name,
                             const TextReadOptions* options = nullptr);
// The reader table's entry: the path was joined by the caller; includes are joined with the
// directory of the load in progress.
int text_read_world_entry(const char* path);
// A design held in memory under `name`; INCLUDE_FILE: records fail the read (nothing is
// opened).
int text_read_world_from_memory(const char* text, size_t size, const char* name, bool adding = false);
