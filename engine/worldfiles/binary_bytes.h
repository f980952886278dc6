// Little-endian bytes of the binary world format, field by field: a reader that checks every
// access against the data it was given (a failed access gives 0 and marks the reader
// failed), and a growing writer. Floats are IEEE 32-bit; the engine's doubles are narrowed
// on write (limited to the float range) and widened on read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bfl {

// Packed index width for a section or pool of `count` elements: 1, 2 or 4 bytes.
inline int packed_width(int64_t count) { return count < 256 ? 1 : count < 65536 ? 2 : 4; }

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t size() const { return size_; }
  bool failed() const { return failed_; }
  void clear_failure() { failed_ = false; }

  // True when [offset, offset + length) lies inside the data.
  bool in_range(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && static_cast<uint64_t>(offset) <= size_ &&
           static_cast<uint64_t>(length) <= size_ - static_cast<uint64_t>(offset);
  }

  uint8_t u8(int64_t at);
  int8_t i8(int64_t at) { return static_cast<int8_t>(u8(at)); }
  uint16_t u16(int64_t at);
  int16_t i16(int64_t at) { return static_cast<int16_t>(u16(at)); }
  uint32_t u32(int64_t at);
  int32_t i32(int64_t at) { return static_cast<int32_t>(u32(at)); }
  // A float widened to a double; a value that is not finite fails the reader.
  double f32(int64_t at);
  // An unsigned index of `width` bytes (1, 2 or 4).
  uint32_t packed(int64_t at, int width);
  // The zero-terminated text at `at`, which must end before `limit` (and inside the data).
  bool string_at(int64_t at, int64_t limit, std::string* out);

 private:
  bool take(int64_t at, int64_t length);
  const uint8_t* data_;
  size_t size_;
  bool failed_ = false;
};

// A cursor over a ByteReader for records read in sequence.
class Cursor {
 public:
  Cursor(ByteReader& r, int64_t at) : r_(r), at_(at) {}
  int64_t at() const { return at_; }
  uint8_t u8() { return r_.u8(step(1)); }
  int8_t i8() { return r_.i8(step(1)); }
  uint16_t u16() { return r_.u16(step(2)); }
  int16_t i16() { return r_.i16(step(2)); }
  int32_t i32() { return r_.i32(step(4)); }
  uint32_t u32() { return r_.u32(step(4)); }
  double f32() { return r_.f32(step(4)); }
  uint32_t packed(int width) { return r_.packed(step(width), width); }
  void skip(int64_t n) { step(n); }

 private:
  int64_t step(int64_t n) {
    int64_t here = at_;
    at_ += n;
    return here;
  }
  ByteReader& r_;
  int64_t at_;
};

class ByteWriter {
 public:
  size_t size() const { return data_.size(); }
  const std::vector<uint8_t>& data() const { return data_; }
  void u8(uint32_t v) { data_.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v);
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u32(uint32_t v);
  void f32(double v);
  void packed(uint32_t v, int width);
  void zeros(size_t n) { data_.insert(data_.end(), n, 0); }
  void string(const std::string& s);   // with its terminating zero
  void bytes(const std::vector<uint8_t>& b) { data_.insert(data_.end(), b.begin(), b.end()); }
  // Overwrite bytes written earlier.
  void patch_u8(size_t at, uint8_t v) { data_[at] = v; }
  void patch_i32(size_t at, int32_t v);

 private:
  std::vector<uint8_t> data_;
};

// The float a double is stored as: limited to the float range (NaN becomes 0).
float narrow(double v);

}  // namespace bfl
