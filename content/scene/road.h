// Roads laid on a height field: a centre line (smoothed by corner cutting), a grade that
// follows the ground smoothly, the ground flattened under the road to that grade, the road
// surface as polygons slightly above it, and tracks (point lists) along the road for the
// vehicles that drive it.
#pragma once
#include <string>
#include <vector>

#include "scene/height_field.h"
#include "scene/scene.h"

namespace content {

class RoadPath {
 public:
  // `corners`: the centre line's corners (z ignored), cut round `rounding` times; the
  // grade is the ground height along it, averaged over `smoothing` units.
  RoadPath(const std::vector<Vec3>& corners, const HeightField& ground, int rounding = 3, double smoothing = 600);

  double length() const { return length_; }
  // Point on the centre line at distance s from the start, at the grade's height.
  Vec3 point_at(double s) const;
  // Unit horizontal direction of travel at s.
  Vec3 direction_at(double s) const;
  double grade_at(double s) const;
  // Horizontal distance from (x, y) to the centre line, and where along it the nearest
  // point lies.
  double distance_to(double x, double y, double* s = nullptr) const;

 private:
  Vec3 flat_point_at(double s) const;
  std::vector<Vec3> line_;        // the rounded centre line
  std::vector<double> at_;        // distance of each line point from the start
  std::vector<double> grade_;     // grade samples every kGradeStep
  double length_ = 0;
};

// Grid heights within `inner` of the centre line take the grade; between `inner` and
// `outer` they blend back into the ground.
void flatten_along(HeightField& ground, const RoadPath& road, double inner, double outer);

struct RoadStyle {
  std::string group;
  std::string polygon_name;  // what walking and driving recognise as ground
  std::string bitmap;        // across the road: x of the picture; along it: y
  double width = 280;
  double raise = 2.5;        // above the grade
  double step = 100;         // length of one road polygon
  double brightness = 100;
};

// The road's polygons; returns how many.
int add_road(Scene& scene, const HeightField& ground, const RoadPath& road, const RoadStyle& style);

// A track of `count` points evenly spaced along the road from `from` to `to` (distances
// along it; `to` < 0 means the end), `lift` above the road surface.
Track track_along(const std::string& name, const RoadPath& road, int count, double lift, double from = 0,
                  double to = -1);

}  // namespace content
