// The high-score file format and the default and shipped tables.
#include "data/high_scores.h"

#include "data/bytes.h"
#include "data/data_files.h"
#include "kplatform/files.h"

namespace tarvesk {

// Letters and digits are glyphs 0 to 35 (kGlyphDigit0 is 26), so every value from 36 to 254 is
// rejected; 255 is the blank.
bool is_name_glyph(uint8_t glyph) { return glyph < kGlyphDigit0 + 10 || glyph == kGlyphBlank; }

std::array<uint8_t, kNameGlyphs> name_glyphs(std::string_view text) {
  std::array<uint8_t, kNameGlyphs> name;
  name.fill(kGlyphBlank);
  // The loop stops at the shorter of the text and 12 characters, so "ab1" gives glyphs 0, 1, 27
  // and then nine blanks.
  for (size_t i = 0; i < text.size() && i < name.size(); ++i) {
    char c = text[i];
    // Lower case is folded first, so "velna" and "VELNA" give the same glyphs.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') name[i] = static_cast<uint8_t>(c - 'A');
    else if (c >= '0' && c <= '9') name[i] = static_cast<uint8_t>(kGlyphDigit0 + (c - '0'));
  }
  return name;
}

std::string name_text(const std::array<uint8_t, kNameGlyphs>& name) {
  std::string text;
  // Glyphs 0-25 map back to letters, 26-35 to digits, and anything else, 255 included, to a space;
  // afterwards only trailing spaces are dropped, so glyphs 0, 255, 1 give "A B".
  for (uint8_t g : name) {
    if (g < 26) text += static_cast<char>('A' + g);
    else if (g < kGlyphDigit0 + 10) text += static_cast<char>('0' + (g - kGlyphDigit0));
    else text += ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

namespace {

HighScores table_of(const std::array<uint32_t, kHighScoreCount>& scores,
                    const std::array<const char*, kHighScoreCount>& names) {
  HighScores t;
  // Pairs the i-th score with the i-th name, so both tables list entries in rank order.
  for (size_t i = 0; i < t.size(); ++i) t[i] = HighScore{scores[i], name_glyphs(names[i])};
  return t;
}

constexpr std::array<const char*, kHighScoreCount> kNames = {
    "TARVESK", "VELNA", "ORIK", "SAMMEL", "DRAVEN", "KESTA", "MIRO", "ULLA"};

}  // namespace

HighScores default_high_scores() {
  std::array<uint32_t, kHighScoreCount> scores;
  scores.fill(kDefaultHighScore);
  return table_of(scores, kNames);
}

HighScores shipped_high_scores() {
  return table_of({50000, 40000, 30000, 25000, 20000, 15000, 10000, 5000}, kNames);
}

bool parse_high_scores(std::string_view bytes, HighScores* out) {
  // The exact size (8 × 16 + 1 = 129 bytes) is checked first, so the unchecked reads below cannot
  // run short.
  if (bytes.size() != kHighScoreFileSize) return false;
  ByteReader r(bytes);
  HighScores t;
  uint32_t check = 0;
  for (HighScore& e : t) {
    std::string_view name;
    r.u32(&e.score);
    r.bytes(kNameGlyphs, &name);
    for (size_t i = 0; i < e.name.size(); ++i) {
      e.name[i] = static_cast<uint8_t>(name[i]);
      if (!is_name_glyph(e.name[i])) return false;
    }
    // Only scores enter the check; names are guarded by the glyph test instead.
    check ^= e.score;
  }
  uint8_t stored;
  r.u8(&stored);
  // Only the low 8 bits of the XOR are compared, and `out` is written only after every entry and
  // the check pass, so a failed parse leaves it as it was.
  if (stored != static_cast<uint8_t>(check)) return false;
  *out = t;
  return true;
}

std::string write_high_scores(const HighScores& table) {
  ByteWriter w;
  uint32_t check = 0;
  for (const HighScore& e : table) {
    w.u32(e.score);
    for (uint8_t g : e.name) w.u8(g);
    check ^= e.score;
  }
  // Scores and names go out in the order parse_high_scores reads them, then the low byte of the
  // XOR, so the result parses back equal.
  w.u8(static_cast<uint8_t>(check));
  return w.data();
}

bool load_high_scores(const std::string& path, HighScores* out, ErrorState& error) {
  std::string bytes;
  if (!read_data_file(path, &bytes) || !parse_high_scores(bytes, out)) {
    error.set(ERR_HIGH_SCORES_READ);
    return false;
  }
  return true;
}

bool save_high_scores(const std::string& path, const HighScores& table, ErrorState& error) {
  // The whole file is built in memory before the single write.
  if (!kp::atomic_write(path, write_high_scores(table))) {
    error.set(ERR_HIGH_SCORES_WRITE);
    return false;
  }
  return true;
}

}  // namespace tarvesk
