// Device contexts on surfaces: text out, fills, and the blits (copy / OR / AND,
// nearest stretch, colour-keyed). All rectangles are clipped in 64-bit arithmetic
// before any pixel is touched, so extreme coordinates cannot overflow or reach
// outside a surface.
#include "kplatform/dc.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace kp {

Colour DC::set_text_colour(Colour c) {
  const Colour old = text_colour_;
  text_colour_ = c;
  return old;
}

Colour DC::set_bk_colour(Colour c) {
  const Colour old = bk_colour_;
  bk_colour_ = c;
  return old;
}

BkMode DC::set_bk_mode(BkMode mode) {
  const BkMode old = bk_mode_;
  // Any other mode value leaves the current mode unchanged, and the previous mode is still
  // returned.
  if (mode == BkMode::Transparent || mode == BkMode::Opaque) bk_mode_ = mode;
  return old;
}

const Font* DC::set_font(const Font* font) {
  const Font* old = font_;
  // A null font selects the built-in 8x16 font, so this call never stores a null font; the
  // previous pointer is returned as it was.
  font_ = font ? font : font_8x16();
  return old;
}

TextSize DC::text_extent(std::string_view text) const {
  // The character count is capped at 0x7FFFFFFF divided by the glyph width before the multiply, so
  // the width stays within int. With 8-pixel glyphs, at most 268435455 characters are counted.
  return TextSize{int(std::min<size_t>(text.size(), size_t(0x7FFFFFFF) / size_t(font_->width))) * font_->width,
                  font_->height};
}

namespace {

// The live device contexts. Lives as long as the library: DCs in static storage may be
// destroyed after the registry would be.
struct DcRegistry {
  std::mutex mutex;
  std::unordered_set<const void*> live;
};
DcRegistry& dc_registry() {
  // The heap object is never deleted, so it stays usable from destructors that run at program
  // exit.
  static auto* r = new DcRegistry();
  return *r;
}
void dc_enter(const DC* dc) {
  DcRegistry& r = dc_registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // DCs are keyed by address, so each DC, copies included, has its own entry.
  r.live.insert(dc);
}

}  // namespace

DC::DC() { dc_enter(this); }
DC::DC(Surface* surface) : surface_(surface) { dc_enter(this); }
DC::DC(const DC& other)
    : surface_(other.surface_),
      text_colour_(other.text_colour_),
      bk_colour_(other.bk_colour_),
      bk_mode_(other.bk_mode_),
      font_(other.font_) {
  // The copy is registered under its own address, and the source DC stays registered as well.
  dc_enter(this);
}
DC::~DC() {
  DcRegistry& r = dc_registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Once erased, the address is unknown to dc_is_live.
  r.live.erase(this);
}

// This is an address lookup only: it tells whether a live DC sits at that address now, without
// reading the pointed-to memory.
bool dc_is_live(const void* dc) {
  if (!dc) return false;
  DcRegistry& r = dc_registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.live.count(dc) != 0;
}

namespace {

// A clipped span [lo, hi) of a surface side.
struct Span {
  int lo, hi;
  bool empty() const { return lo >= hi; }
};

// Intersects [pos, pos+len) with [0, limit). For example, pos -3, len 10, limit 5 gives [0, 5). A
// negative len, or a span wholly outside, becomes {0, 0}. The 64-bit parameters let callers pass
// int sums without wrap.
Span clip_span(long long pos, long long len, int limit) {
  const long long lo = std::max<long long>(pos, 0);
  const long long hi = std::min<long long>(pos + len, limit);
  if (lo >= hi) return {0, 0};
  return {int(lo), int(hi)};
}

void fill_raw(Surface& s, Span xs, Span ys, uint32_t value) {
  if (xs.empty() || ys.empty()) return;
  for (int y = ys.lo; y < ys.hi; ++y) {
    // Rgb565 rows are written as 16-bit values. Indexed8 rows are written bytewise with the low
    // byte of value.
    if (s.format() == PixelFormat::Rgb565)
      std::fill(s.row16(y) + xs.lo, s.row16(y) + xs.hi, uint16_t(value));
    else
      std::memset(s.row8(y) + xs.lo, uint8_t(value), size_t(xs.hi - xs.lo));
  }
}

}  // namespace

