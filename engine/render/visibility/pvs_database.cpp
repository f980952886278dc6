// Loading the speed database with the world, and the state it keeps.
#include "render/visibility/pvs_database.h"

#include "core/report.h"
#include "core/world_state.h"
#include "kplatform/files.h"
#include "render/visibility/pvs_numbering.h"
#include "render/visibility/pvs_record.h"

namespace {

PvsState g_pvs;

}  // namespace

PvsState& pvs_state() { return g_pvs; }

bool pvs_database_active() { return g_pvs.active; }

// Recording of visited points stops before every field, world_path and active included, returns to
// its default.
void pvs_forget() {
  pvs_record_stop();
  g_pvs = PvsState{};
}

void pvs_activate(SpeedDatabase&& db) {
  g_pvs.db = std::move(db);
  g_pvs.side_of_key.clear();
  for (size_t i = 0; i < g_pvs.db.sides.size(); i++) {
    const SpeedDatabaseSide& s = g_pvs.db.sides[i];
    // The back-side bit is ORed into the node id. A duplicate key keeps the later side's index.
    g_pvs.side_of_key[uint32_t(s.node_id) | (s.back ? SPEED_DATABASE_BACK_SIDE : 0)] = i;
  }
  g_pvs.current = nullptr;
  g_pvs.active = true;
}

int pvs_load_pvs_database(const char* world_path) {
  pvs_forget();
  g_pvs.world_path = world_path ? world_path : "";
  // In recording mode the load starts recording and returns -1 without reading any database.
  if (g_world.settings.record_render_locations) {
    pvs_record_start(g_pvs.world_path);
    return -1;
  }
  PvsNumbering numbering;
  // Numbering comes first. It gives the node count passed to the decoder, and the fingerprint and
  // polygon count checked below.
  if (!pvs_number_main_tree(&numbering)) return -1;

  std::string path = speed_database_file_path(g_pvs.world_path);
  std::string bytes;
  // Without a per-world path, or when that file cannot be read, the fallback name is tried. If
  // both fail, -1 is returned with no report.
  if (path.empty() || !kp::read_file(path, &bytes)) {
    path = SPEED_DATABASE_FALLBACK_NAME;
    if (!kp::read_file(path, &bytes)) return -1;
  }
  SpeedDatabase db;
  std::string why;
  if (!speed_database_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), numbering.nodes, &db,
                             &why)) {
    engine_report_errorf("pvs_load_pvs_database: speed database file %s is damaged (%s). A new file should be built\n",
                         path.c_str(), why.c_str());
    return -1;
  }
  if (!bsp_fingerprints_match(db.fingerprint, numbering.fingerprint)) {
    engine_report_error("pvs_load_pvs_database: speed database file is old. A new file should be built\n");
    return -1;
  }
  if (db.polygon_count != numbering.polygons) {
    engine_report_errorf("pvs_load_pvs_database: speed database file %s is damaged (%s). A new file should be built\n",
                         path.c_str(), "its number of polygons is not the world's");
    return -1;
  }
  // A database is activated only after it decodes and its fingerprint and polygon count both
  // match.
  pvs_activate(std::move(db));
  engine_log_printf("Speed database was loaded and activated\n");
  return 0;
}
