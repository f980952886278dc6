// BEGIN_MODULE: records of the text world format: a module and its POLYGON:, OBJECT:
// (static object) and DYNAMIC: (dynamic object) records. A dynamic object is left, as
// digestion expects, as a stand-in static object of its module that carries the object's
// record. Also the chase, track and physics fields that cameras share with dynamic objects.
#include <strings.h>

#include <cmath>
#include <string>

#include "core/dynamic_object_record.h"
#include "core/math.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "core/unique_names.h"
#include "kavrel_api.h"
#include "worldfiles/text_read_context.h"

namespace {

// Routine names used to prefix the reports of modules, static objects and dynamic objects.
constexpr const char* kModule = "read_a_module";
constexpr const char* kObject = "read_an_object";
constexpr const char* kDynamic = "read_a_dynamic_object";

// Walks to the tail of the root's object list, so objects keep the order they have in the text.
void append_object(Module* m, StaticObject* o) {
  StaticObject** slot = &m->root->objects;
  while (*slot) slot = &(*slot)->next;
  *slot = o;
}

Module* new_module(const std::string& name) {
  Module* m = nullptr;
  // The test for MAIN ignores case.
  if (strcasecmp(name.c_str(), "MAIN") == 0) {
    // The main module of each design gets a name of its own (an added world's is "MAIN_2").
    char* unique = module_find_unique_name(name.c_str());
    // A null unique name is a failure, and the module is not made.
    if (!unique) return nullptr;
    m = init_module(unique);
    // On success the world keeps the unique name and frees the name it held before. On failure the
    // unique name is freed here.
    if (m) {
      mem_free(g_world.last_main_module_name);
      g_world.last_main_module_name = unique;
    } else {
      mem_free(unique);
    }
  } else {
    m = init_module(name.c_str());
  }
  if (!m) return nullptr;
  // Pushed at the front, so the world's module list runs in reverse reading order.
  m->next = g_world.modules;
  g_world.modules = m;
  return m;
}

bool read_static_object(TextReadContext& c, Module* m) {
  std::string module_name;
  // A static object has a fixed layout: MODULE_NAME:, MATRIX: with 16 numbers, then END_OBJECT:.
  if (!c.keyword(kObject, "MODULE_NAME:") || !c.token(kObject, "the name after MODULE_NAME:", &module_name))
    return false;
  double matrix[16];
  if (!c.keyword(kObject, "MATRIX:") || !c.numbers(kObject, "16 numbers after MATRIX:", matrix, 16)) return false;
  if (!c.keyword(kObject, "END_OBJECT:")) return false;
  // The rest of the END_OBJECT: line is skipped; the name on it is not checked.
  c.lex.skip_line();
  // The object is made only after the whole record has been read, so a bad record makes no object.
  StaticObject* o = init_object(module_name.c_str());
  if (!o) return false;
  matrix_copy(matrix, o->transform);
  append_object(m, o);
  return true;
}

// The application's number of an object type, from words in its type name.
void apply_type_name(DynamicObject* d, const std::string& type) {
  // DISABLED sets the number to 1 and the disabled flag. A vehicle word found after it replaces
  // the number, but the flag stays: for example, CAR_FRONT_WHEEL_DISABLED gives disabled with
  // number 4.
  int number = 0;
  if (type.find("DISABLED") != std::string::npos) {
    number = 1;
    d->disabled = 1;
  }
  // The wheel words are tested before CAR because each contains CAR. The searches are
  // case-sensitive, and a type with none of these words gives 0.
  if (type.find("CAR_BACK_WHEEL") != std::string::npos)
    number = 3;
  else if (type.find("CAR_FRONT_WHEEL") != std::string::npos)
    number = 4;
  else if (type.find("CAR") != std::string::npos)
    number = 2;
  else if (type.find("PLANE") != std::string::npos)
    number = 1;
  d->object_type_number = number;
}

bool read_control(TextReadContext& c, int* control) {
  std::string word;
  if (!c.token("read_dynamic_object_control", "the word after CONTROL:", &word)) return false;
  // PLAYER and COMPUTER are matched in any case; any other word must be an integer, which is
  // stored as given, for example "7" becomes 7.
  if (text_equal_nocase(word, "PLAYER")) {
    *control = CONTROL_PLAYER;
  } else if (text_equal_nocase(word, "COMPUTER")) {
    *control = CONTROL_COMPUTER;
  } else {
    int n = 0;
    if (!text_parse_int(word, &n)) {
      engine_report_errorf("read_dynamic_object_control: unknowen control type %s\n", word.c_str());
      return false;
    }
    *control = n;
  }
  return true;
}

// Frees the dynamic object on every early return until d is cleared.
struct DynamicGuard {
  DynamicObject* d;
  ~DynamicGuard() {
    if (d) dynamic_free(d);
  }
};

bool read_dynamic(TextReadContext& c, Module* m) {
  std::string name;
  if (!c.token(kDynamic, "the name after DYNAMIC:", &name)) return false;
  DynamicGuard guard{init_dynamic(name.c_str())};
  DynamicObject* d = guard.d;
  if (!d) return false;
  TextMotionFields motion;
  // Defaults: the module is named after the object itself, the father is NONE, and the type is
  // empty.
  std::string module_name = name, father = "NONE", type;
  int control = CONTROL_PLAYER;
  // Identity rows, origin location and unit scale are used for any transform field the record
  // leaves out.
  double rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, location[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
  // Unlike the walked records, fields here are not checked for repeats; a later one overwrites an
  // earlier one.
  for (;;) {
    const TextToken* t = c.lex.next();
    if (!t) {
      engine_report_error("read_a_dynamic_object: end of file recieved before END_OBJECT:\n");
      return false;
    }
    std::string kw(t->text);
    bool ok = true, handled = true;
    // A different name on the END_OBJECT: line is only reported as a warning.
    if (kw == "END_OBJECT:") {
      std::string end = c.end_name();
      if (end != name)
        engine_report_error(
            "read_a_dynamic_object: warning the name in END_OBJECT: doesnt match the name at the begining\n");
      break;
    } else if (kw == "MODULE_NAME:") {
      ok = c.token(kDynamic, "the name after MODULE_NAME:", &module_name);
    } else if (kw == "FATHER:") {
      ok = c.token(kDynamic, "the name after FATHER:", &father);
    } else if (kw == "TYPE:") {
      ok = c.token(kDynamic, "the name after TYPE:", &type);
    } else if (kw == "CONTROL:") {
      ok = read_control(c, &control);
    } else if (kw == "MATRIX:") {
      // The nine numbers fill the rows in order, row by row.
      ok = c.numbers(kDynamic, "9 numbers after MATRIX:", &rows[0][0], 9);
      if (ok) {
        // Expands the determinant along the first row. A value off 1 by more than 1e-3 is only
        // logged: for example, doubling one row gives 2, and the matrix is still used.
        double det = rows[0][0] * (rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1]) -
                     rows[0][1] * (rows[1][0] * rows[2][2] - rows[1][2] * rows[2][0]) +
                     rows[0][2] * (rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0]);
        if (std::fabs(det - 1.0) > 1e-3)
          engine_log_printf("read_a_dynamic_object: warning, the determinant of MATRIX: is %lf instead of 1\n", det);
      }
    } else if (kw == "LOCATION:") {
      ok = c.numbers(kDynamic, "3 numbers after LOCATION:", location, 3);
    } else if (kw == "SCALE:") {
      ok = c.numbers(kDynamic, "3 numbers after SCALE:", scale, 3);
    } else {
      ok = text_read_motion_field(c, kDynamic, kw, &motion, &handled);
      if (!handled) {
        engine_report_errorf("read_a_dynamic_object: unknown keyword %s\n", kw.c_str());
        return false;
      }
    }
    if (!ok) return false;
  }
  // The chain stops at the first failed replacement. An empty type is passed as null.
  bool texts = mem_replace_text(&d->module_name, module_name.c_str()) == 0 &&
               mem_replace_text(&d->father_name, father.c_str()) == 0 &&
               mem_replace_text(&d->type_name, type.empty() ? nullptr : type.c_str()) == 0 &&
               mem_replace_text(&d->motion.track_name, motion.track_name.c_str()) == 0 &&
               mem_replace_text(&d->motion.chased_name, motion.chased_name.c_str()) == 0 &&
               mem_replace_text(&d->motion.chase_type_name, motion.chase_type_name.c_str()) == 0;
  if (!texts) {
    engine_report_error("init_dynamic: failed to alloc mem\n");
    return false;
  }
  apply_type_name(d, type);
  d->control = control;
  vector_copy(motion.track_offset, d->motion.track_offset);
  vector_copy(motion.chase_offset, d->motion.chase_offset);
  d->motion.chase_softness = motion.chase_softness;
  d->motion.chase_distance = motion.chase_distance;
  vector_copy(motion.speed, d->motion.speed);
  // The speed's length, for example 5 for a speed of 3,4,0.
  d->motion.absolute_speed = vector_length(d->motion.speed);
  vector_copy(motion.force, d->motion.force);
  d->force_size = vector_length(d->motion.force);
  d->motion.max_speed = motion.max_speed;
  d->motion.friction = motion.friction;
  d->motion.elasticity = motion.elasticity;
  d->motion.rotation_space = motion.rotation_space;
  vector_copy(motion.rotation, d->motion.physics_rotation);
  dynamic_set_transform(d, rows, location, scale);

