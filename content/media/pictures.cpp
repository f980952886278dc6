// The splash pictures (JPEG, 800 x 600) and the game window's own pictures (24-bit BMP):
// crosshairs drawn over the frame with OR (so on black), the radio prompt, the panel's
// background and the pictures of the weapon in hand.
#include <cmath>
#include <string>
#include <vector>

#include "content_names.h"
#include "kplatform/bmp.h"
#include "kplatform/files.h"
#include "media/media.h"
#include "textures/noise.h"
#include "textures/rgb_image.h"
#include "textures/texture_files.h"

namespace content {

namespace {

// A 5 x 7 font of the letters the pictures need.
const char* glyph(char c) {
  // Each glyph is 7 rows of 5 cells, read row by row, where '#' is lit. A character without a
  // glyph returns nullptr.
  switch (c) {
    case 'A': return " ### #   ##   ######   ##   ##   #";
    case 'C': return " ### #   ##    #    #    #   # ### ";
    case 'D': return "#### #   ##   ##   ##   ##   ##### ";
    case 'E': return "######    #    #### #    #    #####";
    case 'H': return "#   ##   ##   #######   ##   ##   #";
    case 'I': return " ###   #    #    #    #    #   ### ";
    case 'K': return "#   ##  # # #  ##   # #  #  # #   #";
    case 'L': return "#    #    #    #    #    #    #####";
    case 'N': return "#   ###  ## # ##  ###   ##   ##   #";
    case 'O': return " ### #   ##   ##   ##   ##   # ### ";
    case 'P': return "#### #   ##   ##### #    #    #    ";
    case 'R': return "#### #   ##   ##### # #  #  # #   #";
    case 'S': return " #####    #     ###     #    ##### ";
    case 'T': return "#####  #    #    #    #    #    #  ";
    case 'V': return "#   ##   ##   ##   ##   # # #   #  ";
    case '-': return "               ###               ";
    default: return nullptr;
  }
}

// Text in blocks of `size` pixels, its left top at (x, y).
void draw_text(RgbImage& img, const std::string& text, int x, int y, int size, const Rgb& colour) {
  // Each character takes a cell 6 blocks wide: 5 columns and one blank column. Characters without
  // a glyph, such as space, still advance x. The length check leaves the cells of a string shorter
  // than 35 unlit.
  for (char c : text) {
    if (const char* g = glyph(c))
      for (int row = 0; row < 7; row++)
        for (int col = 0; col < 5; col++)
          if (static_cast<size_t>(row * 5 + col) < std::char_traits<char>::length(g) && g[row * 5 + col] == '#')
            img.fill_rect(x + col * size, y + row * size, x + (col + 1) * size, y + (row + 1) * size, colour);
    x += 6 * size;
  }
}
// The trailing blank column is dropped from the width. For example, "KAVREL" at size 16 is
// 6*6*16-16 = 560 pixels wide, so it starts at x = 400-280 = 120.
int text_width(const std::string& text, int size) { return static_cast<int>(text.size()) * 6 * size - size; }

RgbImage engine_splash() {
  RgbImage img(800, 600);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      // The distance from the centre is divided by 500, the centre-to-corner distance of 800 x
      // 600. Colours therefore fade from the centre colour to the dark colour, which is reached at
      // the corners.
      const double d = std::hypot(x - 400.0, y - 300.0) / 500;
      img.at(x, y) = mix(rgb255(40, 60, 110), rgb255(4, 6, 16), std::min(1.0, d));
    }
  // A faceted shape behind the name: a fan of triangles.
  for (int k = 0; k < 12; k++) {
    // Twelve spokes run from (400, 250) out to radius 190. The second line joins each spoke's tip
    // to the next, which closes the fan's rim.
    const double a = 2 * 3.14159265358979323846 * k / 12;
    img.draw_line(400, 250, 400 + 190 * std::cos(a), 250 + 190 * std::sin(a), 2, rgb255(120, 160, 230), 0.6);
    const double b = a + 2 * 3.14159265358979323846 / 12;
    img.draw_line(400 + 190 * std::cos(a), 250 + 190 * std::sin(a), 400 + 190 * std::cos(b), 250 + 190 * std::sin(b), 2,
                  rgb255(120, 160, 230), 0.6);
  }
  const std::string name = "KAVREL";
  draw_text(img, name, 400 - text_width(name, 16) / 2, 200, 16, rgb255(250, 250, 255));
  return img;
}

RgbImage game_splash() {
  RgbImage img(800, 600);
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      // The sky blends from blue at the top to warm at the bottom. Below a wavy horizon near y =
      // 430, the ground darkens with depth over 200 pixels.
      const double u = y / 600.0;
      Rgb c = mix(rgb255(70, 110, 170), rgb255(220, 170, 120), u);
      // Hills and the checkpoint's barrier against the evening sky.
      const double hill = 430 + 40 * std::sin(x / 90.0) + 25 * fractal_noise(x / 60.0, 0, 71, 3);
      if (y > hill) c = mix(rgb255(30, 34, 24), rgb255(12, 14, 10), (y - hill) / 200);
      img.at(x, y) = c;
    }
  img.fill_rect(560, 380, 572, 470, rgb255(10, 10, 10));  // the barrier's post
  // There are eight 25-pixel stripes from x = 372 to x = 572, ending at the post. Even k is red
  // and odd k is white.
  for (int k = 0; k < 8; k++)
    img.fill_rect(572 + k * 25 - 200, 392, 572 + (k + 1) * 25 - 200, 402, k % 2 ? rgb255(230, 230, 230) : rgb255(200, 20, 20));
  const std::string name = "CHECKPOINT";
  draw_text(img, name, 400 - text_width(name, 10) / 2, 120, 10, rgb255(250, 240, 200));
  return img;
}

