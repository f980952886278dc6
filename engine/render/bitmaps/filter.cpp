// Filter files and the filter pass.
#include "render/bitmaps/filter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/report.h"
#include "kplatform/files.h"

namespace {

// Reads the next whole number; false at the end or at anything else.
bool next_number(const char*& p, const char* end, int64_t* value) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) p++;
  // Leading blanks and line ends are skipped; the end of the text gives false.
  if (p >= end) return false;
  char buffer[32];
  size_t n = 0;
  const char* q = p;
  // One optional sign is taken.
  if (q < end && (*q == '-' || *q == '+')) buffer[n++] = *q++;
  while (q < end && *q >= '0' && *q <= '9' && n < sizeof buffer - 1) buffer[n++] = *q++;
  // Nothing, or a sign alone, is not a number; `p` is not moved.
  if (n == 0 || (n == 1 && (buffer[0] == '-' || buffer[0] == '+'))) return false;
  buffer[n] = '\0';
  errno = 0;
  // strtoll reads the copied digits, and a value out of range gives false.
  long long v = std::strtoll(buffer, nullptr, 10);
  if (errno == ERANGE) return false;
  *value = v;
  // `p` moves past the number only on success.
  p = q;
  return true;
}

// For example -5 gives 0 and 300 gives 255.
uint8_t channel(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Squared distance, for example (10, 0, 0) against (0, 0, 0) gives 100.
int64_t distance2(const Rgb8& a, const Rgb8& b) {
  int64_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

bool filter_parse(const char* text, size_t size, FilterRules* rules, std::string* why) {
  const char* p = text;
  const char* end = text + size;
  int64_t b, g, r, limit;
  // The file gives blue first, then green, red and the limit.
  if (!text || !next_number(p, end, &b) || !next_number(p, end, &g) || !next_number(p, end, &r) ||
      !next_number(p, end, &limit)) {
    if (why) *why = "the colour or the first distance limit is missing";
    return false;
  }
  rules->colour = Rgb8{channel(r), channel(g), channel(b)};
  rules->first_limit = limit;
  rules->passes.clear();
  int64_t n, d;
  // A pass needs both numbers, so a single trailing number is ignored.
  while (next_number(p, end, &n) && next_number(p, end, &d)) {
    // With 64 passes already taken, the next pair is reported and reading stops.
    if (rules->passes.size() == MAX_FILTER_PASSES) {
      engine_report_errorf("read_filter_file: more than %d passes, the rest are ignored\n",
                           static_cast<int>(MAX_FILTER_PASSES));
      break;
    }
    // The count is limited to 0..9. A pixel has 8 neighbours at most, so a pass asking for 9
    // changes nothing. The limit is kept as given.
    rules->passes.push_back(FilterPass{n < 0 ? 0 : (n > 9 ? 9 : static_cast<int>(n)), d});
  }
  return true;
}

std::string filter_default_text(Rgb8 colour) {
  char text[160];
  // Colour in file order, first limit 20000, then the passes (8, 1000000), (6, 22000), (3, 24000),
  // (6, 28000), (8, 1000000).
  std::snprintf(text, sizeof text, "%d\t %d\t %d\n%d\n%d\t %d\n%d\t %d\n%d\t %d\n%d\t %d\n%d\t %d\n", colour.b,
                colour.g, colour.r, 20000, 8, 1000000, 6, 22000, 3, 24000, 6, 28000, 8, 1000000);
  return text;
}

void filter_apply(IndexedPicture* pic, const FilterRules& rules) {
  const int w = pic->width, h = pic->height;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  // An empty picture, or one with fewer pixels than width × height, is left as it is.
  if (count == 0 || pic->pixels.size() < count) return;
  // The table is filled out to 256 entries so that any index read below stays inside it.
  if (pic->colours.size() < 256) pic->colours.resize(256);  // unnamed entries show black
  bool used[256] = {};
  // Only colours some pixel uses compete to be t, and of equal distances the lower index wins. At
  // least one index is used, so t is always found.
  for (size_t i = 0; i < count; i++) used[pic->pixels[i]] = true;
  int t = -1;
  int64_t best = 0;
  for (int i = 0; i < 256; i++) {
    if (!used[i]) continue;
    int64_t d = distance2(pic->colours[static_cast<size_t>(i)], rules.colour);
    if (t < 0 || d < best) {
      t = i;
      best = d;
    }
  }
  const Rgb8 c = pic->colours[static_cast<size_t>(t)];
  // Distances of each palette entry to c, once.
  int64_t dist[256];
  // Each pixel test below becomes a table lookup.
  for (int i = 0; i < 256; i++) dist[i] = distance2(pic->colours[static_cast<size_t>(i)], c);

  uint8_t* px = pic->pixels.data();
  for (size_t i = 0; i < count; i++)
    if (dist[px[i]] < rules.first_limit) px[i] = static_cast<uint8_t>(t);

  // Passes look at the 3×3 block around inner pixels only, so pictures under 3 pixels wide or high
  // skip them.
  if (w < 3 || h < 3) return;
  for (const FilterPass& pass : rules.passes) {
    for (int y = h - 2; y >= 1; y--) {  // stored order: bottom row first
      for (int x = 1; x < w - 1; x++) {
        uint8_t& v = px[static_cast<size_t>(y) * w + x];
        // Pixels that are already t, or are at or beyond the pass limit, are skipped.
        if (v == t || dist[v] >= pass.limit) continue;
        int around = 0;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++)
            if ((dx || dy) && px[static_cast<size_t>(y + dy) * w + (x + dx)] == t) around++;
        // For example, with the pass (3, 24000), a pixel at squared distance 23000 that has 3 of
        // its 8 neighbours equal to t becomes t.
        if (around >= pass.neighbours) v = static_cast<uint8_t>(t);
      }
    }
  }
}

int filter_picture(const std::string& filter_path, bool may_write, IndexedPicture* picture) {
  std::string text;
  // A filter file that cannot be read is replaced by the default text built from the picture.
  if (!kp::read_file(filter_path, &text)) {
    // A picture with no pixels or no width gives -1 without a report.
    if (picture->pixels.empty() || picture->width <= 0) return -1;
    // The last pixel as a BMP file stores it: the right end of the top row.
    uint8_t last = picture->pixels[static_cast<size_t>(picture->width) - 1];
    // An index beyond the colour table gives a default-constructed Rgb8.
    Rgb8 colour = last < picture->colours.size() ? picture->colours[last] : Rgb8{};
    text = filter_default_text(colour);
    // A failed write is reported, but the default text is still applied.
    if (may_write && !kp::atomic_write(filter_path, text))
      engine_report_error("write_filter_file: couldnt create filter file\n");
  }
  FilterRules rules;
  std::string why;
  // A parse failure leaves the picture unchanged.
  if (!filter_parse(text.data(), text.size(), &rules, &why)) {
    engine_report_errorf("read_filter_file: bad filter file %s (%s)\n", filter_path.c_str(), why.c_str());
    return -1;
  }
  filter_apply(picture, rules);
  return 0;
}
