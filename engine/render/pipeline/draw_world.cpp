// draw_world: one frame of the pipeline. Sizes and clears the coverage mask and the depth
// buffer, settles the frame's settings, walks the world tree front to back (node-box culling,
// fully-inside flag, fog far plane, time limit) and draws the dynamic objects.
#include "render/pipeline/draw_world.h"

#include <algorithm>

#include "core/handles.h"
#include "core/math.h"
#include "core/report.h"
#include "kplatform/clock.h"
#include "render/cameras/projection.h"
#include "render/pipeline/draw_world_context.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/pipeline_reach.h"
#include "render/pipeline/pipeline_settings.h"

namespace {

// Culling of a node's box: outside, intersecting or inside the frustum (and the far plane).
int cull_node(const DrawContext& ctx, const DrawTransform& xf, const BspNode* n) {
  // The box of an unsorted root is not kept up to date by editing: its polygons are clipped
  // one by one instead.
  if (bsp_node_is_fresh(n)) return FRUSTUM_INTERSECTS;
  double planes[CAMERA_PLANE_COUNT + 1][4];
  std::copy(&xf.planes[0][0], &xf.planes[0][0] + CAMERA_PLANE_COUNT * 4, &planes[0][0]);
  int count = CAMERA_PLANE_COUNT;
  if (ctx.far_plane) {
    const double distance = std::min(n->reach, ctx.camera_culling_depth);
    std::copy(xf.far_base, xf.far_base + 4, planes[count]);
    planes[count][3] += distance;
    count++;
  }
  return frustum_box_relation(planes, count, n->box[0], n->box[1]);
}

// Every 20 nodes: has the frame run past the maximum rendering time?
bool out_of_time(DrawContext& ctx) {
  if (ctx.stopped) return true;
  if (++ctx.nodes % 20 != 0) return false;
  const uint32_t elapsed = kp::ticks_ms() - ctx.start_ticks;
  if (ctx.max_rendering_time >= 0 && elapsed > uint32_t(ctx.max_rendering_time)) ctx.stopped = true;
  return ctx.stopped;
}

void draw_node_body(DrawContext& ctx, const DrawTransform& xf, BspNode* n, int near_side, bool fully) {
  if (ctx.objects_inside) draw_node_objects(ctx, n, near_side);
  if (n->objects) draw_static_objects(ctx, xf, n);
  for (Polygon* p = n->polygons; p && !ctx.stopped; p = p->next) draw_polygon_chain(ctx, xf, p, fully);
  if (ctx.objects_inside) draw_node_objects(ctx, n, 1 - near_side);
}

// The coverage mask's size: the picture's bytes / 16 (one bit a pixel), in whole 32 bytes.
int64_t mask_bytes(int width, int height) {
  const int64_t bytes = (int64_t(width) * height * 2 + 15) / 16;
  return (bytes + 31) / 32 * 32;
}

// The settings of a frame that the walk and the per-polygon path read.
void settle_frame_settings(DrawContext& ctx, Camera* camera) {
  const GeneralSettings& gs = g_general_settings;
  ctx.perspective = camera->projection == CAMERA_PROJECTION_PERSPECTIVE;
  ctx.far_plane = pipeline_fog_on() || camera->use_culling_depth;
  ctx.camera_culling_depth = camera->use_culling_depth ? camera->culling_depth : REACH_UNLIMITED;
  Group* group = g_pipeline.group_to_render;
  ctx.group = group && handle_kind(group) == ENTITY_TYPE_GROUP ? group : nullptr;
  ctx.rendering_mode = gs.rendering_mode;
  ctx.far_accuracy = gs.far_objects_colour_accuracy;
  ctx.accuracy = gs.perspective_correction_accuracy;
  ctx.perspective_mode = g_pipeline.perspective_mode;
  ctx.fixed_step = g_pipeline.fixed_step;
  ctx.level_factor = g_world.settings.mipmap_scale > 0 ? g_world.settings.mipmap_scale : 1.0;
  ctx.start_ticks = kp::ticks_ms();
  ctx.max_rendering_time = g_world.settings.max_rendering_time;
}

void record_statistics(const DrawContext& ctx) {
  PipelineStatistics& s = g_pipeline_statistics;
  s.frames++;
  s.polygons_considered = ctx.polygons_considered;
  s.polygons_drawn = ctx.polygons_drawn;
  s.polygons_considered_total += ctx.polygons_considered;
  s.polygons_drawn_total += ctx.polygons_drawn;
  s.spans += ctx.counters.spans;
  s.pixels += ctx.counters.pixels;
  s.hidden_spans += ctx.counters.hidden_spans;
  s.hidden_pixels += ctx.counters.hidden_pixels;
  s.nodes_visited += ctx.nodes_visited;
  s.nodes_culled += ctx.nodes_culled;

}

}  // namespace

