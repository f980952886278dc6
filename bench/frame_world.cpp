// The generated game world for the frame benchmarks: loading, windows and the camera path.
#include "frame_world.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "content_names.h"
#include "kplatform/files.h"

#ifndef KAVREL_BENCH_DATA_DIR
// Empty when the build gives no data folder, so data_directory then depends on KAVREL_DATA_DIR
// being set and non-empty.
#define KAVREL_BENCH_DATA_DIR ""
#endif

namespace frame_bench {
namespace {

namespace names = content_names;
constexpr double kPi = 3.14159265358979323846;
constexpr double kEyeHeight = 60;  // the player's eye above the ground
constexpr int kLoadFlags = USE_MIPMAP_FINE;  // the game's load flags, 128

// Set by load_world once a camera is found; while it is non-null, load_world returns true at once
// without loading or laying out the path again.
KAVREL_HANDLE g_camera = nullptr;
// One window per (width, height), created on the first request for that size by window_for and
// kept for the process.
std::map<std::pair<int, int>, kp::Window> g_windows;
std::vector<Pose> g_path;

// A terrain polygon kept for height lookups: its centre and its plane as a, b, c, d of ax + by +
// cz + d = 0, the form ground_height solves for z.
struct GroundFace {
  double centre[3];
  double plane[4];
};
std::vector<GroundFace> g_ground;

// A zero vector is left unchanged, so the division never meets a zero length.
void normalise(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0)
    for (int k = 0; k < 3; k++) v[k] /= l;
}

// The kind pointer is stored as given; every caller here passes a string literal, which outlives
// the path.
Pose make_pose(const double at[3], double dx, double dy, double dz, const char* kind) {
  Pose p{{at[0], at[1], at[2]}, {dx, dy, dz}, kind};
  normalise(p.direction);
  return p;
}

// The terrain polygons (by the ground's polygon name), for the ground height under a point.
void collect_ground() {
  // Cleared first, so calling this again does not duplicate faces.
  g_ground.clear();
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    const char* name = Kavrel_polygon_get_name(p);
    if (!name || strcasecmp(name, names::kGroundPolygonName) != 0) continue;
    GroundFace f;
    if (Kavrel_polygon_get_location(p, f.centre) != 0 || Kavrel_polygon_get_plane(p, f.plane) != 0) continue;
    // A small z coefficient means a face near vertical (steeper than about 78 degrees for a unit
    // normal); it is skipped so that ground_height never divides by a value below 0.2 in
    // magnitude.
    if (std::fabs(f.plane[2]) < 0.2) continue;  // steep: not ground to stand on
    g_ground.push_back(f);
  }
}

// The height of the terrain under (x, y): the plane of the terrain polygon with the nearest
// centre; 0 in a world without terrain.
double ground_height(double x, double y) {
  // A linear scan over all faces comparing squared horizontal distances, which order the same as
  // true distances without a square root.
  const GroundFace* best = nullptr;
  double best_d = 1e300;
  for (const GroundFace& f : g_ground) {
    const double d = (f.centre[0] - x) * (f.centre[0] - x) + (f.centre[1] - y) * (f.centre[1] - y);
    if (d < best_d) best_d = d, best = &f;
  }
  if (!best) return 0;
  const double* q = best->plane;
  // Solves the plane for z at (x, y): with a plane of 0, 0, 1, -12 the height is 12 everywhere.
  return -(q[0] * x + q[1] * y + q[3]) / q[2];
}

