// Boxes, buildings and fences.
#include "scene/structures.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Doors and windows stand this far out of the wall: farther than the BSP precision (1), so
// that the tree puts them in front of the wall instead of on its plane.
constexpr double kDecalLift = 2.0;

// A rectangle on the ground plane: `ex` and `ey` are its unit axes with z = 0, and `length` runs
// along `ex`.
struct Frame {
  Vec3 centre, ex, ey;
  double length, depth;
  // Footprint corners counter-clockwise seen from above; side k runs from corner k to k+1.
  Vec3 corner(int k) const {
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    // k % 4 makes corner(4) equal corner(0), so side 3 closes the loop. For example, with length
    // 400, depth 250 and angle 0 at the origin, corner 0 is (-200,-125) and corner 1 is
    // (200,-125).
    return centre + ex * (sx[k % 4] * length / 2) + ey * (sy[k % 4] * depth / 2);
  }
  // The edge crossed with up points away from the footprint. Side 0 of the example gives (400,0,0)
  // × (0,0,1) = (0,-400,0), which normalizes to -y.
  Vec3 outward(int side) const { return normalized(cross(corner(side + 1) - corner(side), Vec3{0, 0, 1})); }
};

Frame frame_of(const Vec3& centre, double length, double depth, double angle_degrees) {
  const double a = angle_degrees * kPi / 180;
  // The centre's z is dropped. `ey` is `ex` turned 90° counter-clockwise, which keeps the corners
  // counter-clockwise seen from above.
  return Frame{Vec3{centre.x, centre.y, 0}, Vec3{std::cos(a), std::sin(a), 0}, Vec3{-std::sin(a), std::cos(a), 0},
               length, depth};
}

Vec3 at_height(const Vec3& p, double z) { return Vec3{p.x, p.y, z}; }

double wall_brightness(const Vec3& n) { return sun_brightness(n, kSun, 80, 40); }

void emit(Scene& scene, std::vector<Vertex> points, const Vec3& toward, const std::string& group,
          const std::string& name, const std::string& bitmap, int r, int g, int b, int* added,
          int transparent_index = -1) {
  // The points may be listed in either order, because they are oriented here to face `toward`.
  // Each stored face increments *added.
  face_toward(points, toward);
  Face f;
  f.name = name;
  f.group = group;
  f.bitmap = bitmap;
  f.red = r;
  f.green = g;
  f.blue = b;
  f.transparent_index = transparent_index;
  f.points = std::move(points);
  scene.add_face(std::move(f));
  (*added)++;
}

Vertex vertex(const Vec3& p, double u, double v, double brightness) {
  Vertex x;
  x.p = p;
  x.u = u;
  x.v = v;
  x.brightness = brightness;
  return x;
}

// The four walls of a footprint from `bottom` to `top`, the bitmap running on around the
// corners. With `stretch` the bitmap covers the height once.
void add_walls(Scene& scene, const Frame& f, double bottom, double top, const std::string& group,
               const std::string& name, const std::string& bitmap, int r, int g, int b, double texture_size,
               bool stretch, int* added) {
  // `run` carries the distance travelled round the perimeter, so u continues across each corner
  // instead of restarting at 0.
  double run = 0;
  for (int side = 0; side < 4; side++) {
    const Vec3 a = f.corner(side), c = f.corner(side + 1), n = f.outward(side);
    const double len = length(c - a);
    const double u0 = run / texture_size, u1 = (run + len) / texture_size;
    // When tiling, v is the negated world height over the texture size, so every wall's bitmap
    // rows line up at equal heights. For example, size 128, bottom 0 and top 110 give vb = 0 and
    // vt ≈ -0.86. With `stretch` the top row is v = 0 and the bottom row v = 1.
    const double vb = stretch ? 1 : -bottom / texture_size, vt = stretch ? 0 : -top / texture_size;
    const double light = wall_brightness(n);
    emit(scene,
         {vertex(at_height(a, top), u0, vt, light), vertex(at_height(c, top), u1, vt, light),
          vertex(at_height(c, bottom), u1, vb, light), vertex(at_height(a, bottom), u0, vb, light)},
         n, group, name, bitmap, r, g, b, added);
    run += len;
  }
}

