// The GL service on EGL: devices through EGL_EXT_device_enumeration, a context on a device
// display (or Mesa's surfaceless platform, or the default display with a 1 x 1 pbuffer).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "kplatform/environment.h"
#include "kplatform/gl.h"

namespace kp {

// One context made by gl_context_create. It owns the context and the 1 x 1 pbuffer surface, if one
// was made; the display is shared and outlives it. renderer and software are read once, right
// after the context first becomes current.
struct GlContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  std::string renderer;
  bool software = false;
};

namespace {

// Set to anything other than empty or "0", the variable hides every device and makes context
// creation fail.
bool forbidden() {
  auto v = env_text("KAVREL_NO_3D_CARD");
  return v && !v->empty() && *v != "0";
}

template <typename F>
F proc(const char* name) {
  // Extension entry points are looked up at run time; a null result means the driver lacks them.
  return reinterpret_cast<F>(eglGetProcAddress(name));
}

// Matches whole space-separated names only. Looking for "EGL_EXT_device_drm" in a list holding
// only "EGL_EXT_device_drm_render_node" finds the text, but the '_' after it rejects the match,
// and the search resumes one character on.
bool has_extension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
  return false;
}

std::vector<EGLDeviceEXT> egl_devices() {
  std::vector<EGLDeviceEXT> out;
  auto query = proc<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
  if (!query) return out;
  EGLint n = 0;
  // The first call only counts and the second fills. The count may shrink between them, so the
  // vector is cut to what the second call returned.
  if (!query(0, nullptr, &n) || n <= 0) return out;
  out.resize(size_t(n));
  if (!query(n, out.data(), &n)) return {};
  out.resize(size_t(n));
  return out;
}

GlDevice describe(EGLDeviceEXT d) {
  // Default: a hardware device with no known name. ext is non-null only if the query function
  // exists, so text is never called while null.
  GlDevice g{"device", true};
  auto text = proc<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
  const char* ext = text ? text(d, EGL_EXTENSIONS) : nullptr;
  if (has_extension(ext, "EGL_MESA_device_software")) {
    g.name = "software";
    g.hardware = false;
  }
#ifdef EGL_DRM_DEVICE_FILE_EXT
  // Hardware devices are named by their DRM device file when the driver reports one.
  if (g.hardware && has_extension(ext, "EGL_EXT_device_drm")) {
    const char* file = text(d, EGL_DRM_DEVICE_FILE_EXT);
    if (file) g.name = file;
  }
#endif
  return g;
}

// Initialises the display and makes a context on it; false leaves nothing behind.
bool open_on(GlContext* c, EGLDisplay display, bool need_pbuffer, std::string* why) {
  // A missing display fails without setting *why; the caller then reports "no EGL display" unless
  // an earlier try left a reason.
  if (display == EGL_NO_DISPLAY) return false;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    *why = "eglInitialize failed";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *why = "EGL has no desktop OpenGL";
    eglTerminate(display);
    return false;
  }
  // Pbuffer-capable, desktop OpenGL, at least 8 bits per colour channel; only the first match is
  // used.
  const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                               EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count)) count = 0;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  // With either extension a context can be made with no config at all, so a display with no
  // matching config is still usable.
  const bool configless = has_extension(extensions, "EGL_KHR_no_config_context") ||
                          has_extension(extensions, "EGL_MESA_configless_context");
  if (count < 1 && !configless) {
    *why = "no OpenGL configuration";
    eglTerminate(display);
    return false;
  }
  EGLContext context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT) {
    *why = "eglCreateContext failed";
    eglTerminate(display);
    return false;
  }
  EGLSurface surface = EGL_NO_SURFACE;
  const bool surfaceless = has_extension(extensions, "EGL_KHR_surfaceless_context");
  // A 1 x 1 pbuffer is made when the caller asks for one or when the display cannot make a context
  // current without a surface. It needs a config, so a configless context always goes surfaceless.
  if ((need_pbuffer || !surfaceless) && count > 0) {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
  }
  // Detaches the context that SDL's window has current on this thread before the EGL one takes its
  // place.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  if (!eglMakeCurrent(display, surface, surface, context)) {
    *why = "eglMakeCurrent failed";
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return false;
  }
  c->display = display;
  c->context = context;
  c->surface = surface;
  // GL_RENDERER can be read only now that the context is current.
  const GLubyte* renderer = glGetString(GL_RENDERER);
  c->renderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
  // Software rasterisers are recognised by their renderer names, whatever device they were opened
  // on.
  c->software = c->renderer.find("llvmpipe") != std::string::npos ||
                c->renderer.find("softpipe") != std::string::npos ||
                c->renderer.find("Software") != std::string::npos;
  return true;
}

}  // namespace

