// Guards that exported functions run before their work: a loaded world, or the mode the
// function works in. Each shows the engine's warning box with the function's own name and
// returns false; none of them reports into the log files.
#pragma once

// "<fn>:\nYou must call Kavrel_engine_load_world()\n before calling this function !!\n"
bool require_world_loaded(const char* fn);
// "<fn>:\nWorks only in editor mode !!\n"
bool require_editor_mode(const char* fn);
// "<fn>:\nWorks only in viewer mode !!\n" (object motion functions)
bool require_viewer_mode(const char* fn);
// "<fn>:\nWorks only in VIEWER_MODE !!\n" (object creation)
bool require_viewer_mode_creation(const char* fn);
// Shows "<fn>:\nWorks only on object polygons or in editor mode !!\n"; the polygon
// transforms decide when (a polygon of no dynamic object, viewer mode) and call this.
void show_object_polygons_or_editor_box(const char* fn);