// Along the convoy's road: 160 poses evenly spaced by distance, looking ahead with a slow
// sway of the head; every second one of a sparser set looks across the terrain instead.
void add_road_and_terrain(std::vector<Pose>& out) {
  KAVREL_HANDLE track = Kavrel_track_get_using_name(names::kTrackConvoy);
  // Any track will do when the named one is missing.
  if (!track) track = Kavrel_track_get_first_track();
  const int n = track ? Kavrel_track_get_number_of_points(track) : 0;
  // At least one segment is needed; with none, no road or terrain poses are added.
  if (n < 2) return;
  std::vector<std::array<double, 3>> pts(static_cast<size_t>(n));
  // along[i] is the horizontal length of the track from point 0 to point i; hypot ignores z, so
  // climbs do not stretch the spacing.
  std::vector<double> along(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; i++) {
    Kavrel_track_get_point(track, i, pts[size_t(i)].data());
    if (i) {
      const auto &a = pts[size_t(i - 1)], &b = pts[size_t(i)];
      along[size_t(i)] = along[size_t(i - 1)] + std::hypot(b[0] - a[0], b[1] - a[1]);
    }
  }
  const double total = along.back();
  // Maps a distance s along the track to a point and a flat heading: the first point whose
  // cumulative distance reaches s ends the segment. With along = {0, 10, 30} and s = 15: i = 2,
  // seg = 20, t = 0.25.
  auto at = [&](double s, double where[3], double ahead[3]) {
    size_t i = 1;
    while (i + 1 < along.size() && along[i] < s) i++;
    const auto &a = pts[i - 1], &b = pts[i];
    // Repeated track points give zero-length segments; the floor keeps the division finite.
    const double seg = std::max(along[i] - along[i - 1], 1e-9);
    const double t = std::clamp((s - along[i - 1]) / seg, 0.0, 1.0);
    for (int k = 0; k < 3; k++) {
      where[k] = a[k] + (b[k] - a[k]) * t;
      ahead[k] = b[k] - a[k];
    }
    where[2] = std::max(where[2], ground_height(where[0], where[1])) + kEyeHeight;
    // Flattened, so the pitch comes only from the dz each caller passes to make_pose.
    ahead[2] = 0;
    normalise(ahead);
  };
  constexpr int kRoad = 160, kAcross = 64;
  for (int i = 0; i < kRoad; i++) {
    double where[3], ahead[3];
    // Samples sit at segment centres: i = 0 gives total / 320, so neither end of the track is
    // taken exactly.
    at(total * (i + 0.5) / kRoad, where, ahead);
    // The heading is turned about the vertical by up to 0.35 radians (about 20 degrees), varying
    // slowly from pose to pose.
    const double sway = 0.35 * std::sin(i * 0.21);
    const double c = std::cos(sway), s = std::sin(sway);
    out.push_back(make_pose(where, ahead[0] * c - ahead[1] * s, ahead[0] * s + ahead[1] * c, -0.06, "road"));
  }
  for (int i = 0; i < kAcross; i++) {
    double where[3], ahead[3];
    at(total * (i + 0.5) / kAcross, where, ahead);
    const double side = i % 2 ? 1 : -1;  // left and right of the road in turn
    // (-ahead[1], ahead[0]) is the heading turned a quarter turn anticlockwise; side -1 reverses
    // it.
    out.push_back(make_pose(where, -ahead[1] * side, ahead[0] * side, -0.12, "terrain"));
  }
  // The overview from the hills, turning a full circle.
  if (KAVREL_HANDLE overview = Kavrel_camera_get_using_name(names::kOverviewCamera)) {
    double where[3];
    Kavrel_camera_get_location(overview, where);
    for (int i = 0; i < 16; i++) {
      const double a = 2 * kPi * i / 16;
      // Sixteen headings 22.5 degrees apart, all tilted down.
      out.push_back(make_pose(where, std::cos(a), std::sin(a), -0.3, "terrain"));
    }
  }
}

// Around each building at its eye height, looking at it, then inside it looking about.
void add_buildings(std::vector<Pose>& out) {
  const char* buildings[] = {names::kGroupHeadquarters, names::kGroupBarracks, names::kGroupGarage,
                             names::kGroupStore, names::kGroupShed};
  for (const char* name : buildings) {
    KAVREL_HANDLE group = Kavrel_group_get_using_name(name);
    if (!group) continue;
    // The bounding box of every readable point in the group's polygons; a group with no points is
    // skipped below.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    int points = 0;
    for (KAVREL_HANDLE p = Kavrel_group_get_first_polygon(group); p; p = Kavrel_group_get_next_polygon(group, p))
      for (KAVREL_HANDLE q = Kavrel_polygon_get_first_point(p); q; q = Kavrel_point_get_next_point(q)) {
        double xyz[3];
        if (Kavrel_point_get_xyz(q, xyz) != 0) continue;
        for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], xyz[k]), hi[k] = std::max(hi[k], xyz[k]);
        points++;
      }
    if (!points) continue;
    const double cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2;
    // 0.9 times the longer side exceeds half the box's diagonal for any box, so all eight
    // positions stand outside its footprint.
    const double radius = 0.9 * std::max(hi[0] - lo[0], hi[1] - lo[1]);
    for (int i = 0; i < 8; i++) {
      // The quarter offset shifts the eight positions by 11.25 degrees off the box's axes.
      const double a = 2 * kPi * (i + 0.25) / 8;
      double where[3] = {cx + radius * std::cos(a), cy + radius * std::sin(a), 0};
      where[2] = ground_height(where[0], where[1]) + kEyeHeight;
      // Each pose looks at the box's centre at its middle height, from the ground's eye height at
      // that spot.
      out.push_back(make_pose(where, cx - where[0], cy - where[1], (lo[2] + hi[2]) / 2 - where[2], "building"));
    }
    const double inside[3] = {cx, cy, lo[2] + kEyeHeight};
    for (int i = 0; i < 8; i++) {
      const double a = 2 * kPi * i / 8;
      out.push_back(make_pose(inside, std::cos(a), std::sin(a), -0.05, "inside"));
    }
  }
}

}  // namespace

