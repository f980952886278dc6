// OpenGL: a GL context without a window, made through EGL, for rendering into a
// framebuffer object whose pixels the caller reads back. The devices are what EGL
// reports; the context is made on the chosen one (Mesa's surfaceless platform, else a
// pbuffer on the default display). KAVREL_NO_3D_CARD=1 in the environment forces
// "no context" (the software fall-back of the engine is tested with it).
#pragma once
#include <string>
#include <vector>

#include "kplatform/export.h"

namespace kp {

struct GlDevice {
  std::string name;  // its DRM node, or "software"
  bool hardware;     // a GPU (not a software rasteriser)
};

// What EGL reports; at least one entry ("default") when EGL works but lists no devices;
// empty when there is no EGL or the environment forbids contexts.
KP_API std::vector<GlDevice> gl_devices();

struct GlContext;

// A compatibility-profile context on device `device` (an index of gl_devices(); -1: the
// first that works), made current. `allow_software` false refuses software rasterisers.
// NULL with the reason in *why.
KP_API GlContext* gl_context_create(int device, bool allow_software, std::string* why);
// Makes the context current on this thread (letting go of a window's GL context first: a
// thread has one current context across GLX and EGL), and lets go of it again, so that
// presenting through a window's own GL can follow.
KP_API bool gl_context_make_current(GlContext* context);
KP_API void gl_context_release(GlContext* context);
KP_API void gl_context_destroy(GlContext* context);
// The renderer's name as GL gives it, and whether it is a software rasteriser.
KP_API std::string gl_context_renderer(const GlContext* context);
KP_API bool gl_context_is_software(const GlContext* context);
// The EGL display and context behind it (for callers that need them).
KP_API void gl_context_handles(const GlContext* context, void** display, void** egl_context);

}  // namespace kp
