// Placements of trees in the frame pipeline: the static world, dynamic objects (placed at the
// nodes of the world tree for the walk, or drawn after it against the depth buffer) and
// static sub-objects immersed into a tree with their own matrix.
#include <algorithm>
#include <cmath>

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "render/cameras/projection.h"
#include "render/pipeline/draw_world_context.h"

namespace {

// Trees walked inside other trees (objects, sub-objects of sub-objects): a module that
// places itself would never end.
constexpr int kMaxNesting = 16;

// A world-space plane carried into the object space of matrix m (object -> world).
void plane_to_object(const double m[16], const double plane[4], double out[4]) {
  // Carries the plane through the rows of m: the normal becomes m's 3x3 part times the normal, and
  // the offset gains the translation row dotted with the normal. For example, with m a pure
  // translation by (5, 0, 0), the world plane (1, 0, 0, -5) becomes (1, 0, 0, 0): x = 5 in the
  // world is x = 0 in the object. The result is not renormalised, so under a scaled m plane values
  // scale too. It is built in r, so out may be the same array as plane.
  double r[4];
  for (int i = 0; i < 3; i++) r[i] = m[4 * i] * plane[0] + m[4 * i + 1] * plane[1] + m[4 * i + 2] * plane[2];
  r[3] = m[12] * plane[0] + m[13] * plane[1] + m[14] * plane[2] + plane[3];
  std::copy(r, r + 4, out);
}

// A world direction as seen in object space (for dot products with object-space normals).
void direction_to_object(const double m[16], const double d[3], double out[3]) {
  // Uses the same row products as plane_to_object, then normalises so dot products with it stay
  // cosines under a scaled matrix; a zero-length result is left as zero.
  double r[3];
  for (int i = 0; i < 3; i++) r[i] = m[4 * i] * d[0] + m[4 * i + 1] * d[1] + m[4 * i + 2] * d[2];
  const double length = vector_length(r);
  if (length > 0) vector_scale(r, 1.0 / length, r);
  vector_copy(r, out);
}

// The squared distance between the object's translation row and the camera's location; it is used
// only for ordering, so the square root is not needed.
double distance_to_camera(const Camera* c, const DynamicObject* o) {
  const double* at = o->scaled_matrix + 12;
  const double* eye = c->camera_to_world + 12;
  double d[3];
  vector_subtract(at, eye, d);
  return vector_dot(d, d);
}

bool drawable(const DynamicObject* o) { return o && !o->disabled && o->module && o->module->root; }

// References into ctx.transforms stay valid when it grows, because it is a deque, so outer trees
// still being walked keep their transforms. The nesting cap stops a module that places itself.
// When m cannot be inverted, the default entry stays in the deque and the object is skipped. The
// walk starts with fully_inside false, so it tests the object's own node boxes.
void draw_object(DrawContext& ctx, DynamicObject* o, int depth_state) {
  if (ctx.nesting >= kMaxNesting) return;
  ctx.transforms.emplace_back();
  DrawTransform& xf = ctx.transforms.back();
  if (!draw_transform_placed(ctx, o->scaled_matrix, depth_state, &xf)) return;
  vector_copy(xf.eye, o->camera_location_in_object_space);
  ctx.nesting++;
  draw_walk_tree(ctx, xf, o->module->root, false);
  ctx.nesting--;
}

}  // namespace

// camera_update runs first so the camera's planes, matrices and axes are current for this frame;
// the static world's object space is world space, so they are copied as they are.
void draw_transform_static(DrawContext& ctx, DrawTransform* xf, int depth_state) {
  Camera* c = ctx.camera;
  camera_update(c);
  matrix_identity(xf->to_world);
  matrix_copy(c->world_to_camera, xf->to_camera);
  camera_get_location(c, xf->eye);
  for (int i = 0; i < CAMERA_PLANE_COUNT; i++) std::copy(c->world_planes[i], c->world_planes[i] + 4, xf->planes[i]);
  camera_far_plane(c, 0, xf->far_base);
  vector_copy(camera_axis(c, 0), xf->backward);
  vector_copy(camera_axis(c, 1), xf->right);
  xf->depth_state = depth_state;
}

