// Visited points, as text or packed doubles.
#include "render/visibility/pvs_visited_points.h"

#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/text_numbers.h"
#include "kplatform/paths.h"

namespace {

// Spaces, tabs and carriage returns all separate words, so lines ending in "\r\n" split the same
// as those ending in "\n".
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') i++;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool fail(std::vector<PvsPoint>* points, std::string* why, const std::string& reason) {
  points->clear();
  if (why) *why = reason;
  return false;
}

bool read_text(std::string_view text, std::vector<PvsPoint>* points, std::string* why) {
  bool started = false;
  int line_number = 0;
  size_t at = 0;
  // The <= reads the text after the last newline too, so a final line without "\n" is not lost; at
  // then passes the size and the loop ends.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    line_number++;
    const std::vector<std::string_view> w = words(line);
    if (!started) {
      // Every line up to and including the first whose first word is "START:" or "START" is passed
      // over, the header among them.
      started = !w.empty() && (w[0] == "START:" || w[0] == "START");
      continue;
    }
    if (w.empty()) continue;
    PvsPoint p;
    if (w.size() != 3 || !text_parse_double(w[0], &p[0]) || !text_parse_double(w[1], &p[1]) ||
        !text_parse_double(w[2], &p[2]))
      return fail(points, why, "line " + std::to_string(line_number) + " is not three numbers");
    // On any bad line, fail clears the points already read, so the caller never gets a partial
    // list.
    points->push_back(p);
  }
  if (!started) return fail(points, why, "there is no START line");
  return true;
}

bool read_packed(std::string_view data, std::vector<PvsPoint>* points, std::string* why) {
  constexpr size_t kTriple = 24;
  // Each point is three 8-byte doubles; for example, 48 bytes are two points and 50 are refused.
  if (data.size() % kTriple != 0) return fail(points, why, "the size is not a whole number of points");
  for (size_t at = 0; at < data.size(); at += kTriple) {
    PvsPoint p;
    for (int i = 0; i < 3; i++) {
      uint64_t bits = 0;
      // Bytes are put together least significant first, so the file is read as little-endian
      // whatever the host's order.
      for (int b = 0; b < 8; b++) bits |= uint64_t(uint8_t(data[at + 8 * i + b])) << (8 * b);
      std::memcpy(&p[i], &bits, sizeof bits);
      // NaN and infinities are refused, as in the text form, where text_parse_double decides.
      if (!std::isfinite(p[i])) return fail(points, why, "a point is not a number");
    }
    points->push_back(p);
  }
  return true;
}

}  // namespace

bool pvs_read_visited_points(const std::string& file_name, const std::string& bytes, std::vector<PvsPoint>* points,
                             std::string* why) {
  points->clear();
  // The extension is compared without regard to case, so "POINTS.TXT" is read as text.
  if (strcasecmp(kp::path_extension(file_name).c_str(), "txt") == 0) return read_text(bytes, points, why);
  return read_packed(bytes, points, why);
}
