// The 3D card's state: whether card rendering is on, its modes and switches, the context and
// back buffer, the banner and the frame-rate meter. Everything that asks "is the card in
// use" (lights, the frame step, bitmaps) reads it here.
#pragma once
#include <cstdint>
#include <string>

#include "render/bitmaps/jbm.h"

namespace kp {
struct GlContext;
}

struct Card3D {
  int in_use = 0;
  int full_screen = 0;
  int window_was_full_screen = 0;     // the window's mode before full-screen card rendering
  int full_screen_width = 640, full_screen_height = 480, full_screen_bits = 16;
  int hide_selection_window = 1;
  int allow_software_emulation = 1;
  int bilinear_filtering = 0;
  int device_choice = -1;             // of the EGL device list; -1: the setting's, else the first
  int hardware_only = 0;
  // Capabilities read at start.
  int vertex_fog = 0, table_fog = 0, colour_key = 0, alpha_test = 0, texture_stages = 0;
  int max_texture_size = 0;
  int texture_limit = 0;              // 0: the device's; else a smaller limit asked for
  int software_emulation = 0;         // the device is a software rasteriser
  Rgb8 fog_atmosphere{};              // the atmosphere colour fog was set up with
  int fog_set = 0;
  kp::GlContext* context = nullptr;
  unsigned framebuffer = 0, colour_buffer = 0, depth_buffer = 0;
  int buffer_width = 0, buffer_height = 0;
  unsigned white_texture = 0;         // stands in for the bitmap of a colour polygon
  unsigned background_texture = 0;
  std::string device_name;
  std::string banner;
  int presented_frames = 0;
  uint32_t meter_start = 0;
  int meter_frames = 0;
  double frames_per_second = 0;
  int drawn_polygons = 0;
};

extern Card3D g_card3d;

inline bool card3d_in_use() { return g_card3d.in_use != 0; }