  StaticObject* stand_in = init_object(module_name.c_str());
  if (!stand_in) return false;
  matrix_copy(d->scaled_matrix, stand_in->transform);
  stand_in->dynamic_object = d;
  guard.d = nullptr;  // the stand-in owns it until digestion adopts it
  append_object(m, stand_in);
  return true;
}

}  // namespace

// Returns false with handled set false for a keyword it does not know, so the caller can tell an
// unknown keyword apart from a failed read.
bool text_read_motion_field(TextReadContext& c, const char* routine, std::string_view keyword,
                            TextMotionFields* m, bool* handled) {
  *handled = true;
  // A name, then (optionally after NO_TRACK / NO_CHASE) three numbers.
  auto name_and_offset = [&](const char* kw, const char* none, std::string* name, double offset[3]) {
    std::string what = std::string("the name after ") + kw;
    if (!c.token(routine, what.c_str(), name)) return false;
    bool numbers_follow = false;
    // The probe uses peek(), not peek_on_line(), so the numbers may start on the next line.
    if (const TextToken* t = c.lex.peek()) {
      double probe = 0;
      numbers_follow = text_parse_double(t->text, &probe);
    }
    // For example, "TRACK: NO_TRACK" followed by a keyword needs no numbers, while any other name,
    // or NO_TRACK followed by a number, requires three numbers.
    if (*name == none && !numbers_follow) return true;
    std::string offsets = std::string("3 numbers after ") + kw;
    return c.numbers(routine, offsets.c_str(), offset, 3);
  };
  if (keyword == "TRACK:") return name_and_offset("TRACK:", "NO_TRACK", &m->track_name, m->track_offset);
  if (keyword == "CHASE:") return name_and_offset("CHASE:", "NO_CHASE", &m->chased_name, m->chase_offset);
  if (keyword == "CHASE_TYPE:") {
    if (!c.token(routine, "the name after CHASE_TYPE:", &m->chase_type_name)) return false;
    // The softness is optional: it is consumed only when the next token parses as a number.
    if (const TextToken* t = c.lex.peek()) {
      double softness = 0;
      if (text_parse_double(t->text, &softness)) {
        c.lex.next();
        m->chase_softness = softness;
      }
    }
    return true;
  }
  if (keyword == "CHASE_DISTANCE:") return c.number(routine, "the number after CHASE_DISTANCE:", &m->chase_distance);
  if (keyword == "PHYSICS:") {
    // PHYSICS: has a fixed layout: SPEED:, FORCE:, MAX_SPEED:, FRICTION:, ELASTICITY:, in that
    // order.
    return c.keyword_vector(routine, "SPEED:", m->speed) && c.keyword_vector(routine, "FORCE:", m->force) &&
           c.keyword(routine, "MAX_SPEED:") && c.number(routine, "the number after MAX_SPEED:", &m->max_speed) &&
           c.keyword(routine, "FRICTION:") && c.number(routine, "the number after FRICTION:", &m->friction) &&
           c.keyword(routine, "ELASTICITY:") && c.number(routine, "the number after ELASTICITY:", &m->elasticity);
  }
  if (keyword == "ROTATION:") {
    std::string space;
    if (!c.token(routine, "WORLD_SPACE or OBJECT_SPACE after ROTATION:", &space)) return false;
    if (space == "WORLD_SPACE") {
      m->rotation_space = WORLD_SPACE;
    } else if (space == "OBJECT_SPACE") {
      m->rotation_space = OBJECT_SPACE;
    } else {
      engine_report_errorf("%s: cant find WORLD_SPACE or OBJECT_SPACE after ROTATION:\n", routine);
      return false;
    }
    double degrees[3];
    if (!c.numbers(routine, "3 angles after ROTATION:", degrees, 3)) return false;
    // The angles are given in degrees and stored in radians.
    for (int i = 0; i < 3; i++) m->rotation[i] = degrees_to_radians(degrees[i]);
    return true;
  }
  *handled = false;
  return false;
}

