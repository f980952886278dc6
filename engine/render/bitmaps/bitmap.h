// Bitmaps (`bitmap_texture`): the record behind a bitmap handle, the bitmaps table, and
// bitmap_texture_create, the one entry that loads a picture file (BMP, JPEG or JBM) into
// the engine's palettised form, with its swap-file cache, power-of-two sizing and mipmap
// levels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "render/bitmaps/jbm.h"

// One node of a bitmap's mipmap chain. The chain starts with the full-size picture (the
// bitmap's own jbm_info) and goes on with each smaller level.
struct MipmapLevel {
  JbmInfo* info;
  MipmapLevel* next;
};

struct BitmapTexture {
  int32_t tag;                   // ENTITY_TYPE_BITMAP
  JbmInfo info;                  // the full-size picture
  BitmapTexture* next;           // in the bitmaps table
  MipmapLevel* mipmaps;          // NULL when the bitmap has no levels
  double ratio;                  // width / height (1 when the height is 0)
  void* card_texture;            // the bitmap on the 3D card, none in the software path
  BitmapTexture* child;          // a bitmap derived from this one, deleted with it
  BitmapTexture* parent;
  int64_t mtime;                 // of the file it was loaded from
};

// The bitmaps table is g_world.bitmaps: newest first, kept across world loads.

// Loads a bitmap (or finds it in the table): `name` may carry a directory and may end in
// ".bmp", ".jpg" or ".jbm"; without one the newest of NAME.jbm (counted as time 0),
// NAME.bmp and NAME.jpg is loaded. NULL after a report on failure, the table unchanged.
BitmapTexture* bitmap_texture_create(BitmapTexture** table, const char* name, int transparent_index);

// The bitmap of that name and transparent index: names compare by their base name without
// a picture extension, ignoring case.
BitmapTexture* bitmap_texture_find(BitmapTexture* table, const char* name, int transparent_index);
// True when two names are the same bitmap name (base names, picture extension dropped,
// case ignored).
bool bitmap_names_match(const char* a, const char* b);
// The name a picture file gives its bitmap: the path without its extension, upper case.
std::string bitmap_name_of_path(const std::string& path);

// Unique among the bitmaps (compared without case); engine memory.
char* bitmap_texture_find_unique_name(const char* name);

// bitmap_texture_get_power_of_two_number: sizes that are powers of two stay; otherwise
// BITMAP_ROUND_UP gives the power above, BITMAP_ROUND_DOWN the one below and
// BITMAP_ROUND_NEAREST the nearer (the one below on a tie). Any other rule is an internal
// error and gives 0.
int bitmap_texture_get_power_of_two_number(int size, int rule);

// Builds the mipmap chain: level k is (W >> k) x (H >> k), made until a side would drop
// below 1. Returns the number of images in the chain, full size included; -1 after a
// report when a level cannot be made (the chain then holds the levels made so far).
int bitmap_texture_create_mipmap_levels(BitmapTexture* bitmap);
void bitmap_texture_free_mipmap_levels(BitmapTexture* bitmap);

// A new bitmap record holding `info` (whose memory it takes over), at the head of the table.
BitmapTexture* bitmap_texture_adopt(BitmapTexture** table, JbmInfo* info, int64_t mtime);
// Takes a bitmap out of the table and frees it: its child first, its levels and its image.
// Polygons, backgrounds and animations that drew it lose it (polygons keep their colour).
void bitmap_texture_delete(BitmapTexture** table, BitmapTexture* bitmap);
// The same for a bitmap that the caller knows nothing draws (no record is looked at).
void bitmap_texture_release(BitmapTexture** table, BitmapTexture* bitmap);
// Frees every bitmap of the table; returns the bytes of engine memory given back.
int64_t bitmap_table_free(BitmapTexture** table);

// Rebuilds the palettes and level colours of a bitmap and its levels with the current
// atmosphere colour and pixel layout.
void bitmap_texture_rebuild_palettes(BitmapTexture* bitmap);
// The same for every bitmap whose palettes were built with other colour settings; returns
// how many were rebuilt.
int bitmap_table_refresh_palettes(BitmapTexture* table);

// The card textures (BitmapTexture::card_texture) of bitmaps deleted since the last call:
// the 3D card deletes them on its side.
std::vector<uintptr_t> bitmap_take_released_card_textures();
