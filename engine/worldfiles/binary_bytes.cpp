// Bounds-checked little-endian reading and writing for the binary world format.
#include "worldfiles/binary_bytes.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace bfl {

// Every bounds check goes through here. A failure sets a flag that stays set until clear_failure,
// so a caller can make a run of reads, each giving 0 when out of range, and test failed() once at
// the end.
bool ByteReader::take(int64_t at, int64_t length) {
  if (!in_range(at, length)) {
    failed_ = true;
    return false;
  }
  return true;
}

uint8_t ByteReader::u8(int64_t at) { return take(at, 1) ? data_[at] : 0; }

uint16_t ByteReader::u16(int64_t at) {
  if (!take(at, 2)) return 0;
  // Low byte first: the bytes 0x34 0x12 give 0x1234.
  return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8);
}

uint32_t ByteReader::u32(int64_t at) {
  if (!take(at, 4)) return 0;
  return static_cast<uint32_t>(data_[at]) | static_cast<uint32_t>(data_[at + 1]) << 8 |
         static_cast<uint32_t>(data_[at + 2]) << 16 | static_cast<uint32_t>(data_[at + 3]) << 24;
}

// If u32 fails it gives 0 bits, which is a finite 0.0, and the flag is already set. Otherwise any
// NaN or infinity bit pattern fails the reader here too.
double ByteReader::f32(int64_t at) {
  uint32_t bits = u32(at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  if (!std::isfinite(f)) {
    failed_ = true;
    return 0.0;
  }
  return static_cast<double>(f);
}

// Widths other than 1, 2 or 4 give 0 and fail the reader without reading.
uint32_t ByteReader::packed(int64_t at, int width) {
  switch (width) {
    case 1: return u8(at);
    case 2: return u16(at);
    case 4: return u32(at);
    default: failed_ = true; return 0;
  }
}

// The limit is first cut down to the data size. The terminating zero must lie before limit, so
// text that runs up to limit with no zero fails. The result leaves the terminator out.
bool ByteReader::string_at(int64_t at, int64_t limit, std::string* out) {
  if (limit > static_cast<int64_t>(size_)) limit = static_cast<int64_t>(size_);
  if (at < 0 || at >= limit) {
    failed_ = true;
    return false;
  }
  const void* end = std::memchr(data_ + at, 0, static_cast<size_t>(limit - at));
  if (!end) {
    failed_ = true;
    return false;
  }
  out->assign(reinterpret_cast<const char*>(data_ + at), static_cast<const uint8_t*>(end) - (data_ + at));
  return true;
}

void ByteWriter::u16(uint32_t v) {
  u8(v);
  u8(v >> 8);
}

void ByteWriter::u32(uint32_t v) {
  u8(v);
  u8(v >> 8);
  u8(v >> 16);
  u8(v >> 24);
}

// Clamping keeps every written float finite, so the reader's f32 accepts whatever was written:
// 1e40 is stored as the largest float, and NaN as 0.
float narrow(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isnan(v)) return 0.0f;
  if (v > kMax) return std::numeric_limits<float>::max();
  if (v < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

void ByteWriter::f32(double v) {
  float f = narrow(v);
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  u32(bits);
}

// Any width other than 1 or 2 writes 4 bytes.
void ByteWriter::packed(uint32_t v, int width) {
  if (width == 1)
    u8(v);
  else if (width == 2)
    u16(v);
  else
    u32(v);
}

void ByteWriter::string(const std::string& s) {
  data_.insert(data_.end(), s.begin(), s.end());
  data_.push_back(0);
}

// Same byte order as u32. Bytes at to at+3 must already have been written.
void ByteWriter::patch_i32(size_t at, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; i++) data_[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace bfl
