// Lights: the records through the interface, the terms of a point against the formula
// computed here (point and direction lights, fall-off, faces turned away, shadow rays),
// SET/ADD/SUBTRACT, objects lit in their own space, lights applied before each render, no
// lighting in software, and lights kept by the text and binary world formats.
#include <cmath>
#include <cstring>

#include "core/handles.h"
#include "core/light_record.h"
#include "motion/light_apply.h"
#include "support/draw_scene.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Lets gtest print an Rgb when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

// The terms of one point, as the lighting model states them.
Rgb expected_terms(const Light& l, const Polygon& p, const double P[3], const double N[3], const double view[3]) {
  // Terms are summed per channel, and each term is truncated on its own before it is added.
  double t[3] = {0, 0, 0};
  if (l.type & LIGHT_AMBIENT)
    for (double& c : t) c += std::trunc(p.ambient * l.ambient);
  const bool directional = l.type & LIGHT_DIRECTIONAL;
  // to runs from the light to the point, and d is the distance between them.
  const double to[3] = {P[0] - l.location[0], P[1] - l.location[1], P[2] - l.location[2]};
  const double d = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  // The point is lit only if the light has a diffuse or specular bit and the normal faces back
  // toward the light. This test uses the light-to-point vector even for direction lights.
  bool lit = (l.type & (LIGHT_DIFFUSE | LIGHT_SPECULAR)) && -dot(to, N) > 1e-6;
  // A direction light must also have the point ahead of it along its direction.
  if (directional && dot(to, l.direction) <= 1e-6) lit = false;
  double f = 1;
  // A positive reach limits the light, and -1 means no limit. Points at or beyond the reach are
  // dark even without a fall-off bit. Example: at d 50 with reach 100, linear gives f 0.5 and
  // square gives 0.75.
  if (lit && l.distance_reach > 0) {
    if (d >= l.distance_reach) lit = false;
    if (l.type & LIGHT_EFFECTED_BY_DISTANCE_LINEAR) f = 1 - d / l.distance_reach;
    else if (l.type & LIGHT_EFFECTED_BY_DISTANCE_SQUARE) f = 1 - d * d / (l.distance_reach * l.distance_reach);
    if (f < 1e-10) lit = false;
  }
  if (lit) {
    double D[3];
    // A direction light uses its direction as given, and a point light uses the normalised vector
    // to the point.
    for (int k = 0; k < 3; k++) D[k] = directional ? l.direction[k] : to[k] / d;
    const double C[3] = {double(l.red), double(l.green), double(l.blue)};
    // c is the cosine between the incoming light and the normal, positive when the face is turned
    // toward the light.
    const double c = -dot(D, N);
    if ((l.type & LIGHT_DIFFUSE) && c > 0)
      for (int k = 0; k < 3; k++) t[k] += std::trunc(c * p.diffuse * l.diffuse * f / 256 * C[k]);
    const double dn = dot(D, N);
    // R is D reflected about the normal, and rv is its dot product with the camera direction.
    const double R[3] = {D[0] - 2 * dn * N[0], D[1] - 2 * dn * N[1], D[2] - 2 * dn * N[2]};
    const double rv = dot(R, view);
    // Specular appears only when the reflected ray comes back against the viewing direction. The
    // exponent is the truncated product of the two shinings plus one.
    if ((l.type & LIGHT_SPECULAR) && rv < 0) {
      const double e = std::pow(-rv, std::trunc(p.specular_shining * l.specular_shining) + 1);
      for (int k = 0; k < 3; k++) t[k] += std::trunc(f * p.specular * l.specular * e / 256 * C[k]);
    }
  }
  // Each channel is clamped to 0..255 after all the terms are added.
  auto clamp = [](double v) { return int(std::fmin(255, std::fmax(0, v))); };
  return {clamp(t[0]), clamp(t[1]), clamp(t[2])};
}

Rgb colour_of(const Point* pt) { return {pt->red, pt->green, pt->blue}; }

