// Fuzz target for the binary world reader: any bytes, read in viewer and in editor mode, must
// load or fail with a report, never crash, and a world that loads must save again. Seeds
// are files of the sample world made by the writer.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/report.h"
#include "core/world_state.h"
#include "fuzz/binary_sample_world.h"
#include "fuzz/fuzz_engine_start.h"
#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "kplatform/paths.h"
#include "worldfiles/binary_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start_engine_once();
  for (int editor : {0, EDITOR_MODE}) {
    fuzz_fresh_world(editor);
    if (bfl_read_world_from_memory(data, size, "fuzz.kavrel", nullptr) == 0) {
      g_engine.world_loaded = 1;
      std::vector<uint8_t> again;
      bfl_write_world_to_memory("fuzz.kavrel", nullptr, 0, &again);
    }
  }
  fuzz_fresh_world(0);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  fuzz_start_engine_once();
  for (int editor : {0, EDITOR_MODE}) {
    if (Kavrel_engine_load_world(nullptr, "", "", editor) != 0) continue;
    if (!binary_sample::build(editor != 0)) continue;
    std::vector<uint8_t> file;
    if (bfl_write_world_to_memory("sample.kavrel", nullptr, 0, &file) == 0) add(file.data(), file.size());
  }
  fuzz_fresh_world(0);
}

// libFuzzer: an empty corpus folder named on the command line is filled with the seeds first,
// so a long run starts from real files (fuzz_binary_world CORPUS -max_total_time=600).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The target works in a private folder; crash files still land where the run started.
  bool has_prefix = false;
  for (int i = 1; i < *argc; i++)
    if (std::string((*argv)[i]).rfind("-artifact_prefix=", 0) == 0) has_prefix = true;
  if (!has_prefix) {
    static std::vector<std::string> storage;
    static std::vector<char*> args;
    storage.assign(*argv, *argv + *argc);
    storage.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    for (std::string& a : storage) args.push_back(a.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(storage.size());
    *argv = args.data();
  }
  std::vector<std::string> folders;
  for (int i = 1; i < *argc; i++) {
    std::error_code ec;
    std::string a = (*argv)[i];
    if (!a.empty() && a[0] != '-' && std::filesystem::is_directory(a, ec) && std::filesystem::is_empty(a, ec))
      folders.push_back(std::filesystem::absolute(a, ec).string());
  }
  if (folders.empty()) return 0;
  static int n = 0;
  static std::string folder;
  folder = folders[0];
  KavrelFuzzSeeds([](const uint8_t* data, size_t size) {
    std::ofstream out(folder + "/seed" + std::to_string(n++) + ".kavrel", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  });
  return 0;
}