// Returns false before writing to xf. With row vectors, to_camera is m followed by
// world_to_camera. The eye goes back through the inverse, and planes and axes go forward through
// m's rows.
bool draw_transform_placed(DrawContext& ctx, const double m[16], int depth_state, DrawTransform* xf) {
  Camera* c = ctx.camera;
  double inverse[16];
  if (matrix_invert(m, inverse) != 0) return false;
  matrix_copy(m, xf->to_world);
  matrix_multiply(m, c->world_to_camera, xf->to_camera);
  double eye[3];
  camera_get_location(c, eye);
  matrix_transform_point(inverse, eye, xf->eye);
  for (int i = 0; i < CAMERA_PLANE_COUNT; i++) plane_to_object(m, c->world_planes[i], xf->planes[i]);
  double far[4];
  camera_far_plane(c, 0, far);
  plane_to_object(m, far, xf->far_base);
  direction_to_object(m, camera_axis(c, 0), xf->backward);
  direction_to_object(m, camera_axis(c, 1), xf->right);
  xf->depth_state = depth_state;
  return true;
}

// Each drawable object falls down the tree by its position until the side it lands on has no
// child, and is stored at that node and side. A point on a plane (value 0) counts as front.
void draw_place_objects(DrawContext& ctx, BspNode* root, DynamicObject* first) {
  if (!root) return;
  for (DynamicObject* o = first; o; o = o->next) {
    if (!drawable(o)) continue;
    const double* at = o->scaled_matrix + 12;
    BspNode* n = root;
    for (;;) {
      const int side = plane_point_value(n->plane, at) >= 0 ? 0 : 1;
      BspNode* child = side == 0 ? n->front : n->back;
      if (!child) {
        ctx.placed[n].side[side].push_back(o);
        break;
      }
      n = child;
    }
  }
}

// Sorted on every call; the stable sort keeps list order for equal distances. Objects are drawn
// nearest first with depth off, and drawing stops as soon as the walk's time limit sets stopped.
void draw_node_objects(DrawContext& ctx, const BspNode* node, int side) {
  if (ctx.placed.empty()) return;
  auto found = ctx.placed.find(node);
  if (found == ctx.placed.end()) return;
  std::vector<DynamicObject*>& objects = found->second.side[side];
  if (objects.size() > 1) {
    const Camera* c = ctx.camera;
    std::stable_sort(objects.begin(), objects.end(), [c](const DynamicObject* a, const DynamicObject* b) {
      return distance_to_camera(c, a) < distance_to_camera(c, b);
    });
  }
  for (DynamicObject* o : objects) {
    if (ctx.stopped) return;
    draw_object(ctx, o, RASTER_DEPTH_OFF);
  }
}

// Every drawable object in list order, tested against the depth the walk wrote.
void draw_objects_after_walk(DrawContext& ctx, DynamicObject* first) {
  for (DynamicObject* o = first; o && !ctx.stopped; o = o->next)
    if (drawable(o)) draw_object(ctx, o, RASTER_DEPTH_TEST);
}

// A sub-object's matrix is its own transform followed by the tree's placement, so sub-objects of
// placed objects land in the world correctly. It inherits the tree's depth state.
void draw_static_objects(DrawContext& ctx, const DrawTransform& xf, BspNode* node) {
  if (ctx.nesting >= kMaxNesting) return;
  for (StaticObject* s = node->objects; s && !ctx.stopped; s = s->next) {
    if (!s->module || !s->module->root) continue;
    double m[16];
    matrix_multiply(s->transform, xf.to_world, m);
    ctx.transforms.emplace_back();
    DrawTransform& inner = ctx.transforms.back();
    if (!draw_transform_placed(ctx, m, xf.depth_state, &inner)) continue;
    ctx.nesting++;
    draw_walk_tree(ctx, inner, s->module->root, false);
    ctx.nesting--;
  }
}
