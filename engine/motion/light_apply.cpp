// Applying lights to the colour bytes of points: the entity's polygons visited, the light
// carried into a dynamic object's space, the ambient, diffuse and specular terms with
// distance fall-off, and shadow rays through the movement test.
#include "motion/light_apply.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/engine_state.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/membership.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/vertex_normals.h"
#include "motion/collision.h"
#include "render/card/card3d_state.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"

namespace {

constexpr double kEpsilon = 1e-6;

// Because of the clamp, the sums in add_rgb saturate instead of wrapping: 250 plus 10 gives 255,
// and 5 minus 20 gives 0.
uint8_t limit_byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

void add_rgb(Point* pt, int r, int g, int b) {
  pt->red = limit_byte(pt->red + r);
  pt->green = limit_byte(pt->green + g);
  pt->blue = limit_byte(pt->blue + b);
}

// A polygon with the patches that lie on it.
template <typename F>
void each_piece(Polygon* p, F&& f) {
  // The walk stops after 100000 pieces, so a looping next_patch chain cannot hang it.
  int guard = 0;
  for (Polygon* q = p; q && guard < 100000; q = q->next_patch, guard++) f(q);
}

// The polygons an entity's light reaches; NULL object when they are in world space.
bool entity_polygons(void* entity, int type, std::vector<Polygon*>* out, DynamicObject** object,
                     const char* caller) {
  *object = nullptr;
  // A group is read through the group walk. An object's polygons come from every BSP node of its
  // module and are in the object's own space, so *object is set for the caller to carry the light
  // there. A polygon gives just itself. An unknown type is reported and returns false.
  switch (type) {
    case ENTITY_TYPE_GROUP: {
      const Group* g = static_cast<const Group*>(entity);
      for (Polygon* p = group_first_polygon(g); p; p = group_next_polygon(g, p)) out->push_back(p);
      return true;
    }
    case ENTITY_TYPE_OBJECT: {
      auto* o = static_cast<DynamicObject*>(entity);
      if (o && o->module && o->module->root)
        bsp_for_each_node(o->module->root, [out](BspNode* n) {
          for (Polygon* p = n->polygons; p; p = p->next) out->push_back(p);
        });
      *object = o;
      return true;
    }
    case ENTITY_TYPE_POLYGON:
      if (entity) out->push_back(static_cast<Polygon*>(entity));
      return true;
    default:
      engine_report_errorf("%s: internal error, unknown entity type for lighting\n", caller);
      return false;
  }
}

// The entity as a handle check sees it: a light whose object or polygon went away lights
// nothing rather than a freed record.
bool entity_alive(void* entity, int type) {
  // A NULL group means the whole world. Otherwise the record's handle kind must match the type, so
  // a light whose object or polygon went away lights nothing.
  if (type == ENTITY_TYPE_GROUP && !entity) return true;
  return entity && handle_kind(entity) == type;
}

// In editor worlds polygons move without their vertex normals following: before lighting a
// group or polygon, its normals are made again when it is new to the light or its centre
// has moved more than 0.01 since.
void refresh_editor_normals(Light* l, const void* entity, int type, std::vector<Polygon*>& polygons) {
  // Only editor worlds need this, and objects are skipped. An empty list has no box to measure.
  if (!g_engine.editor_mode || type == ENTITY_TYPE_OBJECT || polygons.empty()) return;
  double lo[3], hi[3];
  for (int i = 0; i < 3; i++) {
    lo[i] = polygons[0]->box[i];
    hi[i] = polygons[0]->box[i + 3];
  }
  // Boxes hold minima at 0..2 and maxima at 3..5. Their union gives the centre: x ranges 0..2 and
  // 4..6 make a centre x of 3.
  for (const Polygon* p : polygons)
    for (int i = 0; i < 3; i++) {
      lo[i] = std::min(lo[i], p->box[i]);
      hi[i] = std::max(hi[i], p->box[i + 3]);
    }
  const double centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  // The squared distance is compared with 0.01 squared, which is 0.0001. The entity pointer and
  // type must also both match.
  const bool same = l->normals_entity == entity && l->normals_entity_type == type &&
                    vector_square_distance(centre, l->normals_centre) <= 0.01 * 0.01;
  if (same) return;
  compute_vertex_normals(polygons.data(), polygons.size());
  l->normals_entity = entity;
  l->normals_entity_type = type;
  vector_copy(centre, l->normals_centre);
}

void view_direction(const Light* l, double out[3]) {
  // The light's own camera is used only while it is still in the camera list. Otherwise the
  // current camera is used, and with no camera at all the view falls back to +x.
  const Camera* c = l->camera && camera_list_contains(l->camera) ? l->camera : camera_get_current();
  if (c)
    camera_get_direction(c, out);
  else
    vector_set(out, 1, 0, 0);
}

// Is the way from the light to the point blocked? (world space; the point's own polygon is
// not an obstacle.)
bool in_shadow(const double light[3], const double point[3], Polygon* own) {
  const uint8_t collisional = own->collisional;
  // The point's own polygon is cleared as collisional during the test and restored right after, so
  // the ray is not stopped by the surface that holds the point.
  own->collisional = 0;
  MovementHit hit{};
  const int free = movement_test(nullptr, light, point, &hit);
  own->collisional = collisional;
  if (free) return false;
  // A world hit shades only when it lies more than kEpsilon from the point, so a hit landing on
  // the point itself does not darken it. Any hit on an object shades.
  if (!hit.object) return std::sqrt(vector_square_distance(hit.point, point)) > kEpsilon;
  return true;
}

}  // namespace