void draw_walk_tree(DrawContext& ctx, const DrawTransform& xf, BspNode* root, bool fully_inside) {
  struct Item {
    BspNode* node;
    bool fully;
    bool body;       // the node's own drawing, after its near subtree
    int near_side;   // 0 front, 1 back
  };
  std::vector<Item> stack;
  stack.reserve(64);
  if (root) stack.push_back({root, fully_inside, false, 0});
  while (!stack.empty() && !ctx.stopped) {
    const Item it = stack.back();
    stack.pop_back();
    BspNode* n = it.node;
    if (it.body) {
      draw_node_body(ctx, xf, n, it.near_side, it.fully);
      BspNode* far = it.near_side == 0 ? n->back : n->front;
      if (far) stack.push_back({far, it.fully, false, 0});
      continue;
    }
    // The speed database hides the node with its subtree (only the world's own tree).
    if (n->pvs_hidden && ctx.nesting == 0) continue;
    if (out_of_time(ctx)) break;
    ctx.nodes_visited++;
    bool fully = it.fully;
    if (!fully) {
      const int relation = cull_node(ctx, xf, n);
      if (relation == FRUSTUM_OUTSIDE) {
        ctx.nodes_culled++;
        continue;
      }
      fully = relation == FRUSTUM_INSIDE;
    }
    // The camera on the front side or on the plane draws the front first.
    const int near_side = plane_point_value(n->plane, xf.eye) >= 0 ? 0 : 1;
    stack.push_back({n, fully, true, near_side});
    BspNode* near = near_side == 0 ? n->front : n->back;
    if (near) stack.push_back({near, fully, false, 0});
  }
}

