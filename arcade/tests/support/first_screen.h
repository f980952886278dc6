// A scene's first screen composed from its files as the game reads them: the palette,
// the sprite pictures and the layout, placed by the catalogue's kinds (picture, frame,
// layer, view offset), layer by layer with the colour key. Levels are shown as the
// layout stands once the level has started (scroll 0, every record up to the pre-run's
// last step spawned) with the craft's view at the middle of its range; the title with its
// backdrop, decoration, controls and its own lines; the ending with its roll.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "data/data_files.h"
#include "data/layout.h"
#include "data/palette.h"
#include "data/picture.h"
#include "data/scene_files.h"
#include "kplatform/picture.h"

namespace arcade_test {

struct Screen {
  int width = 800, height = 600;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 600, 0);
  tarvesk::Palette palette;
  std::string why;  // what failed, when something did

  kp::Image image() const {
    kp::Image im;
    im.allocate(width, height, 8);
    im.palette_size = 256;
    for (int i = 0; i < 256; ++i) im.palette[size_t(i)] = {palette.entries[size_t(i)].r, palette.entries[size_t(i)].g, palette.entries[size_t(i)].b};
    im.pixels = pixels;
    return im;
  }
};

struct Placement {
  uint16_t kind;
  int x, y;
  int frame = 0;
};

inline Screen first_screen(const std::string& dir, int scene) {
  using namespace tarvesk;
  Screen out;
  const SceneFiles* files = scene_files(scene);
  const SceneInfo* info = scene_info(scene);
  ErrorState e;
  if (!load_palette(data_path(dir, files->palette), &out.palette, e)) {
    out.why = format_error(e.code, e.detail);
    return out;
  }
  std::vector<Picture> pictures(files->sprites.size());
  for (size_t i = 0; i < files->sprites.size(); ++i)
    if (!load_picture(data_path(dir, files->sprites[i].name), &pictures[i], e)) {
      out.why = format_error(e.code, e.detail);
      return out;
    }
  std::array<std::vector<Placement>, kLayers> layers;
  auto place = [&](uint16_t kind, int x, int y, int frame = 0) {
    const KindInfo* k = find_kind(kind);
    if (k) layers[k->layer].push_back({kind, x, y, frame});
  };
  int offset1 = 0;
  if (!files->layout.empty()) {
    Layout layout;
    if (!load_layout(data_path(dir, files->layout), &layout, e)) {
      out.why = format_error(e.code, e.detail);
      return out;
    }
    // The pre-run spawns every record up to scroll 1199; the level starts at scroll 0.
    const int32_t reach[3] = {1199 * 2 / 5, 1199, 1199 * 5 / 2};
    for (int l = 0; l < 3; ++l)
      for (const LayoutRecord& r : layout.lists[size_t(l)])
        if (r.position <= reach[l]) place(r.sprite, r.position + 800, r.coordinate);
    for (const Placed& p : panel_placements()) {
      // Score 0, five lives, weapon 0, full energy: no edges, no extras, no shields.
      const int k = p.kind;
      const bool shown = k == sprite::kPanel || k == sprite::kWeaponMark0 ||
                         (k >= sprite::kScoreDigit1 && k < sprite::kScoreDigit1 + 6) ||
                         (k >= sprite::kLifeLamp1 && k < sprite::kLifeLamp1 + 5) ||
                         (k >= sprite::kGauge1 && k < sprite::kGauge1 + 8 && (k - sprite::kGauge1) % 2 == 0);
      if (shown) place(p.kind, p.x, p.y);
    }
    offset1 = (318 - 100) / 2;  // the craft in the middle of its range, level
    place(sprite::kCraft, 120, 318, 3);
  } else if (scene == 7) {
    for (const Placed& p : title_controls()) place(p.kind, p.x, p.y);
    for (const Placed& p : title_decoration()) place(p.kind, p.x, p.y);
    int y = 200;
    for (const char* line : title_lines()) {
      int w = 0;
      for (const char* c = line; *c; ++c) {
        const int g = *c >= 'A' && *c <= 'Z' ? *c - 'A' : *c >= '0' && *c <= '9' ? 26 + *c - '0' : -1;
        w += g < 0 ? 12 : find_picture(find_kind(kFirstGlyphKind + g)->picture)->frame_w + 2;
      }
      int x = 221 - w / 2;
      for (const char* c = line; *c; ++c) {
        const int g = *c >= 'A' && *c <= 'Z' ? *c - 'A' : *c >= '0' && *c <= '9' ? 26 + *c - '0' : -1;
        if (g < 0) {
          x += 12;
          continue;
        }
        place(static_cast<uint16_t>(kFirstGlyphKind + g), x, y);
        x += find_picture(find_kind(kFirstGlyphKind + g)->picture)->frame_w + 2;
      }
      y += 34;
    }
  } else if (scene == 10) {
    place(1070, 0, 0);
    for (size_t i = 0; i < ending_lines().size(); ++i) place(static_cast<uint16_t>(1071 + i), 100, 60 + int(i) * 40);
  }
  const int offsets[4] = {0, offset1, offset1 * 2 / 5, offset1 * 3 / 2};
  for (const auto& layer : layers)
    for (const Placement& p : layer) {
      const KindInfo* k = find_kind(p.kind);
      const PictureInfo* ps = find_picture(k->picture);
      const int slot = ps ? picture_slot(*info, ps->id) : -1;
      if (slot < 0) {
        out.why = "kind " + std::to_string(p.kind) + " has no picture in the scene";
        return out;
      }
      const Picture& pic = pictures[size_t(slot)];
      const bool keyed = files->sprites[size_t(slot)].colour_key;
      const int fx = (k->first_frame + p.frame) * ps->frame_w;
      const int y0 = p.y - offsets[draw_mode(*k)];
      for (int y = 0; y < ps->frame_h; ++y)
        for (int x = 0; x < ps->frame_w; ++x) {
          const int sx = p.x + x, sy = y0 + y;
          if (sx < 0 || sy < 0 || sx >= 800 || sy >= 600 || fx + x >= pic.width || y >= pic.height) continue;
          const uint8_t v = pic.pixels[size_t(y) * size_t(pic.width) + size_t(fx + x)];
          if (!(keyed && v == 255)) out.pixels[size_t(sy) * 800 + size_t(sx)] = v;
        }
    }
  return out;
}

// Every picture of a scene side by side on one screen, rows filled left to right, for
// people to look at (large ones are cut at the screen's edge).
inline Screen sprite_sheet(const std::string& dir, int scene, size_t first = 0) {
  using namespace tarvesk;
  Screen out;
  const SceneFiles* files = scene_files(scene);
  ErrorState e;
  if (!load_palette(data_path(dir, files->palette), &out.palette, e)) return out;
  std::fill(out.pixels.begin(), out.pixels.end(), uint8_t{253});
  int x = 0, y = 0, row = 0;
  for (size_t i = first; i < files->sprites.size(); ++i) {
    const SpriteFile& f = files->sprites[i];
    Picture p;
    if (!load_picture(data_path(dir, f.name), &p, e) || p.width > 800 || p.height > 200) continue;
    if (x + p.width > 800) x = 0, y += row + 2, row = 0;
    for (int py = 0; py < p.height; ++py)
      for (int px = 0; px < p.width; ++px)
        if (x + px < 800 && y + py < 600) out.pixels[size_t(y + py) * 800 + size_t(x + px)] = p.pixels[size_t(py) * size_t(p.width) + size_t(px)];
    x += p.width + 2;
    row = std::max(row, p.height);
  }
  return out;
}

}  // namespace arcade_test