void DC::fill_rect(const Rect& r, Colour c) {
  if (!valid()) return;
  // The width is formed in 64 bits, so right - left cannot wrap even for left INT_MIN and right
  // INT_MAX. An inverted rectangle gives a negative length and fills nothing.
  const Span xs = clip_span(r.left, (long long)r.right - r.left, surface_->width());
  const Span ys = clip_span(r.top, (long long)r.bottom - r.top, surface_->height());
  fill_raw(*surface_, xs, ys, surface_->map_colour(c));
}

void DC::set_pixel(int x, int y, Colour c) {
  if (!valid()) return;
  // Bounds are left to Surface::set_pixel, which ignores coordinates outside the surface.
  surface_->set_pixel(x, y, surface_->map_colour(c));
}

Colour DC::get_pixel(int x, int y) const {
  // For an invalid DC or an outside point, the result is kInvalidColour rather than a colour read
  // from memory.
  if (!valid() || x < 0 || y < 0 || x >= surface_->width() || y >= surface_->height()) return kInvalidColour;
  return surface_->pixel_colour(surface_->get_pixel(x, y));
}

int DC::text_out(int x, int y, std::string_view text) {
  if (!valid()) return 0;
  Surface& s = *surface_;
  const Font& f = *font_;
  // The advance is the full string width, returned even when nothing lands on the surface.
  const int advance = text_extent(text).width;
  const Span ys = clip_span(y, f.height, s.height());
  if (ys.empty()) return advance;
  const uint32_t ink = s.map_colour(text_colour_);
  const uint32_t paper = s.map_colour(bk_colour_);
  const bool opaque = bk_mode_ == BkMode::Opaque;
  const bool wide = s.format() == PixelFormat::Rgb565;
  for (size_t k = 0; k < text.size(); ++k) {
    // Cell positions are computed in 64 bits, so x plus k times the width cannot wrap for long
    // strings.
    const long long cx = (long long)x + (long long)k * f.width;
    // Cells only move right as k grows, so the first cell starting at or past the right edge ends
    // the loop.
    if (cx >= s.width()) break;
    const Span xs = clip_span(cx, f.width, s.width());
    // A cell wholly left of the surface is skipped, but later cells may still be visible.
    if (xs.empty()) continue;
    // In opaque mode the visible part of the cell is painted with the background first, with the
    // ink bits drawn on top. Transparent mode draws only the ink.
    if (opaque) fill_raw(s, xs, ys, paper);
    const uint8_t* glyph = font_glyph(&f, static_cast<unsigned char>(text[k]));
    const int first = int(xs.lo - cx), last = int(xs.hi - cx);  // columns of the cell shown
    for (int py = ys.lo; py < ys.hi; ++py) {
      // py - y is the glyph row within the cell. ys was clipped to the cell's rows, so the index
      // stays inside the glyph height.
      const uint8_t bits = glyph[py - y];
      if (!bits) continue;
      for (int i = first; i < last; ++i) {
        // Bits are read most-significant first: column 0 tests 0x80 and column 3 tests 0x10.
        if (!(bits & (0x80 >> i))) continue;
        const int px = int(cx) + i;
        if (wide)
          s.row16(py)[px] = uint16_t(ink);
        else
          s.row8(py)[px] = uint8_t(ink);
      }
    }
  }
  return advance;
}

