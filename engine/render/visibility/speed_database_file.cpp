// Encoding, decoding and the readable text of the speed database file.
#include "render/visibility/speed_database_file.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// Least significant byte first, so files are little-endian on any host.
void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// memcpy carries the double's bit pattern into an integer without breaking aliasing rules;
// get_double reverses it.
void put_double(std::string& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; i++) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}
void put_float(std::string& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  put_u32(out, bits);
}

uint32_t get_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
double get_double(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; i++) bits |= uint64_t(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
float get_float(const uint8_t* p) {
  const uint32_t bits = get_u32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool refuse(SpeedDatabase* out, std::string* why, const char* reason) {
  *out = SpeedDatabase{};
  if (why) *why = reason;
  return false;
}

}  // namespace

// One bit per polygon, rounded up to whole bytes: 10 polygons give (10 + 7) / 8 = 2 bytes, 16 give
// 2, 0 give 0; a negative count gives 0.
int64_t speed_database_string_size(int64_t polygons) { return polygons < 0 ? 0 : (polygons + 7) / 8; }

int64_t speed_database_sample_count(const SpeedDatabase& db) {
  int64_t n = 0;
  for (const SpeedDatabaseSide& s : db.sides) n += int64_t(s.samples.size());
  return n;
}

std::string speed_database_encode(const SpeedDatabase& db) {
  const int64_t string_size = speed_database_string_size(db.polygon_count);
  std::string out;
  put_double(out, db.fingerprint.polygons);
  put_double(out, db.fingerprint.points);
  put_double(out, db.fingerprint.coordinate_sum);
  put_double(out, db.fingerprint.weighted_sum);
  put_u32(out, uint32_t(db.polygon_count));
  put_u32(out, uint32_t(db.sides.size()));
  // The header's counts are taken from the database itself, so they agree with the records that
  // follow.
  put_u32(out, uint32_t(speed_database_sample_count(db)));
  put_u32(out, uint32_t(string_size));
  for (const SpeedDatabaseSide& side : db.sides) {
    // The back flag rides in bit 31 of the id, which the decoder masks off again.
    put_u32(out, uint32_t(side.node_id) | (side.back ? SPEED_DATABASE_BACK_SIDE : 0));
    put_u32(out, uint32_t(side.samples.size()));
    for (const SpeedDatabaseSample& s : side.samples) {
      for (float v : s.location) put_float(out, v);
      // Each string is written at exactly the string size: a shorter bits vector is padded with
      // zero bytes, which read as hidden, and a longer one is cut.
      for (int64_t i = 0; i < string_size; i++)
        out.push_back(static_cast<char>(size_t(i) < s.bits.size() ? s.bits[size_t(i)] : 0));
    }
  }
  return out;
}

bool speed_database_decode(const uint8_t* data, size_t size, int64_t node_limit, SpeedDatabase* out,
                           std::string* why) {
  *out = SpeedDatabase{};
  // 48 header bytes: four doubles (32 bytes) and four 32-bit counts (16 bytes).
  if (!data || size < SPEED_DATABASE_HEADER_SIZE) return refuse(out, why, "the file is shorter than its header");
  SpeedDatabase db;
  db.fingerprint.polygons = get_double(data);
  db.fingerprint.points = get_double(data + 8);
  db.fingerprint.coordinate_sum = get_double(data + 16);
  db.fingerprint.weighted_sum = get_double(data + 24);
  for (double v : {db.fingerprint.polygons, db.fingerprint.points, db.fingerprint.coordinate_sum,
                   db.fingerprint.weighted_sum})
    if (!std::isfinite(v)) return refuse(out, why, "the world fingerprint is not a number");
  // The counts are read unsigned and cast to signed, so a stored value with bit 31 set becomes
  // negative and is refused below.
  const int32_t polygons = int32_t(get_u32(data + 32));
  const int32_t sides = int32_t(get_u32(data + 36));
  const int32_t samples = int32_t(get_u32(data + 40));
  const int32_t string_size = int32_t(get_u32(data + 44));
  if (polygons < 0 || sides < 0 || samples < 0) return refuse(out, why, "a count is negative");
  // For example, a header with 10 polygons must give a string size of 2.
  if (string_size != speed_database_string_size(polygons))
    return refuse(out, why, "the string size does not match the number of polygons");
  db.polygon_count = polygons;

  // Three 4-byte floats plus the string per point; 64-bit, so it cannot overflow.
  const uint64_t per_point = 12 + uint64_t(string_size);
  uint64_t at = SPEED_DATABASE_HEADER_SIZE;
  int64_t points_seen = 0;
  std::unordered_set<uint32_t> keys;
  // Every record takes at least 8 bytes: a count beyond what the file can hold is refused
  // before anything is reserved for it.
  if (uint64_t(sides) > (size - at) / 8) return refuse(out, why, "the file is shorter than its node records");
  db.sides.reserve(size_t(sides));
  for (int32_t k = 0; k < sides; k++) {
    // at never passes size, since every advance is checked against what is left, so size - at
    // cannot wrap.
    if (size - at < 8) return refuse(out, why, "a node record runs past the end of the file");
    const uint32_t key = get_u32(data + at);
    const int32_t count = int32_t(get_u32(data + at + 4));
    at += 8;
    SpeedDatabaseSide side;
    // Masking bit 31 keeps every decoded id non-negative.
    side.node_id = int32_t(key & ~SPEED_DATABASE_BACK_SIDE);
    side.back = (key & SPEED_DATABASE_BACK_SIDE) != 0;
    // A negative node_limit skips this check.
    if (node_limit >= 0 && side.node_id >= node_limit) return refuse(out, why, "a node id is not a node of the tree");
    // Keys hold the side bit, so a node's front and back may both appear but neither twice.
    if (!keys.insert(key).second) return refuse(out, why, "a node side is listed twice");
    if (count < 0) return refuse(out, why, "a count is negative");
    // Dividing the bytes left instead of multiplying count by per_point avoids overflow: with 100
    // bytes left and a per_point of 14, at most 7 points fit.
    if (uint64_t(count) > (size - at) / per_point) return refuse(out, why, "a node record runs past the end of the file");
    points_seen += count;
    // Checked for each record, so excess points are refused before they are read.
    if (points_seen > samples) return refuse(out, why, "the node records hold more points than the header says");
    side.samples.resize(size_t(count));
    for (SpeedDatabaseSample& s : side.samples) {
      for (int i = 0; i < 3; i++) {
        s.location[i] = get_float(data + at + 4 * i);
        if (!std::isfinite(s.location[i])) return refuse(out, why, "a point is not a number");
      }
      at += 12;
      // The string's bytes were shown to lie inside the file by the count check above.
      s.bits.assign(data + at, data + at + string_size);
      at += uint64_t(string_size);
    }
    db.sides.push_back(std::move(side));
  }
  if (points_seen != samples) return refuse(out, why, "the node records hold fewer points than the header says");
  // Trailing bytes are refused, so a file is accepted only when its records fill it exactly.
  if (at != size) return refuse(out, why, "bytes follow the last node record");
  *out = std::move(db);
  return true;
}

std::string speed_database_text(const SpeedDatabase& db) {
  std::string out;
  char line[160];
  const int64_t string_size = speed_database_string_size(db.polygon_count);
  // The header lines print the string size, the total number of samples and the polygon count.
  std::snprintf(line, sizeof line, "STRING_SIZE: %" PRId64 "\nNUMBER_OF_PVS_STRINGS: %" PRId64
                "\nNUMBER_OF_POLYGONS: %" PRId64 "\n\n\n",
                string_size, speed_database_sample_count(db), int64_t(db.polygon_count));
  out += line;
  for (const SpeedDatabaseSide& side : db.sides) {
    if (side.back)
      std::snprintf(line, sizeof line, "\nNODE_ID: %d Back\tNumber of records %d ", side.node_id,
                    int(side.samples.size()));
    else
      std::snprintf(line, sizeof line, "\nNODE_ID: %d Front\tNumber of records %d\n ", side.node_id,
                    int(side.samples.size()));
    out += line;
    for (const SpeedDatabaseSample& s : side.samples) {
      std::snprintf(line, sizeof line, "\n(%.2f %.2f %.2f) ", double(s.location[0]), double(s.location[1]),
                    double(s.location[2]));
      out += line;
      for (int64_t i = 0; i < string_size; i++) {
        // Each string byte is printed as a decimal number, padded with 0 past the end of a short
        // bits vector, as in the encoder.
        std::snprintf(line, sizeof line, "%d ", size_t(i) < s.bits.size() ? int(s.bits[size_t(i)]) : 0);
        out += line;
      }
    }
    out += "\n";
  }
  return out;
}

std::string speed_database_file_path(const std::string& world_path) {
  if (world_path.empty()) return {};
  const size_t slash = world_path.find_last_of("\\/");
  const size_t dot = world_path.rfind('.');
  // As for visited points, only a dot after the last separator starts an extension: "w.wld" gives
  // "w.speed", "dir.v/w" gives "dir.v/w.speed".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return world_path + ".speed";
  return world_path.substr(0, dot) + ".speed";
}
