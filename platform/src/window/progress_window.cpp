// The progress window: a helper window whose picture is composed on a 16-bit surface
// (logo, centred text, bar) and presented after every change.
#include "kplatform/progress_window.h"

#include <algorithm>

#include "kplatform/dc.h"
#include "kplatform/present.h"

namespace kp {

namespace {
constexpr Colour kOrange = rgb(255, 128, 0);
constexpr Colour kBlack = rgb(0, 0, 0);
constexpr Colour kWhite = rgb(255, 255, 255);
}  // namespace

// Destroying the object also destroys its window and frees its canvas.
ProgressWindow::~ProgressWindow() { destroy(); }

bool ProgressWindow::create(std::string_view title, int client_width, int client_height, std::string* error) {
  // Any earlier window and canvas are dropped first, so create can be called again on the same
  // object; the minimum height leaves room for the bar and a few rows above it.
  destroy();
  if (client_width < 8 || client_height < kBarHeight + 8) {
    if (error) *error = "progress window too small";
    return false;
  }
  // Made hidden and as a tool window; show_no_activate later shows it without taking the focus.
  window_ = window_create(title, client_width, client_height, WINDOW_HIDDEN | WINDOW_TOOL, error);
  if (!window_) return false;
  if (!canvas_.create(client_width, client_height, PixelFormat::Rgb565)) {
    if (error) *error = "no memory for the progress window's picture";
    // destroy also removes the window just made, so a failed create leaves no window behind.
    destroy();
    return false;
  }
  width_ = client_width;
  height_ = client_height;
  percent_ = 0;
  text_.clear();
  redraw();
  return true;
}

void ProgressWindow::destroy() {
  if (window_) window_destroy(window_);
  window_ = nullptr;
  canvas_.destroy();
}

bool ProgressWindow::exists() const { return window_valid(window_); }

void ProgressWindow::set_title(std::string_view title) { window_set_title(window_, title); }

void ProgressWindow::set_progress(int percent, std::string_view text) {
  // Out-of-range values are pinned, e.g. 150 becomes 100 and -5 becomes 0.
  percent_ = std::clamp(percent, 0, 100);
  text_ = std::string(text);
  redraw();
}

// The picture is copied into the object's own surface, palette included, so the caller may free
// theirs afterwards; a null or invalid picture, or a failed allocation, leaves no picture.
void ProgressWindow::set_picture(const Surface* picture) {
  picture_.destroy();
  if (picture && picture->valid() && picture_.create(picture->width(), picture->height(), picture->format())) {
    DC dst(&picture_);
    const DC src(const_cast<Surface*>(picture));  // only read
    blit(dst, 0, 0, picture->width(), picture->height(), src, 0, 0);
    picture_.set_palette(picture->palette(), 256);
  }
  redraw();
}

void ProgressWindow::show_no_activate() {
  window_show(window_, false);
  redraw();
}
void ProgressWindow::hide() { window_hide(window_); }
void ProgressWindow::minimise() { window_minimise(window_); }
void ProgressWindow::restore() { window_restore(window_); }
void ProgressWindow::move(int x, int y) { window_move(window_, x, y); }

void ProgressWindow::redraw() {
  // Does nothing until create has succeeded; each call draws the whole frame from scratch and then
  // presents it.
  if (!window_ || !canvas_.valid()) return;
  DC dc(&canvas_);
  dc.fill_rect(Rect{0, 0, width_, height_}, kBlack);
  // The bar: inset one pixel from the left, right and bottom edges.
  const Rect bar{1, height_ - 1 - kBarHeight, width_ - 1, height_ - 1};
  if (picture_.valid()) {
    const DC src(&picture_);
    // The picture is stretched to the full width and a height of bar.top - 1, so at least the row
    // just above the bar stays black.
    stretch_blit(dc, 0, 0, width_, bar.top - 1, src, 0, 0, picture_.width(), picture_.height());
  }
  // The filled width scales with the percentage: with width_ 200 the bar spans 198 pixels, so 50%
  // fills 99 (integer division truncates).
  const int done = (bar.right - bar.left) * percent_ / 100;
  dc.fill_rect(Rect{bar.left, bar.top, bar.left + done, bar.bottom}, kOrange);
  dc.fill_rect(Rect{bar.left + done, bar.top, bar.right, bar.bottom}, kBlack);
  dc.set_bk_mode(BkMode::Transparent);
  dc.set_text_colour(kWhite);
  const TextSize size = dc.text_extent(text_);
  // Centred horizontally from the measured text width, two pixels below the top edge.
  dc.text_out((width_ - size.width) / 2, 2, text_);
  present(window_, canvas_);
}

}  // namespace kp
