// Building the speed database (render/pipeline/pvs_build.h): for every visited point,
// six square frames of the static world from the default camera (along +x, +y, -x, -y, +z,
// -z) mark the polygons they draw in the bit string of the point's sample; then the database
// and its readable text are written beside the world and made the world's database.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/window.h"
#include "render/cameras/camera.h"
#include "render/pipeline/draw_world.h"
#include "render/pipeline/frame_output.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/pipeline_settings.h"
#include "render/pipeline/pvs_build.h"
#include "render/pipeline/pvs_build_marks.h"
#include "render/pipeline/render_manager.h"
#include "render/visibility/pvs_database.h"
#include "render/visibility/pvs_numbering.h"
#include "render/visibility/pvs_realtime.h"
#include "render/visibility/pvs_visited_points.h"

namespace {

constexpr const char* kFn = "Kavrel_engine_create_speed_database";
// Square views a little wider than 90 degrees: the six of them overlap and leave no gap.
constexpr double kViewAngle = 91.0;
constexpr int kMinimumSide = 16, kMaximumSide = 4096, kSideWithoutWindow = 512;

// The six viewing directions and the right axis of each (camera space: x backward, y right,
// z up, right-handed).
struct View {
  double direction[3];
  double right[3];
};
constexpr View kViews[6] = {
    {{1, 0, 0}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}},  {{-1, 0, 0}, {0, 1, 0}},
    {{0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}}, {{0, 0, -1}, {0, -1, 0}},
};

// Everything the build changes, given back however it ends.
class BuildSettings {
 public:
  explicit BuildSettings(Camera* camera) : camera_(camera) {
    zbuffer_ = g_world.settings.zbuffer;
    max_time_ = g_world.settings.max_rendering_time;
    group_ = g_pipeline.group_to_render;
    rendering_mode_ = g_general_settings.rendering_mode;
    outline_ = g_general_settings.wire_frame_flag;
    intensity_ = g_general_settings.atmospheric_intensity;
    std::memcpy(pose_, camera->camera_to_world, sizeof pose_);
    width_ = camera->width;
    height_ = camera->height;
    fov_ = camera->field_of_view;
    near_ = camera->near_distance;
    projection_ = camera->projection;
    parallel_width_ = camera->parallel_width;
    parallel_height_ = camera->parallel_height;
    use_culling_depth_ = camera->use_culling_depth;

    // The depth buffer off and no dynamic objects: the static world alone, front to back
    // through the coverage mask. Nothing may keep a polygon out of the frames that a later
    // frame could show: no fog, no culling depth, no group to render, no time limit.
    g_world.settings.zbuffer = 0;
    g_world.settings.max_rendering_time = 2000000000;
    g_pipeline.group_to_render = nullptr;
    g_general_settings.rendering_mode = 0;
    g_general_settings.wire_frame_flag = 0;
    g_general_settings.atmospheric_intensity = 0;
    camera->use_culling_depth = 0;
    if (camera->projection != CAMERA_PROJECTION_PERSPECTIVE) camera_set_perspective_projection(camera);
  }
  ~BuildSettings() {
    g_world.settings.zbuffer = zbuffer_;
    g_world.settings.max_rendering_time = max_time_;
    g_pipeline.group_to_render = group_;
    g_general_settings.rendering_mode = rendering_mode_;
    g_general_settings.wire_frame_flag = outline_;
    g_general_settings.atmospheric_intensity = intensity_;
    Camera* c = camera_;
    c->use_culling_depth = use_culling_depth_;
    std::memcpy(c->camera_to_world, pose_, sizeof pose_);
    c->world_current = 0;
    camera_rebuild(c, width_, height_, fov_, near_);
    if (projection_ != CAMERA_PROJECTION_PERSPECTIVE)
      camera_set_parallel_projection(c, parallel_width_, parallel_height_);
    camera_update(c);
    g_rendering_manager.force_reconfigure = 1;
  }
  BuildSettings(const BuildSettings&) = delete;
  BuildSettings& operator=(const BuildSettings&) = delete;

