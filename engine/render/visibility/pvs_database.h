// The speed database of the loaded world: loading it with the world (pvs_load_pvs_database,
// after the main tree exists), the sample points by node side, and what the frames keep
// between them (the sample point in use, whether hidden flags are set). Lives from a load to
// the next load or close.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "render/visibility/speed_database_file.h"

struct PvsState {
  bool active = false;       // a database is loaded and used by the frames
  SpeedDatabase db;
  std::unordered_map<uint32_t, size_t> side_of_key;  // node id | side bit -> index in db.sides
  const SpeedDatabaseSample* current = nullptr;      // the sample whose bits are applied
  bool flags_set = false;    // hidden flags of the main tree may be set
  bool building = false;     // Kavrel_engine_create_speed_database is rendering
  std::string world_path;    // the world file of this load ("" for a world without a file)
};

PvsState& pvs_state();

// The speed database step of loading (viewer mode, once the main tree is built or restored):
// numbers the tree, then tries *WORLD*.speed and "speed.pvs" in the current directory. None
// readable: no database, silently. A damaged file is reported and ignored; one whose
// fingerprint does not match the world gets "pvs_load_pvs_database: speed database file is
// old. A new file should be built\n". On success the log file gets "Speed database was loaded
// and activated\n". With load flag RECORD_RENDER_LOCATIONS the load starts recording visited
// points instead. Returns 0 when a database was activated, -1 otherwise.
int pvs_load_pvs_database(const char* world_path);

// Makes `db` the world's database (it matches the numbered main tree); the next frame
// applies it.
void pvs_activate(SpeedDatabase&& db);
// Drops the database and all per-world state (a load starts, the world is closed). The
// records are not touched: they belong to the world being replaced.
void pvs_forget();
bool pvs_database_active();