// Crosshairs on black: drawn with OR, black leaves the frame as it is.
RgbImage crosshair(bool friendly) {
  // The arms are 2 pixels wide and leave a blank gap from 5 to 11 around the centre. The friendly
  // crosshair also gets a ring of 32 one-pixel dots at radius 6.
  RgbImage img(16, 16, rgb255(0, 0, 0));
  const Rgb c = friendly ? rgb255(60, 160, 255) : rgb255(40, 255, 40);
  img.fill_rect(7, 0, 9, 5, c);
  img.fill_rect(7, 11, 9, 16, c);
  img.fill_rect(0, 7, 5, 9, c);
  img.fill_rect(11, 7, 16, 9, c);
  if (friendly)
    for (int k = 0; k < 32; k++) {
      const double a = 2 * 3.14159265358979323846 * k / 32;
      img.fill_rect(static_cast<int>(8 + 6 * std::cos(a)), static_cast<int>(8 + 6 * std::sin(a)),
                    static_cast<int>(8 + 6 * std::cos(a)) + 1, static_cast<int>(8 + 6 * std::sin(a)) + 1, c);
    }
  return img;
}

RgbImage radio_prompt() {
  RgbImage img(128, 32, rgb255(0, 0, 0));
  // Bars 2 pixels thick edge the top and the bottom. "E - RADIO" at size 2 is 9*12-2 = 106 pixels
  // wide, so it starts at x = 11.
  img.fill_rect(0, 0, 128, 2, rgb255(40, 200, 40));
  img.fill_rect(0, 30, 128, 32, rgb255(40, 200, 40));
  const std::string text = "E - RADIO";
  draw_text(img, text, 64 - text_width(text, 2) / 2, 9, 2, rgb255(60, 255, 60));
  return img;
}

RgbImage panel() {
  RgbImage img(800, 60);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 800; x++) {
      Rgb c = mix(rgb255(34, 40, 28), rgb255(10, 12, 8), y / 60.0);
      // The vertical gradient's brightness is varied by scaling it with 0.9 plus 0.2 times a noise
      // value, which gives texture.
      c = scale(c, 0.9 + 0.2 * fractal_noise(x / 20.0, y / 20.0, 61, 3));
      img.at(x, y) = c;
    }
  // A 3-row lighter strip runs along the bottom. Two 2-pixel dividers stand at x = 120 and x =
  // 680.
  img.fill_rect(0, 57, 800, 60, rgb255(80, 96, 60));
  for (int x : {120, 680}) img.fill_rect(x, 6, x + 2, 54, rgb255(70, 84, 52));
  return img;
}

