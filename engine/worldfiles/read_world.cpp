// read_world_design1: the reader of a world file is chosen by its extension. Each format's
// reader plugs into the table below; a format whose reader is not in the engine fails with
// a report, never silently.
#include "worldfiles/read_world.h"

#include <strings.h>

#include <string>

#include "core/report.h"
#include "kplatform/paths.h"
#include "worldfiles/binary_world.h"
#include "worldfiles/digest.h"
#include "worldfiles/md2_world.h"
#include "worldfiles/raw_world.h"
#include "worldfiles/text_world_reader.h"
#include "worldfiles/x_world.h"

namespace {

const WorldReaderEntry kReaders[] = {
    {"kavrel", "Kavrel binary file format", bfl_read_world_entry, 1},
    {"x", "Microsoft DirectX 3D worlds file format", engine_load_x_file, 0},
    {"raw", "Raw world file format", engine_load_raw_file, 0},
    {"md2", "MD2 Quake2 models format", engine_load_md2_file, 0},
    {"wld", "Kavrel's 3D worlds file format", text_read_world_entry, 0},
};

}  // namespace

const WorldReaderEntry* world_reader_for_extension(const char* extension) {
  if (!extension) return nullptr;
  for (const WorldReaderEntry& e : kReaders)
    if (strcasecmp(e.extension, extension) == 0) return &e;
  return nullptr;
}

int read_world_design1(const char* file_name, const char* world_directory, int* digests_itself) {
  if (digests_itself) *digests_itself = 0;
  if (!file_name) {
    engine_report_error("engine_read_world_design: got a NULL file name\n");
    return -1;
  }
  std::string ext = kp::path_extension(file_name);
  const WorldReaderEntry* e = world_reader_for_extension(ext.c_str());
  if (!e) {
    engine_report_errorf("engine_read_world_design: unsupported file format ( *.%s )\n", ext.c_str());
    return -1;
  }
  if (!e->reader) {
    engine_report_errorf("engine_read_world_design: no reader for the %s ( *.%s ) in this engine\n", e->format,
                         ext.c_str());
    return -1;
  }
  std::string path = kp::path_join(world_directory ? world_directory : "", file_name);
  world_set_file_path(path.c_str());  // the partition and speed files are named after it
  if (e->reader(path.c_str()) != 0) return -1;
  if (digests_itself) *digests_itself = e->digests_itself;
  return 0;
}
