// engine_load_x_file and engine_convert_x_world_to_polygons: the text form of the DirectX
// mesh file. The file is cut into tokens (names and numbers, braces, separators, strings,
// GUIDs; "//" and "#" comments); templates, frames' own data and every object the engine
// does not use are skipped whole. The one mesh gives its vertices and faces, its material
// list (inline materials or references to materials defined earlier) and its texture
// coordinates; every count and index is checked against what the file holds before use.
// A texture file name keeps only its base name: it is looked up in the bitmap folders.
// (An extension the bitmap stage does not read is dropped as well.)
#include <strings.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "worldfiles/foreign_world.h"
#include "worldfiles/x_world.h"

namespace {

constexpr const char* kLoad = "engine_load_x_file";
constexpr const char* kConvert = "engine_convert_x_world_to_polygons";
// Frames nest at most this deep (a deeper file is refused, not recursed into).
constexpr int kMaxNesting = 200;

enum class Kind { Word, Open, Close, Separator, String, Guid };

struct Token {
  Kind kind;
  std::string_view text;  // a string without its quotes
  size_t offset;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool ends_word(char c) {
  return is_space(c) || c == '{' || c == '}' || c == ';' || c == ',' || c == '"' || c == '<' || c == '#';
}

// False (after a report) for a string or GUID that is never closed.
bool tokenise(std::string_view text, size_t from, std::vector<Token>* out) {
  size_t i = from;
  while (i < text.size()) {
    const char c = text[i];
    if (is_space(c)) {
      i++;
    } else if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      while (i < text.size() && text[i] != '\n') i++;
    } else if (c == '{' || c == '}') {
      out->push_back({c == '{' ? Kind::Open : Kind::Close, text.substr(i, 1), i});
      i++;
    } else if (c == ';' || c == ',') {
      out->push_back({Kind::Separator, text.substr(i, 1), i});
      i++;
    } else if (c == '"' || c == '<') {
      const char close = c == '"' ? '"' : '>';
      size_t end = text.find(close, i + 1);
      if (end == std::string_view::npos) {
        engine_report_errorf("%s: a %s is not closed\n", kLoad, c == '"' ? "string" : "GUID");
        return false;
      }
      out->push_back({c == '"' ? Kind::String : Kind::Guid, text.substr(i + 1, end - i - 1), i});
      i = end + 1;
    } else {
      size_t start = i;
      while (i < text.size() && !ends_word(text[i])) i++;
      if (i == start) i++;  // a lone '/' or '>' : a word of one character
      out->push_back({Kind::Word, text.substr(start, i - start), start});
    }
  }
  return true;
}

struct XMaterial {
  double colour[4] = {0, 0, 0, 1};
  double power = 0;
  std::string texture;  // base name, "" for none
};

struct XMesh {
  std::vector<double> vertices;            // 3 a vertex
  std::vector<std::vector<int>> faces;     // vertex indexes
  std::vector<int> face_materials;         // one a face, or empty
  std::vector<XMaterial> materials;
  std::vector<double> coordinates;         // 2 a vertex, or empty
};

// The bitmap a texture file name stands for: only its base name (the bitmap is looked up in
// the bitmap folders, never by a path of the file), and without an extension the bitmap
// stage does not read (".png", ".tga"), so that a picture converted to one it reads, under
// the same name, is found.
std::string texture_bitmap_name(const std::string& file_name) {
  std::string base = kp::path_base_name(file_name);
  const std::string ext = kp::path_extension(base);
  const bool picture = strcasecmp(ext.c_str(), "bmp") == 0 || strcasecmp(ext.c_str(), "jpg") == 0 ||
                       strcasecmp(ext.c_str(), "jbm") == 0;
  if (!ext.empty() && !picture && base.size() > ext.size() + 1) base.resize(base.size() - ext.size() - 1);
  return base;
}

class XParser {
 public:
  XParser(std::string_view text, std::vector<Token> tokens) : text_(text), tokens_(std::move(tokens)) {}

