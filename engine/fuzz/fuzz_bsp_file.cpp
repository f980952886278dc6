// Fuzz target for the BSP partition file reader: any bytes are refused or read, never
// crash, and what is read encodes back to the same bytes. Seeds are files the encoder
// makes for a few fingerprints and planes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/bsp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BspFingerprint fingerprint;
  std::vector<BspPlane> planes;
  if (!bsp_partition_file_decode(data, size, &fingerprint, &planes)) return 0;
  std::string again = bsp_partition_file_encode(fingerprint, planes);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  for (const BspPlane& p : planes)
    if (std::fabs(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - 1.0) >= 1e-6) std::abort();
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  const double s = std::sqrt(0.5);
  std::vector<std::vector<BspPlane>> sets = {
      {},
      {{1, 0, 0, -5}},
      {{0, 1, 0, 12.5}, {s, -s, 0, 0}, {0, 0, 1, -3}},
  };
  BspFingerprint f{3, 12, 104.5, 77.25};
  for (const auto& planes : sets) {
    std::string bytes = bsp_partition_file_encode(f, planes);
    add(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}
