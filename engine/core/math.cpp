// The engine's vector, plane and matrix math: the exported Kavrel_math_ functions and the
// helpers of core/math.h that cameras, objects, polygons and collision build on.
#include "core/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/report.h"
#include "kavrel_api.h"

// ---- vectors -------------------------------------------------------------

double vector_length(const double* v)
{
    double square = vector_dot(v, v);
    if (std::isfinite(square))
        return square > 0 ? std::sqrt(square) : 0.0;
    if (std::isnan(square))
        return 0.0;
    // The square overflowed: measure in units of the largest component.
    double largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    if (!std::isfinite(largest))
        return largest;
    double x = v[0] / largest, y = v[1] / largest, z = v[2] / largest;
    return largest * std::sqrt(x * x + y * y + z * z);
}

int vector_normalize(double* v)
{
    double length = vector_length(v);
    if (!(length >= NORMALIZE_MIN_LENGTH) || !std::isfinite(length))
        return -1;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
    return 0;
}

// ---- planes --------------------------------------------------------------

// N = -((p2 - p1) × (p3 - p2)). For points listed counter-clockwise as seen from +z, such as
// (0,0,0), (1,0,0), (1,1,0), N is (0, 0, -1): it points to the side from which the same points
// appear clockwise. So a polygon's front, visible side is the one from which its points run
// clockwise; the renderer draws it only for a camera on that side (positive plane value),
// and the collision test and the content tools rely on the same rule.
static void plane_normal_from_points(const double* p1, const double* p2, const double* p3,
                                     double* normal)
{
    double e1[3], e2[3];
    vector_subtract(p2, p1, e1);
    vector_subtract(p3, p2, e2);
    vector_cross(e1, e2, normal);
    vector_scale(normal, -1.0, normal);
}

int plane_from_points(const double* p1, const double* p2, const double* p3, double* plane)
{
    double normal[3];
    plane_normal_from_points(p1, p2, p3, normal);
    int result = vector_normalize(normal);
    vector_copy(normal, plane);
    plane[3] = result == 0 ? -vector_dot(p1, normal) : 0.0;
    return result;
}

int plane_from_points_unnormalized(const double* p1, const double* p2, const double* p3,
                                   double* plane)
{
    double normal[3];
    plane_normal_from_points(p1, p2, p3, normal);
    vector_copy(normal, plane);
    const double zero[3] = {0, 0, 0};
    if (vector_equal(normal, zero, 1e-150)) {
        plane[3] = 0.0;
        return -1;
    }
    plane[3] = -vector_dot(p1, normal);
    return 0;
}

void plane_transform_rigid(const double* m, const double* plane, double* out)
{
    double normal[3];
    matrix_transform_direction(m, plane, normal);
    double d = plane[3] - vector_dot(normal, m + 12);
    vector_copy(normal, out);
    out[3] = d;
}

// ---- matrices ------------------------------------------------------------

void matrix_identity(double* m)
{
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void matrix_copy(const double* m, double* out)
{
    std::copy(m, m + 16, out);
}

void matrix_multiply(const double* a, const double* b, double* out)
{
    double r[16];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] +
                           a[4 * i + 3] * b[12 + j];
    matrix_copy(r, out);
}

void matrix_translation(const double* v, double* m)
{
    matrix_identity(m);
    matrix_set_location(m, v);
}

void matrix_scaling(const double* s, double* m)
{
    matrix_identity(m);
    m[0] = s[0];
    m[5] = s[1];
    m[10] = s[2];
}