// Lighting fixture: a loaded world, a current camera whose direction is the view vector of the
// formula, and a wall whose corner is (10, 5, 5).
class LightTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    load();
    Kavrel_camera_set_current(camera_, window_);  // its viewing direction is the specular one
    wall_ = scene_wall(10, 5, 200, 200, 200);
    // Normals of -127 on x point the wall toward the lights placed at negative x.
    set_normals(wall_, -127, 0, 0);
  }
  void TearDown() override {
    // Turned off again so the next test starts in software rendering, where lights change nothing.
    Kavrel_3D_card_use(NO);
    DrawTest::TearDown();
  }
  // Normals are stored as int8, with 127 standing for a unit component.
  static void set_normals(Polygon* p, int x, int y, int z) {
    for (Point* pt = p->points; pt; pt = pt->next) {
      pt->normal[0] = int8_t(x);
      pt->normal[1] = int8_t(y);
      pt->normal[2] = int8_t(z);
    }
  }
  // Every light made here lights only the wall, so other polygons keep their colours.
  KAVREL_HANDLE light(const double at[3], int type) {
    KAVREL_HANDLE l = Kavrel_light_create("lamp", at);
    EXPECT_NE(l, nullptr);
    EXPECT_EQ(Kavrel_light_set_type_of_light(l, type), 0);
    EXPECT_EQ(Kavrel_light_set_entity_to_light(l, handle_of(wall_)), 0);
    return l;
  }
  // The offset takes object-space points to their world place, because objects are lit in their
  // own space.
  void expect_formula(KAVREL_HANDLE handle, const Polygon* p, const double offset[3] = nullptr) {
    const Light* l = reinterpret_cast<const Light*>(handle);
    double view[3];
    camera_get_direction(reinterpret_cast<Camera*>(camera_), view);
    for (const Point* pt = p->points; pt; pt = pt->next) {
      double P[3] = {pt->x, pt->y, pt->z};
      if (offset)
        for (int k = 0; k < 3; k++) P[k] += offset[k];
      // The int8 normal is scaled by 127 and renormalised so rounding of the stored components
      // does not skew the expected terms.
      double N[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0};
      const double n = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
      for (double& c : N) c /= n;
      EXPECT_EQ(colour_of(pt), expected_terms(*l, *p, P, N, view)) << "at " << P[0] << " " << P[1] << " " << P[2];
    }
  }
  Polygon* wall_ = nullptr;
};

// Case: light place, type bits, reach, colour; every point against the formula.
struct TermsCase {
  const char* what;
  double at[3];
  int type;
  double reach;
  unsigned char r, g, b;
  double direction[3];
};

TEST_F(LightTest, PointColoursFollowTheFormula) {
  // Lights colour points only while the 3D card is in use.
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  const TermsCase cases[] = {
      {"point light, linear fall-off", {-40, 5, 5}, LIGHT_DEFAULT, 100, 255, 255, 255, {1, 0, 0}},
      {"point light, square fall-off", {-40, 0, 0}, LIGHT_AMBIENT | LIGHT_DIFFUSE | LIGHT_EFFECTED_BY_DISTANCE_SQUARE,
       120, 255, 200, 100, {1, 0, 0}},
      {"point light without limit", {-400, 30, -20}, LIGHT_DEFAULT, -1, 90, 180, 255, {1, 0, 0}},
      {"direction light", {-100, 0, 0}, LIGHT_DEFAULT_POINTED_LIGHT, -1, 255, 128, 0, {1, 0.2, -0.1}},
      {"specular alone", {-30, -8, 3}, LIGHT_SPECULAR, -1, 255, 255, 255, {1, 0, 0}},
      {"light behind the wall", {60, 5, 5}, LIGHT_DEFAULT, -1, 255, 255, 255, {1, 0, 0}},
  };
  for (const TermsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case makes its own light and deletes it at the end, so every case is computed from a
    // single light. LIGHT_SET replaces the previous colours instead of adding to them.
    KAVREL_HANDLE l = light(c.at, c.type);
    Kavrel_light_set_distance_reach(l, c.reach);
    Kavrel_light_set_color(l, c.r, c.g, c.b);
    Kavrel_light_set_direction(l, c.direction);
    Kavrel_light_set_specular_shining(l, 3);
    ASSERT_EQ(Kavrel_light_activate(l, LIGHT_SET), 0);
    expect_formula(l, wall_);
    Kavrel_light_delete(l);
  }
}