namespace {

// Where a blit's source pixels are read from: the surface itself, or a private copy
// of the block when source and destination memory overlap.
struct Source {
  const uint8_t* base = nullptr;  // pixel (x0, y0)
  int x0 = 0, y0 = 0;
  size_t pitch = 0;
  int bpp = 1;
  const uint8_t* at(int x, int y) const {
    // Offsets are taken from (x0, y0), so the same surface coordinates work whether base points
    // into the surface or into the private copy.
    return base + size_t(y - y0) * pitch + size_t(x - x0) * size_t(bpp);
  }
};

bool memory_overlaps(const Surface& a, const Surface& b) {
  const uint8_t* a0 = a.pixels();
  const uint8_t* a1 = a0 + size_t(a.pitch()) * size_t(a.height());
  const uint8_t* b0 = b.pixels();
  const uint8_t* b1 = b0 + size_t(b.pitch()) * size_t(b.height());
  // std::less gives a total order even for pointers into unrelated buffers, where the built-in <
  // is unspecified. The half-open ranges overlap when each starts before the other ends.
  return std::less<const uint8_t*>()(a0, b1) && std::less<const uint8_t*>()(b0, a1);
}

// The readable source: block columns xs and rows ys of `src`, copied away when it
// shares memory with `dst`. It is addressed in the surface's coordinates.
Source source_view(const Surface& src, const Surface& dst, Span xs, Span ys, std::vector<uint16_t>* keep) {
  Source v;
  v.bpp = src.bytes_per_pixel();
  v.x0 = xs.lo;
  v.y0 = ys.lo;
  // Separate memory is read in place: base points straight at the block's top-left pixel, and the
  // surface pitch is kept.
  if (!memory_overlaps(src, dst)) {
    v.base = src.row8(ys.lo) + size_t(xs.lo) * size_t(v.bpp);
    v.pitch = size_t(src.pitch());
    return v;
  }
  const size_t row_bytes = size_t(xs.hi - xs.lo) * size_t(v.bpp);
  // Rows of the copy are rounded up to an even byte count in a uint16_t buffer, so every row
  // starts 2-byte aligned for 16-bit reads. For example, 3 Indexed8 pixels take 4 bytes and 3
  // Rgb565 pixels take 6.
  const size_t pitch = (row_bytes + 1) & ~size_t(1);
  // The element count covers pitch times rows bytes with one element to spare. keep owns the copy,
  // so the returned view is usable only while keep lives.
  keep->assign((pitch * size_t(ys.hi - ys.lo)) / 2 + 1, 0);
  uint8_t* copy = reinterpret_cast<uint8_t*>(keep->data());
  for (int y = ys.lo; y < ys.hi; ++y)
    std::memcpy(copy + size_t(y - ys.lo) * pitch, src.row8(y) + size_t(xs.lo) * size_t(v.bpp), row_bytes);
  v.pitch = pitch;
  v.base = copy;
  return v;
}

template <class T>
inline void apply(T& d, T s, RasterOp op) {
  switch (op) {
    case RasterOp::Copy: d = s; break;
    case RasterOp::Or: d = T(d | s); break;
    case RasterOp::And: d = T(d & s); break;
  }
}

bool formats_ok(const Surface& dst, const Surface& src) {
  // Only an Rgb565 source into an Indexed8 destination is refused. draw_rows and blit_keyed rely
  // on this: their 8-bit destination paths assume an 8-bit source.
  return !(dst.format() == PixelFormat::Indexed8 && src.format() == PixelFormat::Rgb565);
}

void palette_lut(const Surface& src, uint16_t lut[256]) {
  // Each of the 256 palette indices is converted to Rgb565 once, so converting a row costs one
  // table lookup per pixel.
  for (int i = 0; i < 256; ++i) lut[i] = pack565(src.palette()[i].r, src.palette()[i].g, src.palette()[i].b);
}

// One destination row from source pixels s[0..n) or, with a column map, s[cols[i]].
template <class D, class S, class Conv>
void row_op(D* d, const S* s, int n, const int* cols, RasterOp op, Conv conv) {
  if (cols) {
    // With a column map, destination pixel i reads source offset cols[i], which lets a stretch
    // repeat or skip source columns.
    for (int i = 0; i < n; ++i) apply(d[i], D(conv(s[cols[i]])), op);
  } else {
    for (int i = 0; i < n; ++i) apply(d[i], D(conv(s[i])), op);
  }
}

// Draws dst rows [dy0, dy0+rows) columns [dx0, dx0+n) from the source row
// `src_row(r)`, columns sx onward, or sx + cols[i] with a column map.
template <class RowOf>
void draw_rows(Surface& dst, const Surface& src, const Source& view, int dx0, int dy0, int n, int rows, int sx,
               const int* cols, RasterOp op, RowOf src_row) {
  const bool d16 = dst.format() == PixelFormat::Rgb565;
  const bool s16 = src.format() == PixelFormat::Rgb565;
  const auto same = [](auto v) { return v; };
  // An 8-bit source into an Rgb565 destination goes through the palette table. Every other
  // accepted pair has matching formats and moves raw values.
  if (d16 && !s16) {
    uint16_t lut[256];
    palette_lut(src, lut);
    const auto conv = [&lut](uint8_t v) { return lut[v]; };
    for (int r = 0; r < rows; ++r)
      row_op(dst.row16(dy0 + r) + dx0, view.at(sx, src_row(r)), n, cols, op, conv);
    return;
  }
  for (int r = 0; r < rows; ++r) {
    const uint8_t* s = view.at(sx, src_row(r));
    if (d16) {
      uint16_t* d = dst.row16(dy0 + r) + dx0;
      // A plain copy without a column map is one memcpy of n 16-bit pixels. Or, And and stretched
      // rows go pixel by pixel.
      if (!cols && op == RasterOp::Copy)
        std::memcpy(d, s, size_t(n) * 2);
      else
        row_op(d, reinterpret_cast<const uint16_t*>(s), n, cols, op, same);
    } else {
      uint8_t* d = dst.row8(dy0 + r) + dx0;
      if (!cols && op == RasterOp::Copy)
        std::memcpy(d, s, size_t(n));
      else
        row_op(d, s, n, cols, op, same);
    }
  }
}

// Clips a same-size blit to both surfaces. On return the block is (x, y) in dst,
// (sx, sy) in src, w × h, all inside; false when nothing is left.
bool clip_blit(const Surface& dst, const Surface& src, long long& x, long long& y, long long& w, long long& h,
               long long& sx, long long& sy) {
  if (w <= 0 || h <= 0) return false;
  // Shift both corners together past every left/top edge, then cut at the right/bottom.
  const long long dx_min = std::max({0LL, -x, -sx});
  const long long dy_min = std::max({0LL, -y, -sy});
  x += dx_min;
  sx += dx_min;
  w -= dx_min;
  y += dy_min;
  sy += dy_min;
  h -= dy_min;
  w = std::min({w, (long long)dst.width() - x, (long long)src.width() - sx});
  h = std::min({h, (long long)dst.height() - y, (long long)src.height() - sy});
  return w > 0 && h > 0;
}

}  // namespace

