// The Kavrel_math_ exports: vectors, planes, lines, orientation tests, reflection and the
// interpolation equations of polygons, over the helpers of core/math.h. Pointers given by
// the application are checked before use.
#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"

// Distance from p to the line through a and b, squared, and the foot of the perpendicular.
static int get_square_distance_between_point_and_line(const double* p, const double* a,
                                                       const double* b, double* square,
                                                       double* closest)
{
    // Coincident endpoints (every component within 1e-10) give the line no direction, and the
    // parameter below divides by |d|², so the call fails instead.
    if (vector_equal(a, b, 1e-10)) {
        engine_report_error("get_square_distance_between_point_and_line: illegal line\n");
        return -1;
    }
    double d[3], ap[3];
    vector_subtract(b, a, d);
    vector_subtract(p, a, ap);
    // t is the position of the foot along d, not clamped, so the foot may lie beyond either end: a
    // = (0, 0, 0), b = (2, 0, 0), p = (1, 1, 0) give t = 2 / 4 = 0.5, closest = (1, 0, 0), square
    // = 1.
    double t = vector_dot(ap, d) / vector_dot(d, d);
    vector_add_scaled(a, d, t, closest);
    *square = vector_square_distance(p, closest);
    return 0;
}

extern "C" {

KAVREL_API double Kavrel_math_get_square_distance(double* p, double* q)
{
    if (!p || !q) {
        engine_report_error("Kavrel_math_get_square_distance: got a NULL pointer\n");
        return 0.0;
    }
    return vector_square_distance(p, q);
}

KAVREL_API double Kavrel_math_get_distance(double* p, double* q)
{
    if (!p || !q) {
        engine_report_error("Kavrel_math_get_distance: got a NULL pointer\n");
        return 0.0;
    }
    double square = vector_square_distance(p, q);
    // The negated test catches both zero and NaN, so neither reaches the square root.
    if (!(square > 0))
        return 0.0;
    // A finite square is rooted directly; an infinite one (components near the top of the double
    // range) is measured again through vector_length, which does not overflow.
    if (std::isfinite(square))
        return std::sqrt(square);
    double d[3];
    vector_subtract(p, q, d);
    return vector_length(d);
}

KAVREL_API double Kavrel_math_get_vector_length(double* v)
{
    if (!v) {
        engine_report_error("Kavrel_math_get_vector_length: got a NULL pointer\n");
        return 0.0;
    }
    return vector_length(v);
}

KAVREL_API double Kavrel_math_product(double* p, double* q)
{
    // A null pointer gives 0 with no error report.
    if (!p || !q)
        return 0.0;
    return vector_dot(p, q);
}

KAVREL_API double* Kavrel_math_cross(double* p, double* q, double* out)
{
    if (!p || !q || !out)
        return nullptr;
    vector_cross(p, q, out);
    return out;
}

KAVREL_API int Kavrel_math_normalize_vector(double* v)
{
    if (!v)
        return -1;
    return vector_normalize(v);
}

KAVREL_API int Kavrel_math_does_segment_intersect_plane(double* plane, double* p1, double* p2,
                                                        double* out)
{
    if (!plane || !p1 || !p2 || !out) {
        engine_report_error("Kavrel_math_does_segment_intersect_plane: got a NULL pointer\n");
        return 0;
    }
    double d[3];
    vector_subtract(p2, p1, d);
    // along is how fast the plane value changes over the segment; below 1e-35, or NaN, the segment
    // counts as parallel, and out gets p1 with 0 returned, even when the segment lies in the
    // plane.
    double along = vector_dot(plane, d);
    if (!(std::fabs(along) >= 1e-35)) {
        vector_copy(p1, out);
        return 0;
    }
    // t is where the plane value reaches zero: plane (0, 0, 1, 0), p1 at z = -1, p2 at z = 3 give
    // along = 4, t = 0.25. out gets the crossing of the whole line even when t is outside 0..1;
    // only the return says whether it falls on the segment.
    double t = -plane_point_value(plane, p1) / along;
    double start[3];
    vector_copy(p1, start); // out may be p1
    vector_add_scaled(start, d, t, out);
    return (t >= 0.0 && t <= 1.0) ? 1 : 0;
}

KAVREL_API double Kavrel_math_get_distance_between_point_and_line(double* p, double* a,
                                                                  double* b)
{
    if (!p || !a || !b) {
        engine_report_error(
            "Kavrel_math_get_distance_between_point_and_line: got a NULL pointer\n");
        // 1e300 is the failure result for a distance, whether the failure is a null pointer or a
        // degenerate line.
        return 1e300;
    }
    double square, closest[3];
    if (get_square_distance_between_point_and_line(p, a, b, &square, closest) != 0) {
        engine_report_error("Kavrel_math_get_distance_between_point_and_line: internal error\n");
        return 1e300;
    }
    return square > 0 ? std::sqrt(square) : 0.0;
}

KAVREL_API int Kavrel_math_get_closest_point_on_line(double* p, double* a, double* b,
                                                     double* out)
{
    if (!p || !a || !b || !out) {
        engine_report_error("Kavrel_math_get_closest_point_on_line: got a NULL pointer\n");
        // out is zeroed when it is the only pointer present.
        if (out)
            vector_set(out, 0, 0, 0);
        return -1;
    }
    double square, closest[3];
    if (get_square_distance_between_point_and_line(p, a, b, &square, closest) != 0) {
        engine_report_error("Kavrel_math_get_closest_point_on_line: internal error\n");
        vector_set(out, 0, 0, 0);
        return -1;
    }
    vector_copy(closest, out);
    return 0;
}

KAVREL_API int Kavrel_math_is_point_on_segment(double* p, double* a, double* b)
{
    if (!p || !a || !b) {
        engine_report_error("Kavrel_math_is_point_on_segment: got a NULL pointer\n");
        return 0;
    }
    double d[3];
    vector_subtract(b, a, d);
    double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    // Measure t along the segment's longest component, so that the division is well
    // conditioned. A tie of y and z above x takes y (never x, which may be zero).
    int i;
    if (ay > ax && ay >= az)
        i = 1;
    else if (ax < az && ay < az)
        i = 2;
    else
        i = 0;
    double t = 0.0;
    // When even the longest component is within 1e-10, t stays 0 and the test below reduces to p
    // lying near a. Otherwise t comes from one coordinate only: a = (0, 0, 0), b = (0, 4, 0), p =
    // (0, 1, 0) give i = 1, t = 0.25, on_line = p, result 1.
    if (std::fabs(d[i]) > 1e-10) {
        t = (p[i] - a[i]) / d[i];
        if (!(t >= 0.0 && t <= 1.0))
            return 0;
    }
    double on_line[3];
    vector_add_scaled(a, d, t, on_line);
    // The 1e-10 bound is on the squared distance, so p may lie up to 1e-5 from the line; this
    // check also rejects points that matched on coordinate i but lie off the line.
    return vector_square_distance(on_line, p) <= 1e-10 ? 1 : 0;
}

KAVREL_API int Kavrel_math_points_to_plane(double* plane, double* p1, double* p2, double* p3)
{
    if (!plane || !p1 || !p2 || !p3) {
        engine_report_error("Kavrel_math_points_to_plane: got a NULL pointer\n");
        return -1;
    }
    // Computed into a local and copied even on failure, so plane then holds the unusable normal
    // with D = 0.
    double result[4];
    int status = plane_from_points(p1, p2, p3, result);
    std::copy(result, result + 4, plane);
    return status;
}

KAVREL_API int Kavrel_math_get_plane_point_relations(double* plane, double* p, double epsilon)
{
    if (!plane || !p) {
        engine_report_error("Kavrel_math_get_plane_point_relations: got a NULL pointer\n");
        // Null pointers answer PLANE_ON.
        return PLANE_ON;
    }
    return plane_point_relation(plane, p, epsilon);
}

KAVREL_API int Kavrel_math_is_clockwise(double* p1, double* centre, double* p2)
{
    if (!p1 || !centre || !p2) {
        engine_report_error("Kavrel_math_is_clockwise: got a NULL pointer\n");
        return 0;
    }
    // v is the front normal of the path p1 -> centre -> p2 (see plane_normal_from_points),
    // so 1 means the path runs clockwise seen from above.
    double u[3], w[3], v[3];
    vector_subtract(p1, centre, u);
    vector_subtract(p2, centre, w);
    // z decides first, then x, then y: the first component of v beyond 1e-6 sets the answer. p1 =
    // (1, 0, 0), centre at the origin, p2 = (0, 1, 0) give v = (0, 0, 1) and 1. When all three are
    // within 1e-6 (collinear or coincident points) the error is reported and 0 returned.
    vector_cross(u, w, v);
    for (int i : {2, 0, 1}) {
        if (v[i] > 1e-6)
            return 1;
        if (v[i] < -1e-6)
            return 0;
    }
    engine_report_error("is_clockwise: bad points !\n");
    return 0;
}

KAVREL_API int Kavrel_math_is_clockwise_from_direction(double* direction, double* p1, double* p2,
                                                       double* p3)
{
    if (!direction || !p1 || !p2 || !p3) {
        engine_report_error("Kavrel_math_is_clockwise_from_direction: got a NULL pointer\n");
        return 0;
    }
    double plane[4];
    // Collinear points return 0 without a report.
    if (plane_from_points(p1, p2, p3, plane) != 0)
        return 0;
    return vector_dot(plane, direction) < 0 ? 1 : 0;
}

KAVREL_API int Kavrel_math_get_reflected_direction(double* direction, double* normal,
                                                   double* out)
{
    if (!direction || !normal || !out) {
        engine_report_error("Kavrel_math_get_reflected_direction: got a NULL pointer\n");
        return -1;
    }
    double d[3], unit_normal[3], n[3];
    // Working copies keep the caller's arrays unnormalised; a zero-length direction or normal
    // returns -1 with out untouched.
    vector_copy(direction, d);
    vector_copy(normal, unit_normal);
    if (vector_normalize(d) != 0 || vector_normalize(unit_normal) != 0)
        return -1;
    vector_scale(unit_normal, -1.0, n);
    // Head-on: the direction bounces straight back along the normal.
    if (vector_equal(d, n, 1e-10)) {
        vector_copy(unit_normal, out);
        return 0;
    }
    // The clamp keeps acos in its domain when rounding pushes the dot product just past ±1. An
    // angle near 180 means d already runs along the normal, so it is sent back as n.
    double angle = radians_to_degrees(std::acos(std::clamp(vector_dot(n, d), -1.0, 1.0)));
    if (angle > 179.9999999999 && angle < 180.00000001) {
        vector_copy(n, out);
        return 0;
    }
    double r[3];
    // r = d - 2(d·n)n mirrors d in the surface: d = (1, -1, 0)/√2 with normal (0, 1, 0) gives (1,
    // 1, 0)/√2.
    vector_add_scaled(d, unit_normal, -2.0 * vector_dot(d, unit_normal), r);
    if (vector_normalize(r) != 0) {
        engine_report_error("plane_get_reflected_direction: internal error\n");
        vector_copy(d, out);
        return -1;
    }
    vector_copy(r, out);
    return 0;
}

KAVREL_API int Kavrel_math_calculate_polygon_interpolation_equation(
    double* p1, double* p2, double* p3, double value1, double value2, double value3,
    double* normal, double* equation)
{
    if (!p1 || !p2 || !p3 || !normal || !equation) {
        engine_report_error(
            "Kavrel_math_calculate_polygon_interpolation_equation: got a NULL pointer\n");
        return -1;
    }
    // Drop the coordinate the polygon is most nearly perpendicular to; the other two
    // (u, w) span its projection with the least distortion.
    double nx = std::fabs(normal[0]), ny = std::fabs(normal[1]), nz = std::fabs(normal[2]);
    int type, u, w;
    // Ties favour y, then x. The returned type indexes the axes table of
    // Kavrel_math_get_interpolated_value_using_equation: 0 keeps x, y; 1 keeps x, z; 2 keeps y, z.
    if (ny >= nz && ny >= nx) {
        type = 1, u = 0, w = 2;
    } else if (nx >= nz) {
        type = 2, u = 1, w = 2;
    } else {
        type = 0, u = 0, w = 1;
    }
    const double* points[3] = {p1, p2, p3};
    const double values[3] = {value1, value2, value3};
    double q[3][3];
    // Each corner becomes (u, w, value), so the plane through the three makes the value a linear
    // function of u and w: corners (0, 0), (1, 0), (0, 1) with values 0, 2, 4 give value = 2u +
    // 4w, 3 at (0.5, 0.5).
    for (int k = 0; k < 3; k++)
        vector_set(q[k], points[k][u], points[k][w], values[k]);
    double result[4];
    // Fails when the three lifted points are collinear, e.g. two corners that project onto the
    // same (u, w).
    if (plane_from_points_unnormalized(q[0], q[1], q[2], result) != 0)
        return -1;
    std::copy(result, result + 4, equation);
    return type;
}

KAVREL_API double Kavrel_math_get_interpolated_value_using_equation(double* point,
                                                                    double* equation,
                                                                    int projection_type)
{
    if (!point || !equation) {
        engine_report_error(
            "Kavrel_math_get_interpolated_value_using_equation: got a NULL pointer\n");
        return 0.0;
    }
    if (projection_type < 0 || projection_type > 2) {
        engine_report_error("get_bm_x_using_equation: invalid equation_type\n");
        return 0.0;
    }
    // equation[2] weighs the value itself; near zero, or NaN, the value cannot be solved for, and
    // 0 is returned.
    if (!(std::fabs(equation[2]) >= 1e-50)) {
        engine_report_error("get_bm_x_using_equation: bad equation\n");
        return 0.0;
    }
    static const int axes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    double u = point[axes[projection_type][0]], w = point[axes[projection_type][1]];
    // Solves A·u + B·w + C·value + D = 0 for the value.
    return (-equation[3] - equation[0] * u - equation[1] * w) / equation[2];
}

} // extern "C"
