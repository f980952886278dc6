// Presenting: the back end shows the picture; the front end keeps a copy per window
// (storage reused frame to frame) and remembers which window got the last one, so a
// screenshot can be taken even after that window is gone.
#include "kplatform/present.h"

#include <cstring>
#include <mutex>

#include "window/window_backend.h"

namespace kp {
namespace {

uintptr_t g_last_window = 0;  // under the service's lock
Surface g_orphan_last;        // the last picture of a destroyed window

bool copy_surface(const Surface& src, Surface* dst) {
  if (!src.valid()) return false;
  if (!(dst->valid() && dst->owns_pixels() && dst->width() == src.width() && dst->height() == src.height() &&
        dst->format() == src.format())) {
    if (!dst->create(src.width(), src.height(), src.format())) return false;
  }
  const size_t row = size_t(src.width()) * size_t(src.bytes_per_pixel());
  for (int y = 0; y < src.height(); ++y) std::memcpy(dst->row8(y), src.row8(y), row);
  dst->set_palette(src.palette(), 256);
  return true;
}

}  // namespace

namespace video {
// Keeps the last picture of a window that is going away (called with the lock held).
void window_going(WindowState& w) {
  if (w.id == g_last_window && w.last.valid()) g_orphan_last = std::move(w.last);
}
}  // namespace video

bool present(Window window, const Surface& picture) {
  if (!picture.valid()) return false;
  std::lock_guard<std::mutex> lock(video::lock());
  video::WindowState* w = video::find_locked(window);
  if (!w) return false;
  video::Backend* b = video::backend_locked();
  b->refresh(*w);
  const bool shown = b->present(*w, picture);
  if (!copy_surface(picture, &w->last)) return false;
  ++w->presents;
  g_last_window = w->id;
  g_orphan_last.destroy();
  return shown;
}

bool last_presented(Window window, Surface* out) {
  if (!out) return false;
  std::lock_guard<std::mutex> lock(video::lock());
  if (!window) {
    video::WindowState* w = video::find_locked(reinterpret_cast<Window>(g_last_window));
    const Surface& src = w ? w->last : g_orphan_last;
    return src.valid() && copy_surface(src, out);
  }
  video::WindowState* w = video::find_locked(window);
  return w && w->last.valid() && copy_surface(w->last, out);
}

uint64_t present_count(Window window) {
  std::lock_guard<std::mutex> lock(video::lock());
  video::WindowState* w = video::find_locked(window);
  return w ? w->presents : 0;
}

bool window_read_pixels(Window window, Surface* out) {
  if (!out) return false;
  std::lock_guard<std::mutex> lock(video::lock());
  video::WindowState* w = video::find_locked(window);
  if (!w) return false;
  video::Backend* b = video::backend_locked();
  b->refresh(*w);
  return b->read_pixels(*w, out);
}

}  // namespace kp