void matrix_rotation_x(double radians, double* m)
{
    double c = std::cos(radians), s = std::sin(radians);
    matrix_identity(m);
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void matrix_rotation_y(double radians, double* m)
{
    double c = std::cos(radians), s = std::sin(radians);
    matrix_identity(m);
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void matrix_rotation_z(double radians, double* m)
{
    double c = std::cos(radians), s = std::sin(radians);
    matrix_identity(m);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

int matrix_rotation_axis(const double* axis, double radians, double* m)
{
    matrix_identity(m);
    double k[3];
    vector_copy(axis, k);
    if (vector_normalize(k) != 0)
        return -1;
    double c = std::cos(radians), s = std::sin(radians), t = 1.0 - c;
    // The transpose of the column-vector form, since points are rows here.
    m[0] = c + t * k[0] * k[0];
    m[1] = t * k[0] * k[1] + s * k[2];
    m[2] = t * k[0] * k[2] - s * k[1];
    m[4] = t * k[0] * k[1] - s * k[2];
    m[5] = c + t * k[1] * k[1];
    m[6] = t * k[1] * k[2] + s * k[0];
    m[8] = t * k[0] * k[2] + s * k[1];
    m[9] = t * k[1] * k[2] - s * k[0];
    m[10] = c + t * k[2] * k[2];
    return 0;
}

int matrix_rotation_around_line(const double* a, const double* b, double radians, double* m)
{
    double axis[3];
    vector_subtract(b, a, axis);
    double turn[16];
    if (matrix_rotation_axis(axis, radians, turn) != 0) {
        matrix_identity(m);
        return -1;
    }
    // T(-a) × R × T(a): the line through a stays in place.
    double to_origin[16], back[16], minus_a[3];
    vector_scale(a, -1.0, minus_a);
    matrix_translation(minus_a, to_origin);
    matrix_translation(a, back);
    matrix_multiply(to_origin, turn, m);
    matrix_multiply(m, back, m);
    return 0;
}

int matrix_rotation_between_directions(const double* from, const double* to, double* m)
{
    double a[3], b[3];
    vector_copy(from, a);
    vector_copy(to, b);
    if (vector_normalize(a) != 0 || vector_normalize(b) != 0) {
        matrix_identity(m);
        return -1;
    }
    double axis[3];
    vector_cross(a, b, axis);
    double sine = vector_length(axis), cosine = vector_dot(a, b);
    if (sine > 1e-12)
        return matrix_rotation_axis(axis, std::atan2(sine, cosine), m);
    if (cosine > 0) {
        matrix_identity(m);
        return 0;
    }
    // Opposite: any axis perpendicular to a gives the half turn; take the one off the
    // world axis that a is least aligned with.
    double helper[3] = {0, 0, 0};
    double ax = std::fabs(a[0]), ay = std::fabs(a[1]), az = std::fabs(a[2]);
    helper[(ax <= ay && ax <= az) ? 0 : (ay <= az ? 1 : 2)] = 1.0;
    vector_cross(a, helper, axis);
    return matrix_rotation_axis(axis, std::numbers::pi, m);
}

void matrix_from_axes(const double* x, const double* y, const double* z, const double* location,
                      double* m)
{
    matrix_identity(m);
    matrix_set_row(m, 0, x);
    matrix_set_row(m, 1, y);
    matrix_set_row(m, 2, z);
    if (location)
        matrix_set_location(m, location);
}

void matrix_transform_point(const double* m, const double* p, double* out)
{
    double x = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
    double y = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
    double z = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
    vector_set(out, x, y, z);
}

void matrix_transform_direction(const double* m, const double* d, double* out)
{
    double x = d[0] * m[0] + d[1] * m[4] + d[2] * m[8];
    double y = d[0] * m[1] + d[1] * m[5] + d[2] * m[9];
    double z = d[0] * m[2] + d[1] * m[6] + d[2] * m[10];
    vector_set(out, x, y, z);
}

void matrix_transpose(const double* m, double* out)
{
    double r[16];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[4 * j + i] = m[4 * i + j];
    matrix_copy(r, out);
}

void matrix_invert_rigid(const double* m, double* out)
{
    // The rotation's inverse is its transpose; the location comes back as -t × Rᵀ.
    double r[16];
    matrix_identity(r);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r[4 * j + i] = m[4 * i + j];
    double t[3];
    matrix_transform_direction(r, m + 12, t);
    vector_scale(t, -1.0, t);
    matrix_set_location(r, t);
    matrix_copy(r, out);
}

double matrix_determinant3(const double* m)
{
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

int matrix_invert(const double* m, double* out)
{
    double det = matrix_determinant3(m);
    // Singular when the volume of the three rows is negligible beside their lengths, so the
    // test does not depend on the scale of the matrix.
    double bound = vector_length(m) * vector_length(m + 4) * vector_length(m + 8);
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-12 * bound))
        return -1;
    double r[16];
    matrix_identity(r);
    r[0] = (m[5] * m[10] - m[6] * m[9]) / det;
    r[1] = (m[2] * m[9] - m[1] * m[10]) / det;
    r[2] = (m[1] * m[6] - m[2] * m[5]) / det;
    r[4] = (m[6] * m[8] - m[4] * m[10]) / det;
    r[5] = (m[0] * m[10] - m[2] * m[8]) / det;
    r[6] = (m[2] * m[4] - m[0] * m[6]) / det;
    r[8] = (m[4] * m[9] - m[5] * m[8]) / det;
    r[9] = (m[1] * m[8] - m[0] * m[9]) / det;
    r[10] = (m[0] * m[5] - m[1] * m[4]) / det;
    double t[3];
    matrix_transform_direction(r, m + 12, t);
    vector_scale(t, -1.0, t);
    matrix_set_location(r, t);
    matrix_copy(r, out);
    return 0;
}

int axes_orthonormalize(double* x, double* y, double* z)
{
    double nx[3], ny[3], nz[3];
    vector_copy(x, nx);
    if (vector_normalize(nx) != 0)
        return -1;
    vector_add_scaled(y, nx, -vector_dot(y, nx), ny);
    if (vector_normalize(ny) != 0)
        return -1;
    vector_cross(nx, ny, nz);
    vector_copy(nx, x);
    vector_copy(ny, y);
    vector_copy(nz, z);
    return 0;
}

int axes_from_direction(const double* direction, double* x, double* y, double* z)
{
    double nx[3], ny[3], nz[3];
    vector_scale(direction, -1.0, nx);
    if (vector_normalize(nx) != 0)
        return -1;
    vector_set(ny, -nx[1], nx[0], 0.0);
    if (nx[2] == 1.0 || nx[2] == -1.0 || vector_normalize(ny) != 0)
        vector_set(ny, 0.0, 1.0, 0.0);
    vector_cross(nx, ny, nz);
    vector_copy(nx, x);
    vector_copy(ny, y);
    vector_copy(nz, z);
    return 0;
}

// ---- exported functions --------------------------------------------------

// Distance from p to the line through a and b, squared, and the foot of the perpendicular.
static int get_square_distance_between_point_and_line(const double* p, const double* a,
                                                       const double* b, double* square,
                                                       double* closest)
{
    if (vector_equal(a, b, 1e-10)) {
        engine_report_error("get_square_distance_between_point_and_line: illegal line\n");
        return -1;
    }
    double d[3], ap[3];
    vector_subtract(b, a, d);
    vector_subtract(p, a, ap);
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
    if (!(square > 0))
        return 0.0;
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
    double along = vector_dot(plane, d);
    if (!(std::fabs(along) >= 1e-35)) {
        vector_copy(p1, out);
        return 0;
    }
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
    if (std::fabs(d[i]) > 1e-10) {
        t = (p[i] - a[i]) / d[i];
        if (!(t >= 0.0 && t <= 1.0))
            return 0;
    }
    double on_line[3];
    vector_add_scaled(a, d, t, on_line);
    return vector_square_distance(on_line, p) <= 1e-10 ? 1 : 0;
}

KAVREL_API int Kavrel_math_points_to_plane(double* plane, double* p1, double* p2, double* p3)
{
    if (!plane || !p1 || !p2 || !p3) {
        engine_report_error("Kavrel_math_points_to_plane: got a NULL pointer\n");
        return -1;
    }
    double result[4];
    int status = plane_from_points(p1, p2, p3, result);
    std::copy(result, result + 4, plane);
    return status;
}

KAVREL_API int Kavrel_math_get_plane_point_relations(double* plane, double* p, double epsilon)
{
    if (!plane || !p) {
        engine_report_error("Kavrel_math_get_plane_point_relations: got a NULL pointer\n");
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
    double angle = radians_to_degrees(std::acos(std::clamp(vector_dot(n, d), -1.0, 1.0)));
    if (angle > 179.9999999999 && angle < 180.00000001) {
        vector_copy(n, out);
        return 0;
    }
    double r[3];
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
    for (int k = 0; k < 3; k++)
        vector_set(q[k], points[k][u], points[k][w], values[k]);
    double result[4];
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
    if (!(std::fabs(equation[2]) >= 1e-50)) {
        engine_report_error("get_bm_x_using_equation: bad equation\n");
        return 0.0;
    }
    static const int axes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    double u = point[axes[projection_type][0]], w = point[axes[projection_type][1]];
    return (-equation[3] - equation[0] * u - equation[1] * w) / equation[2];
}

} // extern "C"
