// Tests of the engine's vector, plane and matrix math: the exported Kavrel_math_ functions
// and the internal helpers of core/math.h, checked against independent references.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/math.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// Wraps three doubles in a struct so that table rows can be brace-initialised and copied by value;
// p() hands out the mutable pointer that the C-style functions take.
struct Vec {
    double v[3];
    double* p() { return v; }
};

// Copies the engine's last error text into a std::string so that EXPECT_EQ compares the contents,
// not two pointers.
std::string last_error()
{
    return Kavrel_engine_get_last_error();
}

// Checks each of the three components on its own; a tolerance of 0.0 demands exact equality, and
// `what` labels the failing check in the output.
void expect_vec_near(const double* actual, const double* expected, double tolerance,
                     const char* what = "")
{
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

// A deterministic source of test data; each test builds its own instance, so every test sees the
// same sequence whatever order the tests run in.
class Random {
public:
    // Builds a fresh distribution on each call and draws one value from [lo, hi).
    double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(gen_); }
    void vector(double* out, double range = 100.0)
    {
        for (int i = 0; i < 3; i++)
            out[i] = uniform(-range, range);
    }
    // Rejection loop: draws a vector in the cube [-1, 1) on each axis and retries until
    // vector_normalize returns 0, which the NormalizeTable test shows means success; the result
    // then has unit length.
    void unit(double* out)
    {
        do
            vector(out, 1.0);
        while (vector_normalize(out) != 0);
    }

private:
    // A fixed seed makes every run draw the same numbers, so a failing case reproduces.
    std::mt19937_64 gen_{20240611};
};

// ---- lengths, products ---------------------------------------------------

TEST(MathLengths, DistancesAndLengthsTable)
{
    // Each row gives two points with the expected squared distance and distance between them.
    struct Case {
        Vec p, q;
        double square, distance;
    } cases[] = {
        {{{0, 0, 0}}, {{0, 0, 0}}, 0, 0},
        {{{1, 2, 3}}, {{4, 6, 3}}, 25, 5},
        {{{-1, -1, -1}}, {{1, 1, 1}}, 12, std::sqrt(12.0)},
        {{{1e200, 0, 0}}, {{-1e200, 0, 0}}, INFINITY, 2e200}, // square overflows
    };
    // The last row traces 1e200 - (-1e200) = 2e200; squaring gives 4e400, which overflows to
    // infinity, yet the distance must still come out as 2e200, so it cannot be taken as the root
    // of the square.
    for (auto& c : cases) {
        // EXPECT_EQ is exact here, which works because infinity compares equal to INFINITY; the
        // distances use EXPECT_DOUBLE_EQ, which allows a few units in the last place.
        EXPECT_EQ(Kavrel_math_get_square_distance(c.p.p(), c.q.p()), c.square);
        EXPECT_DOUBLE_EQ(Kavrel_math_get_distance(c.p.p(), c.q.p()), c.distance);
        double d[3];
        // The third argument is the output: d = p - q, whose length must equal the distance.
        vector_subtract(c.p.v, c.q.v, d);
        EXPECT_DOUBLE_EQ(Kavrel_math_get_vector_length(d), c.distance);
    }
    // A NaN component is expected to give a length of 0 rather than NaN.
    double nan_vector[3] = {NAN, 0, 0};
    EXPECT_EQ(Kavrel_math_get_vector_length(nan_vector), 0.0);
}

// Each exported call given a null pointer returns a neutral value instead of failing: 0.0 for
// scalars, nullptr for the cross product and -1 for normalising.
TEST(MathLengths, NullPointersGiveNeutralResults)
{
    double v[3] = {1, 2, 3};
    EXPECT_EQ(Kavrel_math_product(v, nullptr), 0.0);
    EXPECT_EQ(Kavrel_math_product(nullptr, v), 0.0);
    EXPECT_EQ(Kavrel_math_cross(v, v, nullptr), nullptr);
    EXPECT_EQ(Kavrel_math_cross(nullptr, v, v), nullptr);
    EXPECT_EQ(Kavrel_math_normalize_vector(nullptr), -1);
    EXPECT_EQ(Kavrel_math_get_distance(v, nullptr), 0.0);
    EXPECT_EQ(Kavrel_math_get_vector_length(nullptr), 0.0);
}

// Checks random cross products against |p×q|² = |p|²|q|² - (p·q)², and checks that the result is
// perpendicular to both inputs; the tolerances scale with the magnitudes, since components up to
// 100 make these products reach about 1e8.
TEST(MathLengths, CrossProductAgainstLagrangeIdentity)
{
    Random rnd;
    for (int i = 0; i < 50; i++) {
        double p[3], q[3], out[3];
        rnd.vector(p);
        rnd.vector(q);
        // The cross product is expected to return its output pointer.
        ASSERT_EQ(Kavrel_math_cross(p, q, out), out);
        double pp = Kavrel_math_product(p, p), qq = Kavrel_math_product(q, q);
        double pq = Kavrel_math_product(p, q);
        EXPECT_NEAR(Kavrel_math_product(out, out), pp * qq - pq * pq, 1e-6 * pp * qq);
        EXPECT_NEAR(Kavrel_math_product(out, p), 0.0, 1e-9 * pp * std::sqrt(qq));
        EXPECT_NEAR(Kavrel_math_product(out, q), 0.0, 1e-9 * qq * std::sqrt(pp));
        // Written into one of its own inputs, the result is the same.
        double alias[3] = {p[0], p[1], p[2]};
        // With the output also serving as the first input, the result must match the separate
        // result exactly (tolerance 0.0), so all inputs have to be read before anything is
        // written.
        Kavrel_math_cross(alias, q, alias);
        expect_vec_near(alias, out, 0.0, "aliased cross");
    }
    double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3];
    // x × y = z fixes the right-handed convention.
    Kavrel_math_cross(x, y, z);
    double up[3] = {0, 0, 1};
    expect_vec_near(z, up, 0.0, "right-handed");
}

