// A small progress window, as the engine's log window: a picture (the engine's logo)
// over a black client area, a line of white text centred at the top, and a bar along
// the bottom edge (orange done part, black rest). Each change redraws the picture and
// presents it; headless, the window is a model and its last picture is kept like any
// other window's.
#pragma once
#include <string>
#include <string_view>
#include "kplatform/export.h"
#include "kplatform/picture.h"
#include "kplatform/window.h"

namespace kp {

class KP_API ProgressWindow {
 public:
  // Bar height: one scroll-bar height, inset one pixel from the client's edges.
  static constexpr int kBarHeight = 16;

  ProgressWindow() = default;
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // Makes the window hidden, as a helper window that stays on top. False (and a reason)
  // when it cannot be made or the size is below 8 × (kBarHeight + 8).
  bool create(std::string_view title, int client_width, int client_height, std::string* error = nullptr);
  void destroy();
  bool exists() const;

  void set_title(std::string_view title);
  // Percent is clamped to 0..100; the text is drawn as given.
  void set_progress(int percent, std::string_view text);
  // The picture shown above the bar, stretched to fit (copied; nullptr removes it).
  void set_picture(const Surface* picture);

  void show_no_activate();
  void hide();
  void minimise();
  void restore();
  void move(int x, int y);

  int percent() const { return percent_; }
  const std::string& text() const { return text_; }
  Window window() const { return window_; }

 private:
  void redraw();

  Window window_ = nullptr;
  int width_ = 0, height_ = 0;
  int percent_ = 0;
  std::string text_;
  Surface picture_;
  Surface canvas_;
};

}  // namespace kp
