// engine_read_world_design and engine_read_world_file: a design and the files it includes,
// one file's top-level records, the polygon count check and the error dump; also the small
// keyword and value readers the record readers share.

#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/profiler.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "kplatform/random.h"
#include "worldfiles/digest.h"
#include "worldfiles/text_read_context.h"
#include "worldfiles/text_world_reader.h"

// ---- shared helpers --------------------------------------------------------

bool TextReadContext::keyword(const char* routine, const char* kw) {
  // The comparison is exact and case-sensitive. The token is taken even when it does not match, so
  // position() points at the wrong token.
  const TextToken* t = lex.next();
  if (t && t->text == kw) return true;
  engine_report_errorf("%s: cant find %s\n", routine, kw);
  return false;
}

bool TextReadContext::optional_keyword(const char* kw) {
  // When the next token differs, nothing is taken and nothing is reported.
  if (!next_is(kw)) return false;
  lex.next();
  return true;
}

bool TextReadContext::next_is(const char* kw) const {
  const TextToken* t = lex.peek();
  return t && t->text == kw;
}

bool TextReadContext::token(const char* routine, const char* what, std::string* out) {
  const TextToken* t = lex.next();
  if (!t) {
    engine_report_errorf("%s: cant find %s\n", routine, what);
    return false;
  }
  out->assign(t->text);
  return true;
}

bool TextReadContext::number(const char* routine, const char* what, double* out) {
  const TextToken* t = lex.next();
  // The token is taken even when it is not a number, so the error dump starts at the bad token.
  if (t && text_parse_double(t->text, out)) return true;
  engine_report_errorf("%s: cant find %s\n", routine, what);
  return false;
}

bool TextReadContext::integer(const char* routine, const char* what, int* out) {
  const TextToken* t = lex.next();
  if (t && text_parse_int(t->text, out)) return true;
  engine_report_errorf("%s: cant find %s\n", routine, what);
  return false;
}

bool TextReadContext::numbers(const char* routine, const char* what, double* out, int count) {
  for (int i = 0; i < count; i++)
    if (!number(routine, what, &out[i])) return false;
  return true;
}

bool TextReadContext::keyword_vector(const char* routine, const char* kw, double out[3]) {
  if (!keyword(routine, kw)) return false;
  // With routine r and keyword "POSITION:", a missing number reports "r: cant find 3 numbers after
  // POSITION:".
  std::string what = std::string("3 numbers after ") + kw;
  return numbers(routine, what.c_str(), out, 3);
}

bool TextReadContext::yes_no(const char* routine, const char* what, int* out) {
  const TextToken* t = lex.next();
  // "yes", "Yes" and "YES" all give 1; any other token, or none, is reported.
  if (t && text_equal_nocase(t->text, "YES")) {
    *out = 1;
    return true;
  }
  if (t && text_equal_nocase(t->text, "NO")) {
    *out = 0;
    return true;
  }
  engine_report_errorf("%s: cant find YES or NO after %s\n", routine, what);
  return false;
}

std::string TextReadContext::end_name() {
  // Only a token on the same line as the END_...: keyword is its name. A token on the next line is
  // left for the caller.
  const TextToken* t = lex.peek_on_line();
  if (!t) return std::string();
  lex.next();
  return std::string(t->text);
}

void TextReadContext::count_polygon() {
  polygons_read++;
  // The bar moves one step only at every 20th polygon: the 20th, the 40th and so on.
  if (polygons_read % 20 != 0) return;
  int target = Kavrel_engine_get_log_window_target();
  int progress = Kavrel_engine_get_log_window_progress() + 1;
  // Once the step passes the target, a new target of 10 plus random_next() modulo 20 is set and
  // the bar restarts at 0.
  if (progress > target) {
    // The bar keeps cycling: its length is unknown while the file is read.
    Kavrel_engine_set_log_window_target(10 + kp::random_next() % 20);
    progress = 0;
  }
  Kavrel_engine_set_log_window_progress(progress);
}

