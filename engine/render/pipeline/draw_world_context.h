// Inside the frame pipeline: what one frame carries from node to node and hands to every
// polygon (the camera, the raster frame, the settings of the frame, scratch arrays), and the
// placement of a tree in the world (the static world, a dynamic object, a static
// sub-object). Shared by the walk, the per-polygon path and the dynamic objects.
#pragma once
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/profile_scope.h"
#include "render/cameras/camera.h"
#include "render/raster/raster.h"

struct BitmapTexture;

// Where a tree lies: object space -> world space, with what the walk needs in object space.
struct DrawTransform {
  double to_world[16];        // object space -> world space
  double to_camera[16];       // object space -> camera space
  double eye[3];              // the camera location in object space
  double planes[CAMERA_PLANE_COUNT][4];  // the frustum in object space
  double far_base[4];         // the far plane at distance 0 (add the distance to [3])
  double backward[3];         // the camera's backward and right axes in object space
  double right[3];
  int depth_state;            // RASTER_DEPTH_* for the polygons of this tree
};

// The raster form of one bitmap for this frame.
struct DrawBitmapChain {
  std::vector<raster_texture_level> levels;
  raster_mip_chain chain{};
};

// Dynamic objects placed at a node for this frame: on its front (positive) and back side.
struct NodeObjects {
  std::vector<DynamicObject*> side[2];
};

struct DrawContext;

// The 3D card's side of the walk: each polygon that passes the walk's tests (switches, the
// group to render, back faces, the speed database) is handed to it with its patches,
// instead of being rasterised.
class CardSink {
 public:
  virtual void polygon_chain(DrawContext& ctx, const DrawTransform& xf, Polygon* p) = 0;

 protected:
  ~CardSink() = default;
};

struct DrawContext {
  Camera* camera = nullptr;
  CardSink* card = nullptr;       // the walk feeds the 3D card instead of the rasteriser
  raster_frame frame{};
  raster_counters counters{};

  // Settings of this frame.
  bool perspective = true;
  bool far_plane = false;         // fog on, or the camera has its own culling depth
  double camera_culling_depth = 0;  // used when the camera has one, else unlimited
  const Group* group = nullptr;   // group to render
  int rendering_mode = 0;
  double far_accuracy = 30;
  double accuracy = 0.1;          // perspective correction accuracy
  int perspective_mode = 0;
  int fixed_step = 8;
  double level_factor = 1;
  double intensity = 0;
  double brightness_offset = 0;

  // Objects: drawn inside the walk (placed at nodes) or after it.
  bool objects_inside = false;
  std::unordered_map<const BspNode*, NodeObjects> placed;
  int nesting = 0;                // trees walked inside other trees

  // The time limit of the walk.
  uint32_t start_ticks = 0;
  int max_rendering_time = 0;
  int nodes = 0;
  bool stopped = false;

  // Per-frame caches and scratch space.
  std::unordered_map<const BitmapTexture*, std::unique_ptr<DrawBitmapChain>> bitmaps;
  std::deque<DrawTransform> transforms;
  std::vector<double> clip_a, clip_b;  // x, y, z, u, v per point
  std::vector<double> projected, camera_points, texture;
  ProfileChunk draw_polygon{"draw_polygon"};
  ProfileChunk patches_fully_seen{"draw_polygon_patches (fully seen)"};
  ProfileChunk patches_clipped{"draw_polygon_patches (clip poly)"};
  ProfileChunk fill{"fill_poly"};

  int polygons_considered = 0;
  int polygons_drawn = 0;
  int64_t nodes_visited = 0, nodes_culled = 0;
};

// The static world's placement.
void draw_transform_static(DrawContext& ctx, DrawTransform* xf, int depth_state);
// A tree placed by matrix m (row vectors, object -> world). False when m cannot be inverted.
bool draw_transform_placed(DrawContext& ctx, const double m[16], int depth_state, DrawTransform* xf);

// Walks a tree front to back from its root.
void draw_walk_tree(DrawContext& ctx, const DrawTransform& xf, BspNode* root, bool fully_inside);

// A node's polygon with its patches (the walk's per-polygon path). `fully_inside`: the node's
// box lies inside the frustum, so the polygon needs no clipping against it.
void draw_polygon_chain(DrawContext& ctx, const DrawTransform& xf, Polygon* p, bool fully_inside);

// The polygon's points in camera space (x, y, z) with their bitmap coordinates (u, v), a
// camera-facing polygon turned toward the camera, into ctx.clip_a; the count, and its normal.
int draw_gather_points(DrawContext& ctx, const DrawTransform& xf, const Polygon* p, double normal[3]);
// The cosine that picks an animated polygon's side (polygon_animation_draw_step).
double draw_animation_cosine(const DrawTransform& xf, const Polygon* p);
// The name "$$TRANSPARENT": a polygon for collisions only, never drawn.
bool draw_is_collision_only(const Polygon* p);
// The shade level of a polygon: the average of its points' levels, as a whole level.
double draw_polygon_level(const Polygon* p);

// Dynamic objects: their placement at the nodes of the world tree, the objects placed at
// one side of a node (nearest first), and every object after the walk.
void draw_place_objects(DrawContext& ctx, BspNode* root, DynamicObject* first);
void draw_node_objects(DrawContext& ctx, const BspNode* node, int side);
void draw_objects_after_walk(DrawContext& ctx, DynamicObject* first);
// Static sub-objects of a node: each walked with its matrix pushed.
void draw_static_objects(DrawContext& ctx, const DrawTransform& xf, BspNode* node);
