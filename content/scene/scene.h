// The scene description: everything a world file holds, as plain data that the builders
// (terrain, roads, buildings, fences) fill and the world file writer turns into text.
// Coordinates are world units with z up; a polygon's visible side is the one from which
// its points run clockwise, and the helpers here put points in that order for a wanted
// facing.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace content {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, double k);
double dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
double length(const Vec3& a);
Vec3 normalized(const Vec3& a);

// One vertex: position, bitmap coordinates (1.0 spans the bitmap once; y runs down the
// picture) and brightness in per cent (100 is the bitmap's own colours).
struct Vertex {
  Vec3 p;
  double u = 0, v = 0;
  double brightness = 100;
};

// One polygon of the world.
struct Face {
  std::string name;    // "" for none
  std::string group;   // the group it belongs to; "" for none
  std::string bitmap;  // bitmap base name; "" draws the colour
  std::string animation;  // a bitmap animation's name, shown instead of `bitmap`
  int red = 128, green = 128, blue = 128;
  int transparent_index = -1;  // the engine's number of the colour that is not drawn
  std::string glass;           // "" opaque, else a glass word such as NORMAL_GLASS
  std::vector<Vertex> points;
};

// The normal of the side from which the points run clockwise (the visible side), by the
// engine's rule; zero for degenerate points.
Vec3 visible_normal(const std::vector<Vertex>& points);
// Reverses the points when their visible side does not face `toward`.
void face_toward(std::vector<Vertex>& points, const Vec3& toward);

// A named group; its polygons are written relative to `origin` (world coordinates), and a
// child group lies in its parent.
struct Group {
  std::string name;
  std::string parent;  // "" for a top group
  Vec3 origin;
};

struct Camera {
  std::string name;
  Vec3 location;
  Vec3 direction{-1, 0, 0};
  double field_of_view = 60;
  double eye_distance = 4;
  double culling_depth = 0;  // 0: none of its own
};

struct Track {
  std::string name;
  bool cyclic = false;
  std::vector<Vec3> points;
};

// A dynamic object: its own polygons in object space, placed at `location` with the
// rotation rows `rows` (row 0 its x axis; it faces along its own -x).
struct DynamicObject {
  std::string name;
  std::string type;  // "" or words such as "CAR", "PLANE", "DISABLED"
  bool player = false;
  Vec3 location;
  double rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::string track;  // "" for none
  Vec3 track_offset;  // added to every track point followed
  // NO_CHASE, CHASE_TRACK, CHASE_TRACK_AIRPLANE, CHASE_PHYSICS, ...; "_FALL<height>" after a
  // track type drops the object onto the ground, that high above it.
  std::string chase_type = "NO_CHASE";
  std::string chase;  // the object it chases, "" for none
  Vec3 chase_offset;  // where, in the chased object's space
  double softness = 0;  // 0: the engine's own
  double speed = 0;  // units per second along its way
  // CHASE_PHYSICS: degrees turned about its own x, y, z axes each step.
  Vec3 rotation;
  std::vector<Face> faces;
};

// The sky panorama behind the world.
struct Background {
  std::string name;
  std::string picture;  // bitmap base name
  double distance = 1000000;
  double bottom = 0;  // height of the picture's bottom row at `distance`
  double bottom_intensity = 100;
  double intensity_step = 0;
};

// A light of the world (the 3D card draws with the point colours it gives): a point light
// at `location` lighting one dynamic object, applied before each render when `automatic`.
struct Light {
  std::string name;
  Vec3 location;
  Vec3 direction{-1, -1, -1};
  int red = 255, green = 255, blue = 255;
  double ambient = 1, diffuse = 1, specular = 1, shining = 1;
  double distance = -1;  // reach of the fall-off; -1 none
  std::string object;    // the dynamic object lit
  bool automatic = true;
};

struct Atmosphere {
  int red = 160, green = 160, blue = 170;
  double fog = 0;  // atmospheric effect intensity
  int light = 0;   // brightness
};

struct Colour {
  int red = 0, green = 0, blue = 0;
};

// A bitmap animation: pictures (bitmap base names) seen from the front, one per frame, each
// shown for its time in hundredths of a second.
struct Animation {
  std::string name;
  std::vector<std::string> frames;
  std::vector<int> times;
};

// A sound of the world: a WAV file of the world's "Sounds" folder, attached to an entity
// by kind ("object", "polygon", "group"; "no_object" for none) and name.
struct SceneSound {
  std::string name;
  std::string kind = "no_object";
  std::string entity = "no_object";
  std::string file;
};

class Scene {
 public:
  // Adds a group; false (and nothing added) for a name already used, a name that is not a
  // single plain token, or an unknown parent.
  bool add_group(const std::string& name, const std::string& parent = "", const Vec3& origin = {});
  bool has_group(const std::string& name) const;
  const Group* group(const std::string& name) const;
  const std::vector<Group>& groups() const { return groups_; }

  void add_face(Face face) { faces_.push_back(std::move(face)); }
  const std::vector<Face>& faces() const { return faces_; }
  size_t face_count() const { return faces_.size(); }

  void add_camera(const Camera& c) { cameras_.push_back(c); }
  void add_track(const Track& t) { tracks_.push_back(t); }
  void add_object(const DynamicObject& o) { objects_.push_back(o); }
  void add_animation(const Animation& a) { animations_.push_back(a); }
  void add_light(const Light& l) { lights_.push_back(l); }
  const std::vector<Light>& lights() const { return lights_; }
  const std::vector<Animation>& animations() const { return animations_; }
  void add_sound(const SceneSound& s) { sounds_.push_back(s); }
  const std::vector<SceneSound>& sounds() const { return sounds_; }
  void set_background(const Background& b) { background_ = b; }
  void set_atmosphere(const Atmosphere& a) { atmosphere_ = a; }
  void set_default_colour(const Colour& c) { default_colour_ = c; }

  const std::vector<Camera>& cameras() const { return cameras_; }
  const std::vector<Track>& tracks() const { return tracks_; }
  const std::vector<DynamicObject>& objects() const { return objects_; }
  const std::optional<Background>& background() const { return background_; }
  const std::optional<Atmosphere>& atmosphere() const { return atmosphere_; }
  const std::optional<Colour>& default_colour() const { return default_colour_; }

  // Every bitmap base name that a polygon or the background uses, sorted, once each.
  std::vector<std::string> bitmap_names() const;
  // Checks what the world file needs: unique names (groups, cameras, tracks, objects),
  // known groups, 3 to 50 points per polygon, colours in 0..255, names without blanks.
  // Empty when the scene is sound, else the first problem.
  std::string validate() const;

 private:
  std::vector<Group> groups_;
  std::vector<Face> faces_;
  std::vector<Camera> cameras_;
  std::vector<Track> tracks_;
  std::vector<DynamicObject> objects_;
  std::vector<Animation> animations_;
  std::vector<SceneSound> sounds_;
  std::vector<Light> lights_;
  std::optional<Background> background_;
  std::optional<Atmosphere> atmosphere_;
  std::optional<Colour> default_colour_;
};

// A name that the world file takes as one token and the engine keeps as it is.
bool is_plain_name(const std::string& name);

}  // namespace content
