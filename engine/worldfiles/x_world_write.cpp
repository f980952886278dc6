// engine_save_directX_format: the saved group as one DirectX text mesh. Every polygon point
// is a vertex of its own (with its texture coordinates); each face lists its polygon's points
// last to first, since the reader puts each point before the ones read before it. One
// material per distinct fill (colour, bitmap, brightness as power), defined before the mesh
// and referenced from its material list; bitmap names are written with ".bmp".
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/point_brightness.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kplatform/paths.h"
#include "worldfiles/foreign_world.h"
#include "worldfiles/x_world.h"

namespace {

constexpr const char* kRoutine = "engine_save_directX_format";

struct Fill {
  int rgb[3];
  std::string bitmap;  // as written, "" for none
  double power;
  bool operator<(const Fill& o) const {
    return std::tie(rgb[0], rgb[1], rgb[2], bitmap, power) < std::tie(o.rgb[0], o.rgb[1], o.rgb[2], o.bitmap, o.power);
  }
};

// A channel 0..255 as a fraction the reader (which truncates c x 255) turns back into it.
double channel_fraction(int c) { return std::min(1.0, (std::clamp(c, 0, 255) + 0.25) / 255.0); }

// The bitmap's base name with the ".bmp" extension; false for a name a quoted string cannot hold.
bool written_bitmap(const char* name, std::string* out) {
  out->clear();
  if (!name || !name[0]) return true;
  std::string base = kp::path_base_name(name);
  std::string ext = kp::path_extension(base);
  if (!ext.empty()) base.resize(base.size() - ext.size() - 1);
  if (base.empty() || base.find_first_of("\"\\\n\r") != std::string::npos) return false;
  *out = base + ".bmp";
  return true;
}

}  // namespace

bool x_write_world_to_text(const Group* group, std::string* out) {
  out->clear();
  const auto polygons = foreign_saved_polygons(group);
  if (polygons.empty()) {
    engine_report_error("engine_save_directX_format: a very strange world\n");
    return false;
  }
  std::map<Fill, int> fills;
  std::vector<const Fill*> fill_order;
  std::vector<int> face_fill;
  int vertices = 0;
  for (const Polygon* p : polygons) {
    if (p->point_count < 3 || !p->points) {
      engine_report_error("engine_save_directX_format: bad world or internal error !\n");
      return false;
    }
    Fill f{{p->red, p->green, p->blue}, {}, (brightness_internal_to_percent(p->points->brightness) - 100.0) / 4.0};
    const char* bitmap = p->has_animation ? nullptr : p->bitmap_name;
    if (!written_bitmap(bitmap, &f.bitmap)) {
      engine_report_error("engine_save_directX_format: a very strange world\n");
      return false;
    }
    auto [it, added] = fills.emplace(f, static_cast<int>(fills.size()));
    if (added) fill_order.push_back(&it->first);
    face_fill.push_back(it->second);
    vertices += p->point_count;
  }

  std::string& o = *out;
  o += "xof 0303txt 0032\n";
  o += "// This file was created by Kavrel VR Engine\n";
  o += "Header {\n\t1;\n\t0;\n\t1;\n}\n";
  for (size_t k = 0; k < fill_order.size(); k++) {
    const Fill& f = *fill_order[k];
    o += text_format("\nMaterial Material%d {\n", static_cast<int>(k));
    o += text_format("\t%.6lf;%.6lf;%.6lf;1.000000;;\n", channel_fraction(f.rgb[0]), channel_fraction(f.rgb[1]),
                     channel_fraction(f.rgb[2]));
    o += "\t" + text_format_readable("%.6lf", f.power) + ";\n";
    o += "\t0.000000;0.000000;0.000000;;\n";
    o += "\t0.000000;0.000000;0.000000;;\n";
    if (!f.bitmap.empty()) o += text_format("\tTextureFilename {\n\t\t\t\"%s\";\n\t\t}\n", f.bitmap.c_str());
    o += "}\n";
  }

  o += text_format("\nMesh {\n\t%d;\n", vertices);
  int written = 0;
  for (const Polygon* p : polygons)
    for (const Point* pt = p->points; pt; pt = pt->next) {
      written++;
      o += "\t" + text_format_readable("% .16lf", pt->x) + ";\t" + text_format_readable("% .16lf", pt->y) + ";\t" +
           text_format_readable("% .16lf", pt->z) + (written == vertices ? ";;\n" : ";,\n");
    }
  o += text_format("\t%d;\n", static_cast<int>(polygons.size()));
  int first = 0;
  for (size_t f = 0; f < polygons.size(); f++) {
    const int n = polygons[f]->point_count;
    o += text_format("\t%d;", n);
    for (int k = n - 1; k >= 0; k--) o += text_format(k ? "%d," : "%d", first + k);
    o += f + 1 == polygons.size() ? ";;\n" : ";,\n";
    first += n;
  }
  if (first != vertices) {
    engine_report_error("engine_save_directX_format: bad world or internal error !\n");
    return false;
  }

  o += text_format("\tMeshMaterialList {\n\t\t%d;\n\t\t%d;\n", static_cast<int>(fill_order.size()),
                   static_cast<int>(polygons.size()));
  for (size_t f = 0; f < face_fill.size(); f++)
    o += text_format(f + 1 == face_fill.size() ? "\t\t%d;\n" : "\t\t%d,\n", face_fill[f]);
  for (size_t k = 0; k < fill_order.size(); k++) o += text_format("\t\t{Material%d}\n", static_cast<int>(k));
  o += "\t}\n";

  o += text_format("\tMeshTextureCoords {\n\t\t%d;\n", vertices);
  written = 0;
  for (const Polygon* p : polygons)
    for (const Point* pt = p->points; pt; pt = pt->next) {
      written++;
      o += "\t\t" + text_format_readable("% .16lf", pt->bitmap_x) + ";" +
           text_format_readable("% .16lf", pt->bitmap_y) + (written == vertices ? ";;\n" : ";,\n");
    }
  o += "\t}\n";
  o += "} #closing the mesh\n\n";
  return true;
}

int engine_save_directX_format(const char* path, const Group* group) {
  std::string text;
  if (!x_write_world_to_text(group, &text)) return -1;
  return foreign_write_file(kRoutine, path, text) ? 0 : -1;
}
