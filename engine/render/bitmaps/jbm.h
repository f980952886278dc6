// The engine's own picture form: JBM images (8-byte header, then one colour index per
// pixel, top row first) with their CLR colour tables, the in-memory `jbm_info` that a
// bitmap and each of its mipmap levels keep, and the renumbering of colours by frequency
// that every conversion ends with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/bitmaps/palette.h"

constexpr int JBM_TYPE_256 = 7;
constexpr int JBM_HEADER_SIZE = 8;
// Pixel value of a transparent pixel in a bitmap that has a transparent colour.
constexpr int TRANSPARENT_PIXEL = 255;
// Largest side and pixel count of a bitmap the engine takes in.
constexpr int MAX_BITMAP_SIDE = 16384;
constexpr int64_t MAX_BITMAP_PIXELS = int64_t(1) << 26;

// A picture of colour indices, as conversions hand it on: pixels top row first, each
// below colours.size() (at most 256 colours).
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<Rgb8> colours;
};

// True when the size is one the engine takes (1..MAX_BITMAP_SIDE, at most MAX_BITMAP_PIXELS).
bool bitmap_size_ok(int64_t width, int64_t height);

// JBM file: type 7, width, height, zero (16 bits each, little-endian), then the pixels.
// Decoding checks the type, the size and that the file holds every pixel.
bool jbm_decode(const uint8_t* data, size_t size, IndexedPicture* out, std::string* why);
std::vector<uint8_t> jbm_encode(const IndexedPicture& picture);
// CLR file: a 16-bit count n (1..256), then n entries blue, green, red.
bool clr_decode(const uint8_t* data, size_t size, std::vector<Rgb8>* colours, std::string* why);
std::vector<uint8_t> clr_encode(const std::vector<Rgb8>& colours);

// Renumbers the colours by frequency: the most used colour becomes 0; colours used equally
// often keep their order; unused colours are dropped (their pixel value would be 255).
// Pixels naming an entry beyond the colour table take black.
void renumber_by_frequency(IndexedPicture* picture);

// One decoded picture: a bitmap's full-size image or one of its mipmap levels. All memory
// is engine memory and belongs to the record.
struct JbmInfo {
  char* name;                    // the bitmap's name, upper case
  uint8_t* image;                // JBM header, then the pixels
  int32_t image_size;            // header included
  int16_t type;                  // 7
  uint16_t width, height;
  uint16_t first_width, first_height;  // of the picture this one was first made from
  int32_t log2_width, log2_height;     // -1 when not a power of two
  int32_t transparent_index;     // -1: none; else the index whose pixels became 255
  int32_t loaded;                // 1 for a loaded picture, 0 for a resized copy
  int32_t colour_count;          // n, 1..256
  uint16_t* palettes[NUMBER_OF_PALETTES];  // into one block of 32 * n pixels
  int32_t normal_palette;        // 8
  Rgb8 average;                  // of the opaque pixels
  Rgb8 transparent_colour;
  uint8_t* colours;              // n entries red, green, blue
  uint16_t level_colours[NUMBER_OF_PALETTES];  // the average colour at every level
  Rgb8 shading_target;           // the atmosphere colour the palettes were built with
  // Kept in memory only:
  uint8_t layout_bits[3];        // the pixel layout the palettes were packed in
  uint8_t* source_index;         // a resized copy: the source colour of each of its colours
};

inline uint8_t* jbm_pixels(const JbmInfo* info) { return info->image + JBM_HEADER_SIZE; }

// log2 of v when v is a power of two, else -1.
int32_t jbm_log2(int v);
// Gives the record its name and a new image of width x height pixels (copied from
// `pixels` when not NULL). -1 after a report when memory runs out.
int jbm_info_set_image(JbmInfo* info, const char* name, int width, int height, const uint8_t* pixels);
// Allocates the colour table and the palette block for n colours. -1 after
// "jbm_allocate_palettes: cant alloc mem for palettes\n".
int jbm_allocate_palettes(JbmInfo* info, int n);
// Rebuilds the 32 palettes and the 32 level colours with the current atmosphere colour and
// pixel layout.
void jbm_build_palettes(JbmInfo* info);
// True when the palettes were built with other colour settings than the current ones.
bool jbm_palettes_outdated(const JbmInfo* info);
// Frees what the record holds (not the record itself) and clears it.
void jbm_info_release(JbmInfo* info);

// set_palettes: takes the picture's colours, computes the average colour of the opaque
// pixels, turns the pixels of the transparent index into 255, and builds the palettes.
// The image must already be set. -1 after a report.
int set_palettes(JbmInfo* info, const std::vector<Rgb8>& colours);
