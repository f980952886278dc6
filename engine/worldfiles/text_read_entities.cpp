// The world's named records in the text world format: CAMERA:, LIGHT:, TRACK:, BACKGROUND:
// and ANIMATION:, and the ATMOSPHERE: and DEFAULT_COLOR: lines. Fields of a record come in
// the writer's order but are accepted in any order, each once; the record ends with its
// END_ keyword and, on that line, its name (a different name is only a warning).
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "core/track.h"
#include "kavrel_api.h"
#include "render/bitmaps/palette.h"
#include "render/bitmaps/pixel_format.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"
#include "worldfiles/text_read_context.h"
#include "worldfiles/text_vocabulary.h"

namespace {

// Walks the fields of a keyword record up to its END_ keyword.
class RecordFields {
 public:
  // Keeps the routine name used to prefix reports and the END_ keyword that closes the record;
  // both are held as pointers, and every caller here passes string literals.
  RecordFields(TextReadContext& c, const char* routine, const char* end) : c_(c), routine_(routine), end_(end) {}

  // The next field's keyword; false at the end keyword (then `ended` is true) or after a
  // report (end of text, a field given twice).
  bool next(std::string* keyword, bool* ended) {
    *ended = false;
    // A null token means the text ran out before the END_ keyword.
    const TextToken* t = c_.lex.next();
    if (!t) {
      engine_report_errorf("%s: end of file recieved before %s\n", routine_, end_);
      return false;
    }
    keyword->assign(t->text);
    // The end keyword is tested before the duplicate check, so it is never entered in seen_.
    if (*keyword == end_) {
      *ended = true;
      return false;
    }
    // The set's insert reports false when the keyword is already present; for example, a second
    // LOCATION: is reported here, and the caller's loop then stops with ended still false.
    if (!seen_.insert(*keyword).second) {
      engine_report_errorf("%s: %s is given twice\n", routine_, keyword->c_str());
      return false;
    }
    return true;
  }
  // Callers use this for order rules between fields and for the required fields checked after the
  // loop.
  bool seen(const char* keyword) const { return seen_.count(keyword) > 0; }
  void unknown(const std::string& keyword) const {
    engine_report_errorf("%s: unknown keyword %s\n", routine_, keyword.c_str());
  }