bool text_read_module(TextReadContext& c) {
  std::string name;
  if (!c.token(kModule, "the name after BEGIN_MODULE:", &name)) return false;
  // The module is made and listed before its contents, so every record inside is added to it.
  Module* m = new_module(name);
  if (!m) return false;
  for (;;) {
    const TextToken* t = c.lex.next();
    // Keywords are upper-cased, so in a module they match in any case. At the end of the text kw
    // is empty and matches none of the keywords tested before the end check.
    std::string kw = t ? text_upper(t->text) : std::string();
    if (kw == "POLYGON:") {
      if (!text_read_polygon(c, m)) return false;
    } else if (kw == "OBJECT:") {
      if (!read_static_object(c, m)) return false;
    } else if (kw == "DYNAMIC:") {
      if (!read_dynamic(c, m)) return false;
    } else if (kw == "END_MODULE:") {
      // The name on the END_MODULE: line is skipped unread.
      c.lex.skip_line();
      return true;
    } else if (!t || kw == "END_OF_DESIGN" || kw.rfind("END_DESIG", 0) == 0) {
      engine_report_error("read_a_module: end_of_design recieved before end_module\n");
      return false;
    } else if (kw == "BEGIN_MODULE:") {
      engine_report_error("read_a_module: cant declare begine_module inside a module declaration !\n");
      return false;
    } else {
      engine_report_error("read_a_module: cant find POLYGON: or OBJECT: 1\n");
      return false;
    }
  }
}
