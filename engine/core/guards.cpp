// The guards of exported functions: a loaded world or the right mode, else a warning box.
#include "core/guards.h"

#include <string>

#include "core/engine_state.h"
#include "core/report.h"

namespace {

// Builds "<fn>:\n<why>", using an empty name for a NULL fn. It always returns false, so each guard
// can return its result directly.
bool refuse(const char* fn, const char* why) {
  std::string text = std::string(fn ? fn : "") + ":\n" + why;
  engine_message_box(nullptr, text.c_str());
  return false;
}

}  // namespace

bool require_world_loaded(const char* fn) {
  if (g_engine.world_loaded) return true;
  return refuse(fn, "You must call Kavrel_engine_load_world()\n before calling this function !!\n");
}

bool require_editor_mode(const char* fn) {
  if (g_engine.editor_mode) return true;
  return refuse(fn, "Works only in editor mode !!\n");
}

bool require_viewer_mode(const char* fn) {
  if (!g_engine.editor_mode) return true;
  return refuse(fn, "Works only in viewer mode !!\n");
}

// This is the same test as require_viewer_mode; only the wording of the box differs.
bool require_viewer_mode_creation(const char* fn) {
  if (!g_engine.editor_mode) return true;
  return refuse(fn, "Works only in VIEWER_MODE !!\n");
}

// Returns nothing, so the caller supplies its own failure value after showing the box.
void show_object_polygons_or_editor_box(const char* fn) { refuse(fn, "Works only on object polygons or in editor mode !!\n"); }