 private:
  TextReadContext& c_;
  const char* routine_;
  const char* end_;
  // Every keyword that next() accepted, including one the caller then rejects as unknown.
  std::set<std::string> seen_;
};

// The record's END_ line: a different name is a warning.
void check_end_name(TextReadContext& c, const std::string& name, const char* warning) {
  // The record still succeeds when the names differ; only the warning text is reported.
  if (c.end_name() != name) engine_report_error(warning);
}

// Reads three integers, each in 0..255, stopping at the first bad one; for example, "255 0 300"
// fails on the third value, so callers can cast each value to uint8_t without loss.
bool read_colour3(TextReadContext& c, const char* routine, const char* what, int rgb[3]) {
  for (int i = 0; i < 3; i++) {
    if (!c.integer(routine, what, &rgb[i])) return false;
    if (rgb[i] < 0 || rgb[i] > 255) {
      engine_report_errorf("%s: cant find %s\n", routine, what);
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- CAMERA: ------------------------------------------------------------

bool text_read_camera(TextReadContext& c) {
  // Prefix for this record's reports; shared with the field walker and the motion-field reader.
  constexpr const char* kRoutine = "read_camera";
  std::string name;
  if (!c.token(kRoutine, "the name after CAMERA:", &name)) return false;
  CameraDescription d;
  // Defaults come first so that any field left out of the record keeps its default value.
  camera_describe_defaults(&d);
  // Collects the TRACK:, CHASE:, CHASE_TYPE:, CHASE_DISTANCE:, PHYSICS: and ROTATION: fields,
  // which cameras read the same way dynamic objects do.
  TextMotionFields motion;
  RecordFields fields(c, kRoutine, "END_CAMERA:");
  std::string kw;
  bool ended = false;
  // The loop stops either at END_CAMERA: (ended is true) or after a report (ended is false).
  while (fields.next(&kw, &ended)) {
    bool ok = true, handled = true;
    if (kw == "LOCATION:") {
      ok = c.numbers(kRoutine, "3 numbers after LOCATION:", d.location, 3);
    } else if (kw == "DIRECTION:" || kw == "AXIS_X:") {
      // DIRECTION: and AXIS_X: are two ways to give the orientation; the current keyword is
      // already recorded by next(), so the test looks for the other one, and whichever comes
      // second is rejected.
      if (fields.seen(kw == "DIRECTION:" ? "AXIS_X:" : "DIRECTION:")) {
        engine_report_error("read_camera_axis_system: Can't have both: DIRECTION and AXIS \n");
        return false;
      }
      if (kw == "DIRECTION:") {
        ok = c.numbers(kRoutine, "3 numbers after DIRECTION:", d.direction, 3);
        // Only an exactly zero vector is rejected; a very short nonzero one passes.
        if (ok && d.direction[0] == 0 && d.direction[1] == 0 && d.direction[2] == 0) {
          engine_report_error("read_camera: direction= 0,0,0 !!\n");
          return false;
        }
      } else {
        // AXIS_Y: and AXIS_Z: are not separate fields of the walker: each must follow directly, as
        // a keyword with its three numbers, after the AXIS_X: numbers.
        d.has_axes = 1;
        ok = c.numbers(kRoutine, "3 numbers after AXIS_X:", d.axes[0], 3) &&
             c.keyword_vector("read_camera_axis_system", "AXIS_Y:", d.axes[1]) &&
             c.keyword_vector("read_camera_axis_system", "AXIS_Z:", d.axes[2]);
      }
    } else if (kw == "VIEW_FIELD:") {
      ok = c.number(kRoutine, "the number after VIEW_FIELD:", &d.field_of_view);
    } else if (kw == "CULLING_DEPTH:") {
      // For example, CULLING_DEPTH: 50 sets use 1 with depth 50, while -3 or 0 sets use 0 with
      // depth 0.
      ok = c.number(kRoutine, "the number after CULLING_DEPTH:", &d.culling_depth);
      // A depth above 0 is the camera's own culling depth; 0 or less: none.
      d.use_culling_depth = ok && d.culling_depth > 0 ? 1 : 0;
      if (!d.use_culling_depth) d.culling_depth = 0;
    } else if (kw == "EYE_DISTANCE:") {
      ok = c.number(kRoutine, "the number after EYE_DISTANCE:", &d.near_distance);
    } else {
      // Any keyword that is not a camera field goes to the motion reader; handled comes back false
      // only when that reader does not know the keyword either.
      ok = text_read_motion_field(c, kRoutine, kw, &motion, &handled);
      if (!handled) {
        fields.unknown(kw);
        return false;
      }
    }
    // A failed read has already been reported by the context or a helper, so the record just
    // stops.
    if (!ok) return false;
  }
  // With ended false, next() has already reported the end of text or the repeated field.
  if (!ended) return false;
  check_end_name(c, name, "read_camera: END_CAMERA: name is different than the camera begin name !\n");
  // Required fields are checked only after the loop because they may come in any order.
  if (!fields.seen("LOCATION:") || !(fields.seen("DIRECTION:") || fields.seen("AXIS_X:"))) {
    engine_report_error("read_camera: a camera needs LOCATION: and DIRECTION: (or AXIS_X: AXIS_Y: AXIS_Z:)\n");
    return false;
  }
  // The description's names point into the local name and motion strings, which live only until
  // this function returns.
  d.name = name.c_str();
  d.track_name = motion.track_name.c_str();
  vector_copy(motion.track_offset, d.track_offset);
  d.chased_name = motion.chased_name.c_str();
  vector_copy(motion.chase_offset, d.chase_offset);
  d.chase_type_name = motion.chase_type_name.c_str();
  d.chase_softness = motion.chase_softness;
  d.chase_distance = motion.chase_distance;
  vector_copy(motion.speed, d.speed);
  vector_copy(motion.force, d.force);
  vector_copy(motion.rotation, d.rotation);
  d.rotation_space = motion.rotation_space;
  d.elasticity = motion.elasticity;
  d.friction = motion.friction;
  // The description now holds the defaults, the read fields and the motion fields.
  Camera* camera = camera_create_described(d);
  if (!camera) {
    engine_report_errorf("read_camera: camera %s could not be made\n", name.c_str());
    return false;
  }
  // max_speed is not passed through the description; it is set on the camera after it is made.
  camera->motion.max_speed = motion.max_speed;
  return true;
}

// ---- LIGHT: ---------------------------------------------------------------

namespace {

// Reads the TYPE: words and ORs the bits of each one into *type; the black-light word adds no
// bits. A TYPE: with no word at all fails.
bool read_light_type(TextReadContext& c, int* type) {
  *type = 0;
  bool any = false;
  // The first word is taken with next(), so it may sit on a later line; every further word is only
  // peeked on the same line and is consumed inside the loop.
  while (const TextToken* t = any ? c.lex.peek_on_line() : c.lex.next()) {
    if (any) c.lex.next();
    any = true;
    if (t->text == TEXT_BLACK_LIGHT) continue;
    // A negative result marks a word that is not a light type.
    int bits = text_light_type_from_word(t->text);
    if (bits < 0) {
      std::string got(t->text);
      engine_report_errorf("read_light: unknown light type %s\n", got.c_str());
      return false;
    }
    *type |= bits;
  }
  if (!any) engine_report_error("read_light: cant find the light type after TYPE:\n");
  return any;
}

}  // namespace

bool text_read_light(TextReadContext& c) {
  constexpr const char* kRoutine = "read_light";
  std::string name;
  if (!c.token(kRoutine, "the name after LIGHT:", &name)) return false;
  // Made with its name only; each field read below overwrites the light's own value.
  Light* l = init_light(name.c_str());
  if (!l) return false;
  light_append(l);  // in the list from now on: closing frees it whatever happens
  // Set on each record made by this file's readers (light, track, background, animation).
  l->of_last_world = 1;
  RecordFields fields(c, kRoutine, "END_LIGHT:");
  std::string kw;
  bool ended = false;
  while (fields.next(&kw, &ended)) {
    bool ok = true;
    if (kw == "LOCATION:") {
      ok = c.numbers(kRoutine, "3 numbers after LOCATION:", l->location, 3);
    } else if (kw == "DIRECTION:") {
      double d[3];
      ok = c.numbers(kRoutine, "3 numbers after DIRECTION:", d, 3);
      if (ok) {
        // A nonzero return from the normalizer is treated as a bad direction; the light then
        // points along +x after a report, and the read goes on.
        if (vector_normalize(d) != 0) {
          engine_report_error("light_set_direction: bad light direction\n");
          vector_set(d, 1, 0, 0);
        }
        vector_copy(d, l->direction);
      }
    } else if (kw == "COLOR:") {
      int rgb[3];
      ok = read_colour3(c, kRoutine, "3 integers 0..255 after COLOR:", rgb);
      if (ok) {
        l->red = static_cast<uint8_t>(rgb[0]);
        l->green = static_cast<uint8_t>(rgb[1]);
        l->blue = static_cast<uint8_t>(rgb[2]);
      }
    } else if (kw == "AMBIENT:") {
      double f[4];
      // The four numbers are, in order, ambient, diffuse, specular and specular shining.
      ok = c.numbers(kRoutine, "4 numbers after AMBIENT:", f, 4);
      if (ok) {
        l->ambient = f[0];
        l->diffuse = f[1];
        l->specular = f[2];
        l->specular_shining = f[3];
      }
    } else if (kw == "RAYTRACING:") {
      ok = c.yes_no(kRoutine, "RAYTRACING:", &l->ray_tracing);
    } else if (kw == "DISTANCE:") {
      ok = c.number(kRoutine, "the number after DISTANCE:", &l->distance_reach);
    } else if (kw == "TARGET:") {
      std::string kind, target;
      // TARGET: takes a kind word (case-sensitive) and then a name.
      ok = c.token(kRoutine, "GROUP, OBJECT or POLYGON after TARGET:", &kind) &&
           c.token(kRoutine, "the target name", &target);
      if (ok) {
        if (kind == "GROUP") {
          l->entity_type = ENTITY_TYPE_GROUP;
        } else if (kind == "OBJECT") {
          l->entity_type = ENTITY_TYPE_OBJECT;
        } else if (kind == "POLYGON") {
          l->entity_type = ENTITY_TYPE_POLYGON;
        } else {
          engine_report_error("read_light: invalid target type\n");
          return false;
        }
        // Any name set before is freed first; the word NULL then leaves the light with no entity
        // name.
        mem_free(l->entity_name);
        l->entity_name = nullptr;
        // Copies the name only when it is not NULL; a null copy is treated as an allocation
        // failure.
        if (target != "NULL" && !(l->entity_name = mem_strdup(target.c_str()))) {
          engine_report_error("init_light: failed to alloc mem\n");
          return false;
        }
      }
    } else if (kw == "AUTO:") {
      std::string op;
      // AUTO: takes a yes/no flag followed by the operation word.
      ok = c.yes_no(kRoutine, "AUTO:", &l->activate_before_render) &&
           c.token(kRoutine, "LIGHT_ADD, LIGHT_SUBTRACT or LIGHT_SET after AUTO:", &op);
      if (ok) {
        // A negative result marks an unknown operation word.
        int operation = text_light_operation_from_word(op);
        if (operation < 0) {
          engine_report_errorf("read_light: unknown light operation %s\n", op.c_str());
          return false;
        }
        l->operation = operation;
      }
    } else if (kw == "TYPE:") {
      // The TYPE: words may run on to the end of the line.
      ok = read_light_type(c, &l->type);
    } else {
      fields.unknown(kw);
      return false;
    }
    if (!ok) return false;
  }
  // The light stays in the list even when the read fails here.
  if (!ended) return false;
  check_end_name(c, name, "read_light: LIGHT_END: name is different than the light begin name !\n");
  return true;
}

// ---- TRACK: ---------------------------------------------------------------

bool text_read_track(TextReadContext& c) {
  constexpr const char* kRoutine = "read_track";
  std::string name;
  if (!c.token(kRoutine, "the name after TRACK:", &name)) return false;
  // Unlike the walked records, a track has a fixed layout: CYCLIC: right after the name, then the
  // point numbers up to END_TRACK:.
  if (!c.keyword(kRoutine, "CYCLIC:")) return false;
  const TextToken* t = c.lex.next();
  int cyclic = NO;
  // Only the exact upper-case words YES and NO are accepted.
  if (t && t->text == "YES") {
    cyclic = YES;
  } else if (!t || t->text != "NO") {
    engine_report_error("read_track_cyclic_flag: cant find YES or NO\n");
    return false;
  }
  std::vector<double> points;
  // The numbers may span any number of lines; they are collected flat, three to a point.
  for (;;) {
    t = c.lex.next();
    if (!t) {
      engine_report_error("read_track: end of file recieved before END_TRACK:\n");
      return false;
    }
    if (t->text == "END_TRACK:") break;
    double v = 0;
    if (!text_parse_double(t->text, &v)) {
      std::string got(t->text);
      engine_report_errorf("read_track: cant find a track point number (got %s)\n", got.c_str());
      return false;
    }
    points.push_back(v);
  }
  // For example, 9 numbers give 3 points; 7 numbers, or only 3 (a single point), are rejected.
  if (points.size() % 3 != 0 || points.size() < 6) {
    engine_report_error("read_track: a track needs at least 2 points of 3 numbers each\n");
    return false;
  }
  check_end_name(c, name, "read_track: END_TRACK: name is different than the track begin name !\n");
  // Points are passed as the flat array together with the point count, for example 9 numbers give
  // a count of 3.
  Track* track = init_jtrack(name.c_str(), cyclic, points.data(), static_cast<int>(points.size() / 3));
  if (!track) return false;
  track->of_last_world = 1;
  return true;
}

// ---- BACKGROUND: ----------------------------------------------------------

bool text_read_background(TextReadContext& c) {
  constexpr const char* kRoutine = "read_a_background";
  std::string name;
  if (!c.token(kRoutine, "the name after BACKGROUND:", &name)) return false;
  // As with lights, the background is appended as soon as it is made, before its fields are read.
  Background* b = init_background(name.c_str());
  if (!b) return false;
  background_append(b);
  b->of_last_world = 1;
  // Defaults to 1, so PICTURES: without NUMBER_OF_FRAMES: reads one name.
  int frames = 1;
  RecordFields fields(c, kRoutine, "END_BACKGROUND:");
  std::string kw;
  bool ended = false;
  while (fields.next(&kw, &ended)) {
    bool ok = true;
    if (kw == "NUMBER_OF_FRAMES:") {
      ok = c.integer(kRoutine, "the number after NUMBER_OF_FRAMES:", &frames);
      // The count must come before PICTURES: because the pictures are read using the count in
      // force at that moment. A count of 0 is allowed, and PICTURES: then reads nothing.
      if (ok && (frames < 0 || fields.seen("PICTURES:"))) {
        engine_report_error("read_a_background: NUMBER_OF_FRAMES: must be 0 or more and come before PICTURES:\n");
        return false;
      }
    } else if (kw == "REPLACE_RATE:") {
      ok = c.integer(kRoutine, "the number after REPLACE_RATE:", &b->replace_rate);
    } else if (kw == "PICTURES_EXTENSION:") {
      std::string ext;
      ok = c.token(kRoutine, "jbm or 64k after PICTURES_EXTENSION:", &ext);
      if (ok) {
        if (text_equal_nocase(ext, "jbm")) {
          b->picture_format = BACKGROUND_FORMAT_JBM;
        } else if (text_equal_nocase(ext, "64k")) {
          b->picture_format = BACKGROUND_FORMAT_64K;
        } else {
          engine_report_error("read_bg_pictures_extension: illegal picture extension\n");
          return false;
        }
      }
    } else if (kw == "PICTURES:") {
      for (int i = 0; i < frames; i++) {
        // Picture names must be on the PICTURES: line itself, exactly frames of them; a name
        // beyond the count would be taken as the next field keyword.
        const TextToken* t = c.lex.peek_on_line();
        if (!t) {
          engine_report_error("read_a_bg_frame_item: There are not enough pictures name in the list !!!\n");
          return false;
        }
        c.lex.next();
        // A nonzero return from adding the frame stops the read; no report is made here.
        if (background_add_frame(b, std::string(t->text).c_str()) != 0) return false;
      }
    } else if (kw == "DISTANCE:") {
      ok = c.number(kRoutine, "the number after DISTANCE:", &b->distance);
    } else if (kw == "BOTTOM:") {
      ok = c.number(kRoutine, "the number after BOTTOM:", &b->bottom_height);
    } else if (kw == "BOTTOM_INTENSITY:") {
      ok = c.number(kRoutine, "the number after BOTTOM_INTENSITY:", &b->bottom_intensity);
    } else if (kw == "INTENSITY_STEP:") {
      ok = c.number(kRoutine, "the number after INTENSITY_STEP:", &b->intensity_step);
    } else if (kw == "CURRENT:") {
      ok = c.yes_no(kRoutine, "CURRENT:", &b->current);
    } else {
      fields.unknown(kw);
      return false;
    }
    if (!ok) return false;
  }
  if (!ended) return false;
  check_end_name(c, name, "read_a_background: END_BACKGROUND: name is different than the background begin name !\n");
  // PICTURES: is required, even for a count of 0.
  if (!fields.seen("PICTURES:")) {
    engine_report_error("read_a_bg_frame_item: There are not enough pictures name in the list !!!\n");
    return false;
  }
  return true;
}

// ---- ANIMATION: -----------------------------------------------------------

bool text_read_animation(TextReadContext& c) {
  constexpr const char* kRoutine = "read_animation";
  std::string name;
  if (!c.token(kRoutine, "the name after ANIMATION:", &name)) return false;
  BitmapAnimation* a = init_animation(name.c_str());
  if (!a) return false;
  // Pushed right away, so the animation is kept in the list even when a later step fails.
  animation_push(a);
  a->of_last_world = 1;
  int frames = 0;
  // NUMBER_OF_FRAMES: and then TIMES: must open the record in this fixed order.
  if (!c.keyword(kRoutine, "NUMBER_OF_FRAMES:") || !c.integer(kRoutine, "the number after NUMBER_OF_FRAMES:", &frames))
    return false;
  // Frame lists hold one bitmap name per frame; a count beyond the text is no count.
  if (frames < 0 || static_cast<size_t>(frames) > c.lex.tokens().size()) {
    engine_report_errorf("read_animation: bad NUMBER_OF_FRAMES: %d\n", frames);
    return false;
  }
  std::vector<uint32_t> times(static_cast<size_t>(frames));
  if (!c.keyword(kRoutine, "TIMES:")) return false;
  for (uint32_t& time : times) {
    double v = 0;
    if (!c.number(kRoutine, "the frame times after TIMES:", &v)) return false;
    // Each time must be a whole number that fits uint32_t: 40 passes, while 2.5 or -1 fails.
    if (v < 0 || v > 4294967295.0 || v != std::floor(v)) {
      engine_report_error("read_animation: a frame time is not a whole number of 0 or more\n");
      return false;
    }
    time = static_cast<uint32_t>(v);
  }
  // With 0 frames the count is never set, and every side list below reads no names.
  if (frames > 0 && animation_set_frame_count(a, frames, times.data()) != 0) {
    engine_report_error("init_animation: failed to alloc mem\n");
    return false;
  }
  for (;;) {
    const TextToken* t = c.lex.next();
    std::string kw = t ? std::string(t->text) : std::string();
    // The end of the text, END_OF_DESIGN, or any word that starts with END_DESIG (in any case)
    // means END_ANIMATION: is missing.
    if (!t || text_upper(kw) == "END_OF_DESIGN" || text_upper(kw).rfind("END_DESIG", 0) == 0) {
      engine_report_error("read_animation: end_of_design was recieved before END_ANIMATION\n");
      return false;
    }
    if (kw == "END_ANIMATION:") break;
    // 0 marks an unknown side keyword; any other value is a 1-based index into the sides.
    int side = text_animation_side_from_keyword(kw);
    if (!side) {
      engine_report_errorf("read_animation: unknown keyword %s\n", kw.c_str());
      return false;
    }
    // A side that already holds a list counts as given twice.
    if (a->sides[side - 1]) {
      engine_report_error("read_animation_bitmap_list: The same list is used twice !!!\n");
      return false;
    }
    // Exactly frames names are read, taken with next(), so a list may span lines.
    for (int i = 0; i < frames; i++) {
      const TextToken* item = c.lex.next();
      double probe = 0;
      if (!item) {
        engine_report_error("read_a_frame_item: cant find a bitmap name\n");
        return false;
      }
      // Only the first name is tested; a list that starts with a number is rejected.
      if (i == 0 && text_parse_double(item->text, &probe)) {
        engine_report_error("read_a_frame_item: The bitmap list starts with a number instead of a file_name\n");
        return false;
      }
      if (!animation_append_item(a, side, std::string(item->text).c_str(), -1, 0)) {
        engine_report_error("init_frame_item: failed to alloc mem\n");
        return false;
      }
    }
  }
  check_end_name(c, name, "read_animation: END_ANIMATION: name is different than the animation begin name !\n");
  return true;
}

// ---- ATMOSPHERE: and DEFAULT_COLOR: ----------------------------------------

bool text_read_atmosphere(TextReadContext& c) {
  constexpr const char* kRoutine = "read_atmosphere";
  // While a world is being added, the ATMOSPHERE: line is skipped and accepted, and the global
  // settings stay as they are.
  if (c.design.adding) {
    c.lex.skip_line();
    return true;
  }
  if (c.design.atmosphere_seen) {
    engine_report_error("read_atmosphere: two atmosphere declerations !!! delete one of them\n");
    return false;
  }
  // The flag is set before the values are read, so a line that fails still counts as the design's
  // one atmosphere.
  c.design.atmosphere_seen = true;
  int rgb[3];
  if (!read_colour3(c, kRoutine, "3 integers 0..255 after ATMOSPHERE:", rgb)) return false;
  GeneralSettings& s = g_general_settings;
  // FOG: and LIGHT: are optional, may come in either order, and must be on the ATMOSPHERE: line; a
  // field given twice just overwrites the first.
  while (const TextToken* t = c.lex.peek_on_line()) {
    c.lex.next();
    if (t->text == "FOG:") {
      double fog = 0;
      if (!c.number(kRoutine, "the number after FOG:", &fog)) return false;
      // A negative fog is stored as 0.
      s.atmospheric_intensity = fog < 0 ? 0 : fog;
    } else if (t->text == "LIGHT:") {
      int light = 0;
      if (!c.integer(kRoutine, "the number after LIGHT:", &light)) return false;
      s.brightness = light;  // the engine's brightness offset becomes -light
    } else {
      std::string got(t->text);
      engine_report_errorf("read_atmosphere: unexpected %s after ATMOSPHERE:\n", got.c_str());
      return false;
    }
  }
  Rgb8 colour{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
  palette_set_atmosphere(colour);
  // Both atmosphere copies take the colour. The background takes it only when no DEFAULT_COLOR:
  // has been read yet.
  for (int i = 0; i < 3; i++) {
    s.atmosphere[i] = static_cast<uint8_t>(rgb[i]);
    s.world_atmosphere[i] = static_cast<uint8_t>(rgb[i]);
    if (!c.design.default_colour_seen) s.background[i] = static_cast<uint8_t>(rgb[i]);
  }
  if (!c.design.default_colour_seen) {
    // The packed pixel and its copy follow the background colour.
    s.background_pixel = pixel_pack(rgb[0], rgb[1], rgb[2]);
    s.background_pixel_copy = s.background_pixel;
  }
  return true;
}

// Works under the same adding and once-per-design rules as ATMOSPHERE:. It always sets the
// background, so DEFAULT_COLOR: decides the background in either order: read first, it stops the
// atmosphere from setting it; read after, it overwrites it.
bool text_read_default_colour(TextReadContext& c) {
  if (c.design.adding) {
    c.lex.skip_line();
    return true;
  }
  if (c.design.default_colour_seen) {
    engine_report_error("read_default_color: two atmosphere declerations !!! delete one of them\n");
    return false;
  }
  c.design.default_colour_seen = true;
  int rgb[3];
  if (!read_colour3(c, "read_default_color", "3 integers 0..255 after DEFAULT_COLOR:", rgb)) return false;
  GeneralSettings& s = g_general_settings;
  for (int i = 0; i < 3; i++) s.background[i] = static_cast<uint8_t>(rgb[i]);
  s.background_pixel = pixel_pack(rgb[0], rgb[1], rgb[2]);
  s.background_pixel_copy = s.background_pixel;
  return true;
}
