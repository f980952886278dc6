// The reference the benchmarks measure against in the same run: seconds per memcpy of
// `bytes`, the best of five runs of `copies` copies.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

inline double memcpy_seconds(size_t bytes, int copies = 2000) {
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < copies; ++i) {
      from[size_t(i) % bytes] = static_cast<uint8_t>(i);
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    best = std::min(best, d.count() / copies);
  }
  return best;
}
