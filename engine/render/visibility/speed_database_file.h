// The speed database file (*WORLD*.speed, or "speed.pvs"): for each side of each node of the
// main BSP tree, sample points, each with a string of one visibility bit per polygon of the
// world. Little-endian: the world fingerprint (4 doubles), then the number of polygons, of
// node-side records and of sample points and the string size in bytes (32 bits each), then
// the node-side records: node id (bit 31 set for the back side), number of points, and per
// point x, y, z (32-bit floats) and its string. Also the readable *WORLD*.speed_text.
// The file is outside data: the decoder checks every size, count and id before use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bsp_file.h"

constexpr uint32_t SPEED_DATABASE_BACK_SIDE = 0x80000000u;
constexpr size_t SPEED_DATABASE_HEADER_SIZE = 48;

struct SpeedDatabaseSample {
  float location[3] = {0, 0, 0};
  std::vector<uint8_t> bits;  // string size bytes; bit i is bit (i mod 8) of byte i / 8
};

struct SpeedDatabaseSide {
  int32_t node_id = 0;  // without the side bit
  bool back = false;    // the negative side of the node's plane
  std::vector<SpeedDatabaseSample> samples;
};

struct SpeedDatabase {
  BspFingerprint fingerprint;
  int32_t polygon_count = 0;  // bits per string
  std::vector<SpeedDatabaseSide> sides;
};

// (polygons + 7) / 8.
int64_t speed_database_string_size(int64_t polygons);
// Every sample of every side.
int64_t speed_database_sample_count(const SpeedDatabase& db);
inline bool speed_database_bit(const std::vector<uint8_t>& bits, int64_t i) {
  return i >= 0 && size_t(i / 8) < bits.size() && (bits[size_t(i / 8)] >> (i % 8) & 1);
}

// The file's bytes (each string written at the string size, padded with zero bytes).
std::string speed_database_encode(const SpeedDatabase& db);

// Reads a file's bytes. False, with a short reason in `why` and `out` cleared, unless: the
// header is whole, the fingerprint is finite, the counts are not negative, the string size
// is (polygons + 7) / 8, every record lies inside the file, every node id is below
// `node_limit` (when it is not negative) and appears once per side, every coordinate is
// finite, the points add up to the header's count and nothing follows the last record.
bool speed_database_decode(const uint8_t* data, size_t size, int64_t node_limit, SpeedDatabase* out,
                           std::string* why);

// The readable form: "STRING_SIZE: ...", "NUMBER_OF_PVS_STRINGS: ...", "NUMBER_OF_POLYGONS:
// ...", then each node side with its points and their string bytes.
std::string speed_database_text(const SpeedDatabase& db);

// *WORLD*.speed for a world file (its extension replaced; added when it has none); empty for
// an empty world path.
std::string speed_database_file_path(const std::string& world_path);
// The fallback in the current directory.
constexpr const char* SPEED_DATABASE_FALLBACK_NAME = "speed.pvs";
