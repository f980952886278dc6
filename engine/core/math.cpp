// The engine's vector, plane and matrix math: the helpers of core/math.h that cameras,
// objects, polygons and collision build on (the Kavrel_math_ exports: core/math_api.cpp).
#include "core/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
