// The MD2 writer: little-endian fields written one by one.
#include "md2_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace md2 {

namespace {

// Stores v little-endian, lowest byte first. For example, 0x11223344 at offset 8 becomes bytes 44
// 33 22 11 at offsets 8 to 11. The caller sizes b so that offsets at to at+3 exist.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// A float is written by copying its bit pattern into a 32-bit integer and storing that
// little-endian, so the file holds the exact float bits.
void putf(std::vector<uint8_t>& b, size_t at, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  put32(b, at, bits);
}

}  // namespace

// The layout is a 68-byte header, then 4 bytes per texture coordinate, 12 per triangle and one
// frame_size block per frame. For example, 10 texcoords, 8 triangles and 2 frames of 5 vertices
// give frame_size 60, tri_offset 108, frame_offset 204 and end 324.
std::vector<uint8_t> write(const Model& model) {
  const size_t vertex_count = model.frames.empty() ? 0 : model.frames[0].vertices.size();
  const size_t frame_size = kFrameHeaderSize + 4 * vertex_count;
  const size_t st_offset = kHeaderSize;
  const size_t tri_offset = st_offset + 4 * model.texcoords.size();
  const size_t frame_offset = tri_offset + 12 * model.triangles.size();
  const size_t end = frame_offset + frame_size * model.frames.size();
  // The buffer starts zero-filled. Padded vertices, unused name bytes and each vertex's fourth
  // byte therefore stay zero.
  std::vector<uint8_t> b(end, 0);
  std::memcpy(b.data(), "IDP2", 4);
  put32(b, 4, 8);
  put32(b, 8, static_cast<uint32_t>(model.skin_width));
  put32(b, 12, static_cast<uint32_t>(model.skin_height));
  put32(b, 16, static_cast<uint32_t>(frame_size));
  put32(b, 20, 0);  // skins
  put32(b, 24, static_cast<uint32_t>(vertex_count));
  put32(b, 28, static_cast<uint32_t>(model.texcoords.size()));
  put32(b, 32, static_cast<uint32_t>(model.triangles.size()));
  put32(b, 36, 0);  // GL commands
  put32(b, 40, static_cast<uint32_t>(model.frames.size()));
  // There are no skins, so the skin table takes no bytes and its offset equals the
  // texture-coordinate table's.
  put32(b, 44, static_cast<uint32_t>(st_offset));  // skins (none) start where the table does
  put32(b, 48, static_cast<uint32_t>(st_offset));
  put32(b, 52, static_cast<uint32_t>(tri_offset));
  put32(b, 56, static_cast<uint32_t>(frame_offset));
  // The GL-command table is empty, so its offset and the end-of-file offset are both end.
  put32(b, 60, static_cast<uint32_t>(end));
  put32(b, 64, static_cast<uint32_t>(end));
  for (size_t i = 0; i < model.texcoords.size(); i++) {
    put16(b, st_offset + 4 * i, static_cast<uint16_t>(model.texcoords[i][0]));
    put16(b, st_offset + 4 * i + 2, static_cast<uint16_t>(model.texcoords[i][1]));
  }
  for (size_t t = 0; t < model.triangles.size(); t++)
    for (int k = 0; k < 3; k++) {
      // Each triangle is three 16-bit vertex indices followed by three 16-bit texture-coordinate
      // indices, 12 bytes in all.
      put16(b, tri_offset + 12 * t + 2 * k, model.triangles[t].vertices[k]);
      put16(b, tri_offset + 12 * t + 6 + 2 * k, model.triangles[t].texcoords[k]);
    }
  for (size_t f = 0; f < model.frames.size(); f++) {
    const Frame& fr = model.frames[f];
    const size_t at = frame_offset + f * frame_size;
    // The frame's bounding box starts from vertex 0 and widens with each later vertex. A frame
    // with no vertices keeps lo and hi at zero.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t v = 0; v < fr.vertices.size() && v < vertex_count; v++)
      for (int i = 0; i < 3; i++) {
        lo[i] = v ? std::min(lo[i], fr.vertices[v][i]) : fr.vertices[v][i];
        hi[i] = v ? std::max(hi[i], fr.vertices[v][i]) : fr.vertices[v][i];
      }
    float scale[3];
    for (int i = 0; i < 3; i++) {
      // The scale maps the box onto 0..255. A flat axis uses 1 so the division below stays finite.
      // For example, lo 0 and hi 51 give scale 0.2, and a vertex at 25.5 gives 127.5, which rounds
      // to byte 128.
      scale[i] = hi[i] > lo[i] ? (hi[i] - lo[i]) / 255.0f : 1.0f;
      // The frame header holds the scale at bytes 0 to 11 and the translation (lo) at 12 to 23;
      // the name follows at byte 24.
      putf(b, at + 4 * i, scale[i]);
      putf(b, at + 12 + 4 * i, lo[i]);
    }
    // Copying at most 15 characters leaves the 16th name byte zero as a terminator. full_names
    // lets all 16 bytes hold characters.
    const size_t name_room = model.full_names ? 16 : 15;
    std::memcpy(b.data() + at + 24, fr.name.data(), std::min(fr.name.size(), name_room));
    for (size_t v = 0; v < vertex_count && v < fr.vertices.size(); v++)
      for (int i = 0; i < 3; i++) {
        const double q = std::round((fr.vertices[v][i] - lo[i]) / scale[i]);
        // Clamping keeps the rounded value inside a byte.
        b[at + kFrameHeaderSize + 4 * v + i] = static_cast<uint8_t>(std::clamp(q, 0.0, 255.0));
      }
  }
  return b;
}

