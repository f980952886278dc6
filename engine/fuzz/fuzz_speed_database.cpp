// Fuzz target for the speed database file reader: any bytes are refused or read, never
// crash, and what is read encodes back to the same bytes. Seeds are files the encoder makes
// for a few node sides and sample points.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/visibility/speed_database_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SpeedDatabase db;
  std::string why;
  // A small tree refuses what a large one takes.
  SpeedDatabase limited;
  speed_database_decode(data, size, 3, &limited, &why);
  if (!speed_database_decode(data, size, -1, &db, &why)) return 0;
  std::string again = speed_database_encode(db);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  if (speed_database_text(db).empty()) std::abort();
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  SpeedDatabase db;
  db.fingerprint = BspFingerprint{10, 40, 123.5, 4567.25};
  db.polygon_count = 10;
  auto add_db = [&] {
    std::string bytes = speed_database_encode(db);
    add(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  add_db();
  SpeedDatabaseSide front;
  front.node_id = 2;
  front.samples.push_back({{1.5f, -2.0f, 3.25f}, {0xFF, 0x01}});
  db.sides.push_back(front);
  add_db();
  SpeedDatabaseSide back;
  back.node_id = 0;
  back.back = true;
  back.samples.push_back({{0, 0, 0}, {0x10, 0x02}});
  back.samples.push_back({{-7, 8, 9}, {0x00, 0x03}});
  db.sides.push_back(back);
  add_db();
}
