// Waves on the engine's millisecond clock: a camera's or an object's location or direction,
// or an object's vertices, moved by A·sin(t / P + u + v), u and v the other two coordinates.
#include <cmath>
#include <cstdint>

#include "dyx_api.h"
#include "kplatform/clock.h"
#include "object_polygons.h"

namespace {

using dyx::Vec;

constexpr int kDirectionMode = 2;

// The wave's phase now: the tick count over the period, a whole-number quotient of the
// unsigned tick, as the waves have always stepped. A period of 0 has none.
bool wave_phase(int period, double* phase) {
  if (period == 0) return false;
  *phase = static_cast<double>(kp::ticks_ms() / static_cast<uint32_t>(period));
  return true;
}

double term(double amplitude, double phase, double u, double v) { return amplitude * std::sin(phase + u + v); }

void add_x(Vec& p, double a, double phase) { p[0] += term(a, phase, p[1], p[2]); }
void add_y(Vec& p, double a, double phase) { p[1] += term(a, phase, p[0], p[2]); }
void add_z(Vec& p, double a, double phase) { p[2] += term(a, phase, p[0], p[1]); }

}  // namespace

extern "C" {

DYX_API int Kavrel_effect_wave_camera(KAVREL_HANDLE camera, int period, double amplitude, int axis, int mode) {
  double phase;
  if (!wave_phase(period, &phase)) return -1;
  const bool direction = mode == kDirectionMode;
  Vec p{};
  if (direction)
    Kavrel_camera_get_direction(camera, p.data());
  else
    Kavrel_camera_get_location(camera, p.data());
  switch (axis) {
    case 0: {
      // The same term twice on x, then y and z from the values already changed.
      const double twice = term(amplitude, phase, p[1], p[2]);
      p[0] += twice;
      p[0] += twice;
      add_y(p, amplitude, phase);
      add_z(p, amplitude, phase);
      break;
    }
    case 1:
      add_y(p, amplitude, phase);
      break;
    case 2:
      add_z(p, amplitude, phase);
      break;
    default:
      break;
  }
  return direction ? Kavrel_camera_set_direction(camera, p[0], p[1], p[2])
                   : Kavrel_camera_set_location(camera, p[0], p[1], p[2]);
}

DYX_API int Kavrel_effect_wave_object(KAVREL_HANDLE object, int period, double amplitude, int axis, int mode) {
  double phase;
  if (!wave_phase(period, &phase)) return -1;
  const bool direction = mode == kDirectionMode;
  Vec p = direction ? dyx::object_direction(object) : dyx::object_location(object);
  switch (axis) {
    case 0:
      add_x(p, amplitude, phase);
      break;
    case 1:
      add_y(p, amplitude, phase);
      break;
    case 2:
      add_z(p, amplitude, phase);
      break;
    default:
      add_x(p, amplitude, phase);
      add_y(p, amplitude, phase);
      add_z(p, amplitude, phase);
      break;
  }
  return direction ? Kavrel_object_set_direction(object, p[0], p[1], p[2])
                   : Kavrel_object_set_location(object, p[0], p[1], p[2]);
}

DYX_API void Kavrel_effect_wave_object_point(KAVREL_HANDLE object, int period, double amplitude, int axis) {
  double phase;  // one instant for every vertex
  if (!wave_phase(period, &phase)) return;
  for (KAVREL_HANDLE polygon : dyx::object_polygons(object)) {
    for (KAVREL_HANDLE point = Kavrel_polygon_get_first_point(polygon); point;
         point = Kavrel_point_get_next_point(point)) {
      Vec p{};
      Kavrel_point_get_xyz(point, p.data());
      // The chosen coordinate is replaced, not moved.
      if (axis == 0 || axis < 0 || axis > 2) p[0] = term(amplitude, phase, p[1], p[2]);
      if (axis == 1 || axis < 0 || axis > 2) p[1] = term(amplitude, phase, p[0], p[2]);
      if (axis == 2 || axis < 0 || axis > 2) p[2] = term(amplitude, phase, p[0], p[1]);
      Kavrel_point_set_xyz(point, p.data());
    }
  }
}

}  // extern "C"
