// Draw buffers of the rendering manager: memory, dimensions, picture box and clearing.
#include "render/pipeline/render_manager_draw_buffer.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/profile_scope.h"
#include "core/report.h"

namespace {

// Buffers larger than this are refused rather than attempted.
constexpr int64_t kMaxCells = int64_t(1) << 28;

// Reports under the caller's name passed in as fn.
bool missing(const DrawBuffer* db, const char* fn) {
  if (db) return false;
  engine_report_errorf("%s: db==NULL \n", fn);
  return true;
}

// Makes the box cover the whole buffer, starting at offset 0.
void whole_box(DrawBuffer* db) {
  db->box_left = db->box_top = 0;
  db->box_offset = 0;
  db->box_width = db->width;
  db->box_height = db->height;
  db->box_cells = db->cells;
}

}  // namespace

// No memory is allocated here; a bytes_per_cell other than 1, 2 or 4 is reported and replaced by
// 2.
void init_draw_buffer(DrawBuffer* db, int bytes_per_cell) {
  if (missing(db, "init_draw_buffer")) return;
  *db = DrawBuffer{};
  if (bytes_per_cell != 1 && bytes_per_cell != 2 && bytes_per_cell != 4) {
    engine_report_error("init_draw_buffer: illegal bytes_per_cell\n");
    bytes_per_cell = 2;
  }
  db->bytes_per_cell = bytes_per_cell;
}

void free_draw_buffer(DrawBuffer* db) {
  if (!db) return;
  // The cell size survives freeing, so the buffer can be sized again without init_draw_buffer;
  // memory that belongs to someone else (foreign) is not freed.
  const int cell = db->bytes_per_cell ? db->bytes_per_cell : 2;
  if (!db->foreign) mem_free(db->memory);
  *db = DrawBuffer{};
  db->bytes_per_cell = cell;
}

int set_buffer_foreign_memory(DrawBuffer* db, void* memory, int width, int height) {
  if (missing(db, "set_buffer_foreign_memory")) return -1;
  // Capacity is set to exactly width x height, so later set_buffer_dimentions calls can shrink
  // this buffer but never grow it.
  if (!memory || width <= 0 || height <= 0 || int64_t(width) * height > kMaxCells) return -1;
  if (!db->foreign) mem_free(db->memory);
  db->memory = static_cast<uint8_t*>(memory);
  db->foreign = 1;
  db->width = width;
  db->height = height;
  db->cells = int64_t(width) * height;
  db->capacity = db->cells;
  whole_box(db);
  return 0;
}

int set_buffer_dimentions(DrawBuffer* db, int width, int height) {
  if (missing(db, "set_buffer_dimentions")) return -1;
  if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxCells) {
    engine_report_error("set_buffer_dimentions_advanced: failed to allocate memory\n");
    return -1;
  }
  const int64_t cells = int64_t(width) * height;
  // The minimum capacity can exceed the cell count: with minimum_capacity 100000 and a 200x300
  // buffer (60000 cells), 100000 cells are needed.
  const int64_t needed = std::max(cells, db->minimum_capacity);
  db->width = width;
  db->height = height;
  db->cells = cells;
  // Own memory is reused only when the needed capacity equals the current capacity exactly; the
  // box is kept if it still fits inside the new size.
  if (db->memory && !db->foreign && needed == db->capacity) {
    if (db->box_left + int64_t(db->box_width) > width || db->box_top + int64_t(db->box_height) > height)
      whole_box(db);
    return 0;
  }
  if (db->foreign) {
    // Someone else's memory is never reallocated: it must already be big enough.
    if (needed > db->capacity) {
      engine_report_error("set_buffer_dimentions_advanced: failed to allocate memory\n");
      return -1;
    }
    whole_box(db);
    return 0;
  }
  // A reallocation does not keep the old contents, even when the buffer shrinks.
  mem_free(db->memory);
  db->memory = static_cast<uint8_t*>(mem_alloc(size_t(needed) * size_t(db->bytes_per_cell)));
  if (!db->memory) {
    db->capacity = 0;
    db->width = db->height = 0;
    db->cells = 0;
    whole_box(db);
    engine_report_error("set_buffer_dimentions_advanced: failed to allocate memory\n");
    return -1;
  }
  db->capacity = needed;
  whole_box(db);
  return 0;
}

// Box values are in cells: left 10, top 2 and width 640 give an offset of 1290.
int set_picture_box(DrawBuffer* db, int left, int top, int width, int height) {
  if (missing(db, "set_picture_box")) return -1;
  if (left < 0 || top < 0 || width <= 0 || height <= 0) {
    engine_report_error("set_picture_box: bad box parameters !!\n");
    return -1;
  }
  if (int64_t(left) + width > db->width || int64_t(top) + height > db->height) {
    engine_report_error("set_picture_box: Error, picture exceeds buffer area !!!\n");
    return -1;
  }
  db->box_left = left;
  db->box_top = top;
  db->box_offset = left + int64_t(top) * db->width;
  db->box_width = width;
  db->box_height = height;
  db->box_cells = int64_t(width) * height;
  return 0;
}

int clear_draw_buffer(DrawBuffer* db, uint32_t value) {
  if (missing(db, "clear_buffer")) return -1;
  if (!db->memory) return -1;
  ProfileScope measure("draw_buffer_clear_buffer");
  // Only width x height cells are filled, not the whole capacity; 1-byte cells take the low 8 bits
  // of value and 2-byte cells the low 16 bits.
  const size_t n = size_t(db->cells);
  switch (db->bytes_per_cell) {
    case 1:
      std::memset(db->memory, int(value & 0xFF), n);
      break;
    case 2:
      std::fill_n(reinterpret_cast<uint16_t*>(db->memory), n, uint16_t(value));
      break;
    default:
      if (value == 0)
        std::memset(db->memory, 0, n * 4);
      else
        std::fill_n(reinterpret_cast<uint32_t*>(db->memory), n, value);
      break;
  }
  return 0;
}

// Returns -1 for a NULL buffer, as get_buffer_height does.
int get_buffer_width(const DrawBuffer* db) {
  if (missing(db, "get_buffer_width")) return -1;
  return db->width;
}

int get_buffer_height(const DrawBuffer* db) {
  if (missing(db, "get_buffer_height")) return -1;
  return db->height;
}
