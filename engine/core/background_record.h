// The background record: a named panorama of one or more pictures drawn behind the world,
// kept in the world's backgrounds list. World files create backgrounds with every field they
// carry; drawing the panorama acts on these records.
#pragma once
#include <cstdint>

#include "core/world_state.h"

constexpr int BACKGROUND_FORMAT_JBM = 7;        // picture format code "jbm"
constexpr int BACKGROUND_FORMAT_64K = 0;        // any other code: "64k"

// One picture of a background (backgrounds cycle through theirs, one per frame).
struct BackgroundFrame {
  char* bitmap_name;
  BitmapTexture* bitmap;          // resolved when bitmaps are loaded
  BackgroundFrame* next;
};

struct Background {
  int32_t tag;                    // ENTITY_TYPE_BACKGROUND
  Background* next;               // backgrounds list
  char* name;                     // unique among backgrounds (cut-suffix rule)
  BackgroundFrame* frames;        // the pictures, in order
  int32_t frame_count;
  BackgroundFrame* current_frame; // the picture drawn next
  int32_t picture_format;         // BACKGROUND_FORMAT_JBM or another code ("64k")
  double distance;                // 1,000,000 by default
  double bottom_height;           // 0
  double bottom_intensity;        // 100
  double intensity_step;          // 0
  int32_t replace_rate;           // 1
  int32_t current;                // the first background with this flag is in use
  int32_t save_flag;              // 1 by default
  int32_t of_last_world;
};

// init_background: a registered background with the defaults, a name unique among
// backgrounds, no picture, in no list. NULL after "init_background: failed to alloc mem\n".
Background* init_background(const char* name);
// Appends a picture (a copy of the name); -1 after "init_frame_item: failed to alloc mem\n".
int background_add_frame(Background* b, const char* bitmap_name);
// Appends a background at the tail of the backgrounds list.
void background_append(Background* b);
void background_free(Background* b);       // pictures, texts, record; not unlinked
int64_t background_free_all();              // every background of the world
// A taken name loses a trailing "_<digits>", then gets the first free "_k".
char* background_find_unique_name(const char* name);
