// Device contexts: drawing on a surface the way the engine and the games drew on
// Windows device contexts — text in a built-in bitmap font, rectangle fills, blits
// with copy / OR / AND, nearest-neighbour stretching, and the arcade's colour-keyed
// sprite blits. Every operation clips to the surfaces; nothing writes outside them.
#pragma once
#include <cstdint>
#include <string_view>
#include "kplatform/export.h"
#include "kplatform/picture.h"

namespace kp {

// A fixed-width bitmap font covering printable ASCII 32..126; other bytes draw as a
// hollow box. Each glyph row is one byte, leftmost pixel in the top bit.
struct Font {
  int width;          // advance and cell width (at most 8)
  int height;         // cell height
  int ascent;         // rows above the baseline
  const uint8_t* rows;  // (95 + 1) glyphs × height rows; the last glyph is the box
};
// 8 × 16 cells: the default font of a device context.
KP_API const Font* font_8x16();
// 6 × 8 cells: small head-up display text.
KP_API const Font* font_6x8();

// The rows of the glyph a byte draws with.
KP_API const uint8_t* font_glyph(const Font* font, unsigned char c);

enum class BkMode : int { Transparent = 1, Opaque = 2 };  // Windows' TRANSPARENT, OPAQUE

enum class RasterOp : int {
  Copy,  // SRCCOPY: destination = source
  Or,    // SRCPAINT: destination |= source
  And,   // SRCAND: destination &= source
};

// Left and top inclusive, right and bottom exclusive, as Windows rectangles are.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct TextSize {
  int width = 0, height = 0;
};

// A device context on a surface. Holds no pixels: the surface must outlive its use.
// Defaults as Windows gives them: black text, white background, opaque mode, and the
// 8 × 16 font. Colours are mapped to the surface's format when drawing (so an 8-bit
// surface's current palette decides the nearest index).
//
// Every DC is in the platform's registry of live device contexts while it exists, so a
// device context that comes back through an interface (a handle of the engine's) can be
// checked with dc_is_live before it is used.
class KP_API DC {
 public:
  DC();
  explicit DC(Surface* surface);
  DC(const DC& other);
  DC& operator=(const DC& other) = default;
  ~DC();

  Surface* surface() const { return surface_; }
  void select(Surface* surface) { surface_ = surface; }
  bool valid() const { return surface_ != nullptr && surface_->valid(); }

  // Each setter returns the previous value.
  Colour set_text_colour(Colour c);
  Colour set_bk_colour(Colour c);
  BkMode set_bk_mode(BkMode mode);
  const Font* set_font(const Font* font);  // nullptr selects the default font
  Colour text_colour() const { return text_colour_; }
  Colour bk_colour() const { return bk_colour_; }
  BkMode bk_mode() const { return bk_mode_; }
  const Font* font() const { return font_; }

  // Draws text with its top-left corner at (x, y). Opaque mode fills each character's
  // cell with the background colour first. Returns the text's advance width (as
  // text_extent), whether or not all of it was visible; 0 without a surface.
  int text_out(int x, int y, std::string_view text);
  TextSize text_extent(std::string_view text) const;

  // Fills a rectangle (clipped); an empty or inverted rectangle fills nothing.
  void fill_rect(const Rect& rect, Colour c);
  // One pixel; outside the surface nothing happens.
  void set_pixel(int x, int y, Colour c);
  // The colour shown at a pixel; kInvalidColour outside the surface.
  Colour get_pixel(int x, int y) const;
  static constexpr Colour kInvalidColour = 0xFFFFFFFFu;

 private:
  Surface* surface_ = nullptr;
  Colour text_colour_ = rgb(0, 0, 0);
  Colour bk_colour_ = rgb(255, 255, 255);
  BkMode bk_mode_ = BkMode::Opaque;
  const Font* font_ = font_8x16();
};

// True when `dc` is the address of a DC that exists now (never reads through it).
KP_API bool dc_is_live(const void* dc);

// Copies the w × h block at (sx, sy) of src to (x, y) of dst with a raster operation.
// Both rectangles are clipped to their surfaces (negative coordinates included); only
// pixels inside both are touched. Formats: 16 <- 16, 8 <- 8 (indices as they are),
// 16 <- 8 (through the source's palette). src and dst may share a surface and
// overlap. False when a context has no surface or the formats cannot be combined
// (8 <- 16); true otherwise, also when nothing was visible.
KP_API bool blit(DC& dst, int x, int y, int w, int h, const DC& src, int sx, int sy,
                 RasterOp op = RasterOp::Copy);

// Nearest-neighbour stretch of the sw × sh block at (sx, sy) of src onto the w × h
// block at (x, y) of dst: destination pixel i samples source sx + (2i+1)·sw / (2w).
// Destination pixels whose sample falls outside the source are left alone. Sizes of
// 0 or less draw nothing. Formats and result as blit.
KP_API bool stretch_blit(DC& dst, int x, int y, int w, int h, const DC& src, int sx, int sy,
                         int sw, int sh, RasterOp op = RasterOp::Copy);

// Copy that skips source pixels equal to `key` (a raw source value: an index on 8-bit
// sources, a 5-6-5 word on 16-bit ones) — the sprites' transparent colour. Formats
// and clipping as blit.
KP_API bool blit_keyed(DC& dst, int x, int y, int w, int h, const DC& src, int sx, int sy,
                       uint32_t key);

}  // namespace kp