// A flat rectangle over the footprint at height z, facing up (or down).
void add_lid(Scene& scene, const Frame& f, double z, bool up, const std::string& group, const std::string& name,
             const std::string& bitmap, int r, int g, int b, double texture_size, int* added) {
  std::vector<Vertex> points;
  // A downward lid gets a fixed brightness of 70 instead of sun shading.
  const double light = up ? sun_brightness(Vec3{0, 0, 1}, kSun, 80, 40) : 70;
  for (int k = 0; k < 4; k++) {
    const Vec3 p = at_height(f.corner(k), z);
    // u and v come from world x and y, so neighbouring lids tile continuously.
    points.push_back(vertex(p, p.x / texture_size, -p.y / texture_size, light));
  }
  emit(scene, std::move(points), Vec3{0, 0, up ? 1.0 : -1.0}, group, name, bitmap, r, g, b, added);
}

// A picture on wall `side`, standing a little out of it.
void add_decal(Scene& scene, const Frame& f, int side, double along, double bottom, double width, double height,
               const std::string& group, const std::string& bitmap, int* added) {
  const Vec3 a = f.corner(side), c = f.corner(side + 1), n = f.outward(side);
  // The decal is centred on the wall's midpoint and pushed kDecalLift along the outward normal.
  // `along` is measured from that midpoint toward corner side+1.
  const Vec3 t = normalized(c - a), mid = (a + c) * 0.5 + n * kDecalLift;
  const Vec3 left = mid + t * (along - width / 2), right = mid + t * (along + width / 2);
  const double light = wall_brightness(n);
  // The bitmap covers the decal exactly once: u runs 0 to 1 across it and v runs 0 at the top to 1
  // at the bottom.
  emit(scene,
       {vertex(at_height(left, bottom + height), 0, 0, light), vertex(at_height(right, bottom + height), 1, 0, light),
        vertex(at_height(right, bottom), 1, 1, light), vertex(at_height(left, bottom), 0, 1, light)},
       n, group, "", bitmap, 128, 128, 128, added);
}

}  // namespace

int add_box(Scene& scene, const BoxPlan& box) {
  const Frame f = frame_of(box.centre, box.length, box.depth, box.angle);
  int added = 0;
  add_walls(scene, f, box.bottom, box.top, box.group, box.name, box.side_bitmap, box.red, box.green, box.blue,
            box.texture_size, box.stretch_sides, &added);
  add_lid(scene, f, box.top, true, box.group, box.name, box.top_bitmap, box.red, box.green, box.blue,
          box.texture_size, &added);
  // The bottom lid reuses `top_bitmap`. A box therefore adds 5 faces, or 6 with `with_bottom`.
  if (box.with_bottom)
    add_lid(scene, f, box.bottom, false, box.group, box.name, box.top_bitmap, box.red, box.green, box.blue,
            box.texture_size, &added);
  return added;
}