TEST(MathLengths, NormalizeTable)
{
    // Rows 1e-36 (fails) and 2e-35 (succeeds) bracket the smallest length that can be normalised;
    // the 3e200/4e200 row would overflow if the components were squared directly (9e400), yet it
    // must still give 0.6 and 0.8.
    struct Case {
        Vec in;
        int result;
        Vec out; // the input itself when normalising fails
    } cases[] = {
        {{{0, 0, 0}}, -1, {{0, 0, 0}}},
        {{{3, 4, 0}}, 0, {{0.6, 0.8, 0}}},
        {{{0, 0, -7}}, 0, {{0, 0, -1}}},
        {{{1e-36, 0, 0}}, -1, {{1e-36, 0, 0}}},
        {{{2e-35, 0, 0}}, 0, {{1, 0, 0}}},
        {{{0, 3e200, 4e200}}, 0, {{0, 0.6, 0.8}}},
        {{{NAN, 1, 1}}, -1, {{NAN, 1, 1}}},
    };
    for (auto& c : cases) {
        // Works on a copy so that the table row keeps its input for the comparison.
        Vec v = c.in;
        EXPECT_EQ(Kavrel_math_normalize_vector(v.p()), c.result);
        for (int i = 0; i < 3; i++) {
            // NaN never equals itself, so the NaN that must survive in place is checked with
            // isnan.
            if (std::isnan(c.out.v[i]))
                EXPECT_TRUE(std::isnan(v.v[i]));
            else
                EXPECT_NEAR(v.v[i], c.out.v[i], 1e-15);
        }
    }
}

// ---- segments and lines -------------------------------------------------

TEST(MathSegments, SegmentAgainstPlaneTable)
{
    // A plane is stored as {a, b, c, d} for a·x + b·y + c·z + d = 0, so {0, 0, 1, -2} is z - 2 =
    // 0.
    double floor[4] = {0, 0, 1, -2}; // z = 2
    // The result is 1 only when the segment itself reaches the plane, but `out` is still filled:
    // with the crossing of the whole line when the segment falls short, and with p1 when the line
    // is parallel to the plane or lies in it.
    struct Case {
        Vec p1, p2;
        int result;
        Vec out;
    } cases[] = {
        {{{0, 0, 0}}, {{0, 0, 4}}, 1, {{0, 0, 2}}},
        {{{1, 1, 4}}, {{3, 1, 0}}, 1, {{2, 1, 2}}},
        {{{0, 0, 0}}, {{0, 0, 1}}, 0, {{0, 0, 2}}},  // ends short: the line's crossing
        {{{0, 0, 5}}, {{0, 0, 3}}, 0, {{0, 0, 2}}},  // wrong direction
        {{{0, 0, 2}}, {{5, 0, 9}}, 1, {{0, 0, 2}}},  // starts on the plane
        {{{0, 0, 0}}, {{5, 5, 0}}, 0, {{0, 0, 0}}},  // parallel: p1
        {{{1, 0, 2}}, {{5, 0, 2}}, 0, {{1, 0, 2}}},  // lies in the plane: p1
    };
    for (auto& c : cases) {
        double out[3];
        EXPECT_EQ(Kavrel_math_does_segment_intersect_plane(floor, c.p1.p(), c.p2.p(), out),
                  c.result);
        expect_vec_near(out, c.out.v, 1e-12);
    }
}

// Random planes and segments: the crossing must lie on the plane and on the line through p1 and
// p2.
TEST(MathSegments, SegmentCrossingLiesOnPlaneAndLine)
{
    Random rnd;
    for (int i = 0; i < 50; i++) {
        double a[3], b[3], c[3], plane[4], p1[3], p2[3], out[3];
        // The comma operator runs these draws left to right, so each variable gets the same random
        // values on every run.
        rnd.vector(a), rnd.vector(b), rnd.vector(c), rnd.vector(p1), rnd.vector(p2);
        ASSERT_EQ(plane_from_points(a, b, c, plane), 0);
        // The signed value of the plane equation at each end decides the side of the plane that
        // end lies on.
        double v1 = plane_point_value(plane, p1), v2 = plane_point_value(plane, p2);
        int crosses = Kavrel_math_does_segment_intersect_plane(plane, p1, p2, out);
        // A value of exactly 0 counts with the negative side, so a segment is expected to cross
        // only when one end is ≤ 0 and the other is > 0.
        EXPECT_EQ(crosses, (v1 <= 0) != (v2 <= 0) ? 1 : 0);
        EXPECT_NEAR(plane_point_value(plane, out), 0.0, 1e-7);
        double d[3], e[3], cross[3];
        vector_subtract(p2, p1, d);
        vector_subtract(out, p1, e);
        // The crossing is collinear with p1 and p2 when (p2 - p1) × (out - p1) vanishes; the
        // tolerance grows with both lengths.
        vector_cross(d, e, cross);
        EXPECT_NEAR(vector_length(cross), 0.0, 1e-6 * vector_length(d) * (1 + vector_length(e)));
    }
}

