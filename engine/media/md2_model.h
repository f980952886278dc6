// The MD2 model file as the engine reads it: the header fields it uses, checked against the
// file's length before anything is read, and the decoding of one frame's vertices straight
// from the file bytes (fixed-width little-endian reads, never a cast of the bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int MD2_HEADER_SIZE = 68;
constexpr int MD2_FRAME_HEADER_SIZE = 40;  // scale, translate, name
constexpr int MD2_FRAME_NAME_SIZE = 16;
constexpr int MD2_TRIANGLE_SIZE = 12;

struct Md2Header {
  int32_t skin_width, skin_height;
  int32_t frame_size;
  int32_t vertex_count, texcoord_count, triangle_count, frame_count;
  int32_t texcoord_offset, triangle_offset, frame_offset;
};

// Reads the header fields of a file already checked (at least a header long).
void md2_read_header(const uint8_t* data, Md2Header* h);
// Reads and checks the header and every table it points at: counts not negative, at least
// one frame, skin sizes not zero, each table (offset + count x size) inside the file, a
// frame large enough for its vertices, every triangle's vertex and texture-coordinate
// indices below their counts. False with the reason in *why when anything fails.
bool md2_check(const uint8_t* data, size_t length, Md2Header* h, std::string* why);

// One frame's decoding values, read once per pose.
struct Md2Frame {
  const uint8_t* vertices;  // 4 bytes per vertex
  float scale[3], translate[3];
};
// Frame f of a checked file (f below frame_count).
Md2Frame md2_frame(const uint8_t* data, const Md2Header& h, int f);
// The frame's name: up to 16 bytes, ending at the first NUL if there is one.
std::string md2_frame_name(const uint8_t* data, const Md2Header& h, int f);
// Vertex v of a frame in engine coordinates (the model turned half a turn about z).
inline void md2_vertex(const Md2Frame& fr, int v, double out[3]) {
  const uint8_t* p = fr.vertices + 4 * static_cast<size_t>(v);
  out[0] = -(p[0] * static_cast<double>(fr.scale[0]) + fr.translate[0]);
  out[1] = -(p[1] * static_cast<double>(fr.scale[1]) + fr.translate[1]);
  out[2] = p[2] * static_cast<double>(fr.scale[2]) + fr.translate[2];
}
// Triangle t's vertex and texture-coordinate indices (checked by md2_check).
void md2_triangle(const uint8_t* data, const Md2Header& h, int t, int vertex[3], int texcoord[3]);
// Texture coordinate i as (s, t) in whole texels.
void md2_texcoord(const uint8_t* data, const Md2Header& h, int i, int* s, int* t);
