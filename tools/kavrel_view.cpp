// kavrel-view: opens a world file in a window and flies through it (mouse look, W A S D),
// showing the frame rate, playing the world's sounds and saving PNG screenshots; headless,
// renders a short circular fly-through with the simulated clock and writes the frames as
// PNG files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kavrel_api.h"
#include "world/showing.h"
#include "kplatform/clock.h"
#include "kplatform/dc.h"
#include "kplatform/files.h"
#include "kplatform/input.h"
#include "kplatform/msgbox.h"
#include "kplatform/paths.h"
#include "kplatform/png.h"
#include "kplatform/present.h"
#include "kplatform/random.h"
#include "kplatform/window.h"
#include "load_reports.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLoadFlags = USE_MIPMAP_FINE;  // the game's flags
constexpr uint32_t kDriveFrameMs = 16;

struct Options {
  std::string world;
  std::string bitmaps;
  std::string screenshots;
  int width = 800, height = 600;
  bool headless = false;
  bool check_not_blank = false;
  int frames = 8;
  std::string sky;  // a bitmap shown as the sky panorama, "" for the world's own
  bool seeded = false;
  unsigned seed = 0;
  // The engine's keyboard test control steers: the world's player car (drive) or its
  // first plane (fly), with the camera following it.
  bool drive = false;
  bool fly = false;
  // The 3D card path: the world through OpenGL, with the lights of the world (the vehicles')
  // applied to the points it draws.
  bool card = false;
};

void usage(FILE* to) {
  std::fprintf(to,
               "usage: kavrel-view WORLD [--bitmaps DIR] [--size WxH] [--headless] [--frames N]\n"
               "                   [--screenshots DIR] [--seed N] [--sky BITMAP] [--check-not-blank]\n"
               "                   [--drive | --fly] [--card]\n"
               "Shows a world the engine reads and lets you fly through it.\n"
               "  W/S forward/back, A/D sideways, E or PageUp up, Q or PageDown down,\n"
               "  Shift faster, Ctrl slower, mouse or arrow keys to look, F12 or P screenshot,\n"
               "  Escape quits. The world's sounds play in a loop, placed about the camera\n"
               "  (KAVREL_AUDIO=none silences them).\n"
               "  --bitmaps DIR      the world's bitmaps (default: \"bitmaps\" beside WORLD)\n"
               "  --size WxH         window size (default 800x600)\n"
               "  --headless         no window: render --frames N frames (default 8) of a\n"
               "                     circle around the start point into --screenshots DIR\n"
               "                     (default: a new temporary folder) as frame_000.png ...\n"
               "  --seed N           seed of the run-time random generator\n"
               "  --sky BITMAP       show this bitmap of the bitmaps folder as the sky panorama\n"
               "                     (binary worlds keep their backgrounds but use none)\n"
               "  --check-not-blank  fail (exit 3) when a written frame is a single colour\n"
               "  --drive            drive the world's player car with the engine's keyboard control:\n"
               "                     space accelerates, left and right arrows steer; the camera\n"
               "                     follows from 500 units along x\n"
               "  --fly              fly the world's first plane the same way: space accelerates,\n"
               "                     arrows bank and pitch\n"
               "  --card             render through the 3D card (OpenGL), with the world's lights;\n"
               "                     without one the viewer says so and renders in software\n");
}

