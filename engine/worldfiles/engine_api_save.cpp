// Kavrel_engine_save: checks the request and hands the world to the writer of the file's
// format, chosen by its extension.
#include <strings.h>

#include <cstring>
#include <string>

#include "core/engine_state.h"
#include "core/guards.h"
#include "core/handles.h"
#include "core/log_window.h"
#include "core/report.h"
#include "core/vertex_normals.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "worldfiles/binary_world.h"
#include "worldfiles/raw_world.h"
#include "worldfiles/text_world_writer.h"
#include "worldfiles/x_world.h"

namespace {

constexpr const char* kFn = "Kavrel_engine_save";

}  // namespace

extern "C" KAVREL_API int Kavrel_engine_save(const char* file_name, KAVREL_HANDLE group, int save_flags) {
  if (!require_world_loaded(kFn)) return -1;
  if (!file_name) {
    engine_message_box(nullptr, "Kavrel_engine_save: got a NULL file_name !\n");
    return -1;
  }
  Group* g;  // NULL: the whole world
  if (!handle_check_as(group, kFn, &g)) return -1;
  std::string ext = kp::path_extension(file_name);
  if (!g_engine.editor_mode && strcasecmp(ext.c_str(), "kavrel") != 0) {
    engine_report_error("Kavrel_engine_save: Only binary formats can be saved in viewer mode");
    return -1;
  }
  if (std::strlen(file_name) > 1900) {
    engine_message_box(nullptr, "Kavrel_engine_save: file_name is too big!\nMore then 1900 chars !!");
    return -1;
  }
  if (!ext.empty() && ext != "wld" && ext != "kavrel" && ext != "x" && ext != "raw") {
    engine_message_box(nullptr,
                       "Kavrel_engine_save:\nYou must call this function with .wld extension\nor with .X "
                       "extension\nor with no extension at all !\n");
    return -1;
  }
  // The folder must take a new file; nothing is created or truncated to find out.
  std::string dir = kp::path_directory(file_name);
  if (!kp::dir_writable(dir.empty() ? "." : dir)) {
    std::string text = std::string("Path for file   ") + file_name + "\ndoes not exist !";
    engine_message_box(nullptr, text.c_str());
    return -1;
  }
  log_window_set_stage("Light");
  compute_group_vertex_normals(g);
  log_window_set_stage("Saving");
  int result = -1;
  if (strcasecmp(ext.c_str(), "kavrel") == 0) {
    result = engine_save_kavrel_binary_format(file_name, g, save_flags);
  } else if (ext.empty() || strcasecmp(ext.c_str(), "wld") == 0) {
    // The text writer adds ".wld" (and the numbers of separate files) itself.
    std::string name = file_name;
    if (!ext.empty()) name.resize(name.size() - ext.size() - 1);
    result = engine_save_text_world(name.c_str(), g, save_flags);
  } else if (strcasecmp(ext.c_str(), "x") == 0) {
    result = engine_save_directX_format(file_name, g);
  } else {
    result = engine_save_raw_format(file_name, g);  // "raw": the extensions were checked above
  }
  log_window_destroy();
  return result;
}
