// The Kavrel_engine_ exports of the log window (core/log_window.h): visible flag, target
// and progress, minimising, text and title, and its platform window.
#include "core/log_window.h"
#include "kavrel_api.h"

extern "C" {

// Each export passes straight through to core/log_window.h.
KAVREL_API void Kavrel_engine_set_log_window_visible(void) { log_window_set_visible(); }

KAVREL_API void Kavrel_engine_hide_log_window(void) { log_window_hide(); }

// Visible, target and progress are read from the log window model, not from the platform window.
KAVREL_API int Kavrel_engine_is_log_window_visible(void) { return log_window_model().visible; }

KAVREL_API void Kavrel_engine_set_log_window_target(int target) { log_window_set_target(target); }

KAVREL_API int Kavrel_engine_get_log_window_target(void) { return log_window_model().target; }

KAVREL_API void Kavrel_engine_set_log_window_progress(int progress) { log_window_set_progress(progress); }

KAVREL_API int Kavrel_engine_get_log_window_progress(void) { return log_window_model().progress; }

KAVREL_API void Kavrel_engine_log_window_minimize(void) { log_window_minimise(); }

KAVREL_API void Kavrel_engine_log_window_output(const char* text) { log_window_set_text(text); }

// An alias of the output export, so both take the same path.
KAVREL_API void Kavrel_engine_log_window_set_text(const char* text) { Kavrel_engine_log_window_output(text); }

KAVREL_API void Kavrel_engine_log_window_set_title(const char* title) { log_window_set_title(title); }

// Returns the platform window as an untyped pointer for the caller to cast.
KAVREL_API void* Kavrel_engine_log_window_get_hwnd(void) { return log_window_platform_window(); }

}  // extern "C"