std::vector<GlDevice> gl_devices() {
  std::vector<GlDevice> out;
  if (forbidden()) return out;
  for (EGLDeviceEXT d : egl_devices()) out.push_back(describe(d));
  // When no device can be enumerated but platform displays exist, a single "default" entry, not
  // marked hardware, stands for the fallback displays.
  if (out.empty() && eglGetProcAddress("eglGetPlatformDisplayEXT")) out.push_back({"default", false});
  return out;
}

// Tries, in order: each enumerated device that `device` selects, then Mesa's surfaceless platform,
// then the default display with a pbuffer. The fallbacks run only for device < 0 or when nothing
// was enumerated. With device 1 of two devices, only devices[1] is tried.
GlContext* gl_context_create(int device, bool allow_software, std::string* why) {
  std::string scratch;
  if (!why) why = &scratch;
  if (forbidden()) {
    *why = "3D card switched off by KAVREL_NO_3D_CARD";
    return nullptr;
  }
  auto platform_display = proc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
  auto* c = new GlContext;
  bool ok = false;
  const std::vector<EGLDeviceEXT> devices = egl_devices();
  for (size_t i = 0; i < devices.size() && !ok; i++) {
    if (device >= 0 && size_t(device) != i) continue;
    // Without allow_software, devices that describe themselves as software are skipped before any
    // display is opened.
    if (!allow_software && !describe(devices[i]).hardware) continue;
    if (platform_display) ok = open_on(c, platform_display(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr), false, why);
  }
  if (!ok && platform_display && (device < 0 || devices.empty()))
    ok = open_on(c, platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), false, why);
  if (!ok && (device < 0 || devices.empty())) ok = open_on(c, eglGetDisplay(EGL_DEFAULT_DISPLAY), true, why);
  // A hardware device or a fallback display can still turn out to render in software. That context
  // is already current, so it goes through the full destroy.
  if (ok && c->software && !allow_software) {
    *why = "only a software rasteriser is available";
    gl_context_destroy(c);
    return nullptr;
  }
  if (!ok) {
    // *why keeps the last failure's reason; a generic one is set only if no try got far enough to
    // give one.
    if (why->empty()) *why = "no EGL display";
    delete c;
    return nullptr;
  }
  return c;
}

bool gl_context_make_current(GlContext* c) {
  if (!c) return false;
  // A window presenting through SDL's GL renderer keeps its context current; SDL makes it
  // current again when it next draws.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  return eglMakeCurrent(c->display, c->surface, c->surface, c->context);
}

void gl_context_release(GlContext* c) {
  // Leaves the context, surface and display intact for a later gl_context_make_current.
  if (c) eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void gl_context_destroy(GlContext* c) {
  if (!c) return;
  eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (c->surface != EGL_NO_SURFACE) eglDestroySurface(c->display, c->surface);
  eglDestroyContext(c->display, c->context);
  // The display stays initialised: it is one per device for the whole process (the next
  // context is made on it again), and terminating it makes Mesa drop memory it still holds.
  eglReleaseThread();
  delete c;
}

std::string gl_context_renderer(const GlContext* c) { return c ? c->renderer : std::string(); }
bool gl_context_is_software(const GlContext* c) { return c && c->software; }

// Hands out the raw EGL handles untyped; a null context gives null for both.
void gl_context_handles(const GlContext* c, void** display, void** egl_context) {
  if (display) *display = c ? c->display : nullptr;
  if (egl_context) *egl_context = c ? c->context : nullptr;
}

}  // namespace kp