TEST_F(LightTest, HalfTheDiffuseHalfwayToTheReachAndNoneAtIt) {
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  const double at[3] = {-40, 5, 5};  // 50 from the corner (10, 5, 5), straight along its normal
  KAVREL_HANDLE l = light(at, LIGHT_DIFFUSE | LIGHT_EFFECTED_BY_DISTANCE_LINEAR);
  // The corner is 50 away with a reach of 100, so linear fall-off gives f 0.5 and half the
  // diffuse.
  Kavrel_light_set_distance_reach(l, 100);
  ASSERT_EQ(Kavrel_light_activate(l, LIGHT_SET), 0);
  const Point* corner = wall_->points;  // (10, 5, 5)
  EXPECT_EQ(colour_of(corner), (Rgb{42, 42, 42}));  // trunc(85 / 256 * 255 / 2)
  // With the reach at 50 the corner sits exactly at the reach, which counts as outside, and with
  // no ambient bit the corner is black.
  Kavrel_light_set_distance_reach(l, 50);
  ASSERT_EQ(Kavrel_light_activate(l, LIGHT_SET), 0);
  EXPECT_EQ(colour_of(corner), (Rgb{0, 0, 0}));
  // A direction light: every point faces it squarely.
  Kavrel_light_set_type_of_light(l, LIGHT_DIRECTIONAL | LIGHT_DIFFUSE);
  Kavrel_light_set_distance_reach(l, -1);
  const double along_x[3] = {1, 0, 0};
  Kavrel_light_set_direction(l, along_x);
  // With c 1 and no fall-off, the term is the halfway product without its factor of one half,
  // truncated to 84.
  ASSERT_EQ(Kavrel_light_activate(l, LIGHT_SET), 0);
  for (const Point* pt = wall_->points; pt; pt = pt->next) EXPECT_EQ(colour_of(pt), (Rgb{84, 84, 84}));
}

