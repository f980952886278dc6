// The binary world format ("kavrel"): the reader, which loads a file into a freshly reset
// world and digests it itself, and the writer, which saves the current world or one group.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Group;

// Save flags of the binary writer.
constexpr int SAVE_ONLY_FLAGGED = 0x1;        // cameras, tracks, backgrounds, lights with their save flag
constexpr int SAVE_WITH_BSP = 0x8;            // editor mode: build the trees first
constexpr int SAVE_NO_ENTITIES = 0x40;        // no cameras, tracks, backgrounds or lights
constexpr int SAVE_BITMAPS_MASK = 0x4 | 0x8 | 0x10 | 0x200;  // also export the bitmaps

// bfl_read_world: reads the file at `path` (engine path) into the current world, which must
// have been reset for the load. Creates the main module, reads every section, digests.
// Returns 0, or -1 after the reader's reports. `top_group` (may be NULL) receives the group
// the file was saved from.
int bfl_read_world(const char* path, Group** top_group);
// The same for a file already in memory; `name` is used in reports.
int bfl_read_world_from_memory(const uint8_t* data, size_t size, const char* name, Group** top_group);
// The reader table's entry.
int bfl_read_world_entry(const char* path);

// engine_save_kavrel_binary_format: writes the current world (group NULL) or one group to
// `path`. 0, or -1 after a report.
int engine_save_kavrel_binary_format(const char* path, Group* group, int save_flags);
// The file's bytes, without writing anything (the fuzzer's seeds, the tests).
// `name` is the file name the world is saved under (it names a temporary top group).
int bfl_write_world_to_memory(const char* name, Group* group, int save_flags, std::vector<uint8_t>* out);
