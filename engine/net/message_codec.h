// The items of a multiplayer message, back to back, little-endian, with nothing added:
// byte 1 byte, long 4 (signed), double 4 (a 32-bit float), string its characters and one
// zero byte, buffer its raw bytes. The writer never lets a message pass the size limit;
// the reader never reads past the message and moves only when a whole item is there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t MESSAGE_MAX_BYTES = 65536;

class MessageWriter {
 public:
  void clear() { bytes_.clear(); }
  // Each appends one item; false (nothing appended) when it would pass the limit. Running out
  // of memory throws std::bad_alloc with nothing appended.
  bool put_byte(uint8_t value);
  bool put_long(int32_t value);
  bool put_double(double value);
  bool put_string(const char* value);  // NULL: false
  bool put_buffer(const void* data, size_t size);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  bool room_for(size_t n) const { return n <= MESSAGE_MAX_BYTES - bytes_.size(); }
  std::vector<uint8_t> bytes_;
};

class MessageReader {
 public:
  // Reads these bytes (kept by the caller) from the start.
  void reset(const uint8_t* data, size_t size);
  // Each takes one item; false (nothing moved) when too few bytes are left.
  bool get_byte(uint8_t* out);
  bool get_long(int32_t* out);
  bool get_double(double* out);
  // The string with its zero byte copied to out, which holds out_size bytes. False (nothing
  // moved, nothing written) when the zero is missing or the string does not fit.
  bool get_string(char* out, size_t out_size);
  size_t left() const { return size_ - position_; }
  size_t position() const { return position_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
};
