// For libFuzzer builds: a target's own seed inputs (KavrelFuzzSeeds) become the start of its
// corpus. The first corpus folder named on the command line is made when missing and, when
// empty, gets one file per seed, so long runs start from valid inputs. Targets may work in
// a private folder of their own: crash files still land where the run started.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) __attribute__((weak));

namespace {

std::filesystem::path g_corpus;
int g_written = 0;

void write_seed(const uint8_t* data, size_t size) {
  const std::filesystem::path file = g_corpus / ("seed_" + std::to_string(g_written++));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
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
  if (!KavrelFuzzSeeds) return 0;
  for (int i = 1; i < *argc; i++) {
    const std::string arg = (*argv)[i];
    if (arg.empty() || arg[0] == '-') continue;
    std::error_code ec;
    g_corpus = std::filesystem::absolute(arg, ec);
    if (std::filesystem::exists(g_corpus, ec) && !std::filesystem::is_directory(g_corpus, ec)) return 0;
    std::filesystem::create_directories(g_corpus, ec);
    if (std::filesystem::is_empty(g_corpus, ec)) {
      KavrelFuzzSeeds(write_seed);
      std::fprintf(stderr, "wrote %d seed inputs into %s\n", g_written, g_corpus.c_str());
    }
    return 0;
  }
  return 0;
}