bool parse_int(const char* s, int lo, int hi, int* out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

int count_lights() {
  int n = 0;
  for (KAVREL_HANDLE l = Kavrel_light_get_first_light(); l; l = Kavrel_light_get_next_light(l)) n++;
  return n;
}

// 0 to go on, else the exit code.
int parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    auto value = [&](const char** v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kavrel-view: %s needs a value\n", a.c_str());
        return false;
      }
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "-h" || a == "--help") {
      usage(stdout);
      return -1;
    } else if (a == "--headless") {
      o->headless = true;
    } else if (a == "--drive") {
      o->drive = true;
    } else if (a == "--fly") {
      o->fly = true;
    } else if (a == "--card") {
      o->card = true;
    } else if (a == "--check-not-blank") {
      o->check_not_blank = true;
    } else if (a == "--bitmaps") {
      if (!value(&v)) return 2;
      o->bitmaps = v;
    } else if (a == "--sky") {
      if (!value(&v)) return 2;
      o->sky = v;
    } else if (a == "--screenshots") {
      if (!value(&v)) return 2;
      o->screenshots = v;
    } else if (a == "--frames") {
      if (!value(&v)) return 2;
      if (!parse_int(v, 1, 100000, &o->frames)) {
        std::fprintf(stderr, "kavrel-view: --frames wants 1..100000, not \"%s\"\n", v);
        return 2;
      }
    } else if (a == "--seed") {
      if (!value(&v)) return 2;
      int s = 0;
      if (!parse_int(v, 0, 2147483647, &s)) {
        std::fprintf(stderr, "kavrel-view: --seed wants a number 0..2147483647, not \"%s\"\n", v);
        return 2;
      }
      o->seeded = true;
      o->seed = static_cast<unsigned>(s);
    } else if (a == "--size") {
      if (!value(&v)) return 2;
      const std::string s = v;
      const size_t x = s.find_first_of("xX");
      if (x == std::string::npos || !parse_int(s.substr(0, x).c_str(), 16, 8192, &o->width) ||
          !parse_int(s.substr(x + 1).c_str(), 16, 8192, &o->height)) {
        std::fprintf(stderr, "kavrel-view: --size wants WxH (16..8192 each), not \"%s\"\n", v);
        return 2;
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "kavrel-view: unknown option \"%s\"\n", a.c_str());
      usage(stderr);
      return 2;
    } else if (o->world.empty()) {
      o->world = a;
    } else {
      std::fprintf(stderr, "kavrel-view: more than one world given (\"%s\")\n", a.c_str());
      return 2;
    }
  }
  if (o->world.empty()) {
    usage(stderr);
    return 2;
  }
  if (o->drive && o->fly) {
    std::fprintf(stderr, "kavrel-view: --drive and --fly cannot go together\n");
    return 2;
  }
  return 0;
}

int failed(const std::string& text) {
  const char* e = Kavrel_engine_get_last_error();
  std::fprintf(stderr, "kavrel-view: %s%s%s\n", text.c_str(), e && e[0] ? ": " : "", e ? e : "");
  Kavrel_engine_close();
  return 1;
}

// The size of the world, from its polygons' centres: movement speed scales with it.
double world_extent() {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  int n = 0;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    double c[3];
    if (Kavrel_polygon_get_location(p, c) != 0) continue;
    for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    n++;
  }
  if (n == 0) return 100.0;
  return std::max({hi[0] - lo[0], hi[1] - lo[1], 1.0});
}

// Writes the picture last shown in the window; with `check`, a picture of one colour fails.
bool save_shot(kp::Window window, const std::string& path, bool check, bool* blank) {
  kp::Surface shown;
  std::string why;
  if (!kp::last_presented(window, &shown)) {
    std::fprintf(stderr, "kavrel-view: nothing was shown yet for \"%s\"\n", path.c_str());
    return false;
  }
  if (!kp::png_write(path, shown, &why)) {
    std::fprintf(stderr, "kavrel-view: cannot write \"%s\": %s\n", path.c_str(), why.c_str());
    return false;
  }
  *blank = false;
  if (check) {
    // Read the file back, so the check is of what was written.
    kp::Image image;
    if (!kp::png_read(path, &image, &why)) {
      std::fprintf(stderr, "kavrel-view: cannot read back \"%s\": %s\n", path.c_str(), why.c_str());
      return false;
    }
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height && colours.size() < 2; y++)
      for (int x = 0; x < image.width && colours.size() < 2; x++) {
        const kp::PaletteEntry c = image.colour_at(x, y);
        colours.insert(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16);
      }
    *blank = colours.size() < 2;
  }
  return true;
}

