// Lattice hashing, value noise and fractal sums.
#include "textures/noise.h"

#include <cmath>

namespace content {

namespace {

int wrap(int v, int period) {
  // A period of zero or less means no wrapping.
  if (period <= 0) return v;
  int m = v % period;
  // The C++ remainder keeps the sign of v, so negatives are lifted. For example, wrap(-1, 4): -1 %
  // 4 = -1, which becomes 3.
  return m < 0 ? m + period : m;
}

// This is 6t⁵ − 15t⁴ + 10t³. It is 0 at t = 0 and 1 at t = 1, with zero first and second
// derivatives at both ends, so neighbouring cells meet without creases.
double smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

uint32_t hash3(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h = (h << 17) | (h >> 15);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// The top 24 bits divided by 2²⁴ give [0, 1). The third lattice coordinate is fixed at 0.
double hash_unit(int32_t x, int32_t y, uint32_t seed) { return (hash3(x, y, 0, seed) >> 8) / 16777216.0; }

double value_noise(double x, double y, uint32_t seed, int period) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const double tx = smooth(x - fx), ty = smooth(y - fy);
  // Corners are wrapped before hashing, so with a period the lattice values repeat and the noise
  // tiles.
  auto at = [&](int i, int j) { return hash_unit(wrap(x0 + i, period), wrap(y0 + j, period), seed); };
  const double a = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
  const double b = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
  return a + (b - a) * ty;
}

double fractal_noise(double x, double y, uint32_t seed, int octaves, double gain, int period) {
  double sum = 0, amplitude = 1, total = 0, frequency = 1;
  for (int o = 0; o < octaves; o++) {
    sum += amplitude * value_noise(x * frequency, y * frequency, seed + 1013u * static_cast<uint32_t>(o),
                                   period > 0 ? period << o : 0);
    total += amplitude;
    amplitude *= gain;
    frequency *= 2;
  }
  // Dividing by the summed amplitudes keeps the result in [0, 1]. With no octaves the result is 0.
  return total > 0 ? sum / total : 0;
}

}  // namespace content
