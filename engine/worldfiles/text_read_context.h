// What the record readers of the text world format share while one file is read: the
// tokens, the file's place, the state of the whole design (the lines that may come once per
// load, the includes found) and the small readers of keywords and values. Every helper
// reports what it missed, led by the record reader's routine name, and returns false.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/world_state.h"
#include "worldfiles/text_lexer.h"

// State of one load, over every file of the design.
struct TextDesignState {
  bool adding = false;
  bool atmosphere_seen = false;
  bool default_colour_seen = false;
};

struct TextReadContext {
  TextLexer& lex;
  std::string path;            // the file being read
  std::string directory;       // its directory ("" for the current one)
  TextDesignState& design;
  std::vector<std::string> includes;  // INCLUDE_FILE: names of this file, in order
  int polygons_read = 0;       // POLYGON: records read (dropped ones too)

  // The next token must be `keyword` (exactly): "<routine>: cant find <keyword>\n".
  bool keyword(const char* routine, const char* keyword);
  // Takes the next token when it is `keyword`.
  bool optional_keyword(const char* keyword);
  bool next_is(const char* keyword) const;
  // Any token ("<routine>: cant find <what>\n" at the end of the text).
  bool token(const char* routine, const char* what, std::string* out);
  bool number(const char* routine, const char* what, double* out);
  bool integer(const char* routine, const char* what, int* out);
  // `count` numbers.
  bool numbers(const char* routine, const char* what, double* out, int count);
  // A keyword followed by three numbers.
  bool keyword_vector(const char* routine, const char* keyword, double out[3]);
  // "YES" or "NO" in any case.
  bool yes_no(const char* routine, const char* what, int* out);
  // The name after an END_...: keyword, when it is on the same line ("" otherwise).
  std::string end_name();
  // One polygon read: advances the log window bar every 20th.
  void count_polygon();
};

// Record readers; the lexer stands after the record's keyword. Each returns false after its
// reports; what it made before failing is in the world's lists (closing frees it).
bool text_read_module(TextReadContext& c);
bool text_read_polygon(TextReadContext& c, Module* m);
bool text_read_camera(TextReadContext& c);
bool text_read_light(TextReadContext& c);
bool text_read_track(TextReadContext& c);
bool text_read_background(TextReadContext& c);
bool text_read_animation(TextReadContext& c);
bool text_read_atmosphere(TextReadContext& c);
bool text_read_default_colour(TextReadContext& c);
bool text_read_sound(TextReadContext& c);

// Chase and track fields shared by cameras and dynamic objects.
struct TextMotionFields {
  std::string track_name = "NO_TRACK";
  double track_offset[3] = {0, 0, 0};
  std::string chased_name = "NO_CHASE";
  double chase_offset[3] = {0, 0, 0};
  std::string chase_type_name = "NO_CHASE";
  double chase_softness = 0.4;
  double chase_distance = 0;
  double speed[3] = {0, 0, 0};
  double force[3] = {0, 0, 0};
  double max_speed = FLOAT_MAX_AS_DOUBLE;
  double friction = 0;
  double elasticity = 0;
  int rotation_space = 0;
  double rotation[3] = {0, 0, 0};  // radians
};
// Reads one motion field whose keyword was just taken ("TRACK:", "CHASE:", "CHASE_TYPE:",
// "CHASE_DISTANCE:", "PHYSICS:", "ROTATION:"). False after a report; `handled` is false
// when the keyword is none of them.
bool text_read_motion_field(TextReadContext& c, const char* routine, std::string_view keyword,
                            TextMotionFields* m, bool* handled);
