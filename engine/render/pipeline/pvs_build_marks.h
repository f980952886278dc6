// While a speed database is being built: the bit string of the sample point being rendered.
// The frame pipeline marks in it every polygon of the main tree that it draws (a polygon is
// drawn when a span of it was not wholly covered already).
#pragma once
#include <cstdint>

#include "core/world_state.h"

struct PvsMarks {
  uint8_t* bits;     // (polygons + 7) / 8 bytes
  int32_t polygons;  // visibility indices below this are marked
};

// NULL unless a speed database is being built.
PvsMarks* pvs_build_marks();
void pvs_build_set_marks(PvsMarks* marks);

inline void pvs_mark_polygon(PvsMarks* marks, const Polygon* p) {
  const int32_t i = p->visibility_index;
  if (i >= 0 && i < marks->polygons) marks->bits[i / 8] = uint8_t(marks->bits[i / 8] | (1u << (i % 8)));
}