void polygon_set_point_colours(Polygon* p, int red, int green, int blue) {
  each_piece(p, [&](Polygon* q) {
    for (Point* pt = q->points; pt; pt = pt->next) {
      pt->red = limit_byte(red);
      pt->green = limit_byte(green);
      pt->blue = limit_byte(blue);
    }
  });
}

void polygon_set_default_point_colours(Polygon* p) {
  polygon_set_point_colours(p, g_world.settings.new_point_red, g_world.settings.new_point_green, g_world.settings.new_point_blue);
}

void light_calculate_rgb_for_point(const Light* l, const double location[3], const double direction[3],
                                   const double view[3], const Polygon* p, const Point* pt,
                                   const DynamicObject* object, int operation) {
  // For LIGHT_SUBTRACT every term changes sign, so the same arithmetic takes the light back out.
  const int sign = operation == LIGHT_SUBTRACT ? -1 : 1;
  auto* point = const_cast<Point*>(pt);
  // Normals are stored scaled by 127. Dividing gives roughly a unit vector, and the normalize
  // makes it exact. A zero normal fails the normalize but still receives ambient light.
  double n[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0};
  const bool normal_ok = vector_normalize(n) == 0;
  if (l->type & LIGHT_AMBIENT) {
    // Ambient light is the same for all three channels and ignores the light's colour. For
    // example, 0.5 times 100 adds 50 to each channel.
    const int t = static_cast<int>(std::trunc(sign * p->ambient * l->ambient));
    add_rgb(point, t, t, t);
  }
  if (!normal_ok) {
    engine_report_error("light_calculate_rgb_for_point: point has a bad normal\n");
    return;
  }
  if (!(l->type & (LIGHT_DIFFUSE | LIGHT_SPECULAR))) return;
  const double P[3] = {pt->x, pt->y, pt->z};
  const bool directional = (l->type & LIGHT_DIRECTIONAL) != 0;
  double to_point[3];
  vector_subtract(P, location, to_point);
  // A directional light skips points that lie behind it along its direction.
  if (directional && vector_dot(to_point, direction) <= kEpsilon) return;
  if (-vector_dot(to_point, n) <= kEpsilon) return;  // the light behind the point's tangent plane

  // Distance fall-off.
  double f = 1.0;
  const double d = vector_length(to_point);
  // Fall-off applies only when the reach is positive. With a reach of 10 and a distance of 5,
  // linear fall-off gives 0.5 and square fall-off gives 1 - 25/100 = 0.75. With neither flag, f
  // stays 1 inside the reach.
  if (l->distance_reach > 0) {
    if (d >= l->distance_reach) return;
    if (l->type & LIGHT_EFFECTED_BY_DISTANCE_LINEAR)
      f = 1.0 - d / l->distance_reach;
    else if (l->type & LIGHT_EFFECTED_BY_DISTANCE_SQUARE)
      f = 1.0 - (d * d) / (l->distance_reach * l->distance_reach);
    if (f < 1e-10) return;
  }

  // The movement test works in world space, so an object's local light position and point are
  // carried back out through scaled_matrix.
  if (l->ray_tracing) {
    double world_light[3], world_point[3];
    vector_copy(location, world_light);
    vector_copy(P, world_point);
    if (object) {
      matrix_transform_point(object->scaled_matrix, location, world_light);
      matrix_transform_point(object->scaled_matrix, P, world_point);
    }
    if (in_shadow(world_light, world_point, const_cast<Polygon*>(p))) return;
  }

  double D[3];
  if (directional) {
    vector_copy(direction, D);
  } else {
    vector_copy(to_point, D);
    // A point at the light's own location has no direction and gets nothing.
    if (vector_normalize(D) != 0) return;
  }
  const double C[3] = {double(l->red), double(l->green), double(l->blue)};
  int add[3] = {0, 0, 0};
  if (l->type & LIGHT_DIFFUSE) {
    // The diffuse term uses the cosine between the light's travel and the reversed normal. For
    // example, c = 0.5 with factors whose product is 256, f = 1 and red 200 gives 0.5*256/256*200
    // = 100.
    const double c = -vector_dot(D, n);
    if (c > 0)
      for (int k = 0; k < 3; k++) add[k] += int(std::trunc(c * sign * p->diffuse * l->diffuse * f / 256.0 * C[k]));
  }
  if (l->type & LIGHT_SPECULAR) {
    double R[3];
    // R = D - 2(D·n)n reflects the light's travel about the normal. Since view is the camera's
    // looking direction, a negative rv means the reflection heads back toward the camera. With -rv
    // = 0.9 and k = 1, e = 0.81.
    vector_add_scaled(D, n, -2.0 * vector_dot(D, n), R);
    const double rv = vector_dot(R, view);
    if (rv < 0) {
      const double k = std::trunc(p->specular_shining * l->specular_shining);
      const double e = std::pow(-rv, k + 1);
      for (int c = 0; c < 3; c++) add[c] += int(std::trunc(f * sign * p->specular * l->specular * e / 256.0 * C[c]));
    }
  }
  add_rgb(point, add[0], add[1], add[2]);
}