 private:
  Camera* camera_;
  int zbuffer_, max_time_, rendering_mode_, outline_, width_, height_, use_culling_depth_, projection_;
  Group* group_;
  double intensity_, fov_, near_, parallel_width_, parallel_height_;
  double pose_[16];
};

// The engine's window maximised for the largest picture, given back as it was afterwards.
class MaximisedWindow {
 public:
  MaximisedWindow() {
    window_ = render_manager_rendering_window();
    if (!window_) return;
    was_maximised_ = kp::window_is_maximised(window_);
    kp::window_maximise(window_);
    kp::window_client_size(window_, &width_, &height_);
  }
  ~MaximisedWindow() {
    if (window_ && !was_maximised_ && kp::window_valid(window_)) kp::window_restore(window_);
  }
  // The side of the square views: the larger side of the window, or a fixed size.
  int side() const { return window_ && width_ > 0 && height_ > 0 ? std::max(width_, height_) : kSideWithoutWindow; }

 private:
  kp::Window window_ = nullptr;
  bool was_maximised_ = false;
  int width_ = 0, height_ = 0;
};

// The picture, coverage mask and depth buffer of the build's frames (engine memory of their
// own, not the rendering manager's).
class BuildBuffers {
 public:
  BuildBuffers() {
    init_draw_buffer(&picture_, 2);
    init_draw_buffer(&mask_, 1);
    init_draw_buffer(&depth_, 4);
  }
  ~BuildBuffers() {
    free_draw_buffer(&picture_);
    free_draw_buffer(&mask_);
    free_draw_buffer(&depth_);
  }
  bool size(int side) { return set_buffer_dimentions(&picture_, side, side) == 0; }
  FrameBuffers frame() { return FrameBuffers{&picture_, &mask_, &depth_}; }

 private:
  DrawBuffer picture_, mask_, depth_;
};

bool set_view(Camera* c, const View& v, const PvsPoint& at) {
  double backward[3] = {-v.direction[0], -v.direction[1], -v.direction[2]};
  double up[3];
  vector_cross(backward, v.right, up);
  if (camera_set_axes(c, backward, v.right, up) != 0) return false;
  camera_set_location(c, at.data());
  camera_update(c);
  return true;
}

double distance_squared(const SpeedDatabaseSample& s, const PvsPoint& p) {
  double d = 0;
  for (int i = 0; i < 3; i++) {
    const double delta = double(s.location[i]) - p[i];
    d += delta * delta;
  }
  return d;
}

// The database goes beside the world, or to "speed.pvs" in the current directory when the
// world has no file or its folder cannot be written. Returns the path written, "" on failure.
std::string write_database(const SpeedDatabase& db) {
  const std::string bytes = speed_database_encode(db);
  std::vector<std::string> paths;
  const std::string beside = speed_database_file_path(pvs_state().world_path);
  if (!beside.empty()) paths.push_back(beside);
  paths.push_back(SPEED_DATABASE_FALLBACK_NAME);
  for (const std::string& path : paths) {
    if (!kp::atomic_write(path, bytes)) continue;
    const std::string text_path = path + "_text";
    if (!kp::atomic_write(text_path, speed_database_text(db)))
      engine_log_printf("%s: cant write %s\n", kFn, text_path.c_str());
    return path;
  }
  return {};
}

}  // namespace

