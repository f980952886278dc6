// Level layouts (.tld) and enemy schedules (the "e" .tld files).
//
// A layout: the count of list 0, the count of lists 0 and 1 together (16 bits each), then
// 8-byte records (position i32, coordinate i16, sprite u16), list 0 first, then list 1,
// then list 2, and a check byte: the XOR of the low byte of each field of every record.
// A schedule: 10-byte records (trigger u16, coordinate i16, offset i16, sprite u16, two
// parameter bytes) and a check byte, the XOR of the low byte of each of the six fields.
// Both are bounded when read: a list holds at most 10000 records, a sprite identifier is
// at most 1125, and the second count is never below the first.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"
#include "data/picture.h"

namespace tarvesk {

constexpr size_t kMaxLayoutList = 10000;
constexpr int kMaxSpriteId = 1125;

struct LayoutRecord {
  int32_t position = 0;
  int16_t coordinate = 0;
  uint16_t sprite = 0;
  bool operator==(const LayoutRecord&) const = default;
};

struct Layout {
  std::array<std::vector<LayoutRecord>, 3> lists;
  bool operator==(const Layout&) const = default;
};

struct ScheduleRecord {
  uint16_t trigger = 0;
  int16_t coordinate = 0;
  int16_t offset = 0;
  uint16_t sprite = 0;
  uint8_t first = 0;
  uint8_t second = 0;
  bool operator==(const ScheduleRecord&) const = default;
};

using Schedule = std::vector<ScheduleRecord>;

// `short_read`: no header, a record cut short or no check byte; `bad`: a wrong check
// byte, a count or identifier out of bounds.
FileCheck parse_layout(std::string_view bytes, Layout* out);
FileCheck parse_schedule(std::string_view bytes, Schedule* out);

// Error 16 / 17 (layout) and 18 / 19 (schedule), with the path as detail.
bool load_layout(const std::string& path, Layout* out, ErrorState& error);
bool load_schedule(const std::string& path, Schedule* out, ErrorState& error);

// The writers put list 0's count first and lists 0 and 1 together second.
std::string write_layout(const Layout& layout);
std::string write_schedule(const Schedule& schedule);

}  // namespace tarvesk
