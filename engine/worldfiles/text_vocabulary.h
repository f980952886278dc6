// The words of the text world format that stand for numbers: orientations, glass types,
// light types and operations, the sides of bitmap animations. The reader and the writer
// share these tables, so whatever one writes the other reads.
#pragma once
#include <string>
#include <string_view>

// Orientation: "NONE" 0, "TOP" 1, "BOTTOM" 2, "FRONT" 4, "BACK" 8.
// -1 for any other word.
int text_orientation_from_word(std::string_view word);
// NULL for 0; "ORIENTATION_UNKNOWN" for a value outside the table.
const char* text_orientation_word(int orientation);

// Glass names and their values ("DISABLE_BLENDING" 0 ... "NORMAL_GLASS" 82). -1 for any
// other word.
int text_glass_from_word(std::string_view word);
// "DISABLE_BLENDING" for 0 and for a value outside the table.
const char* text_glass_word(int glass);

// Light type bit names: "LIGHT_DIRECTIONAL" 1 ... "LIGHT_SPECULAR" 32, and the two
// combinations "LIGHT_DEFAULT" 58 and "LIGHT_DEFAULT_POINTED_LIGHT" 59. -1 for other words.
int text_light_type_from_word(std::string_view word);
struct TextLightTypeBit {
  const char* word;
  int bit;
};
extern const TextLightTypeBit kTextLightTypeBits[6];
constexpr const char* TEXT_BLACK_LIGHT = "BLACK_LIGHT";

// Light operations: "LIGHT_SET" 0, "LIGHT_ADD" 1, "LIGHT_SUBTRACT" 2; -1 otherwise.
int text_light_operation_from_word(std::string_view word);
const char* text_light_operation_word(int operation);

// The side keywords of a bitmap animation ("BACK:" 5 ... "FRONT:" 1), in the order the
// writer writes them.
struct TextAnimationSide {
  const char* keyword;
  int side;
};
extern const TextAnimationSide kTextAnimationSides[5];
// 0 for a word that is no side keyword.
int text_animation_side_from_keyword(std::string_view keyword);

// A name as the writer writes it, so that the reader takes it back as one name: NULL or
// empty gives `fallback`; blanks and control characters become "_"; comment openers the
// reader would see ("/*", and "//" not right after ":") are broken with "_"; a name ending in ":" (it would read as a keyword) gets "_"
// appended, and one that would read as the end of the design gets "_" in front.
std::string text_written_name(const char* name, const char* fallback);
// The same for a bitmap name, which also must not be "NO_BITMAP", "ANIMATION" or "SECOND".
std::string text_written_bitmap_name(const char* name);
