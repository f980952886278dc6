// Vector, plane and matrix helpers that the engine's geometry shares.
// Vectors are 3 doubles, planes 4 (A·x + B·y + C·z + D = 0), matrices 16 doubles, row-major,
// used with row vectors: rows 0-2 are the x, y, z axes and row 3 (elements 12-14) the location.
#ifndef KAVREL_CORE_MATH_H
#define KAVREL_CORE_MATH_H

#include <cmath>

// Angles cross the interface in degrees; the engine turns them with these exact factors.
inline constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
inline constexpr double RADIANS_TO_DEGREES = 57.29577951308232;

// A vector shorter than this cannot be given a direction.
inline constexpr double NORMALIZE_MIN_LENGTH = 1e-35;

inline double degrees_to_radians(double degrees) { return degrees * DEGREES_TO_RADIANS; }
inline double radians_to_degrees(double radians) { return radians * RADIANS_TO_DEGREES; }

// ---- vectors -------------------------------------------------------------

inline void vector_set(double* out, double x, double y, double z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline void vector_copy(const double* v, double* out)
{
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
}

inline void vector_add(const double* a, const double* b, double* out)
{
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
    out[2] = a[2] + b[2];
}

// out = a - b
inline void vector_subtract(const double* a, const double* b, double* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

inline void vector_scale(const double* v, double factor, double* out)
{
    out[0] = v[0] * factor;
    out[1] = v[1] * factor;
    out[2] = v[2] * factor;
}

// out = a + factor * b
inline void vector_add_scaled(const double* a, const double* b, double factor, double* out)
{
    out[0] = a[0] + factor * b[0];
    out[1] = a[1] + factor * b[1];
    out[2] = a[2] + factor * b[2];
}

inline double vector_dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// out = a × b; out may be a or b.
// The two axes of the plane a flat outline is projected on: the normal's largest component
// is dropped, the other two kept in cyclic order.
inline void plane_projection_axes(const double* normal, int* a, int* b)
{
    int drop = 0;
    for (int i = 1; i < 3; i++)
        if (std::fabs(normal[i]) > std::fabs(normal[drop])) drop = i;
    *a = (drop + 1) % 3;
    *b = (drop + 2) % 3;
}

inline void vector_cross(const double* a, const double* b, double* out)
{
    double x = a[1] * b[2] - a[2] * b[1];
    double y = a[2] * b[0] - a[0] * b[2];
    double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline double vector_square_distance(const double* a, const double* b)
{
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Every component of a and b differs by at most epsilon.
inline bool vector_equal(const double* a, const double* b, double epsilon)
{
    return std::fabs(a[0] - b[0]) <= epsilon && std::fabs(a[1] - b[1]) <= epsilon &&
           std::fabs(a[2] - b[2]) <= epsilon;
}

// Length; 0 when the square is not positive (or not a number). Components near the top of
// the double range do not overflow.
double vector_length(const double* v);

// Scales v to unit length. Returns 0, or -1 (v unchanged) when the length is below
// NORMALIZE_MIN_LENGTH or cannot be computed.
int vector_normalize(double* v);

// ---- planes --------------------------------------------------------------

// Plane through three points with a unit normal. Returns 0, or -1 for collinear points (then
// A, B, C hold the unusable normal and D is 0). See math.cpp for which side is the front.
int plane_from_points(const double* p1, const double* p2, const double* p3, double* plane);

// As plane_from_points but the normal keeps its length (interpolation equations need the
// scale). Fails only when every normal component lies within 1e-150 of zero.
int plane_from_points_unnormalized(const double* p1, const double* p2, const double* p3,
                                   double* plane);

// A·x + B·y + C·z + D: positive on the front side.
inline double plane_point_value(const double* plane, const double* p)
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

inline constexpr int PLANE_ON = 1;
inline constexpr int PLANE_BEHIND = 2;
inline constexpr int PLANE_FRONT = 3;

// PLANE_FRONT above epsilon, PLANE_BEHIND below -epsilon, otherwise PLANE_ON.
inline int plane_point_relation(const double* plane, const double* p, double epsilon)
{
    double value = plane_point_value(plane, p);
    if (value > epsilon)
        return PLANE_FRONT;
    if (value < -epsilon)
        return PLANE_BEHIND;
    return PLANE_ON;
}

// The plane carried by a rigid matrix (rotation rows plus location); out may be plane.
void plane_transform_rigid(const double* m, const double* plane, double* out);

// ---- matrices ------------------------------------------------------------

void matrix_identity(double* m);
void matrix_copy(const double* m, double* out);

// out = a × b (apply a first, then b, for row vectors); out may be a or b.
void matrix_multiply(const double* a, const double* b, double* out);

void matrix_translation(const double* v, double* m);
void matrix_scaling(const double* s, double* m);

// Right-handed turns about the world axes through the origin: a positive angle turns
// x towards y about z, y towards z about x, z towards x about y.
void matrix_rotation_x(double radians, double* m);
void matrix_rotation_y(double radians, double* m);
void matrix_rotation_z(double radians, double* m);

// Right-handed turn about an axis through the origin. Returns -1 (m = identity) for an axis
// that cannot be normalised.
int matrix_rotation_axis(const double* axis, double radians, double* m);

// Turn about the line through a and b (positive angle right-handed about b - a). Returns -1
// (m = identity) when a and b coincide.
int matrix_rotation_around_line(const double* a, const double* b, double radians, double* m);

// The shortest turn carrying direction from onto direction to (both any length). Returns -1
// (m = identity) when either cannot be normalised. Opposite directions turn half a circle
// about an axis perpendicular to from.
int matrix_rotation_between_directions(const double* from, const double* to, double* m);

// Rows x, y, z and the location (NULL location means the origin).
void matrix_from_axes(const double* x, const double* y, const double* z, const double* location,
                      double* m);

inline const double* matrix_row(const double* m, int row) { return m + 4 * row; }
inline void matrix_get_row(const double* m, int row, double* out) { vector_copy(m + 4 * row, out); }
inline void matrix_set_row(double* m, int row, const double* v) { vector_copy(v, m + 4 * row); }
inline void matrix_get_location(const double* m, double* out) { vector_copy(m + 12, out); }
inline void matrix_set_location(double* m, const double* v) { vector_copy(v, m + 12); }

// Point p (x, y, z, 1) times m; out may be p.
void matrix_transform_point(const double* m, const double* p, double* out);

// Direction d (x, y, z, 0) times m: turned and scaled, not moved; out may be d.
void matrix_transform_direction(const double* m, const double* d, double* out);

// Inverse of a matrix whose upper 3 × 3 is a pure rotation; out may be m.
void matrix_invert_rigid(const double* m, double* out);

// Inverse of an affine matrix (last column 0, 0, 0, 1; any scale or shear). Returns -1 and
// leaves out untouched when the 3 × 3 part is singular. out may be m.
int matrix_invert(const double* m, double* out);

double matrix_determinant3(const double* m);
void matrix_transpose(const double* m, double* out);

// Makes three axes orthonormal and right-handed: x normalised, y made perpendicular to x and
// normalised, z replaced by x × y. Returns -1 and changes nothing when x, or the part of y
// perpendicular to x, cannot be normalised.
int axes_orthonormalize(double* x, double* y, double* z);

// Axes of an entity that faces along direction: x backward (the negated direction), y to
// its right and horizontal (or (0, 1, 0) when looking straight up or down), z = x × y.
// Returns -1 and changes nothing when the direction cannot be normalised.
int axes_from_direction(const double* direction, double* x, double* y, double* z);

#endif