// Only "M4", "Pistol" and "Grenade" are matched. Any other name gets the knife picture.
RgbImage weapon_picture(const std::string& which) {
  const Rgb metal = rgb255(150, 156, 160), dark = rgb255(90, 94, 98), wood = rgb255(140, 96, 56);
  if (which == "M4") {
    RgbImage img(128, 48, rgb255(0, 0, 0));
    img.fill_rect(8, 16, 40, 26, wood);     // stock
    img.fill_rect(40, 14, 84, 24, metal);   // receiver
    img.fill_rect(84, 17, 120, 21, dark);   // barrel
    img.fill_rect(58, 24, 66, 40, dark);    // magazine
    img.fill_rect(44, 24, 50, 34, metal);   // grip
    img.fill_rect(50, 10, 70, 14, dark);    // carry handle
    return img;
  }
  if (which == "Pistol") {
    RgbImage img(64, 48, rgb255(0, 0, 0));
    img.fill_rect(8, 12, 56, 22, metal);
    img.fill_rect(10, 22, 22, 42, dark);
    img.fill_rect(22, 22, 28, 28, dark);
    return img;
  }
  if (which == "Grenade") {
    RgbImage img(48, 48, rgb255(0, 0, 0));
    img.fill_disc(24, 28, 14, rgb255(90, 110, 70));
    img.fill_rect(20, 8, 28, 16, metal);
    img.fill_rect(28, 10, 40, 13, metal);
    return img;
  }
  RgbImage img(96, 32, rgb255(0, 0, 0));  // the knife
  img.fill_rect(6, 12, 34, 20, rgb255(50, 40, 30));
  img.fill_rect(34, 8, 38, 24, dark);
  img.draw_line(38, 16, 90, 14, 6, metal);
  return img;
}

// Each pixel is copied through rgb8 into 3 bytes of the 24-bit picture's row. A failure sets error
// and returns, and the write failure carries bmp_write's reason.
bool write_bmp24(const RgbImage& image, const std::string& path, std::string* error) {
  kp::Image picture;
  if (!picture.allocate(image.width(), image.height(), 24)) {
    *error = "cannot make the picture " + path;
    return false;
  }
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++) image.rgb8(x, y, picture.row(y) + 3 * x);
  std::string why;
  if (!kp::bmp_write(path, picture, &why)) {
    *error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

// Both folders are made first. The two splash JPEGs are written into intro, then eight BMPs into
// form: four window pictures and four weapons. Writing stops at the first failure, and files holds
// the relative paths written so far.
bool write_pictures(const std::string& data_directory, std::vector<std::string>* files, std::string* error) {
  const std::string intro = data_directory + "/" + content_names::kIntroDirectory;
  const std::string form = data_directory + "/" + content_names::kFormDirectory;
  if (!kp::make_dirs(intro) || !kp::make_dirs(form)) {
    *error = "cannot make the folders " + intro + " and " + form;
    return false;
  }
  const std::pair<const char*, RgbImage> splashes[] = {{"Kavrel.jpg", engine_splash()}, {"logo.jpg", game_splash()}};
  for (const auto& [name, image] : splashes) {
    if (!write_jpeg_texture(image, intro + "/" + name, error)) return false;
    files->push_back(std::string(content_names::kIntroDirectory) + "/" + name);
  }
  std::vector<std::pair<std::string, RgbImage>> pictures = {{"Prizel", crosshair(false)},
                                                            {"Prizel2", crosshair(true)},
                                                            {"Radio", radio_prompt()},
                                                            {"Image2", panel()}};
  // Each weapon picture is named by its weapon, for example form/M4.bmp.
  for (const char* w : {"M4", "Pistol", "Grenade", "Knife"}) pictures.push_back({w, weapon_picture(w)});
  for (const auto& [name, image] : pictures) {
    if (!write_bmp24(image, form + "/" + name + ".bmp", error)) return false;
    files->push_back(std::string(content_names::kFormDirectory) + "/" + name + ".bmp");
  }
  return true;
}

}  // namespace content