void draw_fps(KAVREL_DC dc, int fps) {
  auto* context = reinterpret_cast<kp::DC*>(dc);
  if (!context || !context->valid()) return;
  context->set_bk_mode(kp::BkMode::Transparent);
  const std::string text = "Fps = " + std::to_string(fps);
  context->set_text_colour(kp::rgb(0, 0, 0));
  context->text_out(9, 9, text);  // a shadow keeps it readable on the sky
  context->set_text_colour(kp::rgb(255, 255, 0));
  context->text_out(8, 8, text);
}

// Flying: the first plane leaves its track and becomes the player's; the objects that were
// the player's are put back as computer-driven copies, so the keyboard control follows the
// plane. False when the world has no plane.
bool take_over_plane() {
  // A binary world keeps no type names: an object flying its track as an aeroplane is a
  // plane too.
  KAVREL_HANDLE plane = nullptr;
  for (KAVREL_HANDLE o = Kavrel_object_get_first_object(); o && !plane; o = Kavrel_object_get_next_object(o))
    if (Kavrel_object_get_object_type_number(o) == 1 || Kavrel_object_get_chase_type(o) == CHASE_TRACK_AIRPLANE)
      plane = o;
  if (!plane) return false;
  Kavrel_object_set_object_type_number(plane, 1);
  Kavrel_object_set_chase_type(plane, NO_CHASE);
  Kavrel_object_set_control_type_number(plane, 1);
  for (KAVREL_HANDLE o = Kavrel_object_get_first_object(); o;) {
    KAVREL_HANDLE next = Kavrel_object_get_next_object(o);
    if (o != plane && Kavrel_object_get_control_type_number(o) == 1) {
      KAVREL_HANDLE copy = Kavrel_object_duplicate(o, 0);
      if (copy) Kavrel_object_set_control_type_number(copy, 2);
      Kavrel_object_delete(o);
    }
    o = next;
  }
  return true;
}

// Driving: the player's objects without a type (a binary world keeps none) are cars.
void player_objects_are_cars() {
  for (KAVREL_HANDLE o = Kavrel_object_get_first_object(); o; o = Kavrel_object_get_next_object(o))
    if (Kavrel_object_get_control_type_number(o) == 1 && Kavrel_object_get_object_type_number(o) == 0)
      Kavrel_object_set_object_type_number(o, 2);
}

// The keys belong to the engine's keyboard control; the viewer only quits and takes shots.
bool viewer_steers(const Options& o) { return !o.drive && !o.fly; }

// Lights that light a vehicle go with it: each keeps the offset from its vehicle it had when
// the card started, and is applied before every render (the binary world does not keep that).
struct VehicleLight {
  KAVREL_HANDLE light, object;
  double offset[3];
};
std::vector<VehicleLight> g_vehicle_lights;

void start_vehicle_lights() {
  for (KAVREL_HANDLE l = Kavrel_light_get_first_light(); l; l = Kavrel_light_get_next_light(l)) {
    KAVREL_HANDLE o = Kavrel_light_get_entity_to_light(l);
    if (!o || !Kavrel_object_is_object(o, nullptr)) continue;
    VehicleLight v{l, o, {0, 0, 0}};
    double at[3], where[3];
    Kavrel_light_get_location(l, at);
    Kavrel_object_get_location(o, &where[0], &where[1], &where[2]);
    for (int k = 0; k < 3; k++) v.offset[k] = at[k] - where[k];
    Kavrel_light_activate_before_each_render(l, YES, LIGHT_SET);
    g_vehicle_lights.push_back(v);
  }
}

void follow_vehicle_lights() {
  for (const VehicleLight& v : g_vehicle_lights) {
    double where[3];
    Kavrel_object_get_location(v.object, &where[0], &where[1], &where[2]);
    const double at[3] = {where[0] + v.offset[0], where[1] + v.offset[1], where[2] + v.offset[2]};
    Kavrel_light_set_location(v.light, at);
  }
}