int light_activate_on(Light* l, void* entity, int entity_type, int operation) {
  // Returns 0 without lighting when there is no 3D card, no live entity or an unknown type.
  if (!card3d_in_use()) return 0;
  if (!entity_alive(entity, entity_type)) return 0;
  std::vector<Polygon*> polygons;
  DynamicObject* object = nullptr;
  if (!entity_polygons(entity, entity_type, &polygons, &object, "light_activate")) return 0;
  refresh_editor_normals(l, entity, entity_type, polygons);
  // SET first blackens the entity, so this light's terms replace the earlier colours instead of
  // adding to them.
  if (operation == LIGHT_SET)
    for (Polygon* p : polygons) polygon_set_point_colours(p, 0, 0, 0);

  double location[3], direction[3], view[3];
  vector_copy(l->location, location);
  vector_copy(l->direction, direction);
  view_direction(l, view);
  if (object) {
    // Into the object's space (its polygons stay where they are).
    double inverse[16];
    // A singular matrix lights nothing. Because scaled_matrix includes scale, directions are
    // normalized again afterwards and fall back to +x when they collapse to zero.
    if (matrix_invert(object->scaled_matrix, inverse) != 0) return 0;
    matrix_transform_point(inverse, l->location, location);
    matrix_transform_direction(inverse, l->direction, direction);
    matrix_transform_direction(inverse, view, view);
    if (vector_normalize(direction) != 0) vector_set(direction, 1, 0, 0);
    if (vector_normalize(view) != 0) vector_set(view, 1, 0, 0);
  }
  for (Polygon* p : polygons)
    each_piece(p, [&](Polygon* q) {
      for (const Point* pt = q->points; pt; pt = pt->next)
        light_calculate_rgb_for_point(l, location, direction, view, q, pt, object, operation);
    });
  // Counts the listed polygons, not their patches.
  return int(polygons.size());
}

void light_activate(Light* l, int operation) {
  if (!card3d_in_use()) return;
  light_activate_on(l, l->entity, l->entity_type, operation);
}

void lights_apply_before_render() {
  if (!card3d_in_use()) return;
  std::vector<Light*> flagged;
  // A disabled light is skipped even when it is flagged.
  for (Light* l = g_world.lights; l; l = l->next)
    if (l->activate_before_render && !l->disabled) flagged.push_back(l);
  if (flagged.empty()) return;
  std::vector<bool> done(flagged.size(), false);
  // The first LIGHT_SET light blackens its entity; the other LIGHT_SET lights of that
  // entity add to it, so together they light it.
  for (size_t i = 0; i < flagged.size(); i++) {
    if (flagged[i]->operation != LIGHT_SET) continue;
    light_activate(flagged[i], LIGHT_SET);
    done[i] = true;
    for (size_t j = i + 1; j < flagged.size(); j++)
      if (flagged[j]->operation == LIGHT_SET && flagged[j]->entity == flagged[i]->entity &&
          flagged[j]->entity_type == flagged[i]->entity_type) {
        light_activate(flagged[j], LIGHT_ADD);
        done[j] = true;
      }
    break;
  }
  for (size_t i = 0; i < flagged.size(); i++)
    if (!done[i]) light_activate(flagged[i], flagged[i]->operation);
}

void light_remove_light(Light* l) {
  // Every point returns to the default colour, which also drops what other lights had added. No 3D
  // card check is made here.
  if (!entity_alive(l->entity, l->entity_type)) return;
  std::vector<Polygon*> polygons;
  DynamicObject* object = nullptr;
  if (!entity_polygons(l->entity, l->entity_type, &polygons, &object, "light_remove_light")) return;
  for (Polygon* p : polygons) polygon_set_default_point_colours(p);
}
