// SOUND: records of the text world format: a name, the kind and name of the entity the
// sound is attached to and the sound file, which lies in "Sounds" beside the world file.
// Inside this record commas separate words too.
#include <deque>
#include <string>

#include "core/report.h"
#include "kplatform/paths.h"
#include "media/sound_record.h"
#include "worldfiles/text_read_context.h"

namespace {

constexpr const char* kRoutine = "read_sound";

// The record's words: the lexer's tokens cut again at commas.
class SoundWords {
 public:
  explicit SoundWords(TextLexer& lex) : lex_(lex) {}
  bool next(std::string* out) {
    while (pending_.empty()) {
      const TextToken* t = lex_.next();
      if (!t) return false;
      std::string_view s = t->text;
      size_t start = 0;
      for (size_t i = 0; i <= s.size(); i++)
        if (i == s.size() || s[i] == ',') {
          if (i > start) pending_.emplace_back(s.substr(start, i - start));
          start = i + 1;
        }
    }
    *out = pending_.front();
    pending_.pop_front();
    return true;
  }
  bool expect(const char* keyword) {
    std::string w;
    if (next(&w) && w == keyword) return true;
    engine_report_errorf("%s: cant find %s\n", kRoutine, keyword);
    return false;
  }
  bool word(const char* what, std::string* out) {
    if (next(out)) return true;
    engine_report_errorf("%s: cant find %s\n", kRoutine, what);
    return false;
  }

 private:
  TextLexer& lex_;
  std::deque<std::string> pending_;
};

}  // namespace

bool text_read_sound(TextReadContext& c) {
  SoundWords words(c.lex);
  std::string name, kind, entity, file;
  if (!words.word("the name after SOUND:", &name) || !words.expect("OBJECT_TYPE:") ||
      !words.word("the word after OBJECT_TYPE:", &kind) || !words.expect("OBJECT_NAME:") ||
      !words.word("the name after OBJECT_NAME:", &entity) || !words.expect("FILE_NAME:") ||
      !words.word("the name after FILE_NAME:", &file) || !words.expect("END_SOUND:"))
    return false;
  // The name written after END_SOUND: is the record's own.
  std::string end;
  if (c.lex.peek_on_line()) words.next(&end);

  // A file name from the world never chooses a directory: only its base name is used.
  const std::string base = kp::path_base_name(file);
  if (base.empty() || base == "." || base == "..") {
    engine_report_errorf("%s: %s is not the name of a sound file\n", kRoutine, file.c_str());
    return false;
  }
  if (base != file) engine_log_printf("%s: the sound file %s is looked for as %s\n", kRoutine, file.c_str(), base.c_str());
  const std::string path = kp::path_join(kp::path_join(c.directory, "Sounds"), base);
  return sound_record_from_world(kRoutine, name, sound_kind_from_word(kind.c_str()), entity, path);
}
