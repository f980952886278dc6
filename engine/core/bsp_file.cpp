// World fingerprint and the partition file's encoding.
#include "core/bsp_file.h"

#include <cmath>
#include <cstring>

namespace {

// Each double is written as 8 bytes, so the fingerprint takes 32 bytes and each plane another 32,
// whatever the host's double layout.
constexpr size_t kDoubleSize = 8;
constexpr size_t kFingerprintSize = 4 * kDoubleSize;
constexpr size_t kPlaneSize = 4 * kDoubleSize;
// Threshold past which the unscaled weighted sum is lowered by this same amount, checked once
// after each point's terms are added.
constexpr double kWeightedWrap = 1e10;

// The double's bit pattern is copied into an integer and emitted lowest byte first, so the file is
// little-endian on any host; get_double reverses this.
void put_double(std::string& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; i++) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Reads exactly 8 bytes from p; callers must have checked that they lie inside the buffer.
double get_double(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; i++) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Accepts only finite, non-negative integers no larger than 9.0e15, a range where every integer is
// exact in a double; NaN, infinity, -1 and 3.5 all fail.
bool whole_count(double v) { return std::isfinite(v) && v >= 0 && v <= 9.0e15 && std::floor(v) == v; }

}  // namespace

// Null modules and modules without a root are skipped, and all polygons go into one list, so the
// point index in the weighted sum runs on across modules.
BspFingerprint bsp_world_fingerprint(const std::vector<const Module*>& modules, double precision) {
  std::vector<const Polygon*> polygons;
  for (const Module* m : modules) {
    if (!m || !m->root) continue;
    for (const Polygon* p = m->root->polygons; p; p = p->next) polygons.push_back(p);
  }
  return bsp_polygons_fingerprint(polygons, precision);
}

// Example: a first point (1, 2, 3) with b = 0 adds 0 + 2 + 6 = 8, then b becomes 3; a next point
// (1, 1, 1) adds 3 + 4 + 5 = 12. The wrap works on the unscaled sum, and precision multiplies it
// only once, at the end.
BspFingerprint bsp_polygons_fingerprint(const std::vector<const Polygon*>& polygons, double precision) {
  BspFingerprint f;
  double b = 0;
  for (const Polygon* p : polygons) {
    f.polygons += 1;
    for (const Point* pt = p->points; pt; pt = pt->next) {
      f.points += 1;
      f.coordinate_sum += pt->x + pt->y + pt->z;
      f.weighted_sum += pt->x * b + pt->y * (b + 1) + pt->z * (b + 2);
      if (f.weighted_sum > kWeightedWrap) f.weighted_sum -= kWeightedWrap;
      b += 3;
    }
  }
  f.weighted_sum *= precision;
  return f;
}

// The counts must be exactly equal, while the tolerances on the sums let small rounding
// differences still count as the same world.
bool bsp_fingerprints_match(const BspFingerprint& a, const BspFingerprint& b) {
  return a.polygons == b.polygons && a.points == b.points && std::fabs(a.coordinate_sum - b.coordinate_sum) <= 0.1 &&
         std::fabs(a.weighted_sum - b.weighted_sum) <= 10.0;
}

std::string bsp_partition_file_encode(const BspFingerprint& fingerprint, const std::vector<BspPlane>& planes) {
  std::string out;
  out.reserve(kFingerprintSize + planes.size() * kPlaneSize);
  put_double(out, fingerprint.polygons);
  put_double(out, fingerprint.points);
  put_double(out, fingerprint.coordinate_sum);
  put_double(out, fingerprint.weighted_sum);
  for (const BspPlane& plane : planes)
    for (double v : plane) put_double(out, v);
  return out;
}

// Both outputs are cleared first and filled only after every value passes, so a plane rejected
// partway leaves them empty.
bool bsp_partition_file_decode(const uint8_t* data, size_t size, BspFingerprint* fingerprint,
                               std::vector<BspPlane>* planes) {
  *fingerprint = BspFingerprint{};
  planes->clear();
  // Example: 96 bytes is 32 for the fingerprint plus two planes, while 80 bytes leaves a partial
  // plane and is refused.
  if (!data || size < kFingerprintSize || (size - kFingerprintSize) % kPlaneSize != 0) return false;
  BspFingerprint f;
  f.polygons = get_double(data);
  f.points = get_double(data + 8);
  f.coordinate_sum = get_double(data + 16);
  f.weighted_sum = get_double(data + 24);
  if (!whole_count(f.polygons) || !whole_count(f.points) || !std::isfinite(f.coordinate_sum) ||
      !std::isfinite(f.weighted_sum))
    return false;
  size_t count = (size - kFingerprintSize) / kPlaneSize;
  std::vector<BspPlane> read;
  read.reserve(count);
  for (size_t i = 0; i < count; i++) {
    const uint8_t* p = data + kFingerprintSize + i * kPlaneSize;
    BspPlane plane = {get_double(p), get_double(p + 8), get_double(p + 16), get_double(p + 24)};
    for (double v : plane)
      if (!std::isfinite(v)) return false;
    // Every plane the build chooses has a unit normal.
    double len2 = plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2];
    // The squared length of the normal must lie within 1e-6 of 1.
    if (!(std::fabs(len2 - 1.0) < 1e-6)) return false;
    read.push_back(plane);
  }
  *fingerprint = f;
  *planes = std::move(read);
  return true;
}

// Only the first 32 bytes are examined; the length of what follows them is not checked.
bool bsp_partition_file_header_ok(const uint8_t* data, size_t size) {
  if (!data || size < kFingerprintSize) return false;
  return whole_count(get_double(data)) && whole_count(get_double(data + 8)) && std::isfinite(get_double(data + 16)) &&
         std::isfinite(get_double(data + 24));
}

// Examples: "maps/world.txt" gives "maps/world.bsp"; "maps.v2/world" has its last dot before the
// last slash and gives "maps.v2/world.bsp"; "world" gives "world.bsp".
std::string bsp_partition_file_path(const std::string& world_path) {
  if (world_path.empty()) return {};
  // The extension is what follows the last dot of the last path component.
  size_t slash = world_path.find_last_of("\\/");
  size_t dot = world_path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return world_path + ".bsp";
  return world_path.substr(0, dot) + ".bsp";
}
