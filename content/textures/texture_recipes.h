// Recipes of the world's textures: each paints one tileable picture from noise and
// simple shapes, with a fixed seed. Sizes are powers of two.
#pragma once
#include "textures/rgb_image.h"

namespace content {

RgbImage make_grass(int size);
RgbImage make_earth(int size);
// Asphalt with its lane markings: x runs across the road (edge lines near both sides,
// a dashed centre line), y along it.
RgbImage make_asphalt(int size);
// A dirt road: two wheel ruts along y, grass in the middle and at the sides.
RgbImage make_dirt_road(int size);
RgbImage make_concrete(int size);
RgbImage make_bricks(int size);
RgbImage make_roof_tiles(int size);
RgbImage make_roof_slab(int size);
// A window in its frame, with a sill at the bottom.
RgbImage make_window(int width, int height);
// A panelled door in its frame.
RgbImage make_door(int width, int height);
// A ribbed garage door.
RgbImage make_gate(int width, int height);
// Chain-link mesh under a top rail; every pixel between the wires is transparent.
RgbImage make_fence(int size);
// Red and white stripes of a road barrier, across x.
RgbImage make_barrier(int size);
// The sky panorama: horizon haze at the bottom row, blue above, clouds.
RgbImage make_sky(int width, int height);

// The colour where the sky meets the ground; the world's fog fades into it.
Rgb horizon_colour();

}  // namespace content
