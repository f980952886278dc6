// Polygon output of the text writer: the POLYGON: record with its point lines. Bitmap
// coordinates are shifted by whole numbers so that each polygon's smallest one lies in
// [0, 1); a polygon of more points than the reader takes is written as a fan of polygons
// that share its first point.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/bitmap_animation_record.h"
#include "core/handles.h"
#include "core/math.h"
#include "core/point_brightness.h"
#include "core/polygon.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"
#include "worldfiles/text_vocabulary.h"
#include "worldfiles/text_world_writer.h"
#include "worldfiles/text_write_records.h"

namespace {

// The light diminution as the file gives it (the internal value / 0.00024).
constexpr double kDiminutionToFile = 4166.666666666666;

// A null name is passed on as null. TEXT_SAVE_BASE_NAMES drops the directory part.
std::string bitmap_name_for_file(const char* name, int flags) {
  if (!name) return text_written_bitmap_name(nullptr);
  if (flags & TEXT_SAVE_BASE_NAMES) return text_written_bitmap_name(kp::path_base_name(name).c_str());
  return text_written_bitmap_name(name);
}

// What each point line of the polygon says, already in module space.
struct PointLine {
  double xyz[3];
  double bitmap[2];
  // Brightness converted from the internal scale by brightness_internal_to_percent.
  double percent;
  int rgb[3];
  // Components on a ±127 scale, where all zeros means the point has no normal.
  int normal[3];
  double uv2[2];
};

// Two passes. The first finds the smallest of each of the four bitmap coordinates, and the second
// builds the lines using those shifts.
std::vector<PointLine> point_lines(const Polygon* p, const double* from_world) {
  std::vector<PointLine> lines;
  double low[4] = {0, 0, 0, 0};
  bool first = true;
  for (const Point* pt = p->points; pt; pt = pt->next) {
    const double v[4] = {pt->bitmap_x, pt->bitmap_y, pt->second_bitmap_x, pt->second_bitmap_y};
    // The first point seeds the minima; after that each coordinate keeps the lower value.
    for (int i = 0; i < 4; i++) low[i] = first ? v[i] : std::min(low[i], v[i]);
    first = false;
  }
  double shift[4];
  // Shifts by the floor of the minimum: bitmap_x values −0.5 and 0.2 shift by −1 and are written
  // as 0.5 and 1.2. A non-finite minimum gives no shift.
  for (int i = 0; i < 4; i++) shift[i] = std::isfinite(low[i]) ? std::floor(low[i]) : 0.0;
  for (const Point* pt = p->points; pt; pt = pt->next) {
    PointLine l;
    const double world[3] = {pt->x, pt->y, pt->z};
    // Without from_world the stored coordinates are written unchanged.
    if (from_world)
      matrix_transform_point(from_world, world, l.xyz);
    else
      vector_copy(world, l.xyz);
    l.bitmap[0] = pt->bitmap_x - shift[0];
    l.bitmap[1] = pt->bitmap_y - shift[1];
    l.uv2[0] = pt->second_bitmap_x - shift[2];
    l.uv2[1] = pt->second_bitmap_y - shift[3];
    l.percent = brightness_internal_to_percent(pt->brightness);
    l.rgb[0] = pt->red;
    l.rgb[1] = pt->green;
    l.rgb[2] = pt->blue;
    // Raises −128 to −127, so the written range is symmetric.
    for (int i = 0; i < 3; i++) l.normal[i] = std::max<int>(pt->normal[i], -127);
    bool has_normal = l.normal[0] || l.normal[1] || l.normal[2];
    if (has_normal && from_world) {
      // A module turned against the world turns its normals too.
      double n[3] = {pt->normal[0] / 127.0, pt->normal[1] / 127.0, pt->normal[2] / 127.0}, m[3];
      matrix_transform_direction(from_world, n, m);
      // The turned and rescaled components are used only when vector_normalize returns 0.
      // Otherwise the stored normal stays.
      if (vector_normalize(m) == 0)
        for (int i = 0; i < 3; i++) l.normal[i] = static_cast<int>(std::lround(m[i] * 127.0));
    }
    lines.push_back(l);
  }
  return lines;
}

bool has_second_bitmap(const Polygon* p) { return p->second_bitmap_name && p->second_bitmap_name[0]; }

// Called once for each fan piece, so every piece repeats the full header, name included.
void write_header(std::string& out, const Polygon* p, int flags) {
  if (p->name)
    out += "\n\tPOLYGON: " + text_written_name(p->name, "no_name") + "\n";
  else
    out += "\n\tPOLYGON:\n";
  if (const char* o = text_orientation_word(p->orientation)) out += text_format("\t\tORIENTATION: %s\n", o);
  if (!p->release_save) out += "\t\tRELEASE_SAVE: NO\n";
  // Colour is clamped to 0..255, so a red of 300 is written as 255.
  out += text_format("\t\tCOLOR: %d %d %d\n", std::clamp(p->red, 0, 255), std::clamp(p->green, 0, 255),
                     std::clamp(p->blue, 0, 255));
  out += "\t\tBITMAP:";
  if (p->has_animation) {
    // An animated polygon names its animation, or its bitmap name when no animation is attached.
    const char* name = p->animation && p->animation->name ? p->animation->name : p->bitmap_name;
    out += " ANIMATION " + text_written_name(name, "no_name");
  } else if (p->bitmap_name) {
    out += " " + bitmap_name_for_file(p->bitmap_name, flags);
  } else {
    out += " NO_BITMAP";
  }
  if (has_second_bitmap(p))
    out += " SECOND " + text_written_bitmap_name(kp::path_base_name(p->second_bitmap_name).c_str()) + "\n";
  else
    out += "\n";
  int glass = Kavrel_polygon_get_translucent(handle_of(p));
  // Any negative index is written as −1 and anything above 255 as 255. A negative translucency is
  // written as 0.
  const int transparent = p->transparent_index < 0 ? -1 : std::min(p->transparent_index, 255);
  out += text_format("\t\tTRANSPARENT: %d  %s\n", transparent, text_glass_word(glass < 0 ? 0 : glass));
  out += p->rotated ? "\t\tROTATED: YES\n" : "\t\tROTATED: NO\n";
  // An internal 0.00024 is written as 1.
  out += "\t\tLIGHT_DIMINUTION: " + text_format_readable("%lG", p->light_diminution * kDiminutionToFile) + "\n";
}

void write_points(std::string& out, const std::vector<const PointLine*>& points, bool uv2) {
  out += text_format("\t\tNUM_OF_POINTS: %d\n", static_cast<int>(points.size()));
  for (const PointLine* l : points) {
    out += "\t\t\t";
    // Six numbers per point: position, bitmap x and y, and brightness, each followed by a tab.
    for (double v : {l->xyz[0], l->xyz[1], l->xyz[2], l->bitmap[0], l->bitmap[1], l->percent})
      out += text_format_readable("% .16lG", v) + "\t";
    out += text_format("RGB: %d %d %d ", l->rgb[0], l->rgb[1], l->rgb[2]);
    if (l->normal[0] || l->normal[1] || l->normal[2])
      out += text_format("N: %d %d %d\t", l->normal[0], l->normal[1], l->normal[2]);
    // When uv2 is on, every point gets a UV2 pair, zeros included.
    if (uv2)
      out += "UV2: " + text_format_readable("% .16lG", l->uv2[0]) + "\t" + text_format_readable("% .16lG", l->uv2[1]) + "\n";
    else
      out += "\n";
  }
}

}  // namespace

