// The text world writer of the content tools.
#include "scene/wld_writer.h"

#include <charconv>
#include <cmath>
#include <map>

#include "kplatform/files.h"

namespace content {

namespace {

// Each coordinate goes through world_number and they are joined by single spaces, so {1, -0.00001,
// 2.5} becomes "1 0 2.5".
std::string vec(const Vec3& v) { return world_number(v.x) + " " + world_number(v.y) + " " + world_number(v.z); }

// The components are written as plain decimal integers, without clamping or scaling.
std::string colour(int r, int g, int b) {
  return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
}

// Point positions are written relative to `origin`. A face inside a group module is therefore
// local to that group's origin, while main-module and object faces pass a zero origin.
void write_face(std::string& out, const Face& f, const Vec3& origin) {
  out += "\tPOLYGON:";
  if (!f.name.empty()) out += " " + f.name;
  out += "\n\t\tCOLOR: " + colour(f.red, f.green, f.blue) + "\n";
  // An animation name wins over a bitmap; when both are empty no BITMAP line is written.
  if (!f.animation.empty())
    out += "\t\tBITMAP: ANIMATION " + f.animation + "\n";
  else if (!f.bitmap.empty())
    out += "\t\tBITMAP: " + f.bitmap + "\n";
  // The line appears when either an index or a glass name is set, and the index is written as it
  // stands. Without a glass name the mode word DISABLE_BLENDING is used.
  if (f.transparent_index >= 0 || !f.glass.empty())
    out += "\t\tTRANSPARENT: " + std::to_string(f.transparent_index) + " " +
           (f.glass.empty() ? std::string("DISABLE_BLENDING") : f.glass) + "\n";
  out += "\t\tNUM_OF_POINTS: " + std::to_string(f.points.size()) + "\n";
  // Each point is written as position, two spaces, u and v, two spaces, brightness.
  for (const Vertex& v : f.points)
    out += "\t\t\t" + vec(v.p - origin) + "  " + world_number(v.u) + " " + world_number(v.v) + "  " +
           world_number(v.brightness) + "\n";
}

// The placement matrix is a fixed identity rotation followed by `at` and 1, so a static object is
// only translated, never turned.
void write_static_object(std::string& out, const std::string& module, const Vec3& at) {
  out += "\tOBJECT:\n\t\tMODULE_NAME: " + module + "\n\t\tMATRIX: 1 0 0 0  0 1 0 0  0 0 1 0  " + vec(at) +
         " 1\n\tEND_OBJECT:\n";
}

// The MODULE_NAME is the object's own name. It matches the BEGIN_MODULE block that world_text
// writes for each object after the group modules.
void write_dynamic(std::string& out, const DynamicObject& o) {
  out += "\tDYNAMIC: " + o.name + "\n";
  out += "\t\tMODULE_NAME: " + o.name + "\n";
  out += "\t\tFATHER: NONE\n";
  out += "\t\tTYPE: " + (o.type.empty() ? std::string("OBJECT") : o.type) + "\n";
  out += std::string("\t\tCONTROL: ") + (o.player ? "PLAYER" : "COMPUTER") + "\n";
  out += "\t\tTRACK: " + (o.track.empty() ? std::string("NO_TRACK") : o.track + " " + vec(o.track_offset)) + "\n";
  out += "\t\tCHASE: " + (o.chase.empty() ? std::string("NO_CHASE") : o.chase + " " + vec(o.chase_offset)) + "\n";
  out += "\t\tCHASE_TYPE: " + o.chase_type + (o.softness > 0 ? " " + world_number(o.softness) : std::string()) + "\n";
  // Physics and rotation lines are written only for chasing or spinning objects. Speed fills only
  // the first component, and the other physics values are fixed.
  if (o.chase_type != "NO_CHASE" || length(o.rotation) != 0)
    out += "\t\tPHYSICS: SPEED: " + world_number(o.speed) +
           " 0 0 FORCE: 0 0 0 MAX_SPEED: 1000 FRICTION: 0 ELASTICITY: 0\n\t\tROTATION: OBJECT_SPACE " +
           vec(o.rotation) + "\n";
  // The rows are flattened in order, with each value on the one MATRIX line.
  out += "\t\tMATRIX:";
  for (const auto& row : o.rows)
    for (double v : row) out += " " + world_number(v);
  out += "\n\t\tLOCATION: " + vec(o.location) + "\n\t\tSCALE: 1 1 1\n";
  out += "\tEND_OBJECT: " + o.name + "\n";
}

}  // namespace

// Rounding is to four decimals, so 0.123456 gives "0.1235". std::to_chars without a format gives
// the shortest form that reads back exactly, whatever the locale.
std::string world_number(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  // A value such as -0.00003 rounds to -0.0. It compares equal to 0, so assigning 0 replaces it
  // with positive zero.
  if (r == 0) r = 0;  // no "-0"
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, r);
  return std::string(buffer, result.ptr);
}