// The closest point must lie on the line, with p - foot perpendicular to the line, and the
// distance function must equal |p - foot|.
TEST(MathSegments, PointToLineAgainstPerpendicularFoot)
{
    Random rnd;
    for (int i = 0; i < 50; i++) {
        double p[3], a[3], b[3], foot[3];
        rnd.vector(p), rnd.vector(a), rnd.vector(b);
        ASSERT_EQ(Kavrel_math_get_closest_point_on_line(p, a, b, foot), 0);
        // The foot lies on the line and p - foot is perpendicular to it.
        double d[3], af[3], pf[3], cross[3];
        vector_subtract(b, a, d);
        vector_subtract(foot, a, af);
        vector_subtract(p, foot, pf);
        vector_cross(d, af, cross);
        // Dividing by |d| turns the cross product's length into the foot's distance from the line,
        // so the tolerance does not depend on how far apart a and b are.
        EXPECT_NEAR(vector_length(cross) / vector_length(d), 0.0, 1e-9);
        EXPECT_NEAR(vector_dot(pf, d) / vector_length(d), 0.0, 1e-9);
        EXPECT_NEAR(Kavrel_math_get_distance_between_point_and_line(p, a, b), vector_length(pf),
                    1e-9);
        // No sampled point of the line comes nearer.
        for (double t = -3; t <= 3; t += 0.125) {
            double q[3];
            vector_add_scaled(a, d, t, q);
            EXPECT_GE(vector_square_distance(p, q) + 1e-9, vector_dot(pf, pf));
        }
    }
}

TEST(MathSegments, DegenerateLineReportsAndFails)
{
    // a and b differ by only 1e-11 in y, which the functions are expected to treat as a degenerate
    // line.
    double p[3] = {1, 2, 3}, a[3] = {5, 5, 5}, b[3] = {5, 5 + 1e-11, 5};
    // The failure value for the distance is 1e300, and the error text is stored; the comparison
    // allows for that text being cut to LAST_ERROR_SIZE - 1 characters.
    EXPECT_EQ(Kavrel_math_get_distance_between_point_and_line(p, a, b), 1e300);
    EXPECT_EQ(last_error(), std::string("Kavrel_math_get_distance_between_point_and_line: internal"
                                        " error\n").substr(0, LAST_ERROR_SIZE - 1));
    double out[3] = {9, 9, 9};
    // On failure the closest-point call returns -1 and zeroes `out`, which starts as 9s so that
    // the overwrite is visible.
    EXPECT_EQ(Kavrel_math_get_closest_point_on_line(p, a, b, out), -1);
    double zero[3] = {0, 0, 0};
    expect_vec_near(out, zero, 0.0);
    // The inner routine names the cause first.
    int before = engine_error_count();
    // With a == b exactly, two errors are counted: one from the inner routine and one from the
    // exported call.
    Kavrel_math_get_closest_point_on_line(p, a, a, out);
    EXPECT_EQ(engine_error_count(), before + 2);
}

TEST(MathSegments, PointOnSegmentTable)
{
    // Rows cover points inside the segment, at each end, beyond either end, slightly beside it,
    // segments along a single axis, equal components, and a zero-length segment that matches only
    // its own point.
    struct Case {
        Vec p, a, b;
        int result;
    } cases[] = {
        {{{1, 1, 1}}, {{0, 0, 0}}, {{2, 2, 2}}, 1},
        {{{0, 0, 0}}, {{0, 0, 0}}, {{2, 2, 2}}, 1},       // an end
        {{{2, 2, 2}}, {{0, 0, 0}}, {{2, 2, 2}}, 1},       // the other end
        {{{3, 3, 3}}, {{0, 0, 0}}, {{2, 2, 2}}, 0},       // on the line, past the end
        {{{-1, -1, -1}}, {{0, 0, 0}}, {{2, 2, 2}}, 0},    // before the start
        {{{1, 1, 1.01}}, {{0, 0, 0}}, {{2, 2, 2}}, 0},    // beside
        {{{1, 1, 1.000001}}, {{0, 0, 0}}, {{2, 2, 2}}, 1}, // within the tolerance
        {{{0, 2.5, 2.5}}, {{0, 0, 0}}, {{0, 5, 5}}, 1},   // y and z tie, x is zero
        {{{0, 1, 0}}, {{0, 0, 0}}, {{0, 4, 0}}, 1},       // along y
        {{{0, 0, -3}}, {{0, 0, 0}}, {{0, 0, -4}}, 1},     // along z
        {{{5, 5, 5}}, {{5, 5, 5}}, {{5, 5, 5}}, 1},       // a point segment
        {{{5, 5, 6}}, {{5, 5, 5}}, {{5, 5, 5}}, 0},
    };
    // Printing the point names the row that failed.
    for (auto& c : cases)
        EXPECT_EQ(Kavrel_math_is_point_on_segment(c.p.p(), c.a.p(), c.b.p()), c.result)
            << c.p.v[0] << "," << c.p.v[1] << "," << c.p.v[2];
}

// ---- planes --------------------------------------------------------------

TEST(MathPlanes, PlaneThroughPointsVanishesAtThemWithUnitNormal)
{
    // Random triangles: the plane must vanish at all three points.
    Random rnd;
    for (int i = 0; i < 50; i++) {
        double p1[3], p2[3], p3[3], plane[4];
        rnd.vector(p1), rnd.vector(p2), rnd.vector(p3);
        ASSERT_EQ(Kavrel_math_points_to_plane(plane, p1, p2, p3), 0);
        // vector_length reads only the first three entries, the normal, which must have unit
        // length.
        EXPECT_NEAR(vector_length(plane), 1.0, 1e-12);
        for (const double* p : {p1, p2, p3})
            EXPECT_NEAR(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3], 0.0,
                        1e-9);
    }
}

