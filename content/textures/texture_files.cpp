// BMP and JPEG texture files, and the contact sheet.
#include "textures/texture_files.h"

#include <algorithm>
#include <cstdio>

#include "kavrel_api.h"
#include "kplatform/bmp.h"
#include "kplatform/dc.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "kplatform/png.h"
#include "textures/quantise.h"

namespace content {

bool write_bmp_texture(const RgbImage& image, const std::string& path, kp::Image* written, std::string* error) {
  kp::Image picture;
  // Opaque pixels get up to 256 palette entries. If the image has transparent pixels, those pixels
  // take entry 255.
  if (!quantise(image, 256, &picture)) {
    if (error) *error = "cannot reduce the colours of " + path;
    return false;
  }
  std::string why;
  if (!kp::bmp_write(path, picture, &why)) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  // The picture is handed to the caller only after both steps succeed; on failure `written` is
  // left as it was.
  if (written) *written = std::move(picture);
  return true;
}

bool write_jpeg_texture(const RgbImage& image, const std::string& jpg_path, std::string* error) {
  const std::string ext = kp::path_extension(jpg_path);
  // The comparison is exact, so the replacement below can rely on the last three characters being
  // "jpg".
  if (ext != "jpg") {
    if (error) *error = jpg_path + " does not end in .jpg";
    return false;
  }
  // The last three characters are swapped to make the temporary name, for example "tex/road.jpg"
  // becomes "tex/road.bmp".
  const std::string bmp_path = jpg_path.substr(0, jpg_path.size() - 3) + "bmp";
  kp::Image picture;
  if (!picture.allocate(image.width(), image.height(), 24)) {
    if (error) *error = "cannot make the picture of " + jpg_path;
    return false;
  }
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++) image.rgb8(x, y, picture.row(y) + 3 * x);
  std::string why;
  if (!kp::bmp_write(bmp_path, picture, &why)) {
    if (error) *error = "cannot write " + bmp_path + ": " + why;
    return false;
  }
  const int converted = Kavrel_utilities_bmp2jpg(bmp_path.c_str());
  // The temporary BMP is deleted whether or not the conversion succeeded. The result code is
  // checked only afterwards.
  kp::file_delete(bmp_path);
  if (converted != 0) {
    if (error) *error = "the engine could not write " + jpg_path + ": " + Kavrel_engine_get_last_error();
    return false;
  }
  return true;
}

namespace {

// Layout of the sheet in pixels: the side of each square cell, the gap between cells, the label
// height below a picture, and the number of pictures per row.
constexpr int kCell = 256, kGap = 8, kLabel = 18, kColumns = 4;

// Draws one loaded bitmap into the sheet's rectangle (x, y, w, h), `repeat` times across
// and down, nearest sampling; see-through pixels as a checkerboard.
void draw_bitmap(kp::Surface& sheet, KAVREL_HANDLE bitmap, int x, int y, int w, int h, int repeat) {
  const int bw = Kavrel_bitmap_get_width(bitmap), bh = Kavrel_bitmap_get_height(bitmap);
  const uint8_t* pixels = Kavrel_bitmap_get_memory(bitmap);
  const uint16_t* palette = Kavrel_bitmap_get_palette(bitmap);
  const int colours = Kavrel_bitmap_get_palette_size(bitmap);
  const bool keyed = Kavrel_bitmap_get_transparent_index(bitmap) >= 0;
  // If the bitmap has no size, pixels or palette, the rectangle keeps the sheet's background
  // colour.
  if (bw <= 0 || bh <= 0 || !pixels || !palette) return;
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) {
      // Nearest sampling repeated `repeat` times. For example, with w = 256, bw = 128 and repeat =
      // 2, i = 128 gives 128 × 128 × 2 / 256 = 256, and 256 % 128 = 0, so the second copy starts
      // there.
      const int sx = (i * bw * repeat / w) % bw, sy = (j * bh * repeat / h) % bh;
      const uint8_t v = pixels[static_cast<size_t>(sy) * bw + sx];
      uint16_t c;
      // Index 255 means see-through only when the engine reports a transparent index for the
      // bitmap. Such pixels get 8-pixel checker squares in two blues. Indices beyond the palette
      // are drawn magenta.
      if (keyed && v == 255)
        c = ((i / 8 + j / 8) % 2) ? kp::pack565(40, 60, 110) : kp::pack565(20, 30, 70);
      else
        c = v < colours ? palette[v] : kp::pack565(255, 0, 255);
      sheet.set_pixel(x + i, y + j, c);
    }
}

}  // namespace