namespace {

constexpr const char* kReadFile = "engine_read_world_file";
constexpr const char* kReadDesign = "engine_read_world_design";

// This is a prefix test on the upper-cased token, so "END_DESIGN:", "end_design" and even
// "END_DESIG" each end the design.
bool is_design_end(std::string_view token) { return text_upper(token).rfind("END_DESIG", 0) == 0; }

// POLYGON: tokens between BEGIN_DESIGN: and the end of the design.
int count_polygon_tokens(const TextLexer& lex) {
  int count = 0;
  const auto& tokens = lex.tokens();
  // Counting starts at the lexer's index, just after BEGIN_DESIGN:, and stops at the first design
  // end, so POLYGON: tokens past it are not counted.
  for (size_t i = lex.index(); i < tokens.size(); i++) {
    if (is_design_end(tokens[i].text)) break;
    if (text_equal_nocase(tokens[i].text, "POLYGON:")) count++;
  }
  return count;
}

// The top-level records of one file after BEGIN_DESIGN:. False after the reports.
bool read_design_records(TextReadContext& c) {
  for (;;) {
    const TextToken* t = c.lex.next();
    if (!t) {
      engine_report_error("engine_read_world_file: end of file recieved before END_DESIGN:\n");
      return false;
    }
    // Keywords are matched in any case because the token is upper-cased first.
    std::string kw = text_upper(t->text);
    bool ok = true;
    if (kw == "BEGIN_MODULE:") {
      ok = text_read_module(c);
    } else if (kw == "ANIMATION:") {
      ok = text_read_animation(c);
    } else if (kw == "SOUND:") {
      ok = text_read_sound(c);
    } else if (kw == "CAMERA:") {
      ok = text_read_camera(c);
    } else if (kw == "BACKGROUND:") {
      ok = text_read_background(c);
    } else if (kw == "TRACK:") {
      ok = text_read_track(c);
    } else if (kw == "LIGHT:") {
      ok = text_read_light(c);
    } else if (kw == "ATMOSPHERE:") {
      ok = text_read_atmosphere(c);
    } else if (kw == "DEFAULT_COLOR:") {
      ok = text_read_default_colour(c);
    } else if (kw == "INCLUDE_FILE:") {
      std::string name;
      ok = c.token("read_include_file", "the name after INCLUDE_FILE:", &name);
      if (ok) {
        // The name is only recorded here; read_design reads the file after this one is done. Any
        // tokens after the name on its line are dropped.
        c.includes.push_back(name);
        c.lex.skip_line();
      }
    } else if (kw.rfind("END_DESIG", 0) == 0) {
      return true;
    } else {
      // Any unknown top-level keyword stops the whole file; the token is logged as it was written.
      engine_report_error("engine_read_world_file: we expected BEGIN_MODULE: or ANIMATION:\n");
      std::string got(t->text);
      engine_log_printf("instead we got %s\n", got.c_str());
      return false;
    }
    if (!ok) return false;
  }
}

// engine_read_world_file: one file whose text is given. Includes found go to `includes`.
int read_world_file(const std::string& path, std::string text, TextDesignState& design,
                    std::vector<std::string>* includes) {
  // Comments are blanked before lexing, so a POLYGON: inside a comment is neither read nor
  // counted.
  if (!text_blank_comments(text)) {
    engine_report_error("engine_read_world_file: bad comments missing closing *\\ \n");
    return -1;
  }
  TextLexer lex(text);
  TextReadContext c{lex, path, kp::path_directory(path), design, {}, 0};
  bool found = false;
  // Any tokens before BEGIN_DESIGN: are passed over unread.
  while (const TextToken* t = lex.next())
    if (text_equal_nocase(t->text, "BEGIN_DESIGN:")) {
      found = true;
      break;
    }
  if (!found) {
    engine_report_error("engine_read_world_file: cant find BEGIN_DESIGN:\n");
    text_error_dump(text, lex.position());
    return -1;
  }
  // The count is taken before reading so it can be checked against the records actually read. A
  // name spelled "POLYGON:" counts too, so 13 tokens against 12 records fails the file.
  int expected = count_polygon_tokens(lex);
  engine_log_printf("Reading file %s\tThere are %d polygons in file\n", path.c_str(), expected);
  bool ok = read_design_records(c);
  if (ok && c.polygons_read != expected) {
    engine_report_error("engine_read_world_file: wrong number of polygons !!!");
    ok = false;
  }
  if (!ok) {
    // Where it went wrong, for a person to find: the reports above say what.
    engine_report_errorf("engine_read_world_file: %s, line %d\n", kp::path_native(path).c_str(), lex.line());
    text_error_dump(text, lex.position());
    return -1;
  }
  *includes = std::move(c.includes);
  return 0;
}

// One file of the design and where it came from.
struct DesignFile {
  std::string name;   // as listed
  std::string path;   // joined with the world directory
  std::string key;    // what tells two names of one file apart
};

// The key is the native form of the path. On disk it is resolved to the real path, made canonical
// when that succeeds, and then upper-cased, so "a.wld" and "A.WLD" give one key.
std::string file_key(const std::string& path, bool on_disk) {
  std::string key = kp::path_native(path);
  std::string real;
  if (on_disk && kp::path_resolve(path, &real)) {
    std::string canonical;
    key = kp::path_canonical(real, &canonical) ? canonical : real;
  }
  return text_upper(key);
}

int read_design(const std::string& first_path, const std::string& include_directory, const TextReadOptions& options) {
  // A caller's loader means the files may not be on disk, so keys are not resolved through the
  // file system.
  const bool on_disk = !options.loader;
  TextFileLoader loader = options.loader;
  if (!loader) loader = [](const std::string& p, std::string* text) { return kp::read_file(p, text); };

  int chunk = profiler_find_chunk("World loading");
  chunk = start_measuring(chunk >= 0 ? chunk : -1, "World loading");
  Kavrel_engine_set_log_window_target(50);
  Kavrel_engine_set_log_window_progress(1);

  TextDesignState design;
  // One design state serves every file, so the once-per-load lines are checked across the whole
  // design, not per file.
  design.adding = options.adding;
  std::vector<DesignFile> files;
  files.push_back({kp::path_base_name(first_path), first_path, file_key(first_path, on_disk)});
  int result = 0;
  // The list grows while it is walked: each file's new includes are appended and read later, in
  // the order they were found.
  for (size_t i = 0; i < files.size() && result == 0; i++) {
    // f is a copy, because the push_back below may move the vector's elements and leave a
    // reference dangling.
    const DesignFile f = files[i];
    std::string text;
    std::vector<std::string> includes;
    if (!loader(f.path, &text)) {
      engine_report_error("engine_read_world_file: cant load file for parsing\n");
      result = -1;
    } else if (read_world_file(f.path, std::move(text), design, &includes) != 0) {
      result = -1;
    }
    if (result != 0) {
      engine_report_errorf("%s: failed reading %s\n", kReadDesign, f.name.c_str());
      break;
    }
    for (const std::string& name : includes) {
      // Include names are joined with the include directory, not with the including file's
      // directory.
      std::string path = kp::path_join(include_directory, name);
      std::string key = file_key(path, on_disk);
      bool listed = false;
      // A key already listed, including the first file's, is skipped. So files that include each
      // other are each read once.
      for (const DesignFile& other : files) listed = listed || other.key == key;
      if (listed) continue;  // read once, whoever includes it
      // The limit counts every listed file, including the first. Reaching it fails the whole load.
      if (files.size() >= static_cast<size_t>(TEXT_MAX_INCLUDED_FILES)) {
        engine_report_errorf("%s: too many included files at %s (at most %d files)\n", kReadDesign, name.c_str(),
                             TEXT_MAX_INCLUDED_FILES);
        result = -1;
        break;
      }
      files.push_back({name, path, key});
    }
  }
  // After any failure, the dynamic object records not yet adopted are freed module by module,
  // since no digestion will take them.
  if (result != 0) {
    // Stand-ins of dynamic objects own their records until digestion adopts them.
    for (Module* m = g_world.modules; m; m = m->next) digest_free_unadopted_objects(&g_world, m);
  }
  engine_log_printf("\n\n==========================================\n\n");
  // end_measuring runs only when start_measuring gave back a chunk.
  if (chunk >= 0) end_measuring(chunk);
  return result;
}

}  // namespace

