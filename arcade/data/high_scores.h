// The high-score table and its file (hs.thd): eight entries of a 4-byte score and a
// 12-glyph name, then a check byte, the low byte of the XOR of the eight scores.
// Names are glyph indices: letters A-Z are 0-25, digits 0-9 are 26-35, and kGlyphBlank
// is shown as a blank.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/errors.h"

namespace tarvesk {

constexpr int kHighScoreCount = 8;
constexpr int kNameGlyphs = 12;
constexpr uint8_t kGlyphDigit0 = 26;
constexpr uint8_t kGlyphBlank = 255;
constexpr uint32_t kDefaultHighScore = 999999;
constexpr const char* kHighScoreFile = "hs.thd";
constexpr size_t kHighScoreFileSize = kHighScoreCount * (4 + kNameGlyphs) + 1;

struct HighScore {
  uint32_t score = 0;
  std::array<uint8_t, kNameGlyphs> name{};
  bool operator==(const HighScore&) const = default;
};

using HighScores = std::array<HighScore, kHighScoreCount>;

// A glyph a name may hold: a letter, a digit or the blank.
bool is_name_glyph(uint8_t glyph);

// Glyphs of a text of letters, digits and spaces, padded with blanks to 12; other
// characters become blanks, and text beyond 12 characters is cut.
std::array<uint8_t, kNameGlyphs> name_glyphs(std::string_view text);
// The text of a glyph name, blanks as spaces, trailing blanks dropped.
std::string name_text(const std::array<uint8_t, kNameGlyphs>& name);

// The table used when the file cannot be read: every score 999999, fixed names.
HighScores default_high_scores();
// The table of the file shipped with the game: scores a player can reach.
HighScores shipped_high_scores();

// False for a file of the wrong size, a wrong check byte or a name holding a byte that
// is no glyph.
bool parse_high_scores(std::string_view bytes, HighScores* out);
std::string write_high_scores(const HighScores& table);

// Reads the file; on failure sets error 21 with an empty detail and leaves `out` as it is.
bool load_high_scores(const std::string& path, HighScores* out, ErrorState& error);
// Writes the file atomically (the old file stays whole when the write fails); on failure
// sets error 22 with an empty detail.
bool save_high_scores(const std::string& path, const HighScores& table, ErrorState& error);

}  // namespace tarvesk
