// Scene description: vector helpers, polygon facing, groups and the soundness check.
#include "scene/scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace content {

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// A zero-length input gives the zero vector rather than dividing by zero, so degenerate input
// comes back with length 0, which is the result check_face tests for.
Vec3 normalized(const Vec3& a) {
  double l = length(a);
  return l > 0 ? a * (1 / l) : Vec3{};
}

// Newell's method sums over every edge, and the modulo joins the last point back to the first. For
// example, (0,0,0), (1,0,0), (1,1,0), (0,1,0) sum to n.z = 2; after negation this gives (0,0,-1),
// so that square is visible from below. Collinear or repeated points sum to zero, and an empty
// list skips the loop, so both return zero.
Vec3 visible_normal(const std::vector<Vertex>& points) {
  // Newell's sum points to the side from which the points run counter-clockwise; the
  // visible side is the other one.
  Vec3 n;
  for (size_t i = 0; i < points.size(); i++) {
    const Vec3& a = points[i].p;
    const Vec3& b = points[(i + 1) % points.size()].p;
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return normalized(n * -1.0);
}

void face_toward(std::vector<Vertex>& points, const Vec3& toward) {
  // Reversing the order flips the sign of the normal. A dot product of exactly 0, from a
  // perpendicular `toward` or degenerate points, leaves the order as it is.
  if (dot(visible_normal(points), toward) < 0) std::reverse(points.begin(), points.end());
}

// Allows 1 to 64 characters, each a letter, digit or underscore. The cast to unsigned char keeps
// std::isalnum defined for negative char values.
bool is_plain_name(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

namespace {

// Name comparisons for groups, modules, cameras and lights ignore case by comparing these
// upper-cased copies.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool colour_ok(int v) { return v >= 0 && v <= 255; }

// Returns the first problem found, prefixed with `where`, or an empty string. Empty names and
// bitmaps are allowed. Finiteness is checked before the plane test so that test only ever sees
// finite numbers.
std::string check_face(const Face& f, const std::string& where) {
  if (!f.name.empty() && !is_plain_name(f.name)) return where + ": polygon name '" + f.name + "' is not a plain name";
  if (!f.bitmap.empty() && !is_plain_name(f.bitmap)) return where + ": bitmap name '" + f.bitmap + "' is not plain";
  if (f.points.size() < 3 || f.points.size() > 50) return where + ": a polygon needs 3 to 50 points";
  if (!colour_ok(f.red) || !colour_ok(f.green) || !colour_ok(f.blue)) return where + ": colour outside 0..255";
  if (f.transparent_index < -1 || f.transparent_index > 255) return where + ": bad transparent index";
  for (const Vertex& v : f.points)
    if (!std::isfinite(v.p.x) || !std::isfinite(v.p.y) || !std::isfinite(v.p.z) || !std::isfinite(v.u) ||
        !std::isfinite(v.v) || !std::isfinite(v.brightness))
      return where + ": a point is not finite";
  if (length(visible_normal(f.points)) == 0) return where + ": the points span no plane";
  return {};
}

}  // namespace

bool Scene::add_group(const std::string& name, const std::string& parent, const Vec3& origin) {
  // "MAIN" is reserved in any case, and group() matches without regard to case, so "barn" and
  // "BARN" count as the same group. Because the parent must already exist, parents have to be
  // added before their children.
  if (!is_plain_name(name) || has_group(name) || upper(name) == "MAIN") return false;
  if (!parent.empty() && !has_group(parent)) return false;
  groups_.push_back({name, parent, origin});
  return true;
}

bool Scene::has_group(const std::string& name) const { return group(name) != nullptr; }

// Linear search that ignores case. The returned pointer points into groups_, so a later add_group
// may invalidate it.
const Group* Scene::group(const std::string& name) const {
  for (const Group& g : groups_)
    if (upper(g.name) == upper(name)) return &g;
  return nullptr;
}

// The std::set sorts and removes duplicates. Animation frames are added without checking for empty
// names.
std::vector<std::string> Scene::bitmap_names() const {
  std::set<std::string> names;
  for (const Face& f : faces_)
    if (!f.bitmap.empty()) names.insert(f.bitmap);
  for (const DynamicObject& o : objects_)
    for (const Face& f : o.faces)
      if (!f.bitmap.empty()) names.insert(f.bitmap);
  if (background_ && !background_->picture.empty()) names.insert(background_->picture);
  for (const Animation& a : animations_) names.insert(a.frames.begin(), a.frames.end());
  return {names.begin(), names.end()};
}

// Checks in this order: objects, faces, cameras, lights, tracks, then the optional parts. The
// first failure is returned.
std::string Scene::validate() const {
  // Groups and objects become modules of the world file: their names must not meet.
  std::set<std::string> modules;
  for (const Group& g : groups_) modules.insert(upper(g.name));
  for (const DynamicObject& o : objects_) {
    if (!is_plain_name(o.name)) return "object name '" + o.name + "' is not a plain name";
    // insert().second is false when the upper-cased name is already present, so an object that
    // shares a group's name in any case is rejected.
    if (upper(o.name) == "MAIN" || !modules.insert(upper(o.name)).second)
      return "object name '" + o.name + "' is used twice";
    // Track, face group (below) and light object lookups compare names exactly, with case
    // mattering, unlike the module names.
    if (!o.track.empty() && std::none_of(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.name == o.track; }))
      return "object '" + o.name + "' follows the unknown track '" + o.track + "'";
    if (o.faces.empty()) return "object '" + o.name + "' has no polygons";
    for (const Face& f : o.faces)
      if (std::string e = check_face(f, "object " + o.name); !e.empty()) return e;
  }
  for (size_t i = 0; i < faces_.size(); i++) {
    const Face& f = faces_[i];
    std::string where = "polygon " + std::to_string(i) + (f.name.empty() ? "" : " (" + f.name + ")");
    if (!f.group.empty() && std::none_of(groups_.begin(), groups_.end(), [&](const Group& g) { return g.name == f.group; }))
      return where + ": unknown group '" + f.group + "'";
    if (std::string e = check_face(f, where); !e.empty()) return e;
  }
  std::set<std::string> names;
  for (const Camera& c : cameras_) {
    if (!is_plain_name(c.name) || !names.insert(upper(c.name)).second) return "camera name '" + c.name + "' is bad";
    if (length(c.direction) == 0) return "camera '" + c.name + "' has no direction";
    // The negated comparisons also reject NaN, because every comparison with NaN is false.
    if (!(c.field_of_view > 0 && c.field_of_view < 180) || !(c.eye_distance > 0))
      return "camera '" + c.name + "' has a bad field of view or eye distance";
  }
  names.clear();
  for (const Light& l : lights_) {
    if (!is_plain_name(l.name) || !names.insert(upper(l.name)).second) return "light name '" + l.name + "' is bad";
    if (std::none_of(objects_.begin(), objects_.end(), [&](const DynamicObject& o) { return o.name == l.object; }))
      return "light '" + l.name + "' lights the unknown object '" + l.object + "'";
  }
  names.clear();
  for (const Track& t : tracks_) {
    // Track names must be unique with case mattering, whereas camera and light names are compared
    // upper-cased.
    if (!is_plain_name(t.name) || !names.insert(t.name).second) return "track name '" + t.name + "' is bad";
    if (t.points.size() < 2) return "track '" + t.name + "' needs at least 2 points";
  }
  if (background_ && (!is_plain_name(background_->name) || !is_plain_name(background_->picture)))
    return "the background's names are not plain";
  if (atmosphere_ && (!colour_ok(atmosphere_->red) || !colour_ok(atmosphere_->green) ||
                      !colour_ok(atmosphere_->blue) || !(atmosphere_->fog >= 0)))
    return "bad atmosphere";
  if (default_colour_ &&
      (!colour_ok(default_colour_->red) || !colour_ok(default_colour_->green) || !colour_ok(default_colour_->blue)))
    return "bad default colour";
  return {};
}

}  // namespace content
