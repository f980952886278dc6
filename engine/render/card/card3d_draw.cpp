// One frame through the 3D card: the background, the world walk feeding triangle fans with
// per-vertex colours (the points' colours, so lights show) and the shade level of each
// vertex (bright levels scale the colour, fading levels are vertex fog toward the
// atmosphere colour, exactly as the software palettes fade), the glass blends, the
// translucent polygons and patches held back and drawn farthest first, the pixels read back
// into the picture, and the banner or frame-rate lines.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "core/engine_state.h"
#include "core/math.h"
#include "core/profile_scope.h"
#include "core/report.h"
#include "kplatform/clock.h"
#include "kplatform/gl.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/palette.h"
#include "render/bitmaps/pixel_format.h"
#include "render/cameras/camera.h"
#include "render/card/card3d.h"
#include "render/pipeline/background_draw.h"
#include "render/pipeline/draw_world.h"
#include "render/pipeline/draw_world_context.h"
#include "render/pipeline/frame_output.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/pipeline_reach.h"
#include "render/pipeline/pipeline_settings.h"
#include "render/pipeline/polygon_animation.h"
#include "render/pipeline/render_manager.h"
#include "render/visibility/pvs_database.h"

// Defined in card3d.cpp; it builds or reuses the framebuffer for the camera's size.
bool card3d_back_buffer(int width, int height);