  // The whole file. False after the reports.
  bool parse() {
    if (!objects(0, false)) return false;
    if (meshes_ == 0) {
      engine_report_error("x_read_mesh: cant find Mesh\n");
      engine_report_error("engine_load_x_file: read_mesh failed");
      return false;
    }
    if (meshes_ > 1) {
      engine_report_errorf("%s: the file holds %d meshes; a single mesh is read\n", kLoad, meshes_);
      return false;
    }
    return true;
  }

  const XMesh& mesh() const { return mesh_; }
  // Where the reading stopped (for the error dump).
  size_t position() const { return i_ < tokens_.size() ? tokens_[i_].offset : text_.size(); }

 private:
  const Token* peek() const { return i_ < tokens_.size() ? &tokens_[i_] : nullptr; }
  bool at(Kind k) const { return peek() && peek()->kind == k; }
  void skip_separators() {
    while (at(Kind::Separator)) i_++;
  }

  bool number(double* out) {
    skip_separators();
    const Token* t = peek();
    if (!t || t->kind != Kind::Word || !text_parse_double(t->text, out)) return false;
    i_++;
    return true;
  }
  // A count or an index: a whole number from 0 to `most`.
  bool whole(long most, long* out) {
    double v = 0;
    if (!number(&v)) return false;
    if (v < 0 || v > static_cast<double>(most) || v != static_cast<double>(static_cast<long>(v))) return false;
    *out = static_cast<long>(v);
    return true;
  }
  // The most numbers the rest of the file can hold: a count above it cannot be right.
  long tokens_left() const { return static_cast<long>(tokens_.size() - i_); }

  // Skips the object whose "{" is next, nested objects included.
  bool skip_block() {
    int depth = 0;
    while (const Token* t = peek()) {
      i_++;
      if (t->kind == Kind::Open) depth++;
      if (t->kind == Kind::Close && --depth == 0) return true;
    }
    engine_report_errorf("%s: an object is not closed (missing })\n", kLoad);
    return false;
  }

  // After an object's identifier: its optional name, its optional GUID, then "{".
  bool object_start(std::string* name) {
    name->clear();
    if (at(Kind::Word)) {
      name->assign(peek()->text);
      i_++;
    }
    if (at(Kind::Guid)) i_++;
    if (!at(Kind::Open)) {
      engine_report_errorf("%s: cant find { after an object's name\n", kLoad);
      return false;
    }
    i_++;
    return true;
  }

  // A reference "{ name }" (the "{" is next); gives the name.
  bool reference(std::string* name) {
    i_++;
    name->clear();
    while (const Token* t = peek()) {
      i_++;
      if (t->kind == Kind::Close) return true;
      if (t->kind == Kind::Word && name->empty()) name->assign(t->text);
      if (t->kind == Kind::Open) break;
    }
    engine_report_errorf("%s: a reference is not closed (missing })\n", kLoad);
    return false;
  }

  // The data objects of the file's top (inside == false) or of a frame, up to its "}".
  bool objects(int depth, bool inside) {
    if (depth > kMaxNesting) {
      engine_report_errorf("%s: frames nested more than %d deep\n", kLoad, kMaxNesting);
      return false;
    }
    for (;;) {
      skip_separators();
      const Token* t = peek();
      if (!t) {
        if (!inside) return true;
        engine_report_errorf("%s: a frame is not closed (missing })\n", kLoad);
        return false;
      }
      if (t->kind == Kind::Close) {
        if (!inside) {
          engine_report_errorf("%s: a } closes nothing\n", kLoad);
          return false;
        }
        i_++;
        return true;
      }
      if (t->kind == Kind::Open) {
        if (!skip_block()) return false;
        continue;
      }
      if (t->kind != Kind::Word) {
        engine_report_errorf("%s: expected an object\n", kLoad);
        return false;
      }
      const std::string id(t->text);
      i_++;
      std::string name;
      if (id == "template") {
        if (at(Kind::Word)) i_++;
        if (!at(Kind::Open)) {
          engine_report_errorf("%s: cant find { after template\n", kLoad);
          return false;
        }
        if (!skip_block()) return false;
        continue;
      }
      if (!object_start(&name)) return false;
      bool ok = true;
      if (id == "Mesh") {
        meshes_++;
        ok = meshes_ == 1 ? read_mesh() : skip_rest();
      } else if (id == "Frame") {
        ok = objects(depth + 1, true);
      } else if (id == "Material") {
        XMaterial material;
        ok = read_material(&material);
        if (ok) named_materials_[name] = material;
      } else {
        ok = skip_rest();
      }
      if (!ok) return false;
    }
  }