int run_headless(const Options& o, kp::Window window, KAVREL_HANDLE camera) {
  std::string dir = o.screenshots;
  if (dir.empty()) {
    dir = kp::make_temp_dir("kavrel-view-");
    if (dir.empty()) return failed("cannot make a folder for the frames");
  } else if (!kp::make_dirs(dir)) {
    return failed("cannot make the folder \"" + dir + "\"");
  }
  kp::clock_use_simulated();
  constexpr uint32_t kStepMs = 40;

  double start[3], dir0[3];
  Kavrel_camera_get_location(camera, start);
  Kavrel_camera_get_direction(camera, dir0);
  const double heading0 = std::atan2(dir0[1], dir0[0]);
  const double radius = world_extent() * 0.05;
  int blank_frames = 0;
  for (int f = 0; f < o.frames; f++) {
    // A slow circle about the start point, looking outward and a little down.
    const double a = heading0 + 2.0 * kPi * f / std::max(o.frames, 8);
    const double cx = std::cos(a), cy = std::sin(a);
    Kavrel_camera_set_location(camera, start[0] + radius * cx, start[1] + radius * cy, start[2]);
    Kavrel_camera_set_direction(camera, cx, cy, -0.15);
    kp::pump_events();
    follow_vehicle_lights();
    KAVREL_DC dc = Kavrel_engine_render_on_dc(window, camera);
    if (!dc) return failed("rendering failed");
    draw_fps(dc, static_cast<int>(1000 / kStepMs));  // the simulated clock's rate
    if (Kavrel_engine_copy_image_from_dc_to_screen() != 0) return failed("showing the frame failed");
    char name[32];
    std::snprintf(name, sizeof name, "frame_%03d.png", f);
    const std::string path = dir + "/" + name;
    bool blank = false;
    if (!save_shot(window, path, o.check_not_blank, &blank)) {
      Kavrel_engine_close();
      return 1;
    }
    std::printf("%s\n", path.c_str());
    if (blank) {
      std::fprintf(stderr, "kavrel-view: \"%s\" is a single colour\n", path.c_str());
      blank_frames++;
    }
    kp::clock_advance(kStepMs);
  }
  Kavrel_engine_close();
  return blank_frames ? 3 : 0;
}

// The world's sounds loop from the start; the engine places them about the camera at every
// frame (KAVREL_AUDIO=none keeps the viewer silent).
void play_world_sounds() {
  for (KAVREL_HANDLE s = Kavrel_sound_get_first(); s; s = Kavrel_sound_get_next(s)) Kavrel_sound_play(s, YES);
}