// The file is truncated and rewritten. The result is the stream state after the write, so both a
// failed open and a failed write return false.
bool write_file(const std::string& path, const Model& model) {
  const std::vector<uint8_t> bytes = write(model);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

// rings and segments must be positive, because the texture coordinates divide by both. Each ring
// has segments vertices, but segments+1 texture columns. For example, rings 2 and segments 4 give
// 15 texcoords, 12 vertices per frame and 16 triangles.
Model make_swinging_tube(int rings, int segments, const std::vector<std::string>& frame_names) {
  Model m;
  m.skin_width = 64;
  m.skin_height = 64;
  const int columns = segments + 1;
  for (int r = 0; r <= rings; r++)
    for (int s = 0; s <= segments; s++)
      m.texcoords.push_back({static_cast<int16_t>(63 * s / segments), static_cast<int16_t>(63 * r / rings)});
  // s % segments wraps the last column onto vertex 0 of the ring, which closes the tube. The
  // texture keeps its own seam column through tc.
  const auto at = [&](int r, int s) { return static_cast<uint16_t>(r * segments + (s % segments)); };
  const auto tc = [&](int r, int s) { return static_cast<uint16_t>(r * columns + s); };
  for (int r = 0; r < rings; r++)
    for (int s = 0; s < segments; s++) {
      m.triangles.push_back({{at(r, s), at(r + 1, s), at(r + 1, s + 1)}, {tc(r, s), tc(r + 1, s), tc(r + 1, s + 1)}});
      m.triangles.push_back({{at(r, s), at(r + 1, s + 1), at(r, s + 1)}, {tc(r, s), tc(r + 1, s + 1), tc(r, s + 1)}});
    }
  const double pi = 3.14159265358979323846;
  for (size_t f = 0; f < frame_names.size(); f++) {
    Frame fr;
    fr.name = frame_names[f];
    // Frame f is placed at phase 2πf/N, so N frames spread over one full swing.
    const double phase = 2 * pi * static_cast<double>(f) / static_cast<double>(std::max<size_t>(frame_names.size(), 1));
    for (int r = 0; r <= rings; r++)
      for (int s = 0; s < segments; s++) {
        const double a = 2 * pi * s / segments;
        // The radius swings between 5 and 11 and is offset per ring by 0.7 radians. The lean moves
        // x by up to 4 units, in proportion to the ring's height, and the height runs from 0 to
        // 40.
        const double radius = 8 + 3 * std::sin(phase + r * 0.7);
        const double lean = 4 * std::sin(phase) * r / std::max(rings, 1);
        fr.vertices.push_back({static_cast<float>(radius * std::cos(a) + lean),
                               static_cast<float>(radius * std::sin(a)),
                               static_cast<float>(40.0 * r / std::max(rings, 1))});
      }
    m.frames.push_back(std::move(fr));
  }
  return m;
}

}  // namespace md2