TEST(MathPlanes, FrontSideIsWherePointsAppearClockwise)
{
    // Counter-clockwise seen from +z, so clockwise seen from -z: the front faces -z.
    double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {1, 1, 0}, plane[4];
    ASSERT_EQ(Kavrel_math_points_to_plane(plane, p1, p2, p3), 0);
    double down[4] = {0, 0, -1, 0};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(plane[i], down[i]);
    double below[3] = {0.5, 0.2, -10}, above[3] = {0.5, 0.2, 10};
    // At z = -10 the plane's value is +10, on the front, which gives 3; at z = +10 it is -10,
    // which gives 2; the PointRelationsTable test shows 1 for points within epsilon of the plane.
    EXPECT_EQ(Kavrel_math_get_plane_point_relations(plane, below, 1e-6), 3);
    EXPECT_EQ(Kavrel_math_get_plane_point_relations(plane, above, 1e-6), 2);
    // A viewer below looks up (+z) and sees the front; one above looks down and does not.
    double look_up[3] = {0, 0, 1}, look_down[3] = {0, 0, -1};
    EXPECT_EQ(Kavrel_math_is_clockwise_from_direction(look_up, p1, p2, p3), 1);
    EXPECT_EQ(Kavrel_math_is_clockwise_from_direction(look_down, p1, p2, p3), 0);
    // The same order, reversed, faces the other way.
    ASSERT_EQ(Kavrel_math_points_to_plane(plane, p3, p2, p1), 0);
    EXPECT_EQ(plane[2], 1.0);
}

// Collinear points: the plane call returns -1 and sets plane[3] to 0 (the other entries are not
// checked), and the clockwise test returns 0.
TEST(MathPlanes, CollinearPointsFail)
{
    double p1[3] = {0, 0, 0}, p2[3] = {1, 1, 1}, p3[3] = {3, 3, 3};
    double plane[4] = {9, 9, 9, 9};
    EXPECT_EQ(Kavrel_math_points_to_plane(plane, p1, p2, p3), -1);
    EXPECT_EQ(plane[3], 0.0);
    double view[3] = {1, 0, 0};
    EXPECT_EQ(Kavrel_math_is_clockwise_from_direction(view, p1, p2, p3), 0);
}

TEST(MathPlanes, PointRelationsTable)
{
    // The rows show that a distance of exactly epsilon still counts as on the plane (10.5 with 0.5
    // is exact in binary), and that an epsilon of 0 accepts only points exactly on the plane.
    double plane[4] = {0, 1, 0, -10}; // y = 10, front towards +y
    struct Case {
        Vec p;
        double epsilon;
        int result;
    } cases[] = {
        {{{0, 10.4, 0}}, 0.5, 1}, {{{0, 10.6, 0}}, 0.5, 3}, {{{0, 9.6, 0}}, 0.5, 1},
        {{{0, 9.4, 0}}, 0.5, 2},  {{{0, 10.5, 0}}, 0.5, 1}, {{{5, 10, 5}}, 0.0, 1},
        {{{0, 10.001, 0}}, 0, 3}, {{{0, 9.999, 0}}, 0, 2},
    };
    for (auto& c : cases)
        EXPECT_EQ(Kavrel_math_get_plane_point_relations(plane, c.p.p(), c.epsilon), c.result)
            << c.p.v[1] << " eps " << c.epsilon;
}

// Points are p1 → centre → p2 and are judged from above; when all three lie in the x = 0 plane the
// decision falls to the x view, when they lie in y = 0 it falls to the y view, and when the points
// are within 1e-6 of one another the answer is 0.
TEST(MathPlanes, IsClockwiseTable)
{
    struct Case {
        Vec p1, centre, p2;
        int result;
    } cases[] = {
        {{{1, 0, 0}}, {{0, 0, 0}}, {{0, 1, 0}}, 1}, // right turn seen from above
        {{{0, 1, 0}}, {{0, 0, 0}}, {{1, 0, 0}}, 0},
        {{{0, 1, 0}}, {{0, 0, 0}}, {{0, 0, 1}}, 1}, // vertical: decided by x
        {{{0, 0, 1}}, {{0, 0, 0}}, {{0, 1, 0}}, 0},
        {{{0, 0, 1}}, {{0, 0, 0}}, {{1, 0, 0}}, 1}, // x and z only: decided by y
        {{{1, 0, 0}}, {{0, 0, 0}}, {{0, 0, 1}}, 0},
        {{{1, 0, 0}}, {{0, 0, 0}}, {{1e-7, 1e-7, 0}}, 0}, // all within 1e-6
    };
    for (auto& c : cases)
        EXPECT_EQ(Kavrel_math_is_clockwise(c.p1.p(), c.centre.p(), c.p2.p()), c.result);
}

// Collinear points return 0, count one error and leave the message shown.
TEST(MathPlanes, IsClockwiseOnCollinearPointsReports)
{
    double p1[3] = {0, 0, 0}, c[3] = {1, 1, 1}, p2[3] = {2, 2, 2};
    int before = engine_error_count();
    EXPECT_EQ(Kavrel_math_is_clockwise(p1, c, p2), 0);
    EXPECT_EQ(engine_error_count(), before + 1);
    EXPECT_EQ(last_error(), "is_clockwise: bad points !\n");
}

TEST(MathPlanes, IsClockwiseAgreesWithThePlaneRule)
{
    // For points off the vertical, p1 -> centre -> p2 is clockwise from above exactly when
    // the plane through them faces up.
    Random rnd;
    // Nearly vertical planes (|normal z| < 1e-3) are skipped, since there the sign of the normal's
    // z component is too close to zero to settle the expected answer.
    double look_down[3] = {0, 0, -1};
    for (int i = 0; i < 100; i++) {
        double p1[3], c[3], p2[3], plane[4];
        rnd.vector(p1), rnd.vector(c), rnd.vector(p2);
        ASSERT_EQ(plane_from_points(p1, c, p2, plane), 0);
        if (std::fabs(plane[2]) < 1e-3)
            continue;
        EXPECT_EQ(Kavrel_math_is_clockwise(p1, c, p2), plane[2] > 0 ? 1 : 0);
        EXPECT_EQ(Kavrel_math_is_clockwise_from_direction(look_down, p1, c, p2),
                  plane[2] > 0 ? 1 : 0);
    }
}