bool blit(DC& dst_dc, int x, int y, int w, int h, const DC& src_dc, int sx, int sy, RasterOp op) {
  // False means the call could not run: an invalid DC or a refused format pair. A blit clipped to
  // nothing still returns true.
  if (!dst_dc.valid() || !src_dc.valid()) return false;
  Surface& dst = *dst_dc.surface();
  const Surface& src = *src_dc.surface();
  if (!formats_ok(dst, src)) return false;
  // Everything is widened to 64 bits before clipping, so sums such as x + w cannot wrap.
  long long X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  if (!clip_blit(dst, src, X, Y, W, H, SX, SY)) return true;
  std::vector<uint16_t> keep;
  // After clipping, every value lies inside the surfaces, so narrowing back to int is exact.
  const Source view = source_view(src, dst, {int(SX), int(SX + W)}, {int(SY), int(SY + H)}, &keep);
  const int sy0 = int(SY);
  draw_rows(dst, src, view, int(X), int(Y), int(W), int(H), int(SX), nullptr, op,
            [sy0](int r) { return sy0 + r; });
  return true;
}

bool stretch_blit(DC& dst_dc, int x, int y, int w, int h, const DC& src_dc, int sx, int sy, int sw, int sh,
                  RasterOp op) {
  if (!dst_dc.valid() || !src_dc.valid()) return false;
  Surface& dst = *dst_dc.surface();
  const Surface& src = *src_dc.surface();
  if (!formats_ok(dst, src)) return false;
  // Empty sizes draw nothing and count as success.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return true;
  // Equal sizes are a plain blit with no column map.
  if (w == sw && h == sh) return blit(dst_dc, x, y, w, h, src_dc, sx, sy, op);
  // Source position of destination offset i (wide arithmetic: sizes may be huge).
  // It never decreases as i grows, so the offsets whose sample lies inside the source
  // form one run, found by binary search.
  const auto sample = [](long long i, long long from, long long n_src, long long n_dst) {
    // Sample i takes the source pixel under the centre of destination pixel i: from + (2i+1)·n_src
    // / (2·n_dst). For example, n_src 4 and n_dst 2 give offsets 1 and 3, while n_src 2 and n_dst
    // 4 give 0, 0, 1, 1. The 128-bit product keeps huge sizes from overflowing.
    return (long long)(from + (__int128(2 * i + 1) * n_src) / (__int128(2) * n_dst));
  };
  const auto first_at_least = [&](long long lo, long long hi, long long from, long long n_src, long long n_dst,
                                  long long value) {
    // Returns the smallest offset in [lo, hi) whose sample is at least value, or hi when there is
    // none.
    while (lo < hi) {
      const long long mid = lo + (hi - lo) / 2;
      if (sample(mid, from, n_src, n_dst) >= value)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  const auto run = [&](long long pos, long long n_dst, long long from, long long n_src, int dst_limit,
                       int src_limit) -> Span {
    // Offsets are first limited to destination pixels on the destination surface, then narrowed to
    // those sampling source positions in [0, src_limit).
    long long lo = std::max<long long>(0, -pos), hi = std::min<long long>(n_dst, (long long)dst_limit - pos);
    if (lo >= hi) return {0, 0};
    lo = first_at_least(lo, hi, from, n_src, n_dst, 0);
    hi = first_at_least(lo, hi, from, n_src, n_dst, src_limit);
    if (lo >= hi) return {0, 0};
    return {int(lo), int(hi)};
  };
  const Span cols = run(x, w, sx, sw, dst.width(), src.width());
  const Span rows = run(y, h, sy, sh, dst.height(), src.height());
  if (cols.empty() || rows.empty()) return true;
  std::vector<int> col_map(size_t(cols.hi - cols.lo));
  // Column samples are stored relative to the first one, so the map indexes the source row from
  // first_col onward.
  const int first_col = int(sample(cols.lo, sx, sw, w));
  for (int i = cols.lo; i < cols.hi; ++i) col_map[size_t(i - cols.lo)] = int(sample(i, sx, sw, w)) - first_col;
  // Samples never decrease, so the last map entry is the rightmost source column read.
  const Span src_xs{first_col, first_col + col_map.back() + 1};
  // Rows span from the first to the last sampled row. Only this block is copied when the surfaces
  // share memory.
  const Span src_ys{int(sample(rows.lo, sy, sh, h)), int(sample(rows.hi - 1, sy, sh, h)) + 1};
  std::vector<uint16_t> keep;
  const Source view = source_view(src, dst, src_xs, src_ys, &keep);
  const long long first_row = rows.lo;
  draw_rows(dst, src, view, int(x + (long long)cols.lo), int(y + (long long)rows.lo), cols.hi - cols.lo,
            rows.hi - rows.lo, first_col, col_map.data(), op,
            [&](int r) { return int(sample(first_row + r, sy, sh, h)); });
  return true;
}

bool blit_keyed(DC& dst_dc, int x, int y, int w, int h, const DC& src_dc, int sx, int sy, uint32_t key) {
  if (!dst_dc.valid() || !src_dc.valid()) return false;
  Surface& dst = *dst_dc.surface();
  const Surface& src = *src_dc.surface();
  if (!formats_ok(dst, src)) return false;
  long long X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  if (!clip_blit(dst, src, X, Y, W, H, SX, SY)) return true;
  std::vector<uint16_t> keep;
  const Source view = source_view(src, dst, {int(SX), int(SX + W)}, {int(SY), int(SY + H)}, &keep);
  const int n = int(W);
  const bool d16 = dst.format() == PixelFormat::Rgb565;
  const bool s16 = src.format() == PixelFormat::Rgb565;
  uint16_t lut[256];
  // The table is filled only for an 8-bit source into Rgb565, the only branch below that reads it.
  if (d16 && !s16) palette_lut(src, lut);
  for (int r = 0; r < int(H); ++r) {
    const uint8_t* s = view.at(int(SX), int(SY) + r);
    // The key is compared with the raw source value before any conversion: a 16-bit pixel for an
    // Rgb565 source, or a palette index for an 8-bit one. Matching pixels leave the destination
    // unchanged. An Rgb565 source here always has an Rgb565 destination.
    if (s16) {
      const uint16_t* s2 = reinterpret_cast<const uint16_t*>(s);
      uint16_t* d = dst.row16(int(Y) + r) + X;
      for (int i = 0; i < n; ++i)
        if (s2[i] != key) d[i] = s2[i];
    } else if (d16) {
      uint16_t* d = dst.row16(int(Y) + r) + X;
      for (int i = 0; i < n; ++i)
        if (s[i] != key) d[i] = lut[s[i]];
    } else {
      uint8_t* d = dst.row8(int(Y) + r) + X;
      for (int i = 0; i < n; ++i)
        if (s[i] != key) d[i] = s[i];
    }
  }
  return true;
}

}  // namespace kp