  // The rest of an object whose "{" was taken.
  bool skip_rest() {
    i_--;  // stand on the "{" again
    return skip_block();
  }

  // Children of an object up to its "}": each one handed to `child` (identifier, name),
  // references to `ref`.
  template <typename Child, typename Ref>
  bool children(const char* routine, Child child, Ref ref) {
    for (;;) {
      skip_separators();
      const Token* t = peek();
      if (!t) {
        engine_report_errorf("%s: end of file before the closing }\n", routine);
        return false;
      }
      if (t->kind == Kind::Close) {
        i_++;
        return true;
      }
      if (t->kind == Kind::Open) {
        std::string name;
        if (!reference(&name) || !ref(name)) return false;
        continue;
      }
      if (t->kind != Kind::Word) {
        engine_report_errorf("%s: unexpected data\n", routine);
        return false;
      }
      const std::string id(t->text);
      i_++;
      std::string name;
      if (!object_start(&name) || !child(id, name)) return false;
    }
  }

  bool read_mesh() {
    long count = 0;
    if (!whole(tokens_left() / 3, &count)) {
      engine_report_error("x_read_mesh_points: cant read number of points\n");
      return fail_mesh();
    }
    for (long k = 0; k < 3 * count; k++) {
      double v = 0;
      if (!number(&v)) {
        engine_report_error("x_read_mesh_points: cant read point\n");
        return fail_mesh();
      }
      mesh_.vertices.push_back(v);
    }
    long faces = 0;
    if (!whole(tokens_left(), &faces)) {
      engine_report_error("x_read_mesh_faces: cant read number of faces\n");
      return fail_mesh();
    }
    for (long f = 0; f < faces; f++) {
      long points = 0;
      if (!whole(tokens_left(), &points)) {
        engine_report_error("x_read_mesh_faces: cant read number of points in a face\n");
        return fail_mesh();
      }
      std::vector<int> face;
      for (long k = 0; k < points; k++) {
        long index = 0;
        if (!whole(INT32_MAX, &index)) {
          engine_report_error("x_read_mesh_faces: cant read point index\n");
          return fail_mesh();
        }
        if (index >= count) {
          engine_report_errorf("x_read_mesh_faces: point index %ld out of range (%ld points)\n", index, count);
          return fail_mesh();
        }
        face.push_back(static_cast<int>(index));
      }
      mesh_.faces.push_back(std::move(face));
    }
    bool materials_seen = false, coordinates_seen = false;
    auto child = [&](const std::string& id, const std::string&) {
      if (id == "MeshMaterialList" && !materials_seen) {
        materials_seen = true;
        if (read_material_list()) return true;
        engine_report_error("engine_load_x_file: read_material_list failed");
        return false;
      }
      if (id == "MeshTextureCoords" && !coordinates_seen) {
        coordinates_seen = true;
        if (read_texture_coordinates(count)) return true;
        engine_report_error("engine_load_x_file: read_texture_cords failed");
        return false;
      }
      return skip_rest();
    };
    auto ref = [](const std::string&) { return true; };
    if (!children("x_read_mesh", child, ref)) return fail_mesh();
    return true;
  }

  bool fail_mesh() {
    engine_report_error("engine_load_x_file: read_mesh failed");
    return false;
  }

