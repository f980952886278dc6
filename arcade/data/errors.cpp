// The error table and the box text.
#include "data/errors.h"

#include <array>

namespace tarvesk {

namespace {

// Indexed by error code. Each text has at most one "%s" for the detail, and several read errors
// share the text that takes a path. Codes 29 and 30 have empty texts.
constexpr std::array<const char*, 36> kTexts = {
    "Can't read windows registry%s.",       // 0
    "Can't create a window%s.",             // 1
    "Can't initialize DSound%s.",           // 2
    "Can't initialize PrimarySoundBuffer%s.",
    "Can't initialize DDraw%s.",            // 4
    "Can't initialize DInput%s.",
    "Can't read file (%s).",                // 6
    "DDraw can't create palette%s.",
    "Can't read file (%s).",                // 8
    "DDraw can't lock surface%s.",
    "DDraw can't unlock surface%s.",        // 10
    "DDraw can't create surface%s.",
    "Can't read file (%s).",                // 12
    "DSound can't create soundbuffer%s.",
    "Can't read file (%s).",                // 14
    "DSound can't create musicbuffer%s.",
    "Can't read file (%s).",                // 16
    "Error in file (%s).",
    "Can't read file (%s).",                // 18
    "Error in file (%s).",
    "DirectX7 or higher must be installed%s!",  // 20
    "Can't read file%s",
    "Can't write file%s",                   // 22
    "Can't write windows registry.%s",
    "Error in file (%s).",                  // 24
    "Error in file (%s).",
    "Can't initialize DShow%s",             // 26
    "Can't initialize DShow%s",
    "Can't build filter graph for video%s.",  // 28
    "",
    "",                                     // 30
    "Can't pause video%s",
    "Can't play video%s",                   // 32
    "Can't free video resources%s",
    "Can't resume video%s.",                // 34
    "Can't pause video%s.",
};

}  // namespace

const char* error_format(int code) {
  // A code outside 0..35 gives an empty text instead of reading past the table.
  if (code < 0 || code >= static_cast<int>(kTexts.size())) return "";
  return kTexts[static_cast<size_t>(code)];
}

// Only the first "%s" is replaced, and the detail goes in as it is, so a '%' in a path is never
// read as a format. Code 32 with " (video)" gives "Can't play video (video)".
std::string format_error(int code, const std::string& detail) {
  std::string text = error_format(code);
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, detail);
  return text;
}

}  // namespace tarvesk