namespace {

// Number of presented frames during which the banner shows while the frame-rate lines are off.
constexpr int kBannerFrames = 30;
// Caps the walk around a polygon's patch ring, so a ring that never returns to its polygon cannot
// loop forever.
constexpr int kMaxPatches = 100000;

// One interleaved vertex. draw_vertices points every GL array into this layout with a stride of
// sizeof(Vertex).
struct Vertex {
  float x, y, z;
  uint8_t rgba[4];
  float fog;
  float u, v, u2, v2;
};

// Everything bound per draw call. Its ordering makes it a map key, so all opaque triangles sharing
// a state go out in a single draw.
struct State {
  GLuint texture, second;
  bool alpha_test;
  friend bool operator<(const State& a, const State& b) {
    return std::tie(a.texture, a.second, a.alpha_test) < std::tie(b.texture, b.second, b.alpha_test);
  }
};

// A polygon held back: glass and patches, drawn after the opaque world, farthest first.
struct HeldBack {
  State state;
  uint8_t glass;       // the blend byte: source factor high nibble, destination low; 0 none
  int patch_level;     // 0 for a polygon, k for the k-th patch on it (drawn nearer)
  size_t first, count;
};

// Maps one 4-bit blend code to a GL factor, with unknown codes (0 included) giving GL_ONE. Glass
// 0x23 becomes source GL_ONE and destination GL_SRC_COLOR.
GLenum blend_factor(int code) {
  switch (code) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

// Rounds up, with a tiny tolerance so that exact values are not pushed one step higher: 0.5 gives
// 128, and 1.0 gives exactly 255. The result is clamped to 0 to 255.
uint8_t to_byte(double v) { return uint8_t(std::clamp(std::ceil(v * 255.0 - 1e-9), 0.0, 255.0)); }

// The world walk's sink. Opaque triangles are bucketed by state, and glass and patches are
// collected in walk order into a separate list. The sink also tracks the deepest point for the
// projection.
class CardWalk final : public CardSink {
 public:
  std::map<State, std::vector<Vertex>> opaque;
  std::vector<Vertex> held_vertices;
  std::vector<HeldBack> held;
  double deepest = 0;  // the largest camera-space depth of a drawn point

  void polygon_chain(DrawContext& ctx, const DrawTransform& xf, Polygon* p) override {
    piece(ctx, xf, p, 0);
    if (!p->next_patch) return;
    // The patches from the topmost down, so that drawing the held-back list backwards puts
    // each one over the one below.
    std::vector<Polygon*> patches;
    // Patches form a ring through next_patch that ends at null or back at the base polygon. A
    // patch's level is its position in the ring plus one.
    for (Polygon* q = p->next_patch; q && q != p && int(patches.size()) < kMaxPatches; q = q->next_patch)
      patches.push_back(q);
    for (size_t i = patches.size(); i-- > 0;)
      if (!patches[i]->disabled) piece(ctx, xf, patches[i], int(i) + 1);
  }

 private:
  // x, y, z (camera space), u, v, u2, v2, r, g, b (the point's colour)
  static constexpr int kFields = 10;
  // The current polygon's points, kFields doubles each, with b_ as clip scratch. Both are members,
  // so their capacity carries over between polygons.
  std::vector<double> a_, b_;

  // Clips the polygon against the plane x = -far, keeping points whose depth is within far (points
  // in front of the camera have negative x). With far 100, an edge from x = -50 to x = -150 gives
  // t = 0.5 and a new point at x = -100, with every field interpolated. The result may have fewer
  // than three points.
  int clip_far(int count, double far) {
    b_.clear();
    for (int i = 0; i < count; i++) {
      const double* p = &a_[size_t(i) * kFields];
      const double* q = &a_[size_t((i + 1) % count) * kFields];
      const double sp = p[0] + far, sq = q[0] + far;
      if (sp >= 0) b_.insert(b_.end(), p, p + kFields);
      if ((sp >= 0) != (sq >= 0)) {
        const double t = sp / (sp - sq);
        for (int k = 0; k < kFields; k++) b_.push_back(p[k] + (q[k] - p[k]) * t);
      }
    }
    a_.swap(b_);
    return int(a_.size() / kFields);
  }

  void piece(DrawContext& ctx, const DrawTransform& xf, Polygon* q, int patch_level) {
    if (q->has_animation && draw_is_collision_only(q)) return;
    if (q->has_animation) polygon_animation_draw_step(q, draw_animation_cosine(xf, q));
    // The animation step comes first, so an animated polygon still advances even when it then
    // turns out to be undrawable.
    if (q->point_count < 3 || !q->points || draw_is_collision_only(q)) return;
    double normal[3];
    // Fills ctx.clip_a with x, y, z, u, v in camera space (5 doubles per point). The loop below
    // widens each point to kFields with the second texture coordinates and the point's colour.
    int count = draw_gather_points(ctx, xf, q, normal);
    if (count < 3) return;
    a_.resize(size_t(count) * kFields);
    const Point* pt = q->points;
    for (int i = 0; i < count && pt; i++, pt = pt->next) {
      const double* s = &ctx.clip_a[size_t(i) * 5];
      double* d = &a_[size_t(i) * kFields];
      std::copy(s, s + 5, d);
      d[5] = pt->second_bitmap_x;
      d[6] = pt->second_bitmap_y;
      d[7] = pt->red;
      d[8] = pt->green;
      d[9] = pt->blue;
    }
    // Outside one plane of the frustum: not drawn.
    const Camera* c = ctx.camera;
    // A polygon is dropped only when all its points lie outside the same frustum plane; polygons
    // crossing planes are left for GL to clip.
    for (int k = 0; k < CAMERA_PLANE_COUNT; k++) {
      bool all_out = true;
      for (int i = 0; i < count && all_out; i++) all_out = plane_point_value(c->planes[k], &a_[size_t(i) * kFields]) < 0;
      if (all_out) return;
    }
    if (ctx.far_plane) {
      // Clipping uses the nearer of the polygon's own reach and the camera's culling depth.
      count = clip_far(count, std::min(polygon_reach(q), ctx.camera_culling_depth));
      if (count < 3) return;
    }
    ctx.polygons_drawn++;

    const GLuint texture = card3d_texture_of(q->bitmap);
    const GLuint second = q->second_bitmap ? card3d_texture_of(q->second_bitmap) : 0;
    uint8_t flat[3] = {255, 255, 255};
    // Without a bitmap, the polygon's packed colour becomes a flat tint that multiplies the point
    // colours over the white texture.
    if (!texture) pixel_unpack(uint16_t(q->colour_index), &flat[0], &flat[1], &flat[2]);
    const State state{texture ? texture : g_card3d.white_texture, second,
                      texture && q->bitmap->info.transparent_index >= 0};
    const uint8_t glass = q->translucent ? q->translucency : 0;
    // Glass and patches are held back for the sorted second pass; everything else goes straight
    // into its state's bucket.
    const bool hold = glass != 0 || patch_level > 0;
    std::vector<Vertex>& out = hold ? held_vertices : opaque[state];
    const size_t first = out.size();

    // The shade level grows with depth from the clamped base. Below 8 it brightens from 4 down to
    // 1 (level 0 gives 4, level 4 gives 2.5). From 8 it fades with a fog coordinate of
    // (level-8)/24 (level 20 gives 0.5, level 31 gives 23/24).
    const double base = std::clamp(draw_polygon_level(q) + ctx.brightness_offset, 0.0, 31.0);
    const double k = ctx.intensity * q->light_diminution;
    Vertex fan[3];
    auto make = [&](int i) {
      const double* d = &a_[size_t(i) * kFields];
      const double level = std::min(31.0, base + k * std::fabs(d[0]));
      const double bright = level < 8 ? 4.0 - 3.0 * level / 8.0 : 1.0;
      deepest = std::max(deepest, -d[0]);
      Vertex v{};
      v.x = float(d[0]);
      v.y = float(d[1]);
      v.z = float(d[2]);
      // Colour = point colour × flat tint × bright / 4, which stage 0's RGB scale of 4 restores. A
      // white point at level 0 gives 255; at level 8 or above it gives 64.
      for (int ch = 0; ch < 3; ch++) v.rgba[ch] = to_byte(d[7 + ch] / 255.0 * flat[ch] / 255.0 * bright / 4.0);
      v.rgba[3] = 255;
      v.fog = float(level >= 8 ? (level - 8.0) / 24.0 : 0.0);
      v.u = float(d[3]);
      v.v = float(d[4]);
      v.u2 = float(d[5]);
      v.v2 = float(d[6]);
      return v;
    };
    // The fan becomes separate triangles so that one glDrawArrays can draw a whole bucket. A
    // polygon of n points adds 3(n-2) vertices; a pentagon adds 9.
    fan[0] = make(0);
    fan[1] = make(1);
    for (int i = 2; i < count; i++) {
      fan[2] = make(i);
      out.push_back(fan[0]);
      out.push_back(fan[1]);
      out.push_back(fan[2]);
      fan[1] = fan[2];
    }
    // Records where this piece's triangles sit in held_vertices for the second pass.
    if (hold) held.push_back({state, glass, patch_level, first, out.size() - first});
  }
};

// Texture unit 1 is enabled only when there is a second bitmap. Unit 0 is left active and always
// textured, with the white texture when the polygon has no bitmap.
void bind_state(const State& s) {
  glActiveTexture(GL_TEXTURE1);
  if (s.second) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s.second);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  if (s.alpha_test)
    glEnable(GL_ALPHA_TEST);
  else
    glDisable(GL_ALPHA_TEST);
}

// The array pointers are taken at the vector's start each call, and first/count pick the range, so
// the vector must not change between this call and the draw. A count of 0 draws nothing.
void draw_vertices(const std::vector<Vertex>& v, size_t first, size_t count) {
  if (!count) return;
  const Vertex* base = v.data();
  const GLsizei stride = sizeof(Vertex);
  glVertexPointer(3, GL_FLOAT, stride, &base->x);
  glColorPointer(4, GL_UNSIGNED_BYTE, stride, base->rgba);
  glFogCoordPointer(GL_FLOAT, stride, &base->fog);
  glClientActiveTexture(GL_TEXTURE0);
  glTexCoordPointer(2, GL_FLOAT, stride, &base->u);
  glClientActiveTexture(GL_TEXTURE1);
  glTexCoordPointer(2, GL_FLOAT, stride, &base->u2);
  glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
}

// Both texture-coordinate arrays are enabled; draw_vertices sets both on every call.
void enable_arrays() {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_FOG_COORD_ARRAY);
  glClientActiveTexture(GL_TEXTURE0);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glClientActiveTexture(GL_TEXTURE1);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The far distance is the deepest point drawn (every polygon is in camera space before it is
// drawn), so the depth buffer's precision is spent on what is there.
void load_projection(const Camera* c, int width, int height, double deepest) {
  // A missing or nonpositive near distance falls back to 1. The far distance is 1% beyond the
  // deepest point plus 1, so deepest 500 gives 506.
  const double n = c->near_distance > 0 ? c->near_distance : 1.0;
  double f = deepest * 1.01 + 1.0;
  if (f == 0) {
    engine_report_error("card3d_set_d3d_marixs: Zf==0\n");
    f = 1e6;
  }
  // Keeps far past near: with near 10 and nothing drawn (far 1), far becomes 11.
  if (f - n < 0.01) f = n + 1.0;
  // The matrix is column-major (m[column*4+row]) for glLoadMatrixd. Camera-space x is the depth
  // axis (w = -x in perspective), y maps to screen x and z to screen y, and cx, cy shift the
  // picture centre.
  double m[16] = {0};
  const double W = width, H = height;
  if (c->projection == CAMERA_PROJECTION_PARALLEL) {
    m[1 * 4 + 0] = 2 * c->parallel_scale_x / W;
    m[3 * 4 + 0] = 2 * c->cx / W - 1;
    m[2 * 4 + 1] = 2 * c->parallel_scale_y / H;
    m[3 * 4 + 1] = 1 - 2 * c->cy / H;
    m[0 * 4 + 2] = -2 / (f - n);
    m[3 * 4 + 2] = -(f + n) / (f - n);
    m[3 * 4 + 3] = 1;
  } else {
    const double focal = std::fabs(c->focal_length);
    m[0 * 4 + 0] = -(2 * c->cx / W - 1);
    m[1 * 4 + 0] = 2 * focal / W;
    m[0 * 4 + 1] = -(1 - 2 * c->cy / H);
    m[2 * 4 + 1] = 2 * focal / H;
    m[0 * 4 + 2] = -(f + n) / (f - n);
    m[3 * 4 + 2] = -2 * f * n / (f - n);
    m[0 * 4 + 3] = -1;
  }
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(m);
  glMatrixMode(GL_MODELVIEW);
  // The vertices are already in camera space, so the model-view matrix is the identity.
  glLoadIdentity();
}

void set_fog() {
  Card3D& card = g_card3d;
  // With atmospheric intensity 0, fog is off and the vertices' fog coordinates have no effect.
  if (g_general_settings.atmospheric_intensity == 0) {
    glDisable(GL_FOG);
    return;
  }
  // The atmosphere as the display's pixels show it, like the software palettes.
  const Rgb8 a = palette_atmosphere();
  if (!card.fog_set || !(card.fog_atmosphere == a)) {
    uint8_t r, g, b;
    // The atmosphere colour is packed and unpacked, so the fog has the same precision as the
    // picture's 16-bit pixels. It is set again only when the colour changes or after a start,
    // which clears fog_set.
    pixel_unpack(pixel_pack(a.r, a.g, a.b), &r, &g, &b);
    const GLfloat colour[4] = {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
    card.fog_atmosphere = a;
    card.fog_set = 1;
  }
  glEnable(GL_FOG);
}

// The software background drawn into the picture, put behind the world.
void draw_background(Camera* camera, int width, int height) {
  RenderingManager& m = g_rendering_manager;
  Background* bg = background_current();
  if (!bg) return;
  // The software renderer draws the background into the picture buffer, which is then converted to
  // RGBA here.
  engine_draw_world_background(bg, &m.picture_buffer, g_general_settings.background_pixel, camera);
  const DrawBuffer& pb = m.picture_buffer;
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  const auto* pixels = reinterpret_cast<const uint16_t*>(pb.memory);
  for (int y = 0; y < height; y++) {
    const uint16_t* row = pixels + pb.box_offset + int64_t(y) * pb.width;
    // Rows are flipped because GL's pixel origin is the bottom-left corner and the picture's rows
    // go downwards.
    uint8_t* out = &rgba[size_t(height - 1 - y) * width * 4];
    for (int x = 0; x < width; x++, out += 4) {
      pixel_unpack(row[x], &out[0], &out[1], &out[2]);
      out[3] = 255;
    }
  }
  // With depth test off, the background writes no depth and the world draws over it everywhere.
  // Fog and both texture units are off so the pixels go in unchanged. Fog stays off until set_fog.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_TEXTURE_2D);
  glWindowPos2i(0, 0);
  glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glEnable(GL_DEPTH_TEST);
}

// Reads the bound framebuffer, flips it back to top-down rows and packs each pixel into the
// picture's 16-bit format at its box offset and row width.
void read_back(int width, int height) {
  RenderingManager& m = g_rendering_manager;
  DrawBuffer& pb = m.picture_buffer;
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  auto* pixels = reinterpret_cast<uint16_t*>(pb.memory);
  for (int y = 0; y < height; y++) {
    uint16_t* row = pixels + pb.box_offset + int64_t(y) * pb.width;
    const uint8_t* in = &rgba[size_t(height - 1 - y) * width * 4];
    for (int x = 0; x < width; x++, in += 4) row[x] = pixel_pack(in[0], in[1], in[2]);
  }
}

void overlay_text(int width, int height) {
  Card3D& c = g_card3d;
  kp::DC& dc = g_rendering_manager.dc;
  dc.set_bk_mode(kp::BkMode::Transparent);
  dc.set_text_colour(kp::rgb(255, 255, 0));
  const uint32_t now = kp::ticks_ms();
  // A meter start of 0 means unstarted (cleared by every start). Once at least 1000 ms have
  // passed, the rate is computed and the meter restarts: 45 frames in 1500 ms give 30 fps. The
  // unsigned subtraction still works when the tick counter wraps.
  if (!c.meter_start) c.meter_start = now;
  c.meter_frames++;
  if (now - c.meter_start >= 1000) {
    c.frames_per_second = c.meter_frames * 1000.0 / double(now - c.meter_start);
    c.meter_frames = 0;
    c.meter_start = now;
  }
  // With the frame-rate lines off, the banner shows during the first kBannerFrames frames only.
  if (g_frame_output.frames_per_second) {
    char line[160];
    std::snprintf(line, sizeof line, "Kavrel. %7.02f fps (%dx%dx%d)", c.frames_per_second, width, height, 16);
    dc.text_out(0, 0, line);
    if (pvs_database_active())
      std::snprintf(line, sizeof line, "Number of drawn polygons: %d  PVS enabled: %d", c.drawn_polygons, 1);
    else
      std::snprintf(line, sizeof line, "Number of drawn polygons: %d  no PVS data", c.drawn_polygons);
    dc.text_out(0, 20, line);
  } else if (c.presented_frames < kBannerFrames) {
    dc.text_out(0, 0, c.banner);
  }
  c.presented_frames++;
}

}  // namespace

// One frame, in order: make the context current, begin the frame, size the back buffer, drop
// textures of deleted bitmaps, clear, draw the background and walk the world. Then load the
// projection and draw the opaque buckets, then the held-back pieces. The pixels are read back and
// the context is released before the text overlay and the frame end.
int card3d_draw_frame(kp::Window window, Camera* camera, bool copy) {
  Card3D& card = g_card3d;
  if (!card.in_use || !camera) return -1;
  if (!kp::gl_context_make_current(card.context)) {
    // A lost device: the frame is skipped.
    engine_report_error("card3d_before_each_render: the device is lost\n");
    // Returns 0, not -1, so the caller carries on and tries again on the next frame.
    return 0;
  }
  const int ready = render_manager_begin_frame(window, camera);
  // A begin result of 0 or below (0 for a window without area) is returned as it is, after the
  // context is released.
  if (ready <= 0) {
    kp::gl_context_release(card.context);
    return ready;
  }
  const int width = camera->width, height = camera->height;
  if (!card3d_back_buffer(width, height)) {
    kp::gl_context_release(card.context);
    return -1;
  }
  card3d_release_textures(false);

  glBindFramebuffer(GL_FRAMEBUFFER, card.framebuffer);
  glViewport(0, 0, width, height);
  uint8_t r, g, b;
  pixel_unpack(g_general_settings.background_pixel, &r, &g, &b);
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  glDepthMask(GL_TRUE);
  // Depth writes must be on for glClear to reset the depth buffer, whatever mask the previous
  // frame ended with.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  draw_background(camera, width, height);

  CardWalk walk;
  {
    ProfileScope measure("draw_polygon");
    if (g_world.main_module && g_world.main_module->root)
      draw_world_card(g_world.main_module->root, camera, g_world.dynamic_objects, &walk);
  }
  card.drawn_polygons = g_pipeline_statistics.polygons_drawn;
  // The projection is loaded only after the walk, because its far distance depends on the deepest
  // point collected.
  load_projection(camera, width, height, walk.deepest);

  set_fog();
  enable_arrays();
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Opaque triangles are drawn without blending, one draw call per state, in the map's state
  // order.
  for (const auto& [state, vertices] : walk.opaque) {
    bind_state(state);
    draw_vertices(vertices, 0, vertices.size());
  }
  // Held back: farthest first. The walk met them nearest first; an editor world's tree is not
  // sorted, so there they go by the distance of their first point.
  std::vector<size_t> order(walk.held.size());
  // The reversed walk order is farthest first. Patches were stored topmost first, so they come out
  // lowest first, each drawn over the one below it.
  for (size_t i = 0; i < order.size(); i++) order[i] = order.size() - 1 - i;
  if (g_engine.editor_mode)
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      // A more negative x is farther away, so ascending order is farthest first. The stable sort
      // keeps ties, such as a polygon and its patches, in their reversed order.
      return walk.held_vertices[walk.held[a].first].x < walk.held_vertices[walk.held[b].first].x;
    });
  for (size_t i : order) {
    const HeldBack& h = walk.held[i];
    bind_state(h.state);
    if (h.glass) {
      glEnable(GL_BLEND);
      // The high nibble is the source factor and the low nibble the destination, as blend_factor
      // maps them.
      glBlendFunc(blend_factor(h.glass >> 4), blend_factor(h.glass & 15));
    } else {
      glDisable(GL_BLEND);
    }
    if (h.patch_level > 0) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pulls patches towards the camera, further for higher levels: level 1 by 2 units, level 3
      // by 6, so they win the depth test over the polygon under them.
      glPolygonOffset(-1.0f, -2.0f * float(h.patch_level));
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    draw_vertices(walk.held_vertices, h.first, h.count);
  }
  // Blend, offset and alpha test are turned off so the next frame starts from opaque defaults.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);

  read_back(width, height);
  kp::gl_context_release(card.context);  // the window may present through GL of its own
  // The text is drawn through the rendering manager's DC onto the picture after the read-back, so
  // it is never covered by the GL pixels.
  overlay_text(width, height);
  return render_manager_end_frame(copy);
}
