// Message items (net/message_codec.h).
#include "net/message_codec.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Appends x low byte first, the order get32 reads back; 513 goes out as 01 02 00 00.
void put32(std::vector<uint8_t>& v, uint32_t x) {
  const uint8_t b[4] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x >> 16),
                        static_cast<uint8_t>(x >> 24)};
  v.insert(v.end(), b, b + 4);
}

// Rebuilds the value from four bytes, low byte first; callers check that four bytes are left
// before calling.
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The double narrowed as the hardware narrows it; beyond the float range it is infinite
// (a plain conversion there is undefined).
float narrow(double value) {
  // Only finite values past FLT_MAX are caught here, so 1e39 becomes INFINITY; infinities and NaN
  // go on to the plain conversion, which keeps them.
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return value > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(value);
}

}  // namespace

bool MessageWriter::put_byte(uint8_t value) {
  if (!room_for(1)) return false;
  bytes_.push_back(value);
  return true;
}

bool MessageWriter::put_long(int32_t value) {
  if (!room_for(4)) return false;
  // Reserving first means a failed allocation throws before any of the four bytes is appended, so
  // the message keeps its former length.
  bytes_.reserve(bytes_.size() + 4);
  put32(bytes_, static_cast<uint32_t>(value));
  return true;
}

bool MessageWriter::put_double(double value) {
  // A double travels as the 4 bytes of a float, so room for 4 is enough; 0.1 comes back as
  // 0.100000001490116.
  if (!room_for(4)) return false;
  float f = narrow(value);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  bytes_.reserve(bytes_.size() + 4);
  put32(bytes_, bits);
  return true;
}

bool MessageWriter::put_string(const char* value) {
  if (!value) return false;
  // The +1 counts the terminating zero, which is written too: "abc" takes 4 bytes.
  size_t n = std::strlen(value) + 1;
  if (!room_for(n)) return false;
  bytes_.insert(bytes_.end(), value, value + n);
  return true;
}

bool MessageWriter::put_buffer(const void* data, size_t size) {
  if (!data || !room_for(size)) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return true;
}

void MessageReader::reset(const uint8_t* data, size_t size) {
  data_ = data;
  // Null data forces the size to 0, so left() is 0 and every get fails until real bytes are given.
  size_ = data ? size : 0;
  position_ = 0;
}

bool MessageReader::get_byte(uint8_t* out) {
  if (left() < 1) return false;
  *out = data_[position_++];
  return true;
}

bool MessageReader::get_long(int32_t* out) {
  if (left() < 4) return false;
  *out = static_cast<int32_t>(get32(data_ + position_));
  position_ += 4;
  return true;
}

bool MessageReader::get_double(double* out) {
  if (left() < 4) return false;
  uint32_t bits = get32(data_ + position_);
  float f;
  std::memcpy(&f, &bits, 4);
  *out = f;
  position_ += 4;
  return true;
}

bool MessageReader::get_string(char* out, size_t out_size) {
  if (left() == 0) return false;
  // The search stops at the message's end, so a string with no zero before it fails rather than
  // reading on.
  const void* zero = std::memchr(data_ + position_, 0, left());
  if (!zero) return false;
  // n includes the zero: with "hi" and its zero at the position, n is 3 and out_size must be at
  // least 3.
  size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - (data_ + position_)) + 1;
  if (n > out_size) return false;
  std::memcpy(out, data_ + position_, n);
  position_ += n;
  return true;
}
