// Deterministic noise for the generated textures and terrain: a hash of integer lattice
// points, value noise with smooth interpolation (optionally periodic, so that textures
// tile without seams), and fractal sums of octaves. No state, no clock: the same
// arguments give the same value on every run.
#pragma once
#include <cstdint>

namespace content {

// A well-mixed 32-bit hash of up to three integers and a seed.
uint32_t hash3(int32_t x, int32_t y, int32_t z, uint32_t seed);
// The hash as a number in [0, 1).
double hash_unit(int32_t x, int32_t y, uint32_t seed);

// Value noise in [0, 1] at (x, y) in lattice units. With period > 0 the lattice wraps
// every `period` units in both directions.
double value_noise(double x, double y, uint32_t seed, int period = 0);

// Sum of `octaves` value noises, each at twice the frequency and `gain` times the
// amplitude of the one before, normalised to [0, 1]. The period (if any) doubles with
// the frequency, so the sum tiles with the first octave's period.
double fractal_noise(double x, double y, uint32_t seed, int octaves, double gain = 0.5, int period = 0);

}  // namespace content