int draw_world(FrameBuffers* buffers, BspNode* root, Camera* camera, DynamicObject* first_object) {
  if (!buffers || !buffers->picture || !buffers->picture->memory || buffers->picture->bytes_per_cell != 2) {
    engine_report_error("draw_world: buffer==NULL\n");
    return -1;
  }
  if (!camera || !buffers->mask || !buffers->depth) {
    engine_report_error("draw_world: got a NULL pointer\n");
    return -1;
  }
  camera_update(camera);
  DrawBuffer& picture = *buffers->picture;
  const int width = camera->width, height = camera->height;
  if (width <= 0 || height <= 0 || width > picture.box_width || height > picture.box_height) {
    engine_report_error("draw_world: rendered picture doesnt fit to buffer\n");
    return -1;
  }

  const int64_t bytes = mask_bytes(width, height);
  if (bytes % 32 != 0 || bytes * 8 < int64_t(width) * height) {
    engine_report_error("main: I have an error in calculating dirty_buffer_size\n");
    return -1;
  }
  if (set_buffer_dimentions(buffers->mask, int(bytes), 1) != 0 || clear_draw_buffer(buffers->mask, 0) != 0) {
    engine_report_error("draw_world: failed to set dirty_buffer\n");
    return -1;
  }

  // The static world is drawn through the coverage mask, writing depth while the depth
  // buffer is on. A tree that was never built (editor worlds, worlds loaded without a tree
  // for the main module) cannot be walked front to back: it is depth-tested instead.
  const int zbuffer = g_world.settings.zbuffer;
  const bool built = bsp_tree_is_built(root);
  int static_state = RASTER_DEPTH_OFF;
  if (!built || zbuffer == 2)
    static_state = RASTER_DEPTH_TEST;
  else if (zbuffer)
    static_state = RASTER_DEPTH_WRITE;
  const bool need_depth = static_state != RASTER_DEPTH_OFF;
  if (need_depth) {
    if (set_buffer_dimentions(buffers->depth, width, height) != 0) {
      engine_report_error("draw_world: zbuff set_buffer_dimentions() failed ()\n");
      return -1;
    }
    if (buffers->depth->cells < int64_t(width) * height || buffers->depth->bytes_per_cell != 4) {
      engine_report_error("draw_world: used zbuffer is too small\n");
      return -1;
    }
    clear_draw_buffer(buffers->depth, 0);
  }

  pipeline_refresh_reaches();

  DrawContext ctx;
  ctx.camera = camera;
  raster_frame& f = ctx.frame;
  f.picture.pixels = reinterpret_cast<uint16_t*>(picture.memory);
  f.picture.pitch = picture.width;
  f.picture.buffer_width = picture.width;
  f.picture.buffer_height = picture.height;
  f.picture.left = picture.box_left;
  f.picture.top = picture.box_top;
  f.picture.width = width;
  f.picture.height = height;
  f.mask.words = reinterpret_cast<uint32_t*>(buffers->mask->memory);
  f.mask.word_count = size_t(bytes / 4);
  f.mask.pitch_bits = width;
  if (need_depth) {
    f.depth.cells = reinterpret_cast<uint32_t*>(buffers->depth->memory);
    f.depth.cell_count = size_t(width) * size_t(height);
  }
  f.near_distance = camera->near_distance;
  const GeneralSettings& gs = g_general_settings;
  f.rendering_mode = gs.rendering_mode;
  f.outline = gs.wire_frame_flag;
  ctx.brightness_offset = pipeline_brightness_offset();
  f.brightness_offset = ctx.brightness_offset;
  ctx.intensity = gs.atmospheric_intensity;
  f.atmospheric_intensity = ctx.intensity;
  f.atmosphere = palette_atmosphere();
  f.counters = &ctx.counters;

  settle_frame_settings(ctx, camera);
  ctx.objects_inside = static_state == RASTER_DEPTH_OFF;

  DrawTransform world;
  draw_transform_static(ctx, &world, static_state);
  if (ctx.objects_inside) draw_place_objects(ctx, root, first_object);
  draw_walk_tree(ctx, world, root, false);
  if (!ctx.objects_inside) draw_objects_after_walk(ctx, first_object);

  record_statistics(ctx);
  return 0;
}

int draw_world_card(BspNode* root, Camera* camera, DynamicObject* first_object, CardSink* sink) {
  if (!camera || !sink) {
    engine_report_error("draw_world: got a NULL pointer\n");
    return -1;
  }
  camera_update(camera);
  pipeline_refresh_reaches();
  DrawContext ctx;
  ctx.camera = camera;
  ctx.card = sink;
  ctx.brightness_offset = pipeline_brightness_offset();
  ctx.intensity = g_general_settings.atmospheric_intensity;
  settle_frame_settings(ctx, camera);
  // The card keeps depth: objects are drawn after the walk.
  ctx.objects_inside = false;
  DrawTransform world;
  draw_transform_static(ctx, &world, RASTER_DEPTH_WRITE);
  draw_walk_tree(ctx, world, root, false);
  draw_objects_after_walk(ctx, first_object);
  record_statistics(ctx);
  return 0;
}