int add_building(Scene& scene, const HeightField& ground, const BuildingPlan& b) {
  const Frame f = frame_of(b.centre, b.length, b.depth, b.angle);
  // Samples the ground at the centre and the four corners to find the lowest and highest heights
  // under the building.
  double low = ground.surface_height(b.centre.x, b.centre.y), high = low;
  for (int k = 0; k < 4; k++) {
    const Vec3 c = f.corner(k);
    const double h = ground.surface_height(c.x, c.y);
    low = std::min(low, h);
    high = std::max(high, h);
  }
  // The walls reach into the ground on a slope; doors open at the highest ground.
  const double floor = high, base = low - 10, top = floor + b.storeys * b.storey_height;
  // The group is checked before any polygon is added, so a failure returns -1 and leaves the
  // scene's faces unchanged.
  if (!scene.add_group(b.name, b.parent, Vec3{b.centre.x, b.centre.y, floor})) return -1;
  int added = 0;
  add_walls(scene, f, base, top, b.name, "", b.wall_bitmap, 150, 150, 145, b.wall_texture_size, false, &added);

  if (b.roof == RoofKind::Flat) {
    add_lid(scene, f, top, true, b.name, "", b.roof_bitmap, 90, 90, 88, b.roof_texture_size, &added);
  } else {
    // Ridge along the building's x axis; the slopes reach `overhang` past every wall.
    const double o = b.overhang, half = b.depth / 2, rise = b.roof_rise;
    // The slope continues `o` past the wall, so it drops o·rise/half below the wall top. For
    // example, half 125, rise 70 and o 14 put the eave 7.84 below `top`.
    const double eave = top - o * rise / half;
    const Vec3 c{b.centre.x, b.centre.y, 0};
    const Vec3 r0 = at_height(c - f.ex * (b.length / 2 + o), top + rise);
    const Vec3 r1 = at_height(c + f.ex * (b.length / 2 + o), top + rise);
    // The slope's true length from ridge to eave, with horizontal half+o and vertical rise plus
    // the extra drop, is measured in texture units. This makes v span the slope at the bitmap's
    // scale.
    const double slope = std::hypot(half + o, rise + o * rise / half) / b.roof_texture_size;
    // s = -1 and s = +1 give the slopes on the -ey and +ey sides.
    for (int s = -1; s <= 1; s += 2) {
      const Vec3 out = f.ey * (s * (half + o));
      const Vec3 e0 = at_height(c - f.ex * (b.length / 2 + o) + out, eave);
      const Vec3 e1 = at_height(c + f.ex * (b.length / 2 + o) + out, eave);
      auto u = [&](const Vec3& p) { return dot(p - c, f.ex) / b.roof_texture_size; };
      // This vector is perpendicular to the slope. The ridge-to-eave direction is (s·half, -rise)
      // in (ey, z), and its dot product with (s, half/rise) is half − half = 0.
      const Vec3 up_side = f.ey * static_cast<double>(s) + Vec3{0, 0, half / rise};
      const double light = sun_brightness(normalized(up_side), kSun, 80, 40);
      std::vector<Vertex> slope_points = {vertex(r0, u(r0), 0, light), vertex(r1, u(r1), 0, light),
                                          vertex(e1, u(e1), slope, light), vertex(e0, u(e0), slope, light)};
      emit(scene, slope_points, up_side, b.name, "", b.roof_bitmap, 150, 80, 50, &added);
      for (Vertex& v : slope_points) v.brightness = 62;  // the shaded underside of the eaves
      // The same points are emitted again facing down with brightness 62, so the roof is visible
      // from below. emit takes its points by value, so the first face is unaffected.
      emit(scene, slope_points, up_side * -1.0, b.name, "", b.roof_bitmap, 150, 80, 50, &added);
    }
    // Gable ends: triangles above the end walls.
    for (int side : {1, 3}) {
      const Vec3 a = f.corner(side), d = f.corner(side + 1), n = f.outward(side);
      const Vec3 ridge = at_height((a + d) * 0.5, top + rise);
      const double light = wall_brightness(n);
      const double ts = b.wall_texture_size;
      // u runs from corner `a` along the wall. v uses the same negated world height as the walls.
      auto along = [&](const Vec3& p) { return dot(p - a, normalized(d - a)) / ts; };
      emit(scene,
           {vertex(at_height(a, top), along(a), -top / ts, light), vertex(ridge, along(ridge), -(top + rise) / ts, light),
            vertex(at_height(d, top), along(d), -top / ts, light)},
           n, b.name, "", b.wall_bitmap, 150, 150, 145, &added);
    }
  }

  for (const Opening& o : b.openings)
    add_decal(scene, f, o.side, o.along, floor + o.bottom, o.width, o.height, b.name, o.bitmap, &added);
  for (int side = 0; side < 4; side++) {
    const int n = b.windows_per_storey[side];
    if (n <= 0) continue;
    // Sides 0 and 2 run along `length`; sides 1 and 3 run along `depth`.
    const double len = side % 2 == 0 ? b.length : b.depth;
    for (int storey = 0; storey < b.storeys; storey++) {
      const double bottom = storey * b.storey_height + b.window_sill;
      for (int i = 0; i < n; i++) {
        // Windows are centred in n equal slots. For example, len 400 and n 4 give -150, -50, 50
        // and 150.
        const double along = -len / 2 + (i + 0.5) * len / n;
        // A window is skipped when an opening on the same side comes within 8 units of it
        // horizontally and also overlaps it in height. Both heights are measured from the floor.
        bool blocked = std::any_of(b.openings.begin(), b.openings.end(), [&](const Opening& o) {
          return o.side == side && std::fabs(along - o.along) < (o.width + b.window_width) / 2 + 8 &&
                 o.bottom < bottom + b.window_height && bottom < o.bottom + o.height;
        });
        if (!blocked)
          add_decal(scene, f, side, along, floor + bottom, b.window_width, b.window_height, b.name, b.window_bitmap,
                    &added);
      }
    }
  }
  return added;
}