// Sections come in a fixed order: design header, atmosphere and default colour, cameras,
// background, lights, tracks, sounds, animations, the main module, one module per group, then one
// module per object.
std::string world_text(const Scene& scene, const std::string& title) {
  std::string out;
  out += "// " + title + "\n// Made by the content generator; edit the generator, not this file.\n\n";
  out += "BEGIN_DESIGN:\n\n";
  if (const auto& a = scene.atmosphere())
    out += "ATMOSPHERE: " + colour(a->red, a->green, a->blue) + " FOG: " + world_number(a->fog) +
           " LIGHT: " + std::to_string(a->light) + "\n";
  if (const auto& c = scene.default_colour()) out += "DEFAULT_COLOR: " + colour(c->red, c->green, c->blue) + "\n";
  out += "\n";
  for (const Camera& c : scene.cameras()) {
    out += "CAMERA: " + c.name + "\n";
    out += "\tLOCATION: " + vec(c.location) + "\n";
    out += "\tDIRECTION: " + vec(c.direction) + "\n";
    out += "\tVIEW_FIELD: " + world_number(c.field_of_view) + "\n";
    out += "\tCULLING_DEPTH: " + world_number(c.culling_depth) + "\n";
    out += "\tEYE_DISTANCE: " + world_number(c.eye_distance) + "\n";
    out += "END_CAMERA: " + c.name + "\n\n";
  }
  if (const auto& b = scene.background()) {
    out += "BACKGROUND: " + b->name + "\n";
    out += "\tNUMBER_OF_FRAMES: 1\n\tREPLACE_RATE: 1\n\tPICTURES_EXTENSION: jbm\n";
    out += "\tPICTURES: " + b->picture + "\n";
    out += "\tDISTANCE: " + world_number(b->distance) + "\n";
    out += "\tBOTTOM: " + world_number(b->bottom) + "\n";
    out += "\tBOTTOM_INTENSITY: " + world_number(b->bottom_intensity) + "\n";
    out += "\tINTENSITY_STEP: " + world_number(b->intensity_step) + "\n";
    out += "\tCURRENT: YES\n";
    out += "END_BACKGROUND: " + b->name + "\n\n";
  }
  for (const Light& l : scene.lights()) {
    out += "LIGHT: " + l.name + "\n";
    out += "\tLOCATION: " + vec(l.location) + "\n";
    out += "\tDIRECTION: " + vec(l.direction) + "\n";
    out += "\tCOLOR: " + colour(l.red, l.green, l.blue) + "\n";
    out += "\tAMBIENT: " + world_number(l.ambient) + " " + world_number(l.diffuse) + " " + world_number(l.specular) +
           " " + world_number(l.shining) + "\n";
    out += "\tRAYTRACING: NO\n";
    out += "\tDISTANCE: " + world_number(l.distance) + "\n";
    out += "\tTARGET: OBJECT " + l.object + "\n";
    out += std::string("\tAUTO: ") + (l.automatic ? "YES" : "NO") + " LIGHT_SET\n";
    out += "\tTYPE: LIGHT_DEFAULT\n";
    out += "END_LIGHT: " + l.name + "\n\n";
  }
  for (const Track& t : scene.tracks()) {
    out += "TRACK: " + t.name + "\n";
    out += std::string("\tCYCLIC: ") + (t.cyclic ? "YES" : "NO") + "\n";
    for (const Vec3& p : t.points) out += "\t" + vec(p) + "\n";
    out += "END_TRACK: " + t.name + "\n\n";
  }

  // Polygons by group, in the order they were added.
  std::map<std::string, std::vector<const Face*>> by_group;
  // Faces are bucketed by group name, keeping scene order within each bucket; the empty name holds
  // the faces of the main module.
  for (const Face& f : scene.faces()) by_group[f.group].push_back(&f);
  // A linear scan over all groups, returning them in scene order; the parent "" selects the
  // top-level groups.
  auto children_of = [&](const std::string& parent) {
    std::vector<const Group*> out_groups;
    for (const Group& g : scene.groups())
      if (g.parent == parent) out_groups.push_back(&g);
    return out_groups;
  };

  for (const SceneSound& s : scene.sounds())
    out += "SOUND: " + s.name + "\n\tOBJECT_TYPE: " + s.kind + "\n\tOBJECT_NAME: " + s.entity + "\n\tFILE_NAME: " + s.file +
           "\nEND_SOUND: " + s.name + "\n\n";
  for (const Animation& a : scene.animations()) {
    out += "ANIMATION: " + a.name + "\n\tNUMBER_OF_FRAMES: " + std::to_string(a.frames.size()) + "\n\tTIMES:";
    // Frames without a matching time get 50, and times beyond the frame count are ignored.
    for (size_t i = 0; i < a.frames.size(); i++) out += " " + std::to_string(i < a.times.size() ? a.times[i] : 50);
    out += "\n\tFRONT:";
    for (const std::string& f : a.frames) out += " " + f;
    out += "\nEND_ANIMATION: " + a.name + "\n\n";
  }
  out += "BEGIN_MODULE: main\n";
  // Top-level groups are placed at their absolute origins in the main module, while ungrouped
  // faces keep absolute coordinates.
  for (const Group* g : children_of("")) write_static_object(out, g->name, g->origin);
  for (const DynamicObject& o : scene.objects()) write_dynamic(out, o);
  for (const Face* f : by_group[""]) write_face(out, *f, Vec3{});
  out += "END_MODULE: main\n\n";

  for (const Group& g : scene.groups()) {
    out += "BEGIN_MODULE: " + g.name + "\n";
    // Children are placed at their offset from this group's origin, and this group's faces are
    // made local to the same origin. Nested offsets therefore add back up to scene coordinates.
    for (const Group* child : children_of(g.name)) write_static_object(out, child->name, child->origin - g.origin);
    for (const Face* f : by_group[g.name]) write_face(out, *f, g.origin);
    out += "END_MODULE: " + g.name + "\n\n";
  }
  for (const DynamicObject& o : scene.objects()) {
    out += "BEGIN_MODULE: " + o.name + "\n";
    for (const Face& f : o.faces) write_face(out, f, Vec3{});
    out += "END_MODULE: " + o.name + "\n\n";
  }
  out += "END_DESIGN:\n";
  return out;
}

// Validation runs first and an empty message means the scene passed. `error` may be null, in which
// case only the false return reports the failure.
bool write_world_file(const Scene& scene, const std::string& path, const std::string& title, std::string* error) {
  std::string problem = scene.validate();
  if (!problem.empty()) {
    if (error) *error = "the scene is not sound: " + problem;
    return false;
  }
  // The whole text is built in memory before the write, so a failure here concerns only the file,
  // not the scene.
  if (!kp::atomic_write(path, world_text(scene, title))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace content
