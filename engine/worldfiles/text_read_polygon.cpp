// The POLYGON: record of the text world format: name, orientation, release-save flag,
// colour, bitmaps, transparency and glass, rotation, light diminution and the point lines;
// then the values derived from the points (flat polygon, redundant points, convexity,
// brightness data and box). A polygon that has no normal left is dropped.
#include <cmath>
#include <string>

#include "core/bsp_split.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kavrel_api.h"
#include "kplatform/random.h"
#include "worldfiles/polygon_derived.h"
#include "worldfiles/text_read_context.h"
#include "worldfiles/text_vocabulary.h"

namespace {

// Routine names that the context's reports put in front of each message: kPolygon for the record
// itself, kPoints for its point lines.
constexpr const char* kPolygon = "read_a_polygon";
constexpr const char* kPoints = "read_points";
constexpr int kMinPoints = POLYGON_MIN_POINTS;
// This matches TEXT_MAX_POLYGON_POINTS, the limit the writer uses when it splits larger polygons
// into fans, so every saved polygon fits under this bound when read back.
constexpr int kMaxPoints = 50;
// Two neighbouring points closer than this count as one; for example (0,0,0) and (0,0,5e-11) are
// merged by remove_redundant_points.
constexpr double kRedundantDistance = 1e-10;

// Frees the polygon when it goes out of scope unless p was cleared. text_read_polygon clears it
// only after the module has taken the polygon, so every early false return and every dropped
// polygon is freed here.
struct PolygonGuard {
  Polygon* p;
  ~PolygonGuard() {
    if (p) free_polygon(p);
  }
};

// COLOR: is required here, unlike the optional sections that follow. For "COLOR: -1 128 300", the
// first component is random, the second is 128, and the third fails the record with both reports.
bool read_colour(TextReadContext& c, Polygon* p) {
  if (!c.optional_keyword("COLOR:")) {
    engine_report_error("read_color: cant find COLOR: 03\n");
    engine_report_error("read_a_polygon: faild to read COLOR\n");
    return false;
  }
  int rgb[3] = {0, 0, 0};
  for (int& v : rgb) {
    bool read = c.integer("read_color", "3 integers after COLOR:", &v);
    if (read && v > 255) engine_report_error("read_color: a colour component is above 255\n");
    if (!read || v > 255) {
      engine_report_error("read_a_polygon: faild to read COLOR\n");
      return false;
    }
    if (v < 0) v = kp::random_next() % 256;  // a negative component asks for a random one
  }
  polygon_set_colour(p, rgb[0], rgb[1], rgb[2]);
  return true;
}

// BITMAP: is optional. NO_BITMAP leaves no name. ANIMATION stores the animation's name in
// bitmap_name and sets has_animation. SECOND alone gives only a second name. Any other word is the
// bitmap name. The writer appends "_" to bitmap names equal to these three words so they read back
// as plain names.
bool read_bitmap(TextReadContext& c, Polygon* p) {
  if (!c.optional_keyword("BITMAP:")) return true;
  std::string word, second;
  if (!c.token("read_bitmap", "a bitmap name after BITMAP:", &word)) return false;
  bool has_second = false;
  if (word == "NO_BITMAP") {
  } else if (word == "ANIMATION") {
    std::string name;
    if (!c.token("read_bitmap", "the animation name after ANIMATION", &name)) return false;
    p->has_animation = 1;
    if (!(p->bitmap_name = mem_strdup(name.c_str()))) return false;
  } else if (word == "SECOND") {
    if (!c.token("read_bitmap", "the second bitmap name after SECOND", &second)) return false;
    has_second = true;
  } else {
    if (!(p->bitmap_name = mem_strdup(word.c_str()))) return false;
  }
  // Only a token on the same line counts, so a keyword on the next line is left for the following
  // section. At most one second name is taken.
  const TextToken* t = c.lex.peek_on_line();
  if (!has_second && t && t->text == "SECOND") {
    c.lex.next();
    if (!c.token("read_bitmap", "the second bitmap name after SECOND", &second)) return false;
    has_second = true;
  }
  // Only the name is kept here: digestion loads the second bitmap with the first one.
  if (has_second && polygon_set_second_bitmap_name(p, second.c_str()) != 0) return false;
  return true;
}

// The index must lie in -1..255. An optional glass word may follow on the same line. An unknown
// word is reported and consumed, but the polygon keeps its blending and reading goes on.
bool read_transparent(TextReadContext& c, Polygon* p) {
  if (!c.optional_keyword("TRANSPARENT:")) return true;
  int index = 0;
  if (!c.integer("read_transparent", "the index after TRANSPARENT:", &index)) return false;
  if (index < -1 || index > 255) {
    engine_report_errorf("read_transparent: transparent index %d is not -1 or 0..255\n", index);
    return false;
  }
  p->transparent_index = index;
  if (const TextToken* t = c.lex.peek_on_line()) {
    c.lex.next();
    int glass = text_glass_from_word(t->text);
    if (glass < 0)
      engine_report_error("read_transparent: Illegal blending mode - glass\n");
    else
      Kavrel_polygon_set_translucent(handle_of(p), glass);
  }
  return true;
}

// YES or NO, in any case. Any other word, or the end of the input, fails the record.
bool read_rotated(TextReadContext& c, Polygon* p) {
  if (!c.optional_keyword("ROTATED:")) return true;
  const TextToken* t = c.lex.next();
  if (t && text_equal_nocase(t->text, "YES")) {
    p->rotated = YES;
  } else if (t && text_equal_nocase(t->text, "NO")) {
    p->rotated = NO;
  } else {
    std::string got = t ? std::string(t->text) : std::string();
    engine_report_errorf("read_rotated: expected YES or NO got %s\n", got.c_str());
    return false;
  }
  return true;
}

// One point line: x y z bitmap-x bitmap-y brightness, then RGB:, N: and UV2: on its line.
bool read_point(TextReadContext& c, Polygon* p) {
  // Six numbers are read first. The brightness is converted from a percent, and only the two
  // bitmap coordinates and the converted level are checked as finite.
  double v[6];
  for (double& x : v)
    if (!c.number(kPoints, "6 points cords", &x)) return false;
  const double level = brightness_percent_to_internal(v[5]);
  if (!std::isfinite(v[3]) || !std::isfinite(v[4]) || !std::isfinite(level)) {
    engine_report_error("read_points: bad bitmaps cord OR bad light cords\n");
    return false;
  }
  double uv2[2] = {0, 0};
  // The RGB values are stored only when RGB: appears. The normal is always written, and stays
  // 0,0,0 without N:.
  int rgb[3] = {-1, -1, -1}, normal[3] = {0, 0, 0};
  bool has_rgb = false, has_normal = false, has_uv2 = false;
  // Each tag is accepted once per line. A repeated tag or any other word fails the point; for
  // example "RGB: 1 2 3 RGB: 4 5 6" fails at the second RGB:.
  while (const TextToken* t = c.lex.peek_on_line()) {
    c.lex.next();
    if (t->text == "RGB:" && !has_rgb) {
      for (int& x : rgb) {
        if (!c.integer(kPoints, "3 RGB elements", &x)) return false;
        if (x < 0 || x > 255) {
          engine_report_error("read_points: cant find 3 RGB elements\n");
          return false;
        }
      }
      has_rgb = true;
    } else if (t->text == "N:" && !has_normal) {
      for (int& x : normal) {
        if (!c.integer(kPoints, "3 NORMAL elements", &x)) return false;
        // The range -127..127 keeps each component inside the int8_t it is cast to on the last
        // line.
        if (x < -127 || x > 127) {
          engine_report_error("read_points: cant find 3 NORMAL elements\n");
          return false;
        }
      }
      has_normal = true;
    } else if (t->text == "UV2:" && !has_uv2) {
      if (!c.numbers(kPoints, "2 UV2 elements", uv2, 2)) return false;
      has_uv2 = true;
    } else {
      std::string got(t->text);
      engine_report_errorf("read_points: unexpected %s on a point line\n", got.c_str());
      return false;
    }
  }
  const double xyz[3] = {v[0], v[1], v[2]}, bitmap[2] = {v[3], v[4]};
  // The UV2 pair is passed only when the line had UV2:, otherwise null.
  Point* pt = polygon_add_point(p, xyz, bitmap, level, has_uv2 ? uv2 : nullptr, false);
  if (!pt) {
    engine_report_error("read_points: failed to alloc mem\n");
    return false;
  }
  if (has_rgb) {
    pt->red = static_cast<uint8_t>(rgb[0]);
    pt->green = static_cast<uint8_t>(rgb[1]);
    pt->blue = static_cast<uint8_t>(rgb[2]);
  }
  for (int i = 0; i < 3; i++) pt->normal[i] = static_cast<int8_t>(normal[i]);
  return true;
}

double distance(const Point* a, const Point* b) {
  const double d[3] = {a->x - b->x, a->y - b->y, a->z - b->z};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Redundant points: a point that lies on the one before it (the last one on the first).
void remove_redundant_points(Polygon* p) {
  // Each deletion restarts the scan from the first point, because the deleted point may be the one
  // the loop stands on. The scan ends when a full pass deletes nothing or one point is left. The
  // warning is reported once per polygon, but every merged pair is logged. Because the last point
  // is compared with the first, the deleted point there is the first one.
  bool reported = false;
  for (bool again = true; again && p->point_count > 1;) {
    again = false;
    for (Point* a = p->points; a; a = a->next) {
      Point* b = a->next ? a->next : p->points;
      // a equals b only when a single point is left, which wraps onto itself.
      if (a == b || distance(a, b) >= kRedundantDistance) continue;
      if (!reported) {
        engine_report_error("set_derived_values: Warning, polygon has redandent points\n");
        reported = true;
      }
      engine_log_printf("\t(%lf, %lf, %lf) (%lf, %lf, %lf)\n", a->x, a->y, a->z, b->x, b->y, b->z);
      polygon_delete_point(p, b);
      again = true;
      break;
    }
  }
}

}  // namespace

// The order matters: first the points are made coplanar, then near-duplicates are dropped, and
// only then are the point count and plane checked. False means the polygon is unusable.
// Non-convexity only warns. For brightnesses 10, 20 and 25, the average is 55/3, truncated to 18,
// and the minimum is 10.
bool polygon_set_derived_values(Polygon* p) {
  if (polygon_make_coplanar(p) != 0) return false;
  remove_redundant_points(p);
  // The count check comes before the division below, so the average never divides by zero.
  if (p->point_count < kMinPoints || polygon_calculate_plane(p) != 0) return false;
  p->concave = polygon_is_convex(p) ? 0 : 1;
  if (p->concave) engine_report_error("set_derived_values: Warning, polygon is not convex\n");
  double sum = 0, lowest = 0;
  bool first = true;
  for (const Point* pt = p->points; pt; pt = pt->next) {
    sum += pt->brightness;
    lowest = first ? pt->brightness : std::min(lowest, pt->brightness);
    first = false;
  }
  p->average_brightness = static_cast<int32_t>(sum / p->point_count);
  p->minimum_brightness = static_cast<int32_t>(lowest);
  polygon_compute_box(p);
  return true;
}

// Each POLYGON: record is counted before anything is read, including records that fail or are
// dropped. The sections must come in this order: name, ORIENTATION:, RELEASE_SAVE:, COLOR:,
// BITMAP:, TRANSPARENT:, ROTATED:, LIGHT_DIMINUTION:, NUM_OF_POINTS: and the points. False means
// the text could not be read.
bool text_read_polygon(TextReadContext& c, Module* m) {
  c.count_polygon();
  PolygonGuard guard{init_poly()};
  Polygon* p = guard.p;
  if (!p) return false;

  const TextToken* t = c.lex.peek();
  // The name is optional: the first token is taken as the name unless it is one of the three
  // keywords that may open the record. The writer appends "_" to names ending in ":", so a written
  // name never matches one of them.
  if (t && t->text != "ORIENTATION:" && t->text != "RELEASE_SAVE:" && t->text != "COLOR:") {
    c.lex.next();
    if (!(p->name = mem_strdup(std::string(t->text).c_str()))) return false;
  }
  if (c.optional_keyword("ORIENTATION:")) {
    std::string word;
    if (!c.token(kPolygon, "the word after ORIENTATION:", &word)) return false;
    // An unknown orientation word is reported and read as 0, and the record goes on.
    int o = text_orientation_from_word(word);
    if (o < 0) {
      engine_report_error("convert_orientation_string_to_number: Illegal orientation string\n");
      o = 0;
    }
    p->orientation = o;
  }
  if (c.optional_keyword("RELEASE_SAVE:")) {
    std::string word;
    if (!c.token(kPolygon, "the word after RELEASE_SAVE:", &word)) return false;
    // Only NO, in any case, changes the flag. Any other word leaves what init_poly set. The writer
    // saves only polygons whose flag is set.
    if (text_equal_nocase(word, "NO")) p->release_save = 0;
  }
  if (!read_colour(c, p) || !read_bitmap(c, p) || !read_transparent(c, p) || !read_rotated(c, p)) return false;
  if (c.optional_keyword("LIGHT_DIMINUTION:")) {
    double d = 0;
    if (!c.number(kPolygon, "the number after LIGHT_DIMINUTION:", &d)) return false;
    p->light_diminution = d * LIGHT_DIMINUTION_INTERNAL_FACTOR;
  }
  int count = 0;
  if (!c.keyword(kPolygon, "NUM_OF_POINTS:") || !c.integer(kPolygon, "the number after NUM_OF_POINTS:", &count))
    return false;
  // Counts from kMinPoints to kMaxPoints are accepted. Exactly that many point lines then follow,
  // each read to the end of its line.
  if (count < kMinPoints) {
    engine_report_error("read_a_polygon: NUM_OF_POINTS<3\n");
    return false;
  }
  if (count > kMaxPoints) {
    engine_report_errorf("read_a_polygon: NUM_OF_POINTS is %d, more than %d\n", count, kMaxPoints);
    return false;
  }
  for (int i = 0; i < count; i++)
    if (!read_point(c, p)) return false;

  // A failure here is only reported. polygon_set_derived_values computes the plane again after
  // redundant points are removed, and that result decides whether the polygon stays.
  if (polygon_calculate_plane(p) != 0) engine_report_error("read_points:  calculate_poly_plane failed\n");
  if (!polygon_set_derived_values(p)) {
    engine_report_errorf(
        "read_a_polygon: fatal error in polygon %s. probably identical points. Polygon is being deleted\n",
        p->name ? p->name : "");
    // The guard frees the polygon. Returning true lets the rest of the file be read.
    return true;  // dropped; the file goes on
  }
  // The module is set before the polygon is appended. Clearing the guard then keeps the polygon
  // alive under the module.
  p->module = m;
  module_append_polygon(m, p);
  guard.p = nullptr;
  return true;
}