// The environment variable, when set and non-empty, takes precedence over the compiled folder.
std::string data_directory() {
  if (const char* d = std::getenv("KAVREL_DATA_DIR"); d && *d) return d;
  return KAVREL_BENCH_DATA_DIR;
}

bool load_world(std::string* why) {
  if (g_camera) return true;
  // Set before video_init and the world load, overwriting any value already in the environment.
  setenv("KAVREL_HEADLESS", "1", 1);
  const std::string world_dir = data_directory() + "/" + names::kWorldDirectory;
  const std::string world = world_dir + "/" + names::kWorldBinaryFile;
  // Checked before video starts, so a missing world gives a reason that names its path.
  if (!kp::file_exists(world)) {
    *why = "no generated world at \"" + world + "\" (build the target content_data)";
    return false;
  }
  if (!kp::video_init(why)) return false;
  const std::string bitmaps = world_dir + "/" + names::kBitmapsFolderName;
  if (Kavrel_engine_load_world(names::kWorldBinaryFile, world_dir.c_str(), bitmaps.c_str(), kLoadFlags) != 0) {
    *why = std::string("the engine could not load the world: ") + Kavrel_engine_get_last_error();
    return false;
  }
  // The player's zone is a boundary the game only ever tests movements against, never draws.
  if (KAVREL_HANDLE zone = Kavrel_object_get_object_using_name(names::kObjectZone)) Kavrel_object_disable(zone);
  // Falls back to the first camera when the named one is missing.
  g_camera = Kavrel_camera_get_using_name(names::kPlayerCamera);
  if (!g_camera) g_camera = Kavrel_camera_get_first_camera();
  if (!g_camera) {
    *why = "the world has no camera";
    return false;
  }
  // The camera then moves only through place.
  Kavrel_engine_advance_cameras_automatically(NO);
  // Must come before the layout functions, since both read heights through ground_height.
  collect_ground();
  g_path.clear();
  add_road_and_terrain(g_path);
  add_buildings(g_path);
  if (g_path.empty()) {
    *why = "no path could be laid out in the world";
    return false;
  }
  return true;
}

KAVREL_HANDLE camera() { return g_camera; }

kp::Window window_for(int width, int height) {
  // operator[] inserts an empty window for a new size, which the test below then creates.
  kp::Window& w = g_windows[{width, height}];
  if (!w) w = kp::window_create("bench_frame", width, height, 0, nullptr);
  // Set on every call, including cached windows, so switching between sizes keeps the picture
  // matched to the window.
  Kavrel_engine_set_picture_quality(width * height);
  return w;
}

const std::vector<Pose>& path() { return g_path; }

void place(const Pose& p) {
  Kavrel_camera_set_location(g_camera, p.location[0], p.location[1], p.location[2]);
  Kavrel_camera_set_direction(g_camera, p.direction[0], p.direction[1], p.direction[2]);
}

bool render_frame(kp::Window window) {
  // The copy runs only after the render succeeds; the copy itself counts as success when it
  // returns 0.
  if (!Kavrel_engine_render_on_dc(window, g_camera)) return false;
  return Kavrel_engine_copy_image_from_dc_to_screen() == 0;
}

}  // namespace frame_bench