int add_fence(Scene& scene, const HeightField& ground, const FencePlan& fence) {
  int added = 0;
  std::vector<Vec3> posts;
  for (size_t i = 0; i + 1 < fence.line.size(); i++) {
    const Vec3 a{fence.line[i].x, fence.line[i].y, 0}, c{fence.line[i + 1].x, fence.line[i + 1].y, 0};
    // Each segment is split into ceil(length / max_panel) panels, with at least one. For example,
    // 500 with max 220 gives 3 panels, so posts go at 0, 166.7 and 333.3 along the segment.
    const int panels = std::max(1, static_cast<int>(std::ceil(length(c - a) / fence.max_panel)));
    for (int k = 0; k < panels; k++) posts.push_back(a + (c - a) * (static_cast<double>(k) / panels));
  }
  // The final line point is added once. A one-point line gives a single post and no panels.
  if (!fence.line.empty()) posts.push_back(Vec3{fence.line.back().x, fence.line.back().y, 0});

  double run = 0;
  for (size_t i = 0; i + 1 < posts.size(); i++) {
    const Vec3 p = posts[i], q = posts[i + 1];
    const double len = length(q - p);
    // Repeated points produce zero-length spans, which get no panel.
    if (len <= 0) continue;
    // Each panel's bottom edge sits 2 below the ground at either end, so it follows the slope.
    const double gp = ground.surface_height(p.x, p.y) - 2, gq = ground.surface_height(q.x, q.y) - 2;
    // u advances by run over the fence height and v runs 0 at the top to 1 at the bottom, matching
    // a bitmap that covers height × height.
    const double u0 = run / fence.height, u1 = (run + len) / fence.height;
    const Vec3 n = normalized(cross(q - p, Vec3{0, 0, 1}));
    std::vector<Vertex> panel = {vertex(at_height(p, gp + fence.height), u0, 0, 100),
                                 vertex(at_height(q, gq + fence.height), u1, 0, 100),
                                 vertex(at_height(q, gq), u1, 1, 100), vertex(at_height(p, gp), u0, 1, 100)};
    // Seen from both sides: one polygon each way.
    emit(scene, panel, n, fence.group, "", fence.bitmap, 140, 144, 148, &added, fence.transparent_index);
    emit(scene, panel, n * -1.0, fence.group, "", fence.bitmap, 140, 144, 148, &added, fence.transparent_index);
    run += len;
  }
  // Each post is a 5-face box from 5 below the ground to 4 above the panel top. It has no bitmaps,
  // so it is drawn in the post colour.
  for (const Vec3& p : posts) {
    BoxPlan post;
    post.group = fence.group;
    post.centre = p;
    post.length = post.depth = fence.post_size;
    const double g = ground.surface_height(p.x, p.y);
    post.bottom = g - 5;
    post.top = g + fence.height + 4;
    post.red = fence.post_red;
    post.green = fence.post_green;
    post.blue = fence.post_blue;
    added += add_box(scene, post);
  }
  return added;
}

}  // namespace content