// Rotates about a random unit axis by an angle from [-4, 4) radians and then moves; transforming
// the plane directly must equal rebuilding it from the moved points, which is possible because the
// normal stays unit and a rotation keeps the point order's orientation.
TEST(MathPlanes, RigidTransformOfPlaneMatchesTransformedPoints)
{
    Random rnd;
    for (int i = 0; i < 20; i++) {
        double p[3][3], plane[4], axis[3], turn[16], where[3];
        for (auto& q : p)
            rnd.vector(q);
        ASSERT_EQ(plane_from_points(p[0], p[1], p[2], plane), 0);
        rnd.unit(axis);
        rnd.vector(where);
        ASSERT_EQ(matrix_rotation_axis(axis, rnd.uniform(-4, 4), turn), 0);
        // Other tests in this file write the translation at entries 12 to 14 (m + 12).
        matrix_set_location(turn, where);
        double moved[3][3], expected[4], actual[4];
        for (int k = 0; k < 3; k++)
            matrix_transform_point(turn, p[k], moved[k]);
        ASSERT_EQ(plane_from_points(moved[0], moved[1], moved[2], expected), 0);
        plane_transform_rigid(turn, plane, actual);
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(actual[k], expected[k], 1e-9);
    }
}

// ---- reflection ----------------------------------------------------------

TEST(MathReflection, MatchesMirrorFormula)
{
    // Neither the direction nor the normal is of unit length here, so the closed form below
    // normalises both and the result is expected to be a unit vector.
    Random rnd;
    for (int i = 0; i < 100; i++) {
        double d[3], normal[3], out[3];
        rnd.vector(d, 5.0);
        rnd.vector(normal, 5.0);
        ASSERT_EQ(Kavrel_math_get_reflected_direction(d, normal, out), 0);
        // Closed form with unit vectors: r = d - 2 (d·N) N.
        double ud[3], un[3], expected[3];
        vector_copy(d, ud), vector_copy(normal, un);
        vector_normalize(ud), vector_normalize(un);
        // expected = ud - 2 (ud·un) un.
        vector_add_scaled(ud, un, -2 * vector_dot(ud, un), expected);
        expect_vec_near(out, expected, 1e-12);
        // The part along the surface is kept; the part along the normal flips.
        EXPECT_NEAR(vector_dot(out, un), -vector_dot(ud, un), 1e-12);
    }
}

TEST(MathReflection, SpecialCasesTable)
{
    // The normal need not be unit ({0,0,2}); (1,0,-1) normalises to (1/√2, 0, -1/√2) and its z
    // component flips; a zero direction or a zero normal returns -1 and leaves `out` at its 7s.
    struct Case {
        Vec direction, normal;
        int result;
        Vec out;
    } cases[] = {
        {{{0, 0, -10}}, {{0, 0, 1}}, 0, {{0, 0, 1}}},  // head-on onto a floor: straight back
        {{{0, 0, 3}}, {{0, 0, 2}}, 0, {{0, 0, -1}}},   // along the normal
        {{{1, 0, -1}}, {{0, 0, 1}}, 0, {{M_SQRT1_2, 0, M_SQRT1_2}}},
        {{{1, 0, 0}}, {{0, 0, 1}}, 0, {{1, 0, 0}}},    // grazing: unchanged
        {{{0, 0, 0}}, {{0, 0, 1}}, -1, {{7, 7, 7}}},
        {{{1, 0, 0}}, {{0, 0, 0}}, -1, {{7, 7, 7}}},
    };
    for (auto& c : cases) {
        double out[3] = {7, 7, 7};
        EXPECT_EQ(Kavrel_math_get_reflected_direction(c.direction.p(), c.normal.p(), out),
                  c.result);
        expect_vec_near(out, c.out.v, 1e-15);
    }
    // The inputs are read only; the result may be written over the direction.
    double d[3] = {0, 0, -4}, n[3] = {0, 0, 2};
    // The output also serves as the direction, and the normal must come back unchanged.
    Kavrel_math_get_reflected_direction(d, n, d);
    double up[3] = {0, 0, 1}, n_before[3] = {0, 0, 2};
    expect_vec_near(d, up, 0.0);
    expect_vec_near(n, n_before, 0.0);
}

// ---- interpolation equations ---------------------------------------------

TEST(MathInterpolation, ProjectionTypeTable)
{
    // The type follows the largest normal component: 0 for z, 1 for y, 2 for x; the rows fix the
    // ties as x = y → 1, x = z → 2 and all equal → 1.
    struct Case {
        Vec normal;
        int type;
    } cases[] = {
        {{{0, 0, 1}}, 0},  {{{0, 0, -1}}, 0}, {{{0, 1, 0}}, 1},   {{{0, -1, 0}}, 1},
        {{{1, 0, 0}}, 2},  {{{-1, 0, 0}}, 2}, {{{1, 1, 1}}, 1},   {{{1, 0.5, 1}}, 2},
        {{{0.5, 0.5, 1}}, 0}, {{{1, 1, 0}}, 1},
    };
    // The points stay fixed across rows, so the expected type depends only on the normal argument.
    double p1[3] = {0, 0, 0}, p2[3] = {1, 0.3, 0.7}, p3[3] = {0.2, 1, 0.4}, equation[4];
    for (auto& c : cases)
        EXPECT_EQ(Kavrel_math_calculate_polygon_interpolation_equation(p1, p2, p3, 1, 2, 3,
                                                                      c.normal.p(), equation),
                  c.type);
}

