// MD2 decoding: little-endian reads at checked offsets only.
#include "media/md2_model.h"

#include <cstring>

namespace {

// Assembles little-endian bytes into a value regardless of host byte order; p must have 4 readable
// bytes.
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t i32(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t i16(const uint8_t* p) { return static_cast<int16_t>(u16(p)); }
// Reinterprets the 32 bits as a float through memcpy rather than a pointer cast.
float f32(const uint8_t* p) {
  const uint32_t bits = u32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// offset + count x size within [0, length].
bool table_fits(int64_t offset, int64_t count, int64_t size, size_t length) {
  // 64-bit arithmetic keeps offset + count x size from overflowing for any int32 inputs; for
  // example, offset 60, count 10 and size 12 need a length of at least 180.
  return offset >= 0 && count >= 0 && offset + count * size <= static_cast<int64_t>(length);
}

}  // namespace

// Reads fixed offsets only, so the caller must already know that the length is at least
// MD2_HEADER_SIZE.
void md2_read_header(const uint8_t* data, Md2Header* h) {
  h->skin_width = i32(data + 8);
  h->skin_height = i32(data + 12);
  h->frame_size = i32(data + 16);
  h->vertex_count = i32(data + 24);
  h->texcoord_count = i32(data + 28);
  h->triangle_count = i32(data + 32);
  h->frame_count = i32(data + 40);
  h->texcoord_offset = i32(data + 48);
  h->triangle_offset = i32(data + 52);
  h->frame_offset = i32(data + 56);
}

bool md2_check(const uint8_t* data, size_t length, Md2Header* h, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (!data || length < MD2_HEADER_SIZE) return fail("file shorter than its header");
  md2_read_header(data, h);
  if (h->skin_width == 0 || h->skin_height == 0) return fail("skin size of zero");
  if (h->vertex_count < 0 || h->texcoord_count < 0 || h->triangle_count < 0) return fail("negative count");
  if (h->frame_count <= 0) return fail("no frame");
  // Each vertex takes 4 bytes after the frame header, so 100 vertices need a frame_size of at
  // least 440.
  if (h->frame_size < MD2_FRAME_HEADER_SIZE + 4 * static_cast<int64_t>(h->vertex_count))
    return fail("frame size too small for its vertices");
  if (!table_fits(h->texcoord_offset, h->texcoord_count, 4, length))
    return fail("texture coordinates outside the file");
  if (!table_fits(h->triangle_offset, h->triangle_count, MD2_TRIANGLE_SIZE, length))
    return fail("triangles outside the file");
  if (!table_fits(h->frame_offset, h->frame_count, h->frame_size, length)) return fail("frames outside the file");
  // Checking every triangle's indices here lets md2_triangle and the vertex reads skip their own
  // bounds checks; a count of 0 makes any index fail.
  for (int t = 0; t < h->triangle_count; t++) {
    const uint8_t* p = data + h->triangle_offset + static_cast<size_t>(t) * MD2_TRIANGLE_SIZE;
    for (int k = 0; k < 3; k++) {
      if (u16(p + 2 * k) >= static_cast<uint32_t>(h->vertex_count)) return fail("vertex index out of range");
      if (u16(p + 6 + 2 * k) >= static_cast<uint32_t>(h->texcoord_count))
        return fail("texture coordinate index out of range");
    }
  }
  return true;
}

Md2Frame md2_frame(const uint8_t* data, const Md2Header& h, int f) {
  // Nothing is checked here: f must be below frame_count of a file that passed md2_check.
  const uint8_t* p = data + h.frame_offset + static_cast<size_t>(f) * static_cast<size_t>(h.frame_size);
  Md2Frame fr;
  for (int k = 0; k < 3; k++) {
    fr.scale[k] = f32(p + 4 * k);
    fr.translate[k] = f32(p + 12 + 4 * k);
  }
  fr.vertices = p + MD2_FRAME_HEADER_SIZE;
  return fr;
}

std::string md2_frame_name(const uint8_t* data, const Md2Header& h, int f) {
  // The name starts after the 24 bytes of scale and translate.
  const uint8_t* p = data + h.frame_offset + static_cast<size_t>(f) * static_cast<size_t>(h.frame_size) + 24;
  size_t n = 0;
  while (n < MD2_FRAME_NAME_SIZE && p[n]) n++;
  return std::string(reinterpret_cast<const char*>(p), n);
}

void md2_triangle(const uint8_t* data, const Md2Header& h, int t, int vertex[3], int texcoord[3]) {
  const uint8_t* p = data + h.triangle_offset + static_cast<size_t>(t) * MD2_TRIANGLE_SIZE;
  for (int k = 0; k < 3; k++) {
    vertex[k] = u16(p + 2 * k);
    texcoord[k] = u16(p + 6 + 2 * k);
  }
}

void md2_texcoord(const uint8_t* data, const Md2Header& h, int i, int* s, int* t) {
  // Each entry is two signed 16-bit values, 4 bytes in all.
  const uint8_t* p = data + h.texcoord_offset + 4 * static_cast<size_t>(i);
  *s = i16(p);
  *t = i16(p + 2);
}
