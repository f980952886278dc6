// Draw buffers: a rectangle of cells (1, 2 or 4 bytes) with a picture box inside it. The
// rendering manager keeps three: the picture (over the memory of the picture surface), the
// coverage mask and the depth buffer. Memory of their own is engine memory, kept while the
// capacity is enough and freed when the world is closed.
#pragma once
#include <cstddef>
#include <cstdint>

struct DrawBuffer {
  uint8_t* memory;
  int bytes_per_cell;       // 1, 2 or 4
  int64_t capacity;         // cells the memory holds
  int64_t minimum_capacity;
  int foreign;              // the memory belongs to someone else: never freed or reallocated
  int width, height;        // in cells
  int64_t cells;            // width x height
  // The picture box: left, top, offset of its first cell, width, height, cells.
  int box_left, box_top;
  int64_t box_offset;
  int box_width, box_height;
  int64_t box_cells;
};

// init_draw_buffer: an empty buffer; a cell size other than 1, 2 or 4 is reported with
// "init_draw_buffer: illegal bytes_per_cell\n" and 2 is used.
void init_draw_buffer(DrawBuffer* db, int bytes_per_cell);
// Frees memory of its own (never foreign memory) and empties the buffer.
void free_draw_buffer(DrawBuffer* db);

// Uses someone else's memory of width x height cells (rows of `width` cells).
int set_buffer_foreign_memory(DrawBuffer* db, void* memory, int width, int height);

// set_buffer_dimentions_advanced: keeps the memory while the capacity needed (at least
// width x height and the minimum) does not change, otherwise reallocates it
// ("set_buffer_dimentions_advanced: failed to allocate memory\n", -1); the picture box
// becomes the whole buffer when the memory changes.
int set_buffer_dimentions(DrawBuffer* db, int width, int height);

// set_picture_box: a well-formed box inside the buffer ("set_picture_box: bad box parameters
// !!\n", "set_picture_box: Error, picture exceeds buffer area !!!\n", -1).
int set_picture_box(DrawBuffer* db, int left, int top, int width, int height);

// Fills every cell with a value (the low bytes_per_cell bytes of it).
int clear_draw_buffer(DrawBuffer* db, uint32_t value);

// Reports "<fn>: db==NULL \n" (the accessors' message) and returns -1 for a missing buffer.
int get_buffer_width(const DrawBuffer* db);
int get_buffer_height(const DrawBuffer* db);
