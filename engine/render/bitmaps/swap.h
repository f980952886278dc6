// Swap files (NAME.bmp_swap): a loaded picture as the engine keeps it, so that a later load
// of the unchanged picture is one file read. Written field by field, little-endian:
// version 1, the picture's modification time, the palette count 32, the 256-byte jbm_info
// with its pointers replaced by file offsets, then the name, the JBM image, the 32
// palettes and the colour table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/bitmaps/jbm.h"

constexpr int SWAP_VERSION = 1;
constexpr int SWAP_HEADER_SIZE = 12;
constexpr int SWAP_INFO_SIZE = 256;
constexpr int SWAP_NAME_OFFSET = SWAP_HEADER_SIZE + SWAP_INFO_SIZE;  // 268

// 269 + name length + image size + 67 n.
size_t swap_file_size(const JbmInfo& info);
// The file's bytes for a loaded picture whose file had modification time `mtime`.
std::vector<uint8_t> swap_encode(const JbmInfo& info, uint32_t mtime);
// Rebuilds `info` (empty on entry; engine memory) from a swap file made for modification
// time `mtime` and transparent index `transparent_index`. Every offset, size and count is
// checked against the file; a file made for another time or index, or inconsistent in any
// way, gives false with the reason and leaves `info` empty. The palettes are rebuilt with
// the current colour settings (the file does not say which pixel layout made them).
bool swap_decode(const uint8_t* data, size_t size, uint32_t mtime, int transparent_index, JbmInfo* info,
                 std::string* why);

// write_jbm_swap_file: writes the file atomically. A file that cannot be written is skipped
// silently (returns -1).
int write_jbm_swap_file(const std::string& path, const JbmInfo& info, uint32_t mtime);
// Reads the file when it exists and matches; false otherwise (a bad file is noted in the
// log file).
bool read_jbm_swap_file(const std::string& path, uint32_t mtime, int transparent_index, JbmInfo* info);