TEST_F(LightTest, SetTwiceIsSetOnceAndAddTwiceDoubles) {
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  const double at[3] = {-40, 0, 0};
  KAVREL_HANDLE l = light(at, LIGHT_DIFFUSE | LIGHT_EFFECTED_BY_DISTANCE_LINEAR);
  Kavrel_light_set_distance_reach(l, 200);
  Kavrel_light_activate(l, LIGHT_SET);
  std::vector<Rgb> once;
  for (const Point* pt = wall_->points; pt; pt = pt->next) once.push_back(colour_of(pt));
  // SET replaces the colours, so applying it twice gives the same colours as once.
  Kavrel_light_activate(l, LIGHT_SET);
  size_t i = 0;
  for (const Point* pt = wall_->points; pt; pt = pt->next, i++) EXPECT_EQ(colour_of(pt), once[i]);
  // ADD adds the same terms on top, and each channel is capped at 255.
  Kavrel_light_activate(l, LIGHT_ADD);
  i = 0;
  for (const Point* pt = wall_->points; pt; pt = pt->next, i++)
    EXPECT_EQ(colour_of(pt), (Rgb{std::min(255, 2 * once[i].r), std::min(255, 2 * once[i].g), std::min(255, 2 * once[i].b)}));
  // SUBTRACT takes off one application and brings back the colours of a single SET.
  Kavrel_light_activate(l, LIGHT_SUBTRACT);
  i = 0;
  for (const Point* pt = wall_->points; pt; pt = pt->next, i++) EXPECT_EQ(colour_of(pt), once[i]);
  // A bad operation is refused with its box and changes nothing.
  EXPECT_EQ(Kavrel_light_activate(l, 7), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_NE(last_box()->text.find("Light operation can be only one of the three"), std::string::npos);
  EXPECT_EQ(colour_of(wall_->points), once[0]);
}

TEST_F(LightTest, AShadowRayLeavesOnlyAmbient) {
  // A wall between the light and the lit wall; the tree is built so the movement test sees it.
  scene_wall(0, 20, 50, 50, 50);
  build_tree();
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  const double at[3] = {-40, 5, 5};
  KAVREL_HANDLE l = light(at, LIGHT_DEFAULT);
  Kavrel_light_set_distance_reach(l, 100);
  Kavrel_light_activate(l, LIGHT_SET);
  // Every piece of the lit wall: the tree may have split it.
  auto lit_points = [&] {
    std::vector<Rgb> out;
    // Pieces are picked by their first point lying past x 5, the lit wall's side.
    for (Polygon* p = g_world.all_polygons; p; p = p->next_in_world)
      if (p->points && p->points->x > 5)
        for (const Point* pt = p->points; pt; pt = pt->next) out.push_back(colour_of(pt));
    return out;
  };
  bool some_diffuse = false;
  // Without ray tracing at least one point gets diffuse above the ambient-only 86.
  for (const Rgb& c : lit_points()) some_diffuse = some_diffuse || c.r > 86;
  EXPECT_TRUE(some_diffuse);
  Kavrel_light_set_ray_tracing(l, YES);
  // With ray tracing the blocked ray removes the diffuse and specular terms, so every point keeps
  // only its ambient.
  Kavrel_light_activate(l, LIGHT_SET);
  for (const Rgb& c : lit_points()) EXPECT_EQ(c, (Rgb{86, 86, 86}));
}

TEST_F(LightTest, AnObjectIsLitInItsOwnSpace) {
  DynamicObject* o = scene_object("car", 10, 5, 200, 200, 200);
  // The object's polygons hold object-space coordinates, while the light's location is in world
  // space.
  Polygon* p = o->module->root->polygons;
  set_normals(p, -127, 0, 0);
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  const double at[3] = {-40, 5, 5};
  KAVREL_HANDLE l = Kavrel_light_create("headlight", at);
  Kavrel_light_set_type_of_light(l, LIGHT_AMBIENT | LIGHT_DIFFUSE | LIGHT_EFFECTED_BY_DISTANCE_LINEAR);
  Kavrel_light_set_distance_reach(l, 100);
  ASSERT_EQ(Kavrel_light_set_entity_to_light(l, handle_of(o)), 0);
  EXPECT_EQ(Kavrel_light_get_entity_to_light(l), handle_of(o));
  Kavrel_light_activate(l, LIGHT_SET);
  const double offset[3] = {10, 0, 0};
  // An offset of 10 on x places the object's points in world space, so the formula is computed
  // where the light actually sees them.
  expect_formula(l, p, offset);
  EXPECT_EQ(colour_of(p->points), (Rgb{128, 128, 128}));  // 86 ambient + 42 diffuse, 50 away
}

TEST_F(LightTest, NothingChangesInSoftwareAndRemovingGivesTheDefault) {
  const double at[3] = {-40, 5, 5};
  KAVREL_HANDLE l = light(at, LIGHT_DEFAULT);
  // In software the call still returns 0 but leaves every point at its default white.
  ASSERT_EQ(Kavrel_light_activate(l, LIGHT_SET), 0);
  for (const Point* pt = wall_->points; pt; pt = pt->next) EXPECT_EQ(colour_of(pt), (Rgb{255, 255, 255}));
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  Kavrel_light_activate(l, LIGHT_SET);
  EXPECT_NE(colour_of(wall_->points), (Rgb{255, 255, 255}));
  // Removing the light puts every point back to 255 white.
  ASSERT_EQ(Kavrel_light_remove_light(l), 0);
  for (const Point* pt = wall_->points; pt; pt = pt->next) EXPECT_EQ(colour_of(pt), (Rgb{255, 255, 255}));
}

TEST_F(LightTest, LightsMarkedSoAreAppliedBeforeEachRender) {
  const double at[3] = {-40, 5, 5};
  KAVREL_HANDLE l = light(at, LIGHT_AMBIENT);
  // The light is marked so each frame reapplies it with SET.
  ASSERT_EQ(Kavrel_light_activate_before_each_render(l, YES, LIGHT_SET), 0);
  EXPECT_EQ(Kavrel_light_is_activated_before_render(l), YES);
  build_tree();
  // A frame in software rendering applies nothing.
  frame();  // software: nothing
  EXPECT_EQ(colour_of(wall_->points), (Rgb{255, 255, 255}));
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  frame();
  EXPECT_EQ(colour_of(wall_->points), (Rgb{86, 86, 86}));
  // A disabled light is skipped.
  Kavrel_light_disable(l, YES);
  // The ambient is changed after the light is disabled; an unchanged colour shows the disabled
  // light was not applied again.
  Kavrel_light_set_ambient(l, 2);
  frame();
  EXPECT_EQ(colour_of(wall_->points), (Rgb{86, 86, 86}));
}

TEST_F(LightTest, RecordsThroughTheInterface) {
  const double at[3] = {1, 2, 3};
  KAVREL_HANDLE a = Kavrel_light_create("lamp", at);
  // A repeated name gets a "_2" suffix, and lookup by name ignores case.
  KAVREL_HANDLE b = Kavrel_light_create("lamp", at);
  EXPECT_STREQ(Kavrel_light_get_name(a), "lamp");
  EXPECT_STREQ(Kavrel_light_get_name(b), "lamp_2");
  EXPECT_EQ(Kavrel_light_get_first_light(), a);
  EXPECT_EQ(Kavrel_light_get_next_light(a), b);
  EXPECT_EQ(Kavrel_light_get_using_name("LAMP_2"), b);
  double d[3];
  Kavrel_light_get_direction(a, d);
  EXPECT_NEAR(d[0], -1 / std::sqrt(3.0), 1e-12);
  EXPECT_EQ(Kavrel_light_get_type_of_light(a), LIGHT_DEFAULT);
  EXPECT_EQ(Kavrel_light_get_distance_reach(a), -1);
  EXPECT_EQ(Kavrel_light_get_entity_to_light(a), nullptr);
  const double zero[3] = {0, 0, 0};
  // A zero direction is refused with an error, and the direction reads back with x 1.
  Kavrel_light_set_direction(a, zero);
  Kavrel_light_get_direction(a, d);
  EXPECT_EQ(d[0], 1);
  EXPECT_NE(std::string(Kavrel_engine_get_last_error()).find("light_set_direction: bad light direction"),
            std::string::npos);
  const double target[3] = {1, 2, 13};
  // Pointing at (1, 2, 13) from (1, 2, 3) gives the unit vector (0, 0, 1).
  Kavrel_light_point_at(a, target);
  Kavrel_light_get_direction(a, d);
  EXPECT_EQ(d[2], 1);
  // Only groups, objects and polygons are lit.
  EXPECT_EQ(Kavrel_light_set_entity_to_light(a, camera_), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n");
  EXPECT_EQ(Kavrel_light_is_light(a, nullptr), 1);
  // After the delete the handle is no longer a light, and the second light becomes the first.
  EXPECT_EQ(Kavrel_light_delete(a), 0);
  EXPECT_EQ(Kavrel_light_is_light(a, nullptr), 0);
  EXPECT_EQ(Kavrel_light_get_first_light(), b);
  Kavrel_light_delete_all();
  EXPECT_EQ(Kavrel_light_get_first_light(), nullptr);
}

// A light written by each world format reads back with its fields.
TEST_F(LightTest, LightsSurviveTheWorldFormats) {
  // The fixture's world is closed first so an editor world can be loaded in its place.
  Kavrel_engine_close();  // text worlds are saved from editor worlds
  load(EDITOR_MODE);
  scene_wall(10, 5, 200, 200, 200);
  const double at[3] = {100, -200, 300};
  KAVREL_HANDLE l = Kavrel_light_create("sun", at);
  const double dir[3] = {0, 0, -1};
  Kavrel_light_set_direction(l, dir);
  Kavrel_light_set_color(l, 10, 20, 30);
  Kavrel_light_set_distance_reach(l, 5000);
  Kavrel_light_set_ambient(l, 1.5);
  Kavrel_light_set_diffuse(l, 10);
  Kavrel_light_set_ray_tracing(l, YES);
  // Each pass saves, closes and reads back. The second format is saved from the world read from
  // the first, so it carries whatever the first kept.
  for (const char* name : {"saved.wld", "saved.kavrel"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Kavrel_engine_save((dir_ + "/" + name).c_str(), nullptr, 0), 0);
    Kavrel_engine_close();
    ASSERT_EQ(Kavrel_engine_load_world((dir_ + "/" + name).c_str(), "", "", 0), 0);
    KAVREL_HANDLE r = Kavrel_light_get_using_name("sun");
    ASSERT_NE(r, nullptr);
    double loc[3], d[3];
    Kavrel_light_get_location(r, loc);
    Kavrel_light_get_direction(r, d);
    EXPECT_EQ(loc[1], -200);
    EXPECT_EQ(d[2], -1);
    unsigned char cr, cg, cb;
    Kavrel_light_get_color(r, &cr, &cg, &cb);
    // 10, 20 and 30 sum to 60.
    EXPECT_EQ(cr + cg + cb, 60);
    EXPECT_EQ(Kavrel_light_get_distance_reach(r), 5000);
    EXPECT_EQ(Kavrel_light_get_ambient(r), 1.5);
    EXPECT_EQ(Kavrel_light_get_diffuse(r), 10);
    EXPECT_EQ(Kavrel_light_is_ray_tracing(r), YES);
    // Null stands for the whole world.
    EXPECT_EQ(Kavrel_light_get_entity_to_light(r), nullptr);  // the whole world
    EXPECT_EQ(Kavrel_light_is_part_of_the_last_world(r), YES);
  }
}

TEST_F(LightTest, PolygonAndGroupLighting) {
  build_tree();
  // Channels are clamped, so 300 becomes 255 and -5 becomes 0.
  ASSERT_EQ(Kavrel_polygon_set_light(handle_of(wall_), 300, 20, -5), 0);
  EXPECT_EQ(colour_of(wall_->points), (Rgb{255, 20, 0}));
  // A null group stands for the whole world, so every polygon is reset to white.
  ASSERT_EQ(Kavrel_group_remove_light(nullptr), 0);
  EXPECT_EQ(colour_of(wall_->points), (Rgb{255, 255, 255}));
  ASSERT_EQ(Kavrel_group_set_light(nullptr, 1, 2, 3), 0);
  EXPECT_EQ(colour_of(wall_->points->next), (Rgb{1, 2, 3}));
  ASSERT_EQ(Kavrel_polygon_remove_light(handle_of(wall_)), 0);
  EXPECT_EQ(colour_of(wall_->points), (Rgb{255, 255, 255}));
  // A light applied to a group, whatever its own entity (3D card only).
  const double at[3] = {-40, 5, 5};
  KAVREL_HANDLE l = Kavrel_light_create("lamp", at);
  Kavrel_light_set_type_of_light(l, LIGHT_AMBIENT);
  // In software no polygon is lit and 0 is returned. With the card the call returns 1 and the wall
  // gets the ambient-only colour.
  EXPECT_EQ(Kavrel_group_light_group(nullptr, l, LIGHT_SET), 0);
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  EXPECT_EQ(Kavrel_group_light_group(nullptr, l, LIGHT_SET), 1);
  EXPECT_EQ(colour_of(wall_->points), (Rgb{86, 86, 86}));
  // A light map: corners keep their colours in the second bitmap.
  Kavrel_polygon_set_light(handle_of(wall_), 255, 0, 0);
  // The map becomes the wall's second bitmap, with the requested width.
  KAVREL_HANDLE map = Kavrel_polygon_create_lightmap(handle_of(wall_), 8, 8);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(wall_->second_bitmap, reinterpret_cast<BitmapTexture*>(map));
  EXPECT_EQ(Kavrel_bitmap_get_width(map), 8);
  const BitmapTexture* bitmap = reinterpret_cast<const BitmapTexture*>(map);
  // The pixel at row 3, column 3 is an index into the palette, three bytes per colour, and must be
  // the red the wall was given.
  const uint8_t index = jbm_pixels(&bitmap->info)[3 * 8 + 3];
  ASSERT_LT(index, bitmap->info.colour_count);
  const uint8_t* texel = bitmap->info.colours + 3 * index;
  EXPECT_EQ(texel[0], 255);
  EXPECT_EQ(texel[1] + texel[2], 0);
  // A width of 6 is refused with a null map.
  EXPECT_EQ(Kavrel_polygon_create_lightmap(handle_of(wall_), 6, 8), nullptr);
  // The call returns 1 for the whole world, taken as a group.
  EXPECT_EQ(Kavrel_group_create_lightmap(nullptr, 4, 4), 1);
}

TEST_F(LightTest, ObjectLightingReachesEveryPolygonOfTheObject) {
  DynamicObject* o = scene_object("car", 10, 5, 200, 200, 200);
  KAVREL_HANDLE car = handle_of(o);
  // The colour reaches every point of every polygon in the object's module, with 300 clamped to
  // 255.
  ASSERT_EQ(Kavrel_object_set_light(car, 10, 300, 30), 0);
  int polygons = 0;
  for (Polygon* p = o->module->root->polygons; p; p = p->next, polygons++)
    for (const Point* pt = p->points; pt; pt = pt->next) EXPECT_EQ(colour_of(pt), (Rgb{10, 255, 30}));
  ASSERT_GT(polygons, 0);
  // The world's wall keeps its own colour.
  EXPECT_NE(colour_of(wall_->points), (Rgb{10, 255, 30}));  // the world's polygons are not the object's
  ASSERT_EQ(Kavrel_object_remove_light(car), 0);
  for (Polygon* p = o->module->root->polygons; p; p = p->next)
    EXPECT_EQ(colour_of(p->points), (Rgb{255, 255, 255}));
  // The call returns the number of polygons given a map; a size that is not a power of two gives
  // 0.
  EXPECT_EQ(Kavrel_object_create_lightmap(car, 4, 4), polygons);
  EXPECT_EQ(Kavrel_object_create_lightmap(car, 5, 4), 0);  // not a power of two
  // The wall's handle is not an object, and null is refused too; both return -1.
  EXPECT_EQ(Kavrel_object_set_light(handle_of(wall_), 1, 2, 3), -1);
  EXPECT_EQ(Kavrel_object_remove_light(nullptr), -1);
}

// Editor worlds move polygons without their vertex normals: lighting makes them again for an
// entity new to the light, or moved more than 0.01 since, and keeps them otherwise.
TEST_F(LightTest, EditorWorldsRemakeTheNormalsOfWhatMoved) {
  // A fresh editor world replaces the fixture's world, so the camera is made current again.
  load(EDITOR_MODE);
  Kavrel_camera_set_current(camera_, window_);
  Polygon* wall = scene_wall(10, 5, 200, 200, 200);  // faces the light at -x
  // The stored normals point away from the light, so any diffuse shows they were made again.
  set_normals(wall, 127, 0, 0);                       // stale: facing away
  ASSERT_EQ(Kavrel_3D_card_use(YES), 0);
  const double at[3] = {-40, 5, 5};
  KAVREL_HANDLE l = Kavrel_light_create("lamp", at);
  Kavrel_light_set_type_of_light(l, LIGHT_AMBIENT | LIGHT_DIFFUSE);
  ASSERT_EQ(Kavrel_light_set_entity_to_light(l, handle_of(wall)), 0);
  const Rgb ambient_only{86, 86, 86};
  ASSERT_EQ(Kavrel_light_activate(l, LIGHT_SET), 0);
  // The wall is new to this light, so its normals are remade to face -x before the terms are
  // computed.
  EXPECT_EQ(wall->points->normal[0], -127);
  expect_formula(l, wall);
  EXPECT_NE(colour_of(wall->points), ambient_only);
  // Not moved: the normals are left as they are (made stale here), so only ambient lands.
  set_normals(wall, 127, 0, 0);
  Kavrel_light_activate(l, LIGHT_SET);
  EXPECT_EQ(colour_of(wall->points), ambient_only);
  // Moved by 1: made again.
  const double step[3] = {0, 1, 0};
  // A move of 1 is more than 0.01, so the next activation remakes the normals.
  ASSERT_EQ(Kavrel_polygon_move(handle_of(wall), step), 0);
  Kavrel_light_activate(l, LIGHT_SET);
  EXPECT_EQ(wall->points->normal[0], -127);
  expect_formula(l, wall);
}

}  // namespace
