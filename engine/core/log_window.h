// The log window: a small window that shows the engine logo, a progress bar and the stage
// of a long operation. Here it is a model that keeps what the window shows; the window
// service draws it on screen.
#pragma once
#include <string>

struct LogWindowModel {
  int exists;               // created on demand, destroyed after a load and at shutdown
  int visible;              // the visible flag set by Kavrel_engine_set_log_window_visible
  int shown;                // shown on screen (without activation)
  int minimised;
  int target;               // progress range
  int progress;
  std::string stage;        // the current stage label
  std::string title;        // "Kavrel 3D Graphics Engine" when created
  std::string text;         // set by Kavrel_engine_log_window_output
  // What the last drawing showed.
  int drawn_percent;        // -1 before the first drawing
  std::string drawn_stage;
  std::string drawn_text;   // "%s %d%%" of stage and percentage
  double drawn_fraction;    // done part of the bar, 0..1
  int draw_count;
};

// The model (read by tests and by the window service).
const LogWindowModel& log_window_model();
// Creates the window when it does not exist.
void log_window_create();
// Destroys the window; the visible flag stays as the application set it.
void log_window_destroy();
// Shows the window without activating it (a minimised window is restored).
void log_window_show();
// Redraws the bar and the "%s %d%%" text when the window is visible and the target is
// above 0, and only when the percentage or the stage changed.
void log_window_draw();
// Back to the state of an unstarted engine (shutdown).
void log_window_reset();

// What the Kavrel_engine_ log window exports do (core/engine_api_log_window.cpp).
// Shows the window and sets the visible flag; hiding clears it.
void log_window_set_visible();
void log_window_hide();
// The bar's target and progress; the bar is redrawn unless the world is full screen.
void log_window_set_target(int target);
void log_window_set_progress(int progress);
// Minimises the window when it exists.
void log_window_minimise();
// The text is the window's own text: its caption. The title replaces it on screen too.
void log_window_set_text(const char* text);
void log_window_set_title(const char* title);
// The platform window of the log window (a kp::Window), NULL while it has none.
void* log_window_platform_window();