TEST(MathInterpolation, ReproducesLinearValuesAcrossThePolygon)
{
    Random rnd;
    for (int i = 0; i < 100; i++) {
        double p[3][3], plane[4];
        for (auto& q : p)
            rnd.vector(q);
        // Degenerate random triangles are skipped.
        if (plane_from_points(p[0], p[1], p[2], plane) != 0)
            continue;
        // A value that varies linearly over space is linear over the polygon too.
        double g[3], g0 = rnd.uniform(-5, 5);
        rnd.vector(g, 2.0);
        // A value linear over space, g·x + g0, is linear over the plane as well, so the equation
        // built from the three corner values must reproduce it everywhere on the plane.
        auto value = [&](const double* x) { return vector_dot(g, x) + g0; };
        double equation[4];
        int type = Kavrel_math_calculate_polygon_interpolation_equation(
            p[0], p[1], p[2], value(p[0]), value(p[1]), value(p[2]), plane, equation);
        ASSERT_GE(type, 0);
        for (int k = 0; k < 5; k++) {
            // A random point of the polygon's plane.
            double s = rnd.uniform(-1, 2), t = rnd.uniform(-1, 2), x[3], e1[3], e2[3];
            vector_subtract(p[1], p[0], e1);
            vector_subtract(p[2], p[0], e2);
            vector_add_scaled(p[0], e1, s, x);
            vector_add_scaled(x, e2, t, x);
            EXPECT_NEAR(Kavrel_math_get_interpolated_value_using_equation(x, equation, type),
                        value(x), 1e-6 * (1 + std::fabs(value(x))));
        }
    }
}

TEST(MathInterpolation, FailuresTable)
{
    // The three points lie on the x axis, so projected along the z normal (type 0) they stay
    // collinear and no equation exists.
    double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {2, 0, 0}, up[3] = {0, 0, 1};
    double equation[4];
    // Collinear points in the projection give no equation.
    EXPECT_EQ(Kavrel_math_calculate_polygon_interpolation_equation(p1, p2, p3, 1, 1, 1, up,
                                                                  equation),
              -1);

    double point[3] = {1, 2, 3};
    // A zero or tiny (1e-60) coefficient on the projected-out axis is rejected, as is a type
    // outside 0 to 2; each case returns 0.0 and leaves its message.
    struct Case {
        double equation[4];
        int type;
        const char* message;
    } cases[] = {
        {{1, 1, 0, 1}, 0, "get_bm_x_using_equation: bad equation\n"},
        {{1, 1, 1e-60, 1}, 1, "get_bm_x_using_equation: bad equation\n"},
        {{1, 1, 1, 1}, -1, "get_bm_x_using_equation: invalid equation_type\n"},
        {{1, 1, 1, 1}, 3, "get_bm_x_using_equation: invalid equation_type\n"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Kavrel_math_get_interpolated_value_using_equation(point, c.equation, c.type),
                  0.0);
        EXPECT_EQ(last_error(), c.message);
    }
}

// ---- matrices ------------------------------------------------------------

TEST(MathMatrices, AxisRotationsTable)
{
    // A quarter turn to the left (right-handed) about each axis.
    struct Case {
        // The shared signature of the fixed-axis rotations: the angle in radians and a 16-entry
        // output matrix.
        void (*rotation)(double, double*);
        Vec in, out;
    } cases[] = {
        {matrix_rotation_z, {{1, 0, 0}}, {{0, 1, 0}}}, {matrix_rotation_z, {{0, 1, 0}}, {{-1, 0, 0}}},
        {matrix_rotation_x, {{0, 1, 0}}, {{0, 0, 1}}}, {matrix_rotation_x, {{0, 0, 1}}, {{0, -1, 0}}},
        {matrix_rotation_y, {{0, 0, 1}}, {{1, 0, 0}}}, {matrix_rotation_y, {{1, 0, 0}}, {{0, 0, -1}}},
    };
    // Each row checks a right-handed quarter turn, e.g. about z (1,0,0) goes to (0,1,0), and about
    // y (0,0,1) goes to (1,0,0).
    for (auto& c : cases) {
        double m[16], out[3];
        c.rotation(degrees_to_radians(90), m);
        matrix_transform_point(m, c.in.v, out);
        expect_vec_near(out, c.out.v, 1e-15);
    }
    // The general axis form agrees with the three.
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    void (*fixed[3])(double, double*) = {matrix_rotation_x, matrix_rotation_y, matrix_rotation_z};
    for (int a = 0; a < 3; a++) {
        double m1[16], m2[16];
        fixed[a](0.7, m1);
        // The general axis form must match each fixed-axis rotation entry by entry for 0.7
        // radians.
        ASSERT_EQ(matrix_rotation_axis(axes[a], 0.7, m2), 0);
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(m1[i], m2[i], 1e-15);
    }
    double zero[3] = {0, 0, 0}, m[16];
    // A zero axis is refused with -1.
    EXPECT_EQ(matrix_rotation_axis(zero, 1.0, m), -1);
}

