// Helpers of the raw and DirectX format tests: the loaded world's polygons as plain values
// (points with their bitmap coordinates and brightness, colour, bitmap name) in iteration
// order, the third-party model folder, and the independent command-line reader.
#pragma once
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/polygon_lists.h"
#include "core/world_state.h"
#include "kplatform/files.h"

namespace foreign_fixture {

struct PointValues {
  std::array<double, 3> xyz;
  std::array<double, 2> bitmap;
  std::array<double, 2> second;
  double brightness;
};

struct PolygonValues {
  std::vector<PointValues> points;
  int rgb[3];
  std::string bitmap;  // "" for none
};

inline std::vector<PolygonValues> world_polygons() {
  std::vector<PolygonValues> out;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    PolygonValues v{{}, {p->red, p->green, p->blue}, p->bitmap_name ? p->bitmap_name : ""};
    for (const Point* pt = p->points; pt; pt = pt->next)
      v.points.push_back({{pt->x, pt->y, pt->z},
                          {pt->bitmap_x, pt->bitmap_y},
                          {pt->second_bitmap_x, pt->second_bitmap_y},
                          pt->brightness});
    out.push_back(v);
  }
  return out;
}

// Where the Debian package of third-party test models puts them.
inline const char* kModels = "/usr/share/assimp/models";

// The independent reader: the number of faces it finds in `path` (a raw import, so that it
// neither triangulates nor merges), -1 when it refuses the file.
inline int independent_face_count(const std::string& path) {
  std::string command = "assimp info '" + path + "' -r 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  if (pclose(pipe) != 0) return -1;
  size_t at = output.find("\nFaces:");
  if (at == std::string::npos) return -1;
  return std::atoi(output.c_str() + at + 7);
}

inline bool independent_reader_present() { return std::system("command -v assimp >/dev/null 2>&1") == 0; }

}  // namespace foreign_fixture
