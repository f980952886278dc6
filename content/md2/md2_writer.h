// The MD2 model writer: a model given as frames of float vertices, triangles and texture
// coordinates is written as an MD2 file (each frame quantised to bytes with its own scale
// and translation). The tests' model fixtures and the game content use it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace md2 {

struct Triangle {
  std::array<uint16_t, 3> vertices;
  std::array<uint16_t, 3> texcoords;
};

struct Frame {
  std::string name;                              // at most 15 characters are kept (16 with no NUL)
  std::vector<std::array<float, 3>> vertices;    // model space, one per model vertex
};

struct Model {
  int32_t skin_width = 64, skin_height = 64;
  std::vector<std::array<int16_t, 2>> texcoords;  // (s, t) in texels
  std::vector<Triangle> triangles;
  std::vector<Frame> frames;                      // every frame has the same vertex count
  bool full_names = false;                        // names of 16 characters without a NUL
};

// Offsets of the header fields and the frame layout.
constexpr int kHeaderSize = 68;
constexpr int kFrameHeaderSize = 40;

// The file's bytes. Frames whose vertex count differs from the first frame's are padded
// with zero vertices or cut.
std::vector<uint8_t> write(const Model& model);
// write() into a file; false when it cannot be written.
bool write_file(const std::string& path, const Model& model);

// A model for tests and demonstrations: a closed shape of `rings` x `segments` quads (two
// triangles each) around the z axis whose radius and height swing from frame to frame,
// with the given frame names.
Model make_swinging_tube(int rings, int segments, const std::vector<std::string>& frame_names);

}  // namespace md2
