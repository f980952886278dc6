// The Kavrel_object_ exports of the father/son tree: fathers (cycles refused), the walks
// over sons and all descendants, and moving and turning a whole tree.
#include "core/handles.h"
#include "core/math.h"
#include "kavrel_api.h"
#include "motion/object.h"

namespace {

// The object and then its descendants in list order.
template <class Fn>
void for_tree(DynamicObject* o, Fn fn) {
  // Each descendant is fetched by passing the previous one back to object_next_descendant as the
  // cursor, with direct=false so the walk covers all levels.
  fn(o);
  for (DynamicObject* d = object_next_descendant(o, nullptr, false); d; d = object_next_descendant(o, d, false))
    fn(d);
}

// The centre is the average of the translations of the object and all its descendants. The count
// is at least 1, so the division is always defined. An object at (0,0,0) with one son at (2,4,0)
// gives (1,2,0) and a count of 2.
int tree_centre(DynamicObject* o, double centre[3]) {
  int count = 0;
  double sum[3] = {0, 0, 0};
  for_tree(o, [&](DynamicObject* d) {
    vector_add(sum, d->total_move_matrix + 12, sum);
    count++;
  });
  vector_scale(sum, 1.0 / count, centre);
  return count;
}

// A null son starts the walk. A son handle that is not a DynamicObject returns nullptr, which ends
// it. `direct` limits the walk to sons one level down.
KAVREL_HANDLE next_son(KAVREL_HANDLE object, KAVREL_HANDLE son, const char* caller, bool direct) {
  DynamicObject* o = handle_as<DynamicObject>(object, caller);
  if (!o) return nullptr;
  DynamicObject* after = nullptr;
  if (son && !(after = handle_as<DynamicObject>(son, caller))) return nullptr;
  return handle_of(object_next_descendant(o, after, direct));
}

}  // namespace

extern "C" {

// A null father detaches the object. Only the father pointer changes; the placement is left as it
// is.
KAVREL_API int Kavrel_object_set_father_object(KAVREL_HANDLE object, KAVREL_HANDLE father) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  DynamicObject* f = nullptr;
  if (father && !(f = handle_as<DynamicObject>(father, __func__))) return -1;
  if (f && object_has_ancestor(f, o)) return -1;  // o would become its own ancestor
  o->father_object = f;
  return 0;
}

KAVREL_API KAVREL_HANDLE Kavrel_object_get_father_object(KAVREL_HANDLE object) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  return o ? handle_of(o->father_object) : nullptr;
}

// A null object_b answers 1. Otherwise the answer is whether b is an ancestor of a.
KAVREL_API int Kavrel_object_is_objectA_included_in_objectB(KAVREL_HANDLE object_a, KAVREL_HANDLE object_b) {
  DynamicObject* a = handle_as<DynamicObject>(object_a, __func__);
  if (!a) return -1;
  if (!object_b) return 1;
  DynamicObject* b = handle_as<DynamicObject>(object_b, __func__);
  if (!b) return -1;
  return object_has_ancestor(a, b) ? 1 : 0;
}

// The "son" walks run over all descendants; the "direct" variants run over sons one level down
// only.
KAVREL_API KAVREL_HANDLE Kavrel_object_get_first_son(KAVREL_HANDLE object) {
  return next_son(object, nullptr, __func__, false);
}
KAVREL_API KAVREL_HANDLE Kavrel_object_get_next_son(KAVREL_HANDLE object, KAVREL_HANDLE son) {
  return next_son(object, son, __func__, false);
}
KAVREL_API KAVREL_HANDLE Kavrel_object_get_first_direct_son(KAVREL_HANDLE object) {
  return next_son(object, nullptr, __func__, true);
}
KAVREL_API KAVREL_HANDLE Kavrel_object_get_next_direct_son(KAVREL_HANDLE object, KAVREL_HANDLE son) {
  return next_son(object, son, __func__, true);
}

// Each member of the tree is moved by the same vector in space_flag. One failure does not stop the
// rest, but it turns the result into -1.
KAVREL_API int Kavrel_object_move_including_sons(KAVREL_HANDLE object, int space_flag, double x, double y,
                                                 double z) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  const double v[3] = {x, y, z};
  int result = 0;
  for_tree(o, [&](DynamicObject* d) {
    if (object_move(d, space_flag, v) != 0) result = -1;
  });
  return result;
}

// The return value is the number of objects averaged, and `center` is optional.
KAVREL_API int Kavrel_object_get_center_of_tree(KAVREL_HANDLE object, double center[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  double c[3];
  const int count = tree_centre(o, c);
  if (center) vector_copy(c, center);
  return count;
}

// With yes_no 1 the reference point is the object's own location; any other value uses the tree
// centre. Every member moves by (location - reference) in world space, so the members keep their
// relative placement. For example, centre (1,2,0) with location (11,2,0) moves each member by
// (10,0,0).
KAVREL_API int Kavrel_object_set_location_of_tree(KAVREL_HANDLE object, const double location[3], int yes_no) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o || !location) return -1;
  double reference[3];
  if (yes_no == 1)
    vector_copy(o->total_move_matrix + 12, reference);
  else
    tree_centre(o, reference);
  double v[3];
  vector_subtract(location, reference, v);
  for_tree(o, [&](DynamicObject* d) { object_move(d, WORLD_SPACE, v); });
  return 0;
}

// pivot_kind 1 pivots on the object's location. pivot_kind 3 with a non-null pivot uses the given
// point. Every other case, including 3 with a null pivot, uses the tree centre.
KAVREL_API int Kavrel_object_rotate_including_sons(KAVREL_HANDLE object, double degrees, int axis,
                                                   int space_flag, int pivot_kind, const double pivot[3]) {
  DynamicObject* o = handle_as<DynamicObject>(object, __func__);
  if (!o) return -1;
  double p[3];
  if (pivot_kind == 1)
    vector_copy(o->total_move_matrix + 12, p);
  else if (pivot_kind == 3 && pivot)
    vector_copy(pivot, p);
  else
    tree_centre(o, p);
  // Axis 1 becomes x and axis 2 becomes y; every other value becomes z.
  const int turn_axis = axis == 1 ? 0 : axis == 2 ? 1 : 2;
  for_tree(o, [&](DynamicObject* d) {
    double saved[3];
    vector_copy(d->rotation_center, saved);
    // The pivot is a world point; the rotation centre is kept in object space.
    double inverse[16];
    // An object whose matrix cannot be inverted is skipped without a word. The others still turn,
    // and the call still returns 0.
    if (matrix_invert(d->total_move_matrix, inverse) != 0) return;
    matrix_transform_point(inverse, p, d->rotation_center);
    object_rotate(d, turn_axis, degrees_to_radians(degrees), space_flag);
    // The rotation centre is put back, so the pivot only applies to this one call.
    vector_copy(saved, d->rotation_center);
  });
  return 0;
}

}  // extern "C"
