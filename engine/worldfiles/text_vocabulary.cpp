// Word tables of the text world format.
#include "worldfiles/text_vocabulary.h"

#include "core/bitmap_animation_record.h"
#include "core/light_record.h"

namespace {

// A table row pairing a format word with its number. Each table below is searched linearly both
// ways.
struct Word {
  const char* word;
  int value;
};

// Each value appears once, so name_of finds exactly one word for any listed value.
constexpr Word kOrientations[] = {{"NONE", 0}, {"TOP", 1}, {"BOTTOM", 2}, {"FRONT", 4}, {"BACK", 8}};

constexpr Word kGlass[] = {
    {"DISABLE_BLENDING", 0},          {"LIGHT_SOURCE_GLASS", 34}, {"BRIGHT_OPAQUE_GLASS", 35},
    {"DARK_FILTER_GLASS", 49},        {"BRIGHT_TRANSPARENT_GLASS", 50}, {"FILTER_GLASS", 51},
    {"BRIGHT_TRANSLUCENT_GLASS", 66}, {"OPAQUE_FILTER_GLASS", 67}, {"CONTROL_GLASS", 68},
    {"INVERSE_GLASS", 81},            {"NORMAL_GLASS", 82}};

constexpr Word kOperations[] = {{"LIGHT_SET", LIGHT_SET}, {"LIGHT_ADD", LIGHT_ADD}, {"LIGHT_SUBTRACT", LIGHT_SUBTRACT}};

// The match is exact and case-sensitive. -1 means the word is not in the table, so no table may
// hold -1 as a value.
template <size_t N>
int lookup(const Word (&table)[N], std::string_view word) {
  for (const Word& w : table)
    if (word == w.word) return w.value;
  return -1;
}

// Returns nullptr for a value not in the table. Each caller picks its own fallback word.
template <size_t N>
const char* name_of(const Word (&table)[N], int value) {
  for (const Word& w : table)
    if (w.value == value) return w.word;
  return nullptr;
}

}  // namespace

// Its size must match the extern declaration of 6 in the header.
const TextLightTypeBit kTextLightTypeBits[6] = {
    {"LIGHT_DIRECTIONAL", LIGHT_DIRECTIONAL}, {"LIGHT_EFFECTED_BY_DISTANCE_LINEAR", LIGHT_EFFECTED_BY_DISTANCE_LINEAR},
    {"LIGHT_EFFECTED_BY_DISTANCE_SQUARE", LIGHT_EFFECTED_BY_DISTANCE_SQUARE}, {"LIGHT_AMBIENT", LIGHT_AMBIENT},
    {"LIGHT_DIFFUSE", LIGHT_DIFFUSE},         {"LIGHT_SPECULAR", LIGHT_SPECULAR}};

const TextAnimationSide kTextAnimationSides[5] = {{"BACK:", ANIMATION_SIDE_BACK},
                                                  {"BACK_SIDED:", ANIMATION_SIDE_BACK_SIDED},
                                                  {"SIDE:", ANIMATION_SIDE_SIDE},
                                                  {"FRONT_SIDED:", ANIMATION_SIDE_FRONT_SIDED},
                                                  {"FRONT:", ANIMATION_SIDE_FRONT}};

int text_orientation_from_word(std::string_view word) { return lookup(kOrientations, word); }

// 0 gives null rather than "NONE". An unlisted value such as 3 gives "ORIENTATION_UNKNOWN", which
// text_orientation_from_word reads back as -1 and text_read_polygon then reports and treats as 0.
const char* text_orientation_word(int orientation) {
  if (orientation == 0) return nullptr;
  const char* w = name_of(kOrientations, orientation);
  return w ? w : "ORIENTATION_UNKNOWN";
}

int text_glass_from_word(std::string_view word) { return lookup(kGlass, word); }

// An unlisted glass value is written as "DISABLE_BLENDING", so it reads back as 0.
const char* text_glass_word(int glass) {
  const char* w = name_of(kGlass, glass);
  return w ? w : "DISABLE_BLENDING";
}

// The two combined names are checked before the single bits in kTextLightTypeBits.
int text_light_type_from_word(std::string_view word) {
  if (word == "LIGHT_DEFAULT") return LIGHT_DEFAULT;
  if (word == "LIGHT_DEFAULT_POINTED_LIGHT") return LIGHT_DEFAULT_POINTED_LIGHT;
  for (const TextLightTypeBit& b : kTextLightTypeBits)
    if (word == b.word) return b.bit;
  return -1;
}

int text_light_operation_from_word(std::string_view word) { return lookup(kOperations, word); }

const char* text_light_operation_word(int operation) {
  const char* w = name_of(kOperations, operation);
  return w ? w : "LIGHT_SET";
}

// The match includes the trailing ":" that each keyword carries.
int text_animation_side_from_keyword(std::string_view keyword) {
  for (const TextAnimationSide& s : kTextAnimationSides)
    if (keyword == s.keyword) return s.side;
  return 0;
}

std::string text_written_name(const char* name, const char* fallback) {
  std::string s = name && name[0] ? name : (fallback ? fallback : "no_name");
  for (char& c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) c = '_';
  // Only what the reader would take as a comment is broken: every "/*", and "//" unless
  // right after ":" (a drive or an address: "c://x", "http://h").
  for (size_t i = 0; i + 1 < s.size(); i++) {
    if (s[i] != '/') continue;
    if (s[i + 1] == '*' || (s[i + 1] == '/' && !(i > 0 && s[i - 1] == ':'))) s[i + 1] = '_';
  }
  if (s.back() == ':') s += '_';
  std::string upper = s;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // rfind at position 0 is a prefix test, so every name starting with END_DESIG in any case gets a
  // leading "_".
  if (upper.rfind("END_DESIG", 0) == 0 || upper == "END_OF_DESIGN") s.insert(s.begin(), '_');
  return s;
}

// The keyword check runs on the already cleaned name, so "NO_BITMAP" becomes "NO_BITMAP_" and
// reads back as a plain bitmap name.
std::string text_written_bitmap_name(const char* name) {
  std::string s = text_written_name(name, "no_name");
  if (s == "NO_BITMAP" || s == "ANIMATION" || s == "SECOND") s += '_';
  return s;
}
