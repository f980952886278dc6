// The log window: visible flag, target and progress, the stage label, title and text, and
// what the last drawing of the bar showed. The model is mirrored on a platform progress
// window (a real window when there is a display).
#include "core/log_window.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/engine_state.h"
#include "core/world_state.h"
#include "kavrel_api.h"
#include "kplatform/progress_window.h"

namespace {

// 175 x 170 dialog units of the system font.
constexpr int kWindowWidth = 262;
constexpr int kWindowHeight = 276;

LogWindowModel& model() {
  static LogWindowModel m{0, 0, 0, 0, 0, 0, "", "", "", -1, "", "", 0.0, 0};
  return m;
}

std::unique_ptr<kp::ProgressWindow>& screen_window() {
  static std::unique_ptr<kp::ProgressWindow> w;
  return w;
}
bool g_logo_shown = false;

// The window on screen, made on first need; NULL when none can be made (the model still
// works).
kp::ProgressWindow* on_screen() {
  auto& w = screen_window();
  if (!w) {
    w = std::make_unique<kp::ProgressWindow>();
    if (!w->create(model().title, kWindowWidth, kWindowHeight)) {
      w.reset();
      return nullptr;
    }
    w->move(100, 100);
    g_logo_shown = false;
  }
  // The logo is made by the started engine; the window may exist before that.
  if (!g_logo_shown && g_engine.initialised) {
    if (KAVREL_PICTURE logo = Kavrel_engine_get_logo()) w->set_picture(reinterpret_cast<const kp::Surface*>(logo));
    g_logo_shown = true;
  }
  return w.get();
}

bool full_screen() { return g_world.settings.full_screen != 0; }

}  // namespace

const LogWindowModel& log_window_model() { return model(); }

void log_window_create() {
  LogWindowModel& m = model();
  if (m.exists) return;
  m.exists = 1;
  m.shown = 0;
  m.minimised = 0;
  m.title = "Kavrel 3D Graphics Engine";
  m.text.clear();
  m.drawn_percent = -1;
  m.drawn_stage.clear();
}

void log_window_destroy() {
  LogWindowModel& m = model();
  m.exists = 0;
  m.shown = 0;
  m.minimised = 0;
  screen_window().reset();
}

void log_window_show() {
  log_window_create();
  LogWindowModel& m = model();
  m.shown = 1;
  m.minimised = 0;
  if (kp::ProgressWindow* w = on_screen()) {
    w->set_title(m.title);
    w->show_no_activate();
  }
}

void log_window_draw() {
  LogWindowModel& m = model();
  if (!m.visible || m.target <= 0) return;
  // A progress beyond the target is reduced by the target until it no longer exceeds it.
  if (m.progress > m.target) m.progress = (m.progress - 1) % m.target + 1;
  int percent = static_cast<int>(static_cast<int64_t>(m.progress) * 100 / m.target);
  if (percent == m.drawn_percent && m.stage == m.drawn_stage) return;
  log_window_create();
  char text[512];
  std::snprintf(text, sizeof text, "%s %d%%", m.stage.c_str(), percent);
  m.drawn_percent = percent;
  m.drawn_stage = m.stage;
  m.drawn_text = text;
  double done = static_cast<double>(m.progress) / m.target;
  m.drawn_fraction = done < 0 ? 0 : done;
  m.draw_count++;
  m.shown = 1;
  m.minimised = 0;
  if (kp::ProgressWindow* w = on_screen()) {
    w->set_progress(percent > 100 ? 100 : percent, m.drawn_text);
    w->show_no_activate();
  }
}

void log_window_reset() {
  screen_window().reset();
  model() = LogWindowModel{0, 0, 0, 0, 0, 0, "", "", "", -1, "", "", 0.0, 0};
}

void log_window_set_stage(const char* label) {
  model().stage = label ? label : "";
  log_window_draw();
}

void log_window_set_visible() {
  log_window_show();
  model().visible = 1;
}

void log_window_hide() {
  model().shown = 0;
  model().visible = 0;
  if (auto& w = screen_window()) w->hide();
}

void log_window_set_target(int target) {
  model().target = target;
  if (!full_screen()) log_window_draw();
}

void log_window_set_progress(int progress) {
  model().progress = progress;
  if (!full_screen()) log_window_draw();
}

void log_window_minimise() {
  if (!model().exists) return;
  model().minimised = 1;
  if (auto& w = screen_window()) w->minimise();
}

void log_window_set_text(const char* text) {
  log_window_create();
  model().text = text ? text : "";
  if (model().visible) log_window_show();
  if (auto& w = screen_window()) w->set_title(model().text);
}

void log_window_set_title(const char* title) {
  log_window_create();
  model().title = title ? title : "";
  if (model().visible) log_window_show();
  if (auto& w = screen_window()) w->set_title(model().title);
}

void* log_window_platform_window() {
  auto& w = screen_window();
  return w ? static_cast<void*>(w->window()) : nullptr;
}