  bool read_material_list() {
    long count = 0, indexes = 0;
    if (!whole(tokens_left(), &count)) {
      engine_report_error("x_read_material_list: cant read number of materials\n");
      return false;
    }
    if (!whole(tokens_left(), &indexes)) {
      engine_report_error("x_read_material_list: cant read number of faces\n");
      return false;
    }
    const long faces = static_cast<long>(mesh_.faces.size());
    if (indexes > faces) {
      engine_report_errorf("x_read_material_list: %ld material indexes for %ld faces\n", indexes, faces);
      return false;
    }
    for (long k = 0; k < indexes; k++) {
      long index = 0;
      if (!whole(INT32_MAX, &index)) {
        engine_report_error("x_read_material_list: cant read material index\n");
        return false;
      }
      if (index >= count) {
        engine_report_errorf("x_read_material_list: material index %ld out of range (%ld materials)\n", index,
                             count);
        return false;
      }
      mesh_.face_materials.push_back(static_cast<int>(index));
    }
    // Fewer indexes than faces: the last one goes on (none at all: the first material).
    if (faces > 0 && count > 0) {
      const int last = mesh_.face_materials.empty() ? 0 : mesh_.face_materials.back();
      mesh_.face_materials.resize(static_cast<size_t>(faces), last);
    }
    auto child = [&](const std::string& id, const std::string&) {
      if (id != "Material") return skip_rest();
      XMaterial material;
      if (!read_material(&material)) return false;
      mesh_.materials.push_back(material);
      return true;
    };
    auto ref = [&](const std::string& name) {
      auto it = named_materials_.find(name);
      if (it == named_materials_.end()) {
        engine_report_errorf("x_read_material_list: no material named %s\n", name.c_str());
        return false;
      }
      mesh_.materials.push_back(it->second);
      return true;
    };
    if (!children("x_read_material_list", child, ref)) return false;
    if (static_cast<long>(mesh_.materials.size()) < count) {
      engine_report_errorf("x_read_material_list: %ld materials declared, %zu given\n", count,
                           mesh_.materials.size());
      return false;
    }
    if (count == 0) mesh_.face_materials.clear();
    return true;
  }

  bool read_material(XMaterial* m) {
    const char* routine = "x_read_material_definations";
    double ignored[3];
    for (double& c : m->colour)
      if (!number(&c)) {
        engine_report_errorf("%s: cant read face color\n", routine);
        return false;
      }
    if (!number(&m->power)) {
      engine_report_errorf("%s: cant read power\n", routine);
      return false;
    }
    for (double& c : ignored)
      if (!number(&c)) {
        engine_report_errorf("%s: cant read specular color\n", routine);
        return false;
      }
    for (double& c : ignored)
      if (!number(&c)) {
        engine_report_errorf("%s: cant read emissive color\n", routine);
        return false;
      }
    auto child = [&](const std::string& id, const std::string&) {
      if (id != "TextureFilename" && id != "TextureFileName") return skip_rest();
      skip_separators();
      if (!at(Kind::String)) {
        engine_report_errorf("%s: cant read the texture file name\n", routine);
        return false;
      }
      std::string name(peek()->text);
      i_++;
      if (m->texture.empty()) m->texture = texture_bitmap_name(name);
      return children(routine, [&](const std::string&, const std::string&) { return skip_rest(); },
                      [](const std::string&) { return true; });
    };
    return children(routine, child, [](const std::string&) { return true; });
  }