int engine_read_world_design(const char* world_directory, const char* file_name, const TextReadOptions* options) {
  if (!file_name) {
    engine_report_errorf("%s: got a NULL file name\n", kReadDesign);
    return -1;
  }
  // A NULL directory reads as "", and the same directory is used to join the includes.
  const std::string dir = world_directory ? world_directory : "";
  TextReadOptions defaults;
  return read_design(kp::path_join(dir, file_name), dir, options ? *options : defaults);
}

int text_read_world_entry(const char* path) {
  if (!path) return -1;
  TextReadOptions defaults;
  // path comes already joined, but includes are still joined with the engine's world directory.
  return read_design(path, g_engine.world_directory ? g_engine.world_directory : "", defaults);
}

int text_read_world_from_memory(const char* text, size_t size, const char* name, bool adding) {
  const std::string first = name ? name : "memory.wld";
  // A NULL text reads as empty, whatever size says.
  std::string content(text ? text : "", text ? size : 0);
  TextReadOptions options;
  options.adding = adding;
  options.loader = [&](const std::string& path, std::string* out) {
    // Only the first file is served, so a memory text that includes another file fails at that
    // include.
    if (path != first) return false;  // nothing but the text itself is read
    *out = content;
    return true;
  };
  return read_design(first, "", options);
}
