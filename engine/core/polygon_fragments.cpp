// Fragment families of split polygons.
#include "core/polygon_fragments.h"

// An unsplit polygon has a null first_fragment and counts as its own family.
Polygon* fragment_family_first(Polygon* p) { return p->first_fragment ? p->first_fragment : p; }

void fragment_family_for_each(Polygon* p, const std::function<void(Polygon*)>& fn) {
  if (!p->first_fragment) {
    fn(p);
    return;
  }
  // next is read before fn runs, so fn may unlink or free the piece it is given.
  for (Polygon* piece = p->first_fragment; piece;) {
    Polygon* next = piece->next_fragment;
    fn(piece);
    piece = next;
  }
}

void fragment_family_add(Polygon* of, Polygon* piece) {
  Polygon* first = fragment_family_first(of);
  // Marks a lone polygon as the head of its new family; on an existing head this changes nothing.
  first->first_fragment = first;
  Polygon* last = first;
  while (last->next_fragment) last = last->next_fragment;
  last->next_fragment = piece;
  piece->first_fragment = first;
  piece->next_fragment = nullptr;
}

void fragment_family_remove(Polygon* p) {
  Polygon* first = p->first_fragment;
  if (!first) return;
  // Removing the head relabels every remaining piece, while removing any other piece just bypasses
  // it in the chain.
  if (first == p) {
    // The second piece leads the family now.
    Polygon* new_first = p->next_fragment;
    for (Polygon* piece = new_first; piece; piece = piece->next_fragment) piece->first_fragment = new_first;
  } else {
    for (Polygon* piece = first; piece; piece = piece->next_fragment)
      if (piece->next_fragment == p) {
        piece->next_fragment = p->next_fragment;
        break;
      }
  }
  p->first_fragment = nullptr;
  p->next_fragment = nullptr;
}