void text_write_polygon(std::string& out, const Polygon* p, const double* from_world, int flags) {
  // A polygon with a nonzero patch_type is skipped without any log.
  if (!p || p->patch_type != 0) return;
  if (p->point_count < 3 || !p->points) {
    engine_log_printf("engine_save: polygon %s has %d points and is not written\n", p->name ? p->name : "(no name)",
                      p->point_count);
    return;
  }
  std::vector<PointLine> lines = point_lines(p, from_world);
  // Second coordinates go with a second bitmap, and are never dropped when they are set.
  bool uv2 = has_second_bitmap(p);
  // A single nonzero second coordinate on any point, after the shift, turns UV2 on for the whole
  // polygon.
  for (const PointLine& l : lines) uv2 = uv2 || l.uv2[0] != 0 || l.uv2[1] != 0;

  const int n = static_cast<int>(lines.size());
  if (n <= TEXT_MAX_POLYGON_POINTS) {
    std::vector<const PointLine*> all;
    for (const PointLine& l : lines) all.push_back(&l);
    write_header(out, p, flags);
    write_points(out, all, uv2);
    return;
  }
  int pieces = 0;
  // Each piece is point 0 plus up to TEXT_MAX_POLYGON_POINTS − 1 consecutive points. The next
  // piece starts at the previous piece's last point, so neighbours share an edge. With a limit of
  // 4 and 6 points, the pieces are 0,1,2,3 and 0,3,4,5.
  for (int s = 1; s < n - 1;) {
    int e = std::min(s + TEXT_MAX_POLYGON_POINTS - 2, n - 1);
    std::vector<const PointLine*> piece{&lines[0]};
    for (int i = s; i <= e; i++) piece.push_back(&lines[static_cast<size_t>(i)]);
    write_header(out, p, flags);
    write_points(out, piece, uv2);
    pieces++;
    s = e;
  }
  engine_log_printf("engine_save: polygon %s has %d points; written as %d polygons of at most %d points\n",
                    p->name ? p->name : "(no name)", n, pieces, TEXT_MAX_POLYGON_POINTS);
}
