// Starting and stopping the 3D card: the GL context from the platform, the device chosen by
// the setting, the capabilities (written once to card3d.txt), the back buffer (a
// framebuffer object with colour and depth), the initial render states and the banner.
#define GL_GLEXT_PROTOTYPES 1
#include "render/card/card3d.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/dynamic_object_record.h"
#include "core/engine_state.h"
#include "core/report.h"
#include "kplatform/files.h"
#include "kplatform/gl.h"
#include "kplatform/paths.h"
#include "kplatform/settings.h"
#include "render/bitmaps/bitmap.h"

// The one shared card state, read and written by the exports, by starting and stopping and by the
// frame drawing.
Card3D g_card3d;

namespace {

constexpr const char* kSettingsKey = "Software\\Kavrel";
constexpr const char* kDeviceSetting = "3D card device";
constexpr const char* kEngineName = "Kavrel";
constexpr const char* kEngineAddress = "kavrel.engine";

std::string lower(std::string s) {
  // Each char goes through unsigned char because std::tolower on a negative char value is
  // undefined.
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The device the setting names: a number of the list, or a part of a device's name.
int device_from_setting(const std::vector<kp::GlDevice>& devices) {
  std::string value;
  // A missing or empty setting means no choice (-1).
  if (!kp::settings_read_string(kSettingsKey, kDeviceSetting, &value) || value.empty()) return -1;
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // The value counts as an index only if strtol consumes the whole string and the number is within
  // the list. "2" with three devices gives 2. "5", "-1" or "2x" fall through to matching by name.
  if (end && *end == 0 && n >= 0 && size_t(n) < devices.size()) return int(n);
  for (size_t i = 0; i < devices.size(); i++)
    if (lower(devices[i].name).find(lower(value)) != std::string::npos) return int(i);
  return -1;
}

// Needs a current context, because glGetString reads from it; card3d_init calls it after the
// capabilities are read. An existing file is never rewritten, so deleting it is the only way to
// refresh it.
void write_capabilities_once() {
  const std::string file = kp::path_join(engine_log_directory(), "card3d.txt");
  if (kp::file_exists(file)) return;
  auto text = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    // glGetString can return null, which becomes an empty line instead of a null dereference.
    return std::string(s ? reinterpret_cast<const char*>(s) : "");
  };
  std::string out = "3D card capabilities\n--------------------\n";
  out += "device: " + g_card3d.device_name + "\n";
  out += "vendor: " + text(GL_VENDOR) + "\nrenderer: " + text(GL_RENDERER) + "\nversion: " + text(GL_VERSION) + "\n";
  out += "maximum texture size: " + std::to_string(g_card3d.max_texture_size) + "\n";
  out += "texture stages: " + std::to_string(g_card3d.texture_stages) + "\n";
  out += "vertex fog: yes\ntable fog: yes\nalpha test (greater or equal): yes\ncolour key: by alpha test\n";
  out += std::string("software rasteriser: ") + (g_card3d.software_emulation ? "yes" : "no") + "\n";
  out += "\n\n------------------------\nTo regenerate this file: delete the file and run the program again\n";
  kp::atomic_write(file, out.data(), out.size());
}

// Deletes only nonzero names, then zeroes the names and the size so that card3d_back_buffer builds
// a new buffer on its next call.
void delete_back_buffer() {
  Card3D& c = g_card3d;
  if (c.framebuffer) glDeleteFramebuffers(1, &c.framebuffer);
  if (c.colour_buffer) glDeleteRenderbuffers(1, &c.colour_buffer);
  if (c.depth_buffer) glDeleteRenderbuffers(1, &c.depth_buffer);
  c.framebuffer = c.colour_buffer = c.depth_buffer = 0;
  c.buffer_width = c.buffer_height = 0;
}

void initial_render_states() {
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  // With alpha test on, texels with alpha 0 are discarded and anything from 1/255 up is kept.
  // bind_state turns the test on only for bitmaps that have a transparent index.
  glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_FOG_HINT, GL_NICEST);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Stage 0: the texture times the vertex colour, up to four times as bright (the bright
  // shade levels); alpha from the texture.
  glActiveTexture(GL_TEXTURE0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
  // The scale of 4 undoes the division by 4 in the draw code's vertex colours. A vertex byte of 64
  // (bright factor 1) comes back to about full intensity, and a byte of 255 (factor 4) brightens
  // the texture up to four times before clamping.
  glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 4.0f);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
  // Stage 1 (the second bitmap, from the second coordinate set) modulates the result.
  glActiveTexture(GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glActiveTexture(GL_TEXTURE0);
  // Fog by vertex: the fog coordinate is the fading part of the shade level.
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, 1.0f);
  // The fog amount comes from the per-vertex fog array, not from distance. With start 0 and end 1,
  // a fog coordinate of 0 leaves the colour unchanged and 1 gives the full fog colour.
  glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
  glDisable(GL_FOG);
  // A white texel for polygons without a bitmap.
  const unsigned char white[4] = {255, 255, 255, 255};
  // Polygons without a bitmap are drawn with this 1x1 texture, so their colour comes from the
  // vertex colours alone.
  glGenTextures(1, &g_card3d.white_texture);
  glBindTexture(GL_TEXTURE_2D, g_card3d.white_texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

}  // namespace

std::string card3d_banner(bool software) {
  std::string banner = std::string(kEngineName) + ": " + kEngineAddress + " . V=5.6";
  // The software prefix makes it visible that the software rasteriser is in use.
  return software ? "Software rendering !       " + banner : banner;
}

std::string card3d_device_list_text() {
  std::string text = "3D card devices:\n";
  const std::vector<kp::GlDevice> devices = kp::gl_devices();
  for (size_t i = 0; i < devices.size(); i++)
    text += std::to_string(i) + ": " + devices[i].name + (devices[i].hardware ? " (hardware)\n" : " (software)\n");
  // An empty device list still produces a readable "(none)" line.
  if (devices.empty()) text += "(none)\n";
  return text;
}

int card3d_init(bool full_screen, int device, bool hardware_only) {
  Card3D& c = g_card3d;
  // A second start while running does nothing and reports success.
  if (c.in_use) return 0;
  const std::vector<kp::GlDevice> devices = kp::gl_devices();
  // An explicit device index wins over the setting. A choice of -1 is passed on unchanged for the
  // platform to resolve.
  int choice = device >= 0 ? device : device_from_setting(devices);
  if (!c.hide_selection_window) {
    std::string text = card3d_device_list_text();
    text += "chosen: " + (choice >= 0 ? std::to_string(choice) : std::string("the first that works")) + "\n";
    engine_message_box("3D card", text.c_str());
  }
  const bool allow_software = !hardware_only || c.allow_software_emulation;
  std::string why;
  // The first attempt accepts a software rasteriser only when hardware_only is false.
  kp::GlContext* context = kp::gl_context_create(choice, allow_software && !hardware_only, &why);
  // When a hardware-only start fails but emulation is allowed, the user is shown why and a second
  // attempt accepts software.
  if (!context && hardware_only && c.allow_software_emulation) {
    // No hardware device: the software rasteriser stands in, as the banner says.
    engine_message_box("3D card", ("card3d_init: " + why + "\n").c_str());
    context = kp::gl_context_create(choice, true, &why);
  }
  if (!context) {
    // The user is told why; rendering goes on in software.
    engine_report_errorf("card3d_init: no 3D card device (%s)\n", why.c_str());
    const std::string text = "No 3D card device could be started:\n" + why + "\nRendering goes on in software.";
    engine_message_box("3D card", text.c_str());
    // No context is kept and in_use stays 0.
    return -1;
  }
  c.context = context;
  c.software_emulation = kp::gl_context_is_software(context) ? 1 : 0;
  c.device_name = kp::gl_context_renderer(context);
  c.banner = card3d_banner(c.software_emulation != 0);

  GLint max_size = 0, units = 0;
  // These GL queries, like everything up to the release below, run on the newly created context.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  // A GL error or a nonpositive maximum texture size counts as failure. The new context is
  // destroyed, so the card stays stopped.
  if (glGetError() != GL_NO_ERROR || max_size <= 0) {
    engine_report_error("card3d_init: faild geting caps\n");
    kp::gl_context_destroy(context);
    c.context = nullptr;
    return -1;
  }
  c.max_texture_size = max_size;
  c.texture_stages = units;
  // All four are set unconditionally; the capability file states the same features as "yes".
  c.vertex_fog = c.table_fog = c.alpha_test = c.colour_key = 1;
  write_capabilities_once();
  initial_render_states();
  c.full_screen = full_screen ? 1 : 0;
  // Resetting the counters shows the banner again for the first frames and restarts
  // frames-per-second measurement after every start.
  c.presented_frames = 0;
  c.meter_start = 0;
  c.meter_frames = 0;
  c.frames_per_second = 0;
  c.fog_set = 0;
  c.in_use = 1;
  // The context is released after starting; card3d_draw_frame makes it current again for each
  // frame.
  kp::gl_context_release(context);
  return 0;
}

void card3d_stop() {
  Card3D& c = g_card3d;
  // A second stop, or a stop before any start, does nothing.
  if (!c.in_use && !c.context) return;
  // GL objects can be deleted only while the context is current. If that fails, the names are just
  // forgotten below when the context is destroyed.
  if (c.context && kp::gl_context_make_current(c.context)) {
    card3d_release_textures(true);
    delete_back_buffer();
    if (c.white_texture) glDeleteTextures(1, &c.white_texture);
    if (c.background_texture) glDeleteTextures(1, &c.background_texture);
  }
  c.white_texture = c.background_texture = 0;
  kp::gl_context_destroy(c.context);
  c.context = nullptr;
  c.in_use = 0;
  c.full_screen = 0;
  // Cleared here as well as in delete_back_buffer, because that call is skipped when the context
  // could not be made current.
  c.buffer_width = c.buffer_height = 0;
  c.framebuffer = c.colour_buffer = c.depth_buffer = 0;
}

// The back buffer at the camera picture's size.
bool card3d_back_buffer(int width, int height) {
  Card3D& c = g_card3d;
  // A buffer of the same size is reused. A change from 640x480 to 800x600 deletes and rebuilds it.
  if (c.framebuffer && c.buffer_width == width && c.buffer_height == height) return true;
  delete_back_buffer();
  glGenFramebuffers(1, &c.framebuffer);
  glGenRenderbuffers(1, &c.colour_buffer);
  glGenRenderbuffers(1, &c.depth_buffer);
  glBindRenderbuffer(GL_RENDERBUFFER, c.colour_buffer);
  // 8-bit RGBA colour with 24-bit depth, the same size for both attachments.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, c.depth_buffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c.colour_buffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth_buffer);
  // The framebuffer stays bound on success; card3d_draw_frame binds it again anyway. On failure
  // every object is deleted and false is returned.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine_report_error("card3d_init: the back buffer cannot be made\n");
    delete_back_buffer();
    return false;
  }
  c.buffer_width = width;
  c.buffer_height = height;
  return true;
}