int run_window(const Options& o, kp::Window window, KAVREL_HANDLE camera) {
  const double base_speed = world_extent() / 30.0;  // world units per second
  const double mouse_degrees = 0.15, key_degrees_per_s = 90.0;
  std::string shots = o.screenshots.empty() ? kp::current_dir() + "/screenshots" : o.screenshots;
  int shot_number = 0;

  kp::cursor_set_visible(false);
  int cw = o.width, ch = o.height;
  kp::window_client_size(window, &cw, &ch);
  kp::cursor_warp(window, cw / 2, ch / 2);
  int dx = 0, dy = 0;
  kp::mouse_take_motion(&dx, &dy);

  uint32_t last = kp::ticks_ms(), fps_start = last;
  int fps = 0, frames_in_second = 0;
  for (;;) {
    kp::pump_events();
    if (kp::quit_requested() || kp::window_close_requested(window) || kp::key_down(kp::VK_ESCAPE) ||
        kp::key_pressed(kp::VK_ESCAPE))
      break;
    const uint32_t now = kp::ticks_ms();
    const double dt = std::min(0.25, (now - last) / 1000.0);  // a stall does not jump the camera
    last = now;

    double speed = base_speed;
    if (kp::key_down(kp::VK_SHIFT)) speed *= 4.0;
    if (kp::key_down(kp::VK_CONTROL)) speed /= 4.0;
    const double step = viewer_steers(o) ? speed * dt : 0;
    // Camera space: x points backward, y right.
    double fwd = 0, right = 0, up = 0;
    if (kp::key_down('W')) fwd += step;
    if (kp::key_down('S')) fwd -= step;
    if (kp::key_down('D')) right += step;
    if (kp::key_down('A')) right -= step;
    if (kp::key_down('E') || kp::key_down(kp::VK_PRIOR)) up += step;
    if (kp::key_down('Q') || kp::key_down(kp::VK_NEXT)) up -= step;
    if (fwd != 0 || right != 0) Kavrel_camera_move(camera, CAMERA_SPACE, -fwd, right, 0);
    if (up != 0) Kavrel_camera_move(camera, WORLD_SPACE, 0, 0, up);

    double yaw = 0, pitch = 0;
    kp::mouse_take_motion(&dx, &dy);
    if (viewer_steers(o) && kp::window_has_focus(window)) {
      yaw -= dx * mouse_degrees;
      pitch -= dy * mouse_degrees;
      kp::window_client_size(window, &cw, &ch);
      kp::cursor_warp(window, cw / 2, ch / 2);
    }
    const double turn = viewer_steers(o) ? key_degrees_per_s * dt : 0;
    if (kp::key_down(kp::VK_LEFT)) yaw += turn;
    if (kp::key_down(kp::VK_RIGHT)) yaw -= turn;
    if (kp::key_down(kp::VK_UP)) pitch += turn;
    if (kp::key_down(kp::VK_DOWN)) pitch -= turn;
    // Turning about the world's up axis keeps the horizon level.
    if (yaw != 0) Kavrel_camera_rotate_z(camera, yaw, WORLD_SPACE);
    // Never past straight up or down, where the view would turn over.
    double d[3] = {0, 0, 0};
    Kavrel_camera_get_direction(camera, d);
    if ((pitch > 0 && d[2] > 0.97) || (pitch < 0 && d[2] < -0.97)) pitch = 0;
    if (pitch != 0) Kavrel_camera_rotate_y(camera, pitch, CAMERA_SPACE);

    follow_vehicle_lights();
    KAVREL_DC dc = Kavrel_engine_render_on_dc(window, camera);
    if (dc) {
      draw_fps(dc, fps);
      Kavrel_engine_copy_image_from_dc_to_screen();
    }
    frames_in_second++;
    // The keyboard control moves by fixed amounts a frame: about 60 frames a second keep it
    // at the pace it was made for.
    if (!viewer_steers(o)) {
      const uint32_t spent = kp::ticks_ms() - now;
      if (spent < kDriveFrameMs) kp::sleep_ms(kDriveFrameMs - spent);
    }
    if (now - fps_start >= 1000) {
      fps = static_cast<int>(frames_in_second * 1000u / (now - fps_start));
      frames_in_second = 0;
      fps_start = now;
    }

    if (kp::key_pressed(kp::VK_F12) || kp::key_pressed('P')) {
      if (!kp::make_dirs(shots)) {
        std::fprintf(stderr, "kavrel-view: cannot make the folder \"%s\"\n", shots.c_str());
      } else {
        std::string path;
        do {
          char name[32];
          std::snprintf(name, sizeof name, "shot_%03d.png", shot_number++);
          path = shots + "/" + name;
        } while (kp::file_exists(path) && shot_number < 100000);
        bool blank = false;
        if (save_shot(window, path, false, &blank)) std::printf("screenshot: %s\n", path.c_str());
      }
    }
  }
  kp::cursor_set_visible(true);
  Kavrel_engine_close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int r = parse(argc, argv, &o)) return r < 0 ? 0 : r;
  // Headless asked for on a machine with a display: the windows are kept as models only.
  if (o.headless) setenv("KAVREL_HEADLESS", "1", 1);
  o.headless = o.headless || kp::is_headless();
  if (o.seeded) kp::seed_random(o.seed);

  if (!kp::file_exists(o.world)) {
    std::fprintf(stderr, "kavrel-view: cannot find the world \"%s\"\n", o.world.c_str());
    return 1;
  }
  const std::string world_dir = kp::path_directory(o.world);
  std::string bitmaps = o.bitmaps;
  if (bitmaps.empty()) bitmaps = world_dir.empty() ? "bitmaps" : world_dir + "/bitmaps";
  int flags = kLoadFlags;
  if (o.drive || o.fly) flags |= KEYBOARD_TEST_CONTROL;
  if (!kp::dir_exists(bitmaps)) {
    if (!o.bitmaps.empty()) {
      std::fprintf(stderr, "kavrel-view: cannot find the bitmaps folder \"%s\"\n", bitmaps.c_str());
      return 1;
    }
    std::fprintf(stderr, "kavrel-view: no folder \"%s\": showing the world without bitmaps\n", bitmaps.c_str());
    flags |= DONT_LOAD_BITMAPS;
  }

  std::string why;
  if (!kp::video_init(&why)) {
    std::fprintf(stderr, "kavrel-view: cannot open a window: %s\n", why.c_str());
    return 1;
  }
  const std::string name = kp::path_base_name(o.world);
  const load_reports::Mark before_load = load_reports::mark();
  if (Kavrel_engine_load_world(name.c_str(), world_dir.c_str(), bitmaps.c_str(), flags) != 0) {
    std::fprintf(stderr, "kavrel-view: the engine could not load \"%s\":\n", o.world.c_str());
    if (!load_reports::print_since(before_load, "kavrel-view"))
      std::fprintf(stderr, "kavrel-view:   %s\n", Kavrel_engine_get_last_error());
    Kavrel_engine_close();
    return 1;
  }

  if (!o.sky.empty()) {
    KAVREL_HANDLE sky = Kavrel_background_create("sky", o.sky.c_str());
    if (!sky) return failed("cannot show \"" + o.sky + "\" as the sky: " + Kavrel_engine_get_last_error());
    Kavrel_background_use(sky);
  }

  // The game's mission world is shown as the game starts it: its templates hidden, the
  // vehicles on their tracks, the soldiers at their start points, the eye 30 higher.
  const bool mission = content::is_mission_world();
  if (mission) {
    content::hide_what_the_game_hides();
    const std::string models = (world_dir.empty() ? std::string(".") : world_dir) + "/../models";
    if (kp::dir_exists(models) && content::place_soldiers(models, bitmaps).empty())
      std::fprintf(stderr, "kavrel-view: could not place the soldiers from %s\n", models.c_str());
  }

  KAVREL_HANDLE camera = Kavrel_camera_get_using_name("camera");
  if (camera && mission) {
    double at[3];
    if (Kavrel_camera_get_location(camera, at) == 0) Kavrel_camera_set_location(camera, at[0], at[1], at[2] + 30);
  }
  if (!camera) camera = Kavrel_camera_get_first_camera();
  if (!camera) camera = Kavrel_camera_create("camera");
  if (!camera) return failed("the world has no camera and none could be made");
  // The viewer steers the camera itself: no track or chase moves it.
  Kavrel_engine_advance_cameras_automatically(NO);
  if (o.fly && !take_over_plane()) return failed("the world has no plane to fly");
  if (o.drive) player_objects_are_cars();
  Kavrel_engine_set_resolution(o.width, o.height, 16);
  Kavrel_engine_set_picture_quality(o.width * o.height);

  kp::Window window = kp::window_create("kavrel-view - " + name, o.width, o.height, 0, &why);
  if (!window) return failed("cannot open a window: " + why);
  Kavrel_camera_set_current(camera, window);
  play_world_sounds();
  if (o.card) {
    if (Kavrel_3D_card_use(YES) != 0)
      std::fprintf(stderr, "kavrel-view: no 3D card (%s): rendering in software\n", Kavrel_engine_get_last_error());
    else
      std::printf("kavrel-view: rendering through the 3D card, %d light(s) in the world\n", count_lights());
    start_vehicle_lights();
  }
  return o.headless ? run_headless(o, window, camera) : run_window(o, window, camera);
}
