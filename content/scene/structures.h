// Things that stand on the ground: boxes, buildings (walls with doors and windows, flat or
// gabled roofs; each building a named group) and fences (see-through panels between
// posts). Every outer polygon faces away from the thing it belongs to.
#pragma once
#include <string>
#include <vector>

#include "scene/height_field.h"
#include "scene/scene.h"

namespace content {

// The light the walls are shaded by (toward the sun).
inline constexpr Vec3 kSun{0.45, -0.35, 0.82};

// A box standing on a rectangle: `length` along its own x axis (turned `angle` degrees
// from the world's x about z), `depth` along its own y, from height `bottom` to `top`.
struct BoxPlan {
  std::string group;
  std::string name;          // name of every polygon, "" for none
  Vec3 centre;               // z ignored
  double length = 100, depth = 100, angle = 0;
  double bottom = 0, top = 100;
  std::string side_bitmap, top_bitmap;  // "" draws the colour
  int red = 128, green = 128, blue = 128;
  double texture_size = 128;  // world units a bitmap covers; sides tile by it
  bool stretch_sides = false; // sides show the bitmap once from bottom to top instead
  bool with_bottom = false;
};
// Adds the box's polygons; returns how many.
int add_box(Scene& scene, const BoxPlan& box);

enum class RoofKind { Flat, Gable };

// A door, gate or other picture on a wall: side 0 faces the building's -y, 1 its +x,
// 2 its +y, 3 its -x; `along` is the offset of its centre from the middle of that wall
// (toward the wall's right as seen from outside), `bottom` its height above the floor.
struct Opening {
  int side = 0;
  double along = 0, bottom = 0, width = 36, height = 78;
  std::string bitmap;
};

// A building of one or more storeys standing on the ground, its walls, roof, openings and
// windows.
struct BuildingPlan {
  std::string name;          // the building's group
  std::string parent;        // "" for a top group
  Vec3 centre;               // z ignored: the building stands on the ground there
  double length = 400, depth = 250, angle = 0;
  int storeys = 1;
  double storey_height = 110;
  std::string wall_bitmap;
  double wall_texture_size = 128;
  RoofKind roof = RoofKind::Flat;
  std::string roof_bitmap;
  double roof_texture_size = 128;
  double roof_rise = 70;     // gable: ridge above the eaves
  double overhang = 14;      // gable: how far the roof reaches past the walls
  std::vector<Opening> openings;
  // Windows: how many on each wall per storey (evenly spaced, skipping doors).
  int windows_per_storey[4] = {0, 0, 0, 0};
  double window_width = 40, window_height = 46, window_sill = 34;
  std::string window_bitmap;
};

// The building's group (at its centre on the ground) and its polygons; returns how many
// polygons, or -1 when the group cannot be made.
int add_building(Scene& scene, const HeightField& ground, const BuildingPlan& building);

struct FencePlan {
  std::string group;
  std::vector<Vec3> line;     // posts at these points (z ignored)
  double height = 90;
  double max_panel = 220;     // longer spans get posts in between
  std::string bitmap;         // mesh with transparent holes, covering height × height
  int transparent_index = 0;  // the engine's number of the hole colour
  double post_size = 6;
  int post_red = 120, post_green = 124, post_blue = 128;
};
// A fence following the ground: panels seen from both sides, posts at the joints.
int add_fence(Scene& scene, const HeightField& ground, const FencePlan& fence);

}  // namespace content
