// The headless back end: windows exist only as their models, on a simulated display.
// Maximised and full-screen windows cover that display; a restored one gets back the
// geometry it had. Pictures are only kept (by the front end), never shown.
#include <atomic>

#include "kplatform/dc.h"
#include "kplatform/window.h"
#include "window/window_backend.h"

namespace kp {
namespace {

std::atomic<int> g_display_width{800}, g_display_height{600};

void apply_geometry(video::WindowState& w) {
  if (w.full_screen || w.maximised) {
    w.x = w.y = 0;
    w.width = g_display_width.load();
    w.height = g_display_height.load();
  } else {
    w.x = w.normal_x;
    w.y = w.normal_y;
    w.width = w.normal_width;
    w.height = w.normal_height;
  }
}

class HeadlessBackend final : public video::Backend {
 public:
  VideoKind kind() const override { return VideoKind::Headless; }
  bool create(video::WindowState& w, std::string*) override {
    apply_geometry(w);
    return true;
  }
  void destroy(video::WindowState&) override {}
  void set_title(video::WindowState&) override {}
  void show(video::WindowState&, bool) override {}
  void hide(video::WindowState&) override {}
  void minimise(video::WindowState&) override {}
  void maximise(video::WindowState& w) override { apply_geometry(w); }
  void restore(video::WindowState& w) override { apply_geometry(w); }
  void set_full_screen(video::WindowState& w, bool) override { apply_geometry(w); }
  void raise(video::WindowState&) override {}
  void move(video::WindowState&) override {}
  void resize(video::WindowState&) override {}
  void refresh(video::WindowState&) override {}
  bool present(video::WindowState&, const Surface&) override { return true; }
  bool read_pixels(video::WindowState& w, Surface* out) override { return video::stretch_last(w, out); }
  void pump() override {}
  bool display_size(int* width, int* height) override {
    *width = g_display_width.load();
    *height = g_display_height.load();
    return true;
  }
  void set_cursor(bool, CursorShape) override {}
  void warp_screen(int, int) override {}
  void warp_in(video::WindowState&, int, int) override {}
  void* system_handle(video::WindowState&) override { return nullptr; }
};

}  // namespace

void headless_set_display_size(int width, int height) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return;
  g_display_width = width;
  g_display_height = height;
}

namespace video {

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

bool stretch_last(const WindowState& w, Surface* out) {
  if (!out || !out->create(w.width, w.height, PixelFormat::Rgb565)) return false;
  if (!w.last.valid()) return true;
  DC dst(out);
  // The picture is only read; DC wants a mutable surface.
  const DC src(const_cast<Surface*>(&w.last));
  return stretch_blit(dst, 0, 0, w.width, w.height, src, 0, 0, w.last.width(), w.last.height());
}

}  // namespace video
}  // namespace kp