TEST(MathMatrices, RandomRotationsKeepLengthsAndAngles)
{
    Random rnd;
    for (int i = 0; i < 50; i++) {
        double axis[3], m[16], a[3], b[3], ra[3], rb[3];
        // The axis is a raw random vector, not unit, so the axis form must normalise it itself.
        rnd.vector(axis);
        ASSERT_EQ(matrix_rotation_axis(axis, rnd.uniform(-10, 10), m), 0);
        rnd.vector(a), rnd.vector(b);
        matrix_transform_point(m, a, ra);
        matrix_transform_point(m, b, rb);
        EXPECT_NEAR(vector_length(ra), vector_length(a), 1e-10);
        EXPECT_NEAR(vector_dot(ra, rb), vector_dot(a, b), 1e-8);
        // A determinant of 1 rules out reflections and scaling.
        EXPECT_NEAR(matrix_determinant3(m), 1.0, 1e-12);
        // Points on the axis stay.
        double on_axis[3], moved[3];
        // A point on the axis must stay put, which also shows there is no translation.
        vector_scale(axis, 0.37, on_axis);
        matrix_transform_point(m, on_axis, moved);
        expect_vec_near(moved, on_axis, 1e-10);
    }
}

TEST(MathMatrices, InverseTimesMatrixIsIdentity)
{
    Random rnd;
    double identity[16];
    matrix_identity(identity);
    for (int i = 0; i < 50; i++) {
        // A turned, scaled, sheared and moved matrix.
        double m[16], inverse[16], product[16];
        matrix_identity(m);
        // Each row pointer m + 4r overwrites three entries of that row, so entries 3, 7 and 11
        // keep the identity's 0 and entry 15 keeps 1; m + 12 gets a random translation.
        for (int r = 0; r < 3; r++)
            rnd.vector(m + 4 * r, 3.0);
        rnd.vector(m + 12);
        // Nearly singular draws are skipped so that the 1e-9 tolerance stays meaningful.
        if (std::fabs(matrix_determinant3(m)) < 1e-3)
            continue;
        ASSERT_EQ(matrix_invert(m, inverse), 0);
        matrix_multiply(m, inverse, product);
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(product[k], identity[k], 1e-9);
        matrix_multiply(inverse, m, product);
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(product[k], identity[k], 1e-9);
    }
}

TEST(MathMatrices, SingularMatricesAreRefusedAtAnyScale)
{
    double flat[16], out[16];
    matrix_identity(flat);
    // Zeroing entry 10 flattens the z axis, making the matrix singular.
    flat[10] = 0; // z axis squashed
    for (int i = 0; i < 16; i++)
        out[i] = 42;
    EXPECT_EQ(matrix_invert(flat, out), -1);
    // A refused inversion must leave the output untouched.
    EXPECT_EQ(out[0], 42); // untouched
    double twin[16];
    matrix_identity(twin);
    // Row 1 becomes (1,0,0), equal to row 0.
    twin[4] = 1, twin[5] = 0; // y axis equals x axis
    EXPECT_EQ(matrix_invert(twin, out), -1);
    double tiny[16];
    matrix_identity(tiny);
    // The determinant here is 1e-60, yet the inversion must succeed, with each diagonal entry near
    // 1e20 (the 1e6 tolerance is relative 1e-14), so singularity cannot be judged by an absolute
    // threshold on the determinant.
    tiny[0] = tiny[5] = tiny[10] = 1e-20; // small but regular
    EXPECT_EQ(matrix_invert(tiny, out), 0);
    EXPECT_NEAR(out[0], 1e20, 1e6);
}

TEST(MathMatrices, RigidInverseAgreesWithGeneralInverse)
{
    Random rnd;
    for (int i = 0; i < 20; i++) {
        double axis[3], m[16], rigid[16], general[16];
        rnd.vector(axis);
        // A random axis and angle plus a random translation make a rigid matrix; the return value
        // is ignored because the axis is almost surely nonzero.
        matrix_rotation_axis(axis, rnd.uniform(-4, 4), m);
        rnd.vector(m + 12);
        matrix_invert_rigid(m, rigid);
        ASSERT_EQ(matrix_invert(m, general), 0);
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(rigid[k], general[k], 1e-10);
        // In-place inversion must give exactly the separate result, so the input has to be read in
        // full before it is overwritten.
        matrix_invert_rigid(m, m); // in place
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(m[k], rigid[k], 0.0);
    }
}

TEST(MathMatrices, MultiplyAppliesLeftFirst)
{
    // Moving then turning differs from turning then moving; check each against two steps.
    double move[16], turn[16], both[16], v[3] = {10, 0, 0}, p[3] = {1, 2, 3};
    matrix_translation(v, move);
    matrix_rotation_z(degrees_to_radians(90), turn);
    // multiply(move, turn) is expected to move first and turn second: (1,2,3) moves to (11,2,3),
    // and a quarter turn about z then gives (-2,11,3).
    matrix_multiply(move, turn, both);
    double step[3], direct[3];
    matrix_transform_point(move, p, step);
    matrix_transform_point(turn, step, step);
    matrix_transform_point(both, p, direct);
    expect_vec_near(direct, step, 1e-12);
    double expected[3] = {-2, 11, 3};
    expect_vec_near(direct, expected, 1e-12);
    // Directions are turned and scaled but not moved.
    double scale[16], s[3] = {2, 3, 4}, d[3] = {1, 1, 1}, out[3];
    matrix_scaling(s, scale);
    // Scale and move share storage with the output; the direction (1,1,1) then picks up the scale
    // (2,3,4) and ignores the move.
    matrix_multiply(scale, move, scale);
    matrix_transform_direction(scale, d, out);
    expect_vec_near(out, s, 0.0);
}

TEST(MathMatrices, RotationAroundLineKeepsTheLine)
{
    // The line through a and b is vertical at x = 1, y = 2.
    double a[3] = {1, 2, 3}, b[3] = {1, 2, 10}, m[16];
    ASSERT_EQ(matrix_rotation_around_line(a, b, degrees_to_radians(90), m), 0);
    double on[3] = {1, 2, -50}, out[3];
    matrix_transform_point(m, on, out);
    expect_vec_near(out, on, 1e-12);
    // (2,2,5) sits one unit along +x from the line; a quarter turn left brings it to one unit
    // along +y, giving (1,3,5).
    double off[3] = {2, 2, 5}, expected[3] = {1, 3, 5};
    matrix_transform_point(m, off, out);
    expect_vec_near(out, expected, 1e-12);
    // Coincident points define no line and are refused with -1.
    EXPECT_EQ(matrix_rotation_around_line(a, a, 1.0, m), -1);
}

