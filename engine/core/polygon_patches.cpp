// Patch chains: linking a patch after its polygon and taking it out again.
#include "core/polygon_patches.h"

#include "core/report.h"

void patch_link(Polygon* polygon, Polygon* patch) {
  Polygon* after = polygon;
  if (patch->patch_type == PATCH_TYPE_EASY) {
    while (after->next_patch && after->next_patch->patch_type == PATCH_TYPE_EASY) after = after->next_patch;
  } else {
    while (after->next_patch) after = after->next_patch;
  }
  patch->previous_patch = after;
  patch->next_patch = after->next_patch;
  if (after->next_patch) after->next_patch->previous_patch = patch;
  after->next_patch = patch;
}

bool patch_unlink(Polygon* patch) {
  Polygon* prev = patch->previous_patch;
  if (!prev) {
    engine_report_error("free_polygon: internal error. a patch polygon without a father\n");
    return false;
  }
  if (prev->next_patch != patch) {
    engine_report_error("free_polygon: internal error. patch link list is bad\n");
    return false;
  }
  prev->next_patch = patch->next_patch;
  if (patch->next_patch) patch->next_patch->previous_patch = prev;
  patch->next_patch = patch->previous_patch = nullptr;
  return true;
}
