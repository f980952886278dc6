// Stand-alone driver for the fuzz targets in builds without libFuzzer: feeds each
// target its own seed inputs and then a fixed-seed stream of mutations of them.
// CTest runs it as a short smoke; builds with KAVREL_FUZZ=ON link libFuzzer instead.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional: a target hands over valid inputs to start from.
extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) __attribute__((weak));

namespace {

std::vector<std::vector<uint8_t>> g_seeds;

void add_seed(const uint8_t* data, size_t size) { g_seeds.emplace_back(data, data + size); }

uint64_t g_state = 0x9E3779B97F4A7C15ull;
uint32_t next_random() {
  g_state ^= g_state << 13;
  g_state ^= g_state >> 7;
  g_state ^= g_state << 17;
  return static_cast<uint32_t>(g_state >> 11);
}

void mutate(std::vector<uint8_t>& d) {
  int edits = 1 + next_random() % 8;
  for (int e = 0; e < edits; e++) {
    switch (next_random() % 6) {
      case 0:  // flip a bit
        if (!d.empty()) d[next_random() % d.size()] ^= static_cast<uint8_t>(1u << (next_random() % 8));
        break;
      case 1:  // random byte
        if (!d.empty()) d[next_random() % d.size()] = static_cast<uint8_t>(next_random());
        break;
      case 2:  // interesting value
        if (d.size() >= 4) {
          static const uint32_t vals[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
          uint32_t v = vals[next_random() % 9];
          size_t at = next_random() % (d.size() - 3);
          for (int i = 0; i < 4; i++) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
        break;
      case 3:  // truncate
        if (!d.empty()) d.resize(next_random() % d.size());
        break;
      case 4:  // insert bytes
        if (d.size() < (1u << 20)) {
          size_t at = d.empty() ? 0 : next_random() % d.size();
          d.insert(d.begin() + static_cast<long>(at), 1 + next_random() % 16, static_cast<uint8_t>(next_random()));
        }
        break;
      default:  // duplicate a slice
        if (d.size() > 2 && d.size() < (1u << 20)) {
          size_t a = next_random() % d.size();
          size_t n = 1 + next_random() % (d.size() - a);
          std::vector<uint8_t> slice(d.begin() + static_cast<long>(a), d.begin() + static_cast<long>(a + n));
          d.insert(d.begin() + static_cast<long>(next_random() % d.size()), slice.begin(), slice.end());
        }
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = 2000;
  if (const char* e = std::getenv("KAVREL_FUZZ_ITERATIONS")) iterations = std::strtol(e, nullptr, 10);
  for (int i = 1; i < argc; i++) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "fuzz driver: cannot read %s\n", argv[i]);
      return 2;
    }
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    g_seeds.push_back(std::move(d));
  }
  if (KavrelFuzzSeeds) KavrelFuzzSeeds(add_seed);
  if (g_seeds.empty()) g_seeds.emplace_back();
  for (auto& s : g_seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  for (long it = 0; it < iterations; it++) {
    std::vector<uint8_t> d = g_seeds[next_random() % g_seeds.size()];
    mutate(d);
    LLVMFuzzerTestOneInput(d.data(), d.size());
  }
  std::printf("fuzz driver: %zu seeds, %ld mutations, no crash\n", g_seeds.size(), iterations);
  return 0;
}