  bool read_texture_coordinates(long vertices) {
    long count = 0;
    if (!whole(tokens_left() / 2, &count)) {
      engine_report_error("x_read_texture_cords: cant read number of cords\n");
      return false;
    }
    if (count != vertices) {
      engine_report_errorf("x_read_texture_cords: %ld cords for %ld points\n", count, vertices);
      return false;
    }
    for (long k = 0; k < 2 * count; k++) {
      double v = 0;
      if (!number(&v)) {
        engine_report_error("x_read_texture_cords: cant read bm_x,bm_y\n");
        return false;
      }
      mesh_.coordinates.push_back(v);
    }
    return children("x_read_texture_cords", [&](const std::string&, const std::string&) { return skip_rest(); },
                    [](const std::string&) { return true; });
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  size_t i_ = 0;
  int meshes_ = 0;
  XMesh mesh_;
  std::map<std::string, XMaterial> named_materials_;
};

int clamp_channel(double c) {
  double v = c * 255.0;
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<int>(v);  // truncated
}

// engine_convert_x_world_to_polygons: every face a polygon of the main module.
int convert_to_polygons(const XMesh& mesh) {
  Module* m = foreign_create_main_module("engine_read_world_design_directx_format: faild init bsp_node\n");
  if (!m) return -1;
  const XMaterial plain;
  for (size_t f = 0; f < mesh.faces.size(); f++) {
    const XMaterial* material = nullptr;
    if (f < mesh.face_materials.size()) material = &mesh.materials[static_cast<size_t>(mesh.face_materials[f])];
    Polygon* p = init_poly();
    if (!p) return -1;
    const double percent = 100.0 + 4.0 * (material ? material->power : plain.power);
    const double level = brightness_percent_to_internal(percent);
    if (material) {
      polygon_set_colour(p, clamp_channel(material->colour[0]), clamp_channel(material->colour[1]),
                         clamp_channel(material->colour[2]));
      if (!material->texture.empty() && !(p->bitmap_name = mem_strdup(material->texture.c_str()))) {
        free_polygon(p);
        return -1;
      }
    }
    for (int index : mesh.faces[f]) {
      const size_t v = static_cast<size_t>(index);
      double uv[2] = {0, 0};
      if (!mesh.coordinates.empty()) {
        uv[0] = mesh.coordinates[2 * v];
        uv[1] = mesh.coordinates[2 * v + 1];
      }
      if (!std::isfinite(level) || !std::isfinite(uv[0]) || !std::isfinite(uv[1])) {
        engine_report_errorf("%s: bad bitmaps cord OR bad light cords\n", kConvert);
        free_polygon(p);
        return -1;
      }
      // Each point goes before the ones already there.
      if (!polygon_add_point(p, &mesh.vertices[3 * v], uv, level, uv, true)) {
        free_polygon(p);
        return -1;
      }
    }
    foreign_add_polygon(m, p);
  }
  return 0;
}

int read_x_text(std::string_view text, const char* name) {
  // "xof " , the version, the form ("txt ", "bin ", "tzip", "bzip"), the float size.
  if (text.size() < 16 || text.substr(0, 4) != "xof ") {
    engine_report_errorf("%s: %s is not a DirectX file (no xof header)\n", kLoad, name);
    engine_log_printf("( file_name==%s )\n", name);
    foreign_error_dump(text, 0);
    return -1;
  }
  if (text.substr(8, 4) != "txt ") {
    std::string form(text.substr(8, 4));
    engine_report_errorf("%s: %s is in the \"%s\" form; only the text form (\"txt \") is read\n", kLoad, name,
                         form.c_str());
    engine_log_printf("( file_name==%s )\n", name);
    return -1;
  }
  std::vector<Token> tokens;
  bool ok = tokenise(text, 16, &tokens);
  XParser parser(text, std::move(tokens));
  if (ok) ok = parser.parse();
  if (!ok) {
    engine_log_printf("( file_name==%s )\n", name);
    foreign_error_dump(text, parser.position());
    return -1;
  }
  if (parser.mesh().faces.empty()) {
    engine_report_errorf("%s: the mesh of %s has no faces\n", kLoad, name);
    return -1;
  }
  return convert_to_polygons(parser.mesh());
}

}  // namespace

int x_read_world_from_memory(const char* text, size_t size, const char* name) {
  return read_x_text(std::string_view(text ? text : "", text ? size : 0), name ? name : "memory.x");
}

int engine_load_x_file(const char* path) {
  std::string text;
  if (!path || !kp::read_file(path, &text)) {
    engine_report_errorf("%s: cant load file %s\n", kLoad, path ? path : "(null)");
    return -1;
  }
  return read_x_text(text, path);
}