TEST(MathMatrices, RotationBetweenDirectionsTable)
{
    // Rows mix lengths and include exactly opposite directions, where the cross product of from
    // and to is zero and gives no axis; each case must still succeed with determinant 1.
    struct Case {
        Vec from, to;
    } cases[] = {
        {{{1, 0, 0}}, {{0, 1, 0}}},  {{{0, 0, 5}}, {{0, 0, 2}}},   {{{1, 0, 0}}, {{-3, 0, 0}}},
        {{{0, 0, 1}}, {{0, 0, -1}}}, {{{1, 2, 3}}, {{-1, -2, -3}}}, {{{1, 2, 3}}, {{-4, 0.5, 2}}},
    };
    for (auto& c : cases) {
        double m[16], out[3], to[3];
        ASSERT_EQ(matrix_rotation_between_directions(c.from.v, c.to.v, m), 0);
        matrix_transform_direction(m, c.from.v, out);
        // A rotation keeps |from|, so both sides are normalised before they are compared.
        vector_normalize(out);
        vector_copy(c.to.v, to);
        vector_normalize(to);
        expect_vec_near(out, to, 1e-12);
        EXPECT_NEAR(matrix_determinant3(m), 1.0, 1e-12);
    }
}

TEST(MathMatrices, AxesAndLocationRoundTrip)
{
    Random rnd;
    for (int i = 0; i < 20; i++) {
        double x[3], y[3], z[3], where[3], m[16];
        rnd.vector(x), rnd.vector(y), rnd.vector(z), rnd.vector(where);
        // Random axes are made orthonormal in place; the determinant check below shows the result
        // is right-handed.
        ASSERT_EQ(axes_orthonormalize(x, y, z), 0);
        EXPECT_NEAR(vector_dot(x, y), 0.0, 1e-12);
        EXPECT_NEAR(vector_length(y), 1.0, 1e-12);
        matrix_from_axes(x, y, z, where, m);
        EXPECT_NEAR(matrix_determinant3(m), 1.0, 1e-12); // right-handed
        // Object space (1, 0, 0) is one step along x from the location.
        double unit_x[3] = {1, 0, 0}, out[3], expected[3], back[3], inverse[16];
        matrix_transform_point(m, unit_x, out);
        // The matrix maps object-space (1,0,0) to where + x, so x is the first axis and `where` is
        // the location.
        vector_add(where, x, expected);
        expect_vec_near(out, expected, 1e-12);
        matrix_invert_rigid(m, inverse);
        matrix_transform_point(inverse, out, back);
        expect_vec_near(back, unit_x, 1e-12);
    }
    double x[3] = {1, 0, 0}, y[3] = {2, 0, 0}, z[3] = {0, 0, 1}, y_before[3] = {2, 0, 0};
    // Parallel x and y are refused with -1, and y is left untouched.
    EXPECT_EQ(axes_orthonormalize(x, y, z), -1);
    expect_vec_near(y, y_before, 0.0);
}

TEST(MathMatrices, AxesFromDirectionTable)
{
    // The default facing (-1,0,0) gives the identity axes, so x points against the direction; z
    // stays (0,0,1) except for straight up or down; a zero direction returns -1 and leaves the 9s
    // in place.
    struct Case {
        Vec direction;
        int result;
        Vec x, y, z;
    } cases[] = {
        {{{-1, 0, 0}}, 0, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}},   // the default facing
        {{{0, 5, 0}}, 0, {{0, -1, 0}}, {{1, 0, 0}}, {{0, 0, 1}}},
        {{{0, 0, -2}}, 0, {{0, 0, 1}}, {{0, 1, 0}}, {{-1, 0, 0}}},  // straight down
        {{{0, 0, 3}}, 0, {{0, 0, -1}}, {{0, 1, 0}}, {{1, 0, 0}}},   // straight up
        {{{0, 0, 0}}, -1, {{9, 9, 9}}, {{9, 9, 9}}, {{9, 9, 9}}},
    };
    for (auto& c : cases) {
        double x[3] = {9, 9, 9}, y[3] = {9, 9, 9}, z[3] = {9, 9, 9};
        EXPECT_EQ(axes_from_direction(c.direction.v, x, y, z), c.result);
        expect_vec_near(x, c.x.v, 1e-15, "x");
        expect_vec_near(y, c.y.v, 1e-15, "y");
        expect_vec_near(z, c.z.v, 1e-15, "z");
    }
}

TEST(MathMatrices, DegreesAndRadians)
{
    struct Case {
        double degrees, radians;
    } cases[] = {{0, 0}, {180, M_PI}, {90, M_PI / 2}, {-45, -M_PI / 4}, {360, 2 * M_PI}};
    // The conversions go both ways; the looser 1e-12 covers degree values near 360.
    for (auto& c : cases) {
        EXPECT_NEAR(degrees_to_radians(c.degrees), c.radians, 1e-15);
        EXPECT_NEAR(radians_to_degrees(c.radians), c.degrees, 1e-12);
    }
    // The constants must be exactly the doubles nearest π/180 and 180/π.
    EXPECT_EQ(DEGREES_TO_RADIANS, 0.017453292519943295);
    EXPECT_EQ(RADIANS_TO_DEGREES, 57.29577951308232);
}

} // namespace
