// The world fingerprint and the BSP partition file (".bsp" beside the world file): the
// fingerprint as 4 doubles, then one partition plane per tree node (A, B, C, D) in the
// order the build chose them, all little-endian. A later load of the same world replays
// the planes instead of searching. The file is outside data: the reader checks its size
// and every value, and a file it refuses only costs a fresh search.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/world_state.h"

using BspPlane = std::array<double, 4>;

// Number of polygons, number of points, sum of x + y + z over the points, and the weighted
// sum (point k adds x·3k + y·(3k+1) + z·(3k+2), less 10^10 whenever it passes 10^10) times
// the BSP precision.
struct BspFingerprint {
  double polygons = 0;
  double points = 0;
  double coordinate_sum = 0;
  double weighted_sum = 0;
};

// The fingerprint over the root polygon lists of the given modules, in order.
BspFingerprint bsp_world_fingerprint(const std::vector<const Module*>& modules, double precision);
// The same over polygons in the given order (a built tree's polygons, walked in a fixed order).
BspFingerprint bsp_polygons_fingerprint(const std::vector<const Polygon*>& polygons, double precision);
// Equal polygon and point counts, coordinate sums within 0.1, weighted sums within 10.
bool bsp_fingerprints_match(const BspFingerprint& a, const BspFingerprint& b);

// The file's bytes.
std::string bsp_partition_file_encode(const BspFingerprint& fingerprint, const std::vector<BspPlane>& planes);
// Reads a file's bytes. False (outputs cleared) unless the size is the fingerprint plus a
// whole number of planes, every value is finite, the counts are whole and not negative, and
// every plane has a normal of about unit length.
bool bsp_partition_file_decode(const uint8_t* data, size_t size, BspFingerprint* fingerprint,
                               std::vector<BspPlane>* planes);

// Whether the bytes start as a partition file does: a fingerprint of whole, not negative
// counts and finite sums. A damaged partition file of ours passes; another program's file of
// the same name almost never does.
bool bsp_partition_file_header_ok(const uint8_t* data, size_t size);

// The partition file of a world file: its path with the extension replaced by ".bsp"
// (added when it has none). Empty for an empty world path.
std::string bsp_partition_file_path(const std::string& world_path);
