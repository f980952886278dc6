// Road centre lines, grades, ground flattening, road polygons and tracks.
#include "scene/road.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// The grade is sampled every this many units along the centre line.
constexpr double kGradeStep = 20;

// Chaikin's corner cutting: each pass replaces every inner corner by two points a quarter
// of the way along its edges; the ends stay.
std::vector<Vec3> round_corners(std::vector<Vec3> line, int passes) {
  // Each pass turns k points into 2k − 2 (for example, 3 points become 4); a line of two points is
  // left as it is.
  for (int p = 0; p < passes && line.size() > 2; p++) {
    std::vector<Vec3> out;
    out.push_back(line.front());
    for (size_t i = 0; i + 1 < line.size(); i++) {
      const Vec3& a = line[i];
      const Vec3& b = line[i + 1];
      if (i > 0) out.push_back(a * 0.75 + b * 0.25);
      if (i + 2 < line.size()) out.push_back(a * 0.25 + b * 0.75);
    }
    out.push_back(line.back());
    line = std::move(out);
  }
  return line;
}

// Returns 0 at or below a and 1 at or above b, with a smooth ease between; a must differ from b.
double smoothstep(double a, double b, double x) {
  double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace

RoadPath::RoadPath(const std::vector<Vec3>& corners, const HeightField& ground, int rounding, double smoothing) {
  std::vector<Vec3> flat;
  // Corner heights are dropped; the line's height comes only from the sampled grade.
  for (const Vec3& c : corners) flat.push_back(Vec3{c.x, c.y, 0});
  line_ = round_corners(flat, rounding);
  at_.push_back(0);
  // at_[i] is the distance along the rounded line to point i, so at_.back() is the whole length.
  for (size_t i = 1; i < line_.size(); i++) at_.push_back(at_.back() + content::length(line_[i] - line_[i - 1]));
  length_ = at_.back();

  // The ground along the line, then a moving average of it, twice.
  const int n = static_cast<int>(std::ceil(length_ / kGradeStep)) + 1;
  std::vector<double> raw(static_cast<size_t>(n));
  for (int k = 0; k < n; k++) {
    // The last sample is clamped to the line's end. For example, a length of 90 gives n = 6
    // samples at 0, 20, 40, 60, 80 and 90. Samples read the polygon surface, not the grid heights.
    Vec3 p = flat_point_at(std::min(k * kGradeStep, length_));
    raw[static_cast<size_t>(k)] = ground.surface_height(p.x, p.y);
  }
  // The window is 2 × half + 1 samples, and indices past the ends repeat the end sample. For
  // example, smoothing 100 gives half = 2, so each sample averages five.
  const int half = std::max(1, static_cast<int>(smoothing / kGradeStep / 2));
  for (int pass = 0; pass < 2; pass++) {
    std::vector<double> out(raw.size());
    for (int k = 0; k < n; k++) {
      double sum = 0;
      int count = 0;
      for (int d = -half; d <= half; d++) {
        int m = std::clamp(k + d, 0, n - 1);
        sum += raw[static_cast<size_t>(m)];
        count++;
      }
      out[static_cast<size_t>(k)] = sum / count;
    }
    raw = std::move(out);
  }
  grade_ = std::move(raw);
}

Vec3 RoadPath::flat_point_at(double s) const {
  s = std::clamp(s, 0.0, length_);
  // upper_bound finds the first point beyond s, and the position is interpolated from the point
  // before it. A zero-length span gives t = 0, and s = length_ returns the last point.
  size_t i = static_cast<size_t>(std::upper_bound(at_.begin(), at_.end(), s) - at_.begin());
  if (i == 0) return line_.front();
  if (i >= line_.size()) return line_.back();
  const double span = at_[i] - at_[i - 1];
  const double t = span > 0 ? (s - at_[i - 1]) / span : 0;
  return line_[i - 1] * (1 - t) + line_[i] * t;
}

double RoadPath::grade_at(double s) const {
  double g = std::clamp(s, 0.0, length_) / kGradeStep;
  size_t k = std::min(static_cast<size_t>(g), grade_.size() - 1);
  // The grade is interpolated linearly between neighbouring samples, and the last sample is held
  // at the end.
  size_t k1 = std::min(k + 1, grade_.size() - 1);
  double t = g - static_cast<double>(k);
  return grade_[k] * (1 - t) + grade_[k1] * t;
}

Vec3 RoadPath::point_at(double s) const {
  Vec3 p = flat_point_at(s);
  p.z = grade_at(s);
  return p;
}

Vec3 RoadPath::direction_at(double s) const {
  // The direction is the chord between points 25 units either side of s. Near the ends those
  // points are clamped, so the chord gets shorter there.
  const double d = 25;
  Vec3 a = flat_point_at(s - d), b = flat_point_at(s + d);
  return normalized(b - a);
}

// Every segment is searched, with the projection clamped to the segment. On a tie the earlier
// segment is kept, and s_out receives the distance along the line to the nearest point.
double RoadPath::distance_to(double x, double y, double* s_out) const {
  double best = 1e300, best_s = 0;
  for (size_t i = 0; i + 1 < line_.size(); i++) {
    const Vec3 a = line_[i], b = line_[i + 1], p{x, y, 0};
    const Vec3 ab = b - a;
    const double l2 = dot(ab, ab);
    const double t = l2 > 0 ? std::clamp(dot(p - a, ab) / l2, 0.0, 1.0) : 0;
    const double d = content::length(p - (a + ab * t));
    if (d < best) {
      best = d;
      best_s = at_[i] + t * std::sqrt(l2);
    }
  }
  if (s_out) *s_out = best_s;
  return best;
}

// Grid points within `inner` of the line take the grade, points between `inner` and `outer` blend
// toward it, and points farther out are untouched. The RoadPath sampled the ground before this
// changed it.
void flatten_along(HeightField& ground, const RoadPath& road, double inner, double outer) {
  for (int j = 0; j <= ground.cells_y(); j++)
    for (int i = 0; i <= ground.cells_x(); i++) {
      const double x = ground.x0() + i * ground.cell(), y = ground.y0() + j * ground.cell();
      double s = 0;
      const double d = road.distance_to(x, y, &s);
      if (d >= outer) continue;
      const double t = smoothstep(inner, outer, d);
      ground.set_height(i, j, road.grade_at(s) * (1 - t) + ground.height(i, j) * t);
    }
}

int add_road(Scene& scene, const HeightField& ground, const RoadPath& road, const RoadStyle& style) {
  // Stations are equal slices no longer than style.step. For example, a length of 250 with a step
  // of 40 gives 7 slices of about 35.7.
  const int stations = std::max(1, static_cast<int>(std::ceil(road.length() / style.step)));
  const double half = style.width / 2;
  auto edge = [&](double s, double side) {
    const Vec3 c = road.point_at(s), dir = road.direction_at(s);
    // This is the direction turned a quarter left in the plane; side +1 is the left edge and −1
    // the right.
    const Vec3 left{-dir.y, dir.x, 0};
    Vec3 p = c + left * (side * half);
    // Never below the ground polygons, which only approximate the grade.
    p.z = std::max(c.z, ground.surface_height(p.x, p.y)) + style.raise;
    return p;
  };
  int added = 0;
  auto emit = [&](std::vector<Vertex> points) {
    face_toward(points, Vec3{0, 0, 1});
    Face f;
    f.name = style.polygon_name;
    f.group = style.group;
    f.bitmap = style.bitmap;
    f.points = std::move(points);
    scene.add_face(std::move(f));
    added++;
  };
  for (int k = 0; k < stations; k++) {
    const double s0 = road.length() * k / stations, s1 = road.length() * (k + 1) / stations;
    auto vertex = [&](double s, double side) {
      Vertex v;
      v.p = edge(s, side);
      // u runs from 0 on the left edge to 1 on the right, and v advances by one for each road
      // width, so the bitmap repeats every square of road.
      v.u = side > 0 ? 0 : 1;
      v.v = s / style.width;
      v.brightness = style.brightness;
      return v;
    };
    const Vertex l0 = vertex(s0, 1), r0 = vertex(s0, -1), l1 = vertex(s1, 1), r1 = vertex(s1, -1);
    // A quad when its corners lie in one plane, else two triangles.
    const Vec3 n = normalized(cross(r0.p - l0.p, l1.p - l0.p));
    // The slice stays one quad when r1 lies within 0.05 of the plane through l0, r0 and l1.
    if (std::fabs(dot(r1.p - l0.p, n)) < 0.05) {
      emit({l0, r0, r1, l1});
    } else {
      emit({l0, r0, r1});
      emit({l0, r1, l1});
    }
  }
  return added;
}

Track track_along(const std::string& name, const RoadPath& road, int count, double lift, double from, double to) {
  Track t;
  t.name = name;
  // A negative `to` means the road's end.
  if (to < 0) to = road.length();
  for (int k = 0; k < count; k++) {
    // Points are evenly spaced with both ends included; a count of 1 gives just `from`, and a
    // count of 0 or less gives an empty track. Each point is lifted above the grade, not above the
    // road polygons.
    const double s = count > 1 ? from + (to - from) * k / (count - 1) : from;
    Vec3 p = road.point_at(s);
    p.z += lift;
    t.points.push_back(p);
  }
  return t;
}

}  // namespace content
