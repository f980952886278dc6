// Reading a world file: the reader is chosen by the file's extension (case-insensitive).
// The readers of each format plug into the table in read_world.cpp.
#pragma once

// A world reader: reads the file at `path` (an engine path) into the current world state.
// Returns 0 or -1 (after reporting why).
using WorldReader = int (*)(const char* path);

struct WorldReaderEntry {
  const char* extension;    // without the dot, lower case
  const char* format;       // for reports
  WorldReader reader;       // NULL while the format's reader is not part of the engine
  int digests_itself;       // 1: the reader digests the world itself (binary worlds)
};

// Reads `file_name` from `world_directory` (joined by the engine's rule) with the reader of
// its extension. Returns 0, or -1 after a report. `digests_itself` (may be NULL) tells the
// caller whether the reader already digested the world.
int read_world_design1(const char* file_name, const char* world_directory, int* digests_itself);
// The entry for an extension (without the dot, any case), NULL when unsupported.
const WorldReaderEntry* world_reader_for_extension(const char* extension);

struct WorldState;
// Digestion of a read world: turns the loaded lists into a ready world. Returns 0 or -1.
int engine_digest_worlds(const char* bitmaps_directory, WorldState* world, int immerse_flag);