int pvs_build_speed_database(const char* visited_points_file, int picture_size, int merge_distance) {
  if (!visited_points_file) {
    engine_report_errorf("%s: got a NULL pointer\n", kFn);
    return -1;
  }
  if (merge_distance < 0) {
    engine_report_errorf("%s: merge distance must not be negative\n", kFn);
    return -1;
  }
  BspNode* root = pvs_main_tree_root();
  PvsNumbering numbering;
  if (!root || !pvs_number_main_tree(&numbering)) {
    engine_report_errorf("%s: the world has no BSP tree\n", kFn);
    return -1;
  }
  std::string bytes;
  if (!kp::read_file(visited_points_file, &bytes)) {
    engine_report_errorf("%s: couldnt open visited points file %s\n", kFn, visited_points_file);
    return -1;
  }
  std::vector<PvsPoint> points;
  std::string why;
  if (!pvs_read_visited_points(visited_points_file, bytes, &points, &why)) {
    engine_report_errorf("%s: bad visited points file %s (%s)\n", kFn, visited_points_file, why.c_str());
    return -1;
  }
  if (points.empty()) {
    engine_report_errorf("%s: no visited points in %s\n", kFn, visited_points_file);
    return -1;
  }
  Camera* camera = frame_output_default_camera();
  if (!camera) {
    engine_report_errorf("%s: there is no camera\n", kFn);
    return -1;
  }

  SpeedDatabase db;
  db.fingerprint = numbering.fingerprint;
  db.polygon_count = numbering.polygons;
  const size_t string_size = size_t(speed_database_string_size(numbering.polygons));
  std::map<uint32_t, size_t> side_of_key;
  {
    PvsState& state = pvs_state();
    state.building = true;
    pvs_clear_hidden_flags();
    state.flags_set = false;
    state.current = nullptr;

    BuildSettings settings(camera);
    int side = picture_size;
    if (side <= 0) side = MaximisedWindow().side();
    side = std::clamp(side, kMinimumSide, kMaximumSide);
    BuildBuffers buffers;
    bool ok = buffers.size(side) && camera_rebuild(camera, side, side, kViewAngle, camera->near_distance) == 0;
    if (!ok) engine_report_errorf("%s: cant make the frames of %dx%d pixels\n", kFn, side, side);

    const double merge = double(merge_distance) * merge_distance;
    for (size_t k = 0; ok && k < points.size(); k++) {
      const PvsPoint& at = points[k];
      const uint32_t key = pvs_leaf_side_key(root, at.data());
      auto found = side_of_key.find(key);
      if (found == side_of_key.end()) {
        SpeedDatabaseSide s;
        s.node_id = int32_t(key & ~SPEED_DATABASE_BACK_SIDE);
        s.back = (key & SPEED_DATABASE_BACK_SIDE) != 0;
        db.sides.push_back(std::move(s));
        found = side_of_key.emplace(key, db.sides.size() - 1).first;
      }
      std::vector<SpeedDatabaseSample>& samples = db.sides[found->second].samples;
      // The nearest sample of the leaf side within the merge distance takes the point's
      // visibility too; otherwise the point makes a new sample.
      SpeedDatabaseSample* sample = nullptr;
      double best = 0;
      for (SpeedDatabaseSample& s : samples) {
        const double d = distance_squared(s, at);
        if (d <= merge && (!sample || d < best)) {
          sample = &s;
          best = d;
        }
      }
      if (!sample) {
        samples.emplace_back();
        sample = &samples.back();
        for (int i = 0; i < 3; i++) sample->location[i] = float(at[i]);
        sample->bits.assign(string_size, 0);
      }
      PvsMarks marks{sample->bits.data(), numbering.polygons};
      pvs_build_set_marks(&marks);
      FrameBuffers frame = buffers.frame();
      for (const View& v : kViews) {
        if (!set_view(camera, v, at) || draw_world(&frame, root, camera, nullptr) != 0) {
          engine_report_errorf("%s: failed rendering visited point %zu\n", kFn, k + 1);
          ok = false;
          break;
        }
      }
      pvs_build_set_marks(nullptr);
    }
    state.building = false;
    if (!ok) return -1;
  }

  std::sort(db.sides.begin(), db.sides.end(), [](const SpeedDatabaseSide& a, const SpeedDatabaseSide& b) {
    return a.node_id != b.node_id ? a.node_id < b.node_id : a.back < b.back;
  });
  const std::string written = write_database(db);
  if (written.empty()) {
    engine_report_errorf("%s: cant write the speed database\n", kFn);
    return -1;
  }
  engine_log_printf("%s: %d visited points gave %d sample points in %s\n", kFn, int(points.size()),
                    int(speed_database_sample_count(db)), written.c_str());
  // The world's database from now on; the next frame applies it.
  pvs_activate(std::move(db));
  return 0;
}
