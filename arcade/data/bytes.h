// Little-endian numbers in and out of byte buffers, with every read bounded by the buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvesk {

// Reads from a byte buffer; a read past the end fails and reads nothing.
class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}
  size_t remaining() const { return data_.size() - at_; }
  size_t offset() const { return at_; }
  bool seek(size_t offset) {
    if (offset > data_.size()) return false;
    at_ = offset;
    return true;
  }
  bool skip(size_t n) {
    if (n > remaining()) return false;
    at_ += n;
    return true;
  }
  bool u8(uint8_t* v) {
    if (remaining() < 1) return false;
    *v = byte(at_++);
    return true;
  }
  bool u16(uint16_t* v) {
    if (remaining() < 2) return false;
    *v = static_cast<uint16_t>(byte(at_) | byte(at_ + 1) << 8);
    at_ += 2;
    return true;
  }
  bool i16(int16_t* v) {
    uint16_t u;
    if (!u16(&u)) return false;
    *v = static_cast<int16_t>(u);
    return true;
  }
  bool u32(uint32_t* v) {
    if (remaining() < 4) return false;
    *v = static_cast<uint32_t>(byte(at_)) | static_cast<uint32_t>(byte(at_ + 1)) << 8 |
         static_cast<uint32_t>(byte(at_ + 2)) << 16 | static_cast<uint32_t>(byte(at_ + 3)) << 24;
    at_ += 4;
    return true;
  }
  bool i32(int32_t* v) {
    uint32_t u;
    if (!u32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  // `n` bytes as a view into the buffer.
  bool bytes(size_t n, std::string_view* out) {
    if (n > remaining()) return false;
    *out = data_.substr(at_, n);
    at_ += n;
    return true;
  }

 private:
  uint8_t byte(size_t i) const { return static_cast<uint8_t>(data_[i]); }
  std::string_view data_;
  size_t at_ = 0;
};

// Appends little-endian numbers to a byte string.
class ByteWriter {
 public:
  void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void bytes(std::string_view b) { out_.append(b); }
  const std::string& data() const { return out_; }
  std::string& data() { return out_; }

 private:
  std::string out_;
};

}  // namespace tarvesk
