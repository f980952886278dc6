// Patch chains: linking a patch after its polygon and taking it out again.
#include "core/polygon_patches.h"

#include "core/polygon_fragments.h"
#include "core/record_kinds.h"
#include "core/report.h"

// Each patch goes in after a chosen patch `after`. For an easy patch, `after` moves along only
// while the next patch is also easy, so it stays behind the run of easy patches that starts right
// after the polygon. With a chain P→E→E→S, a new E lands between the second E and S. Any other
// patch goes to the end of the chain.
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

// previous_patch is the polygon itself for the first patch, so null means the patch is in no
// chain.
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
  // Both neighbours are rewired and the patch's own links cleared, so an unlinked patch can be
  // linked again.
  prev->next_patch = patch->next_patch;
  if (patch->next_patch) patch->next_patch->previous_patch = prev;
  patch->next_patch = patch->previous_patch = nullptr;
  return true;
}

int polygon_delete_patches(Polygon* p, int type) {
  int result = 0;
  // The lambda runs once per piece. A break below ends only that piece's chain, and result stays
  // -1 for the rest.
  fragment_family_for_each(p, [&](Polygon* piece) {
    if (piece->patch_type != 0) return;
    for (Polygon* q = piece->next_patch; q;) {
      // Read before free_polygon, which unlinks q and clears its links.
      Polygon* next = q->next_patch;
      // With type 4, a type 5 patch goes and a type 3 stays. With type 3, only type 3 patches go.
      bool goes = type == 1 ? true : type == 4 ? q->patch_type > 3 : q->patch_type == type;
      if (goes) {
        if (!q->previous_patch) {
          engine_report_error("Polygon_delete_patches: very weired. a patch without a father\n");
          result = -1;
          break;
        }
        // References are dropped while q is still valid, before its memory is freed.
        record_forget_references(ENTITY_TYPE_POLYGON, q);
        free_polygon(q);  // unlinks it from the chain
      }
      q = next;
    }
  });
  return result;
}
