// The level layout and enemy schedule formats.
#include "data/layout.h"

#include "data/bytes.h"
#include "data/data_files.h"

namespace tarvesk {

namespace {

// Keeps the low 8 bits; every check byte in both formats is a XOR of such low bytes.
uint8_t low(uint32_t v) { return static_cast<uint8_t>(v); }

// The records and check byte after a header: whole records, then exactly one byte. In a
// layout, a last read of fewer than four bytes is taken as the check byte, so 2 or 3
// bytes there are an error in the file; anything else uneven is a file cut short.
FileCheck record_count(size_t bytes, size_t record_size, size_t* count) {
  // Example: 41 bytes after a layout header are 5 records of 8 with 1 byte left, count 5; 40 bytes
  // leave 0 and are short_read because the check byte is missing.
  size_t tail = bytes % record_size;
  // Tails of 2 or 3 count as bad only for 8-byte layout records; for schedules, and for any other
  // tail, the file is treated as cut short.
  if (tail != 1) return record_size == 8 && (tail == 2 || tail == 3) ? FileCheck::bad : FileCheck::short_read;
  *count = bytes / record_size;
  return FileCheck::ok;
}

template <typename Parse, typename T>
bool load(const std::string& path, T* out, ErrorState& error, Parse parse, int read_code,
          int bad_code) {
  std::string bytes;
  // An unreadable file and a short_read both set read_code; only bad sets bad_code, and both carry
  // the path as detail.
  if (!read_data_file(path, &bytes)) {
    error.set(read_code, path);
    return false;
  }
  switch (parse(bytes, out)) {
    case FileCheck::ok: return true;
    case FileCheck::short_read: error.set(read_code, path); return false;
    case FileCheck::bad: break;
  }
  error.set(bad_code, path);
  return false;
}

}  // namespace

FileCheck parse_layout(std::string_view bytes, Layout* out) {
  ByteReader r(bytes);
  uint16_t first, second;
  // Both counts are needed before the record total can be split into lists.
  if (!r.u16(&first) || !r.u16(&second)) return FileCheck::short_read;
  size_t n = 0;
  if (FileCheck c = record_count(r.remaining(), 8, &n); c != FileCheck::ok) return c;
  // Checked after record_count, so a file cut short is reported as short_read before its counts
  // are judged.
  if (second < first) return FileCheck::bad;
  // Counts above the record total are clamped to it; example: first 3, second 5, n 7 gives lists
  // of 3, 2 and 2, while first 9, second 9, n 7 gives 7, 0 and 0.
  size_t sizes[3] = {first < n ? size_t{first} : n, 0, 0};
  sizes[1] = (second < n ? size_t{second} : n) - sizes[0];
  sizes[2] = n - sizes[0] - sizes[1];
  for (size_t s : sizes)
    if (s > kMaxLayoutList) return FileCheck::bad;
  Layout layout;
  uint8_t check = 0;
  for (size_t i = 0; i < n; ++i) {
    LayoutRecord rec;
    // These reads need no checks: record_count has proved that n whole records and a check byte
    // follow.
    r.i32(&rec.position);
    r.i16(&rec.coordinate);
    r.u16(&rec.sprite);
    // A sprite out of range stops the parse at once, before the check byte is read.
    if (rec.sprite > kMaxSpriteId) return FileCheck::bad;
    // Signed fields are cast through their unsigned width so only their low byte enters the XOR.
    check ^= low(static_cast<uint32_t>(rec.position)) ^ low(static_cast<uint16_t>(rec.coordinate)) ^
             low(rec.sprite);
    // Records are placed by index against the unclamped counts, which gives the same split as
    // `sizes` because i is always below n.
    int list = i < first ? 0 : i < second ? 1 : 2;
    layout.lists[static_cast<size_t>(list)].push_back(rec);
  }
  uint8_t stored = 0;
  // `out` is replaced only after the check byte matches; any failure leaves it untouched.
  if (!r.u8(&stored) || stored != check) return FileCheck::bad;
  *out = std::move(layout);
  return FileCheck::ok;
}

FileCheck parse_schedule(std::string_view bytes, Schedule* out) {
  ByteReader r(bytes);
  size_t n = 0;
  // A schedule has no header, so the whole file is records plus the check byte; an empty schedule
  // is a file of one zero byte.
  if (FileCheck c = record_count(r.remaining(), 10, &n); c != FileCheck::ok) return c;
  // Unlike a layout's per-list bound, this limit applies to the record total.
  if (n > kMaxLayoutList) return FileCheck::bad;
  Schedule schedule;
  schedule.reserve(n);
  uint8_t check = 0;
  for (size_t i = 0; i < n; ++i) {
    ScheduleRecord rec;
    r.u16(&rec.trigger);
    r.i16(&rec.coordinate);
    r.i16(&rec.offset);
    r.u16(&rec.sprite);
    r.u8(&rec.first);
    r.u8(&rec.second);
    if (rec.sprite > kMaxSpriteId) return FileCheck::bad;
    check ^= low(rec.trigger) ^ low(static_cast<uint16_t>(rec.coordinate)) ^
             low(static_cast<uint16_t>(rec.offset)) ^ low(rec.sprite) ^ rec.first ^ rec.second;
    schedule.push_back(rec);
  }
  uint8_t stored = 0;
  if (!r.u8(&stored) || stored != check) return FileCheck::bad;
  *out = std::move(schedule);
  return FileCheck::ok;
}

bool load_layout(const std::string& path, Layout* out, ErrorState& error) {
  return load(path, out, error, parse_layout, ERR_LAYOUT_READ, ERR_LAYOUT_BAD);
}

bool load_schedule(const std::string& path, Schedule* out, ErrorState& error) {
  return load(path, out, error, parse_schedule, ERR_SCHEDULE_READ, ERR_SCHEDULE_BAD);
}

std::string write_layout(const Layout& layout) {
  ByteWriter w;
  // The second count is cumulative; list 2's size is not stored and is whatever records remain
  // after it.
  w.u16(static_cast<uint16_t>(layout.lists[0].size()));
  w.u16(static_cast<uint16_t>(layout.lists[0].size() + layout.lists[1].size()));
  uint8_t check = 0;
  for (const auto& list : layout.lists) {
    for (const LayoutRecord& rec : list) {
      w.i32(rec.position);
      w.i16(rec.coordinate);
      w.u16(rec.sprite);
      check ^= low(static_cast<uint32_t>(rec.position)) ^ low(static_cast<uint16_t>(rec.coordinate)) ^
               low(rec.sprite);
    }
  }
  w.u8(check);
  return w.data();
}

std::string write_schedule(const Schedule& schedule) {
  ByteWriter w;
  uint8_t check = 0;
  for (const ScheduleRecord& rec : schedule) {
    w.u16(rec.trigger);
    w.i16(rec.coordinate);
    w.i16(rec.offset);
    w.u16(rec.sprite);
    w.u8(rec.first);
    w.u8(rec.second);
    // The fields go into the XOR as parse_schedule recomputes them, so a written schedule parses
    // back equal.
    check ^= low(rec.trigger) ^ low(static_cast<uint16_t>(rec.coordinate)) ^
             low(static_cast<uint16_t>(rec.offset)) ^ low(rec.sprite) ^ rec.first ^ rec.second;
  }
  w.u8(check);
  return w.data();
}

}  // namespace tarvesk