bool write_contact_sheet(const std::vector<SheetEntry>& entries, const std::string& png_path, std::string* error) {
  // An empty world that never writes caches beside the pictures.
  if (Kavrel_engine_load_world(nullptr, "", "", COPY_BITMAPS_BEFORE_LOADING) != 0) {
    if (error) *error = std::string("the engine would not start: ") + Kavrel_engine_get_last_error();
    return false;
  }
  // Square pictures in a grid; wide ones (the panorama) on rows of their own below.
  std::vector<std::pair<const SheetEntry*, KAVREL_HANDLE>> squares, wide;
  for (const SheetEntry& e : entries) {
    KAVREL_HANDLE b = Kavrel_bitmap_load(e.file.c_str(), e.transparent_index);
    if (!b) {
      if (error) *error = "the engine could not load " + e.file + ": " + Kavrel_engine_get_last_error();
      return false;
    }
    (Kavrel_bitmap_get_width(b) > 2 * Kavrel_bitmap_get_height(b) ? wide : squares).emplace_back(&e, b);
  }
  // Rounds the row count up: 5 squares make 2 rows.
  const int rows = static_cast<int>((squares.size() + kColumns - 1) / kColumns);
  const int width = kColumns * (kCell + kGap) + kGap;
  const int wide_height = kCell / 2;
  // For example, 5 squares and 1 wide picture give width 4 × 264 + 8 = 1064 and height 8 + 2 × 282
  // + 154 = 726.
  const int height = kGap + rows * (kCell + kLabel + kGap) + static_cast<int>(wide.size()) * (wide_height + kLabel + kGap);
  kp::Surface sheet;
  if (!sheet.create(width, height, kp::PixelFormat::Rgb565)) {
    if (error) *error = "cannot make the contact sheet";
    return false;
  }
  sheet.clear(kp::pack565(40, 40, 44));
  kp::DC dc(&sheet);
  dc.set_bk_mode(kp::BkMode::Transparent);
  dc.set_text_colour(kp::rgb(235, 235, 235));
  auto label = [&](const SheetEntry& e, KAVREL_HANDLE b, int x, int y) {
    char size[32];
    // The label is the file's base name followed by " WxH" as the engine loaded it.
    std::snprintf(size, sizeof size, " %dx%d", Kavrel_bitmap_get_width(b), Kavrel_bitmap_get_height(b));
    dc.text_out(x, y, kp::path_base_name(e.file) + size);
  };
  for (size_t k = 0; k < squares.size(); k++) {
    const int x = kGap + static_cast<int>(k % kColumns) * (kCell + kGap);
    const int y = kGap + static_cast<int>(k / kColumns) * (kCell + kLabel + kGap);
    // Each square picture is drawn 2 × 2 into its cell, so any seam shows in the middle.
    draw_bitmap(sheet, squares[k].second, x, y, kCell, kCell, 2);
    label(*squares[k].first, squares[k].second, x, y + kCell + 1);
  }
  int y = kGap + rows * (kCell + kLabel + kGap);
  for (const auto& [e, b] : wide) {
    // A wide picture spans the sheet between the outer gaps, drawn once, in a strip half a cell
    // high.
    draw_bitmap(sheet, b, kGap, y, width - 2 * kGap, wide_height, 1);
    label(*e, b, kGap, y + wide_height + 1);
    y += wide_height + kLabel + kGap;
  }
  std::string why;
  if (!kp::png_write(png_path, sheet, &why)) {
    if (error) *error = "cannot write " + png_path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace content
