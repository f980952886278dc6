// The bitmaps on the card: each bitmap's texture made from its normal palette (so that the
// card shows the colours the software path shows at the normal shade level), transparent
// texels with alpha 0, its mipmap levels as the texture's levels; a bitmap outside the
// card's limits or not a power of two is resampled into its child NAME_3d first.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/memory.h"
#include "kplatform/bmp.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "core/report.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/bitmap_save.h"
#include "render/bitmaps/jbm_resize.h"
#include "render/bitmaps/pixel_format.h"
#include "render/card/card3d.h"

namespace {

constexpr int kMaxImages = 16;

bool power_of_two(int v) { return v > 0 && (v & (v - 1)) == 0; }

int power_at_or_below(int v) {
  int p = 1;
  while (p * 2 <= v) p *= 2;
  return p;
}

void upload_level(const JbmInfo* info, int level, bool transparent) {
  std::vector<uint8_t> rgba(size_t(info->width) * info->height * 4);
  const uint16_t* palette = info->palettes[info->normal_palette > 0 ? info->normal_palette : 8];
  const uint8_t* pixels = jbm_pixels(info);
  for (size_t i = 0; i < size_t(info->width) * info->height; i++) {
    const uint8_t index = pixels[i];
    uint8_t* out = &rgba[i * 4];
    if (transparent && index == 255) {
      out[0] = out[1] = out[2] = out[3] = 0;
      continue;
    }
    const int n = index < info->colour_count ? index : 0;
    pixel_unpack(palette ? palette[n] : 0, &out[0], &out[1], &out[2]);
    out[3] = 255;
  }
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, info->width, info->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// The bitmap the card shows for b: b itself, or its child NAME_3d fitted to the limits.
BitmapTexture* fitted(BitmapTexture* b) {
  const Card3D& c = g_card3d;
  int limit = c.max_texture_size;
  if (c.texture_limit > 0) limit = std::min(limit, c.texture_limit);
  const int largest = power_at_or_below(std::max(limit, 1));
  const int smallest = 1;
  if (largest < smallest) {
    engine_report_error("card3d_create_bitmap_according_to_card_limitations: This card has weird texture limits !\n");
    return nullptr;
  }
  const int w = b->info.width, h = b->info.height;
  if (power_of_two(w) && power_of_two(h) && w <= largest && h <= largest) return b;
  if (b->child && b->child->info.name) return b->child;
  const int nw = std::clamp(power_at_or_below(w), smallest, largest);
  const int nh = std::clamp(power_at_or_below(h), smallest, largest);
  // NAME_3d.bmp beside the pictures: made by an earlier start, or made now for the next.
  const std::string name = kp::path_base_name(b->info.name ? b->info.name : "bitmap") + "_3d";
  const char* folder = g_engine.bitmaps_directory ? g_engine.bitmaps_directory : "";
  const std::string file = kp::path_join(folder, name + ".bmp");
  BitmapTexture* child = nullptr;
  if (kp::file_exists(file)) {
    child = bitmap_texture_create(&g_world.bitmaps, file.c_str(), b->info.transparent_index);
    if (child && (!power_of_two(child->info.width) || !power_of_two(child->info.height) ||
                  child->info.width > largest || child->info.height > largest)) {
      bitmap_texture_release(&g_world.bitmaps, child);
      child = nullptr;
    }
  }
  if (!child) {
    JbmInfo* copy = jbm_resize(&b->info, nw, nh, nullptr);
    if (!copy) return nullptr;
    mem_free(copy->source_index);
    copy->source_index = nullptr;
    child = bitmap_texture_adopt(&g_world.bitmaps, copy, b->mtime);
    jbm_free(copy);
    if (!child) return nullptr;
    if (!power_of_two(child->info.width) || !power_of_two(child->info.height)) {
      engine_report_error(
          "card3d_create_bitmap_according_to_card_limitations: Internal error. texters are not in the power of 2!\n");
      bitmap_texture_release(&g_world.bitmaps, child);
      return nullptr;
    }
    // The file is a cache: a folder that cannot be written keeps the child in memory only.
    kp::Image image;
    bitmap_to_image(child->info, &image);
    std::vector<uint8_t> bytes;
    if (kp::bmp_encode(image, &bytes, nullptr)) kp::atomic_write(file, bytes.data(), bytes.size());
  }
  mem_replace_text(&child->info.name, name.c_str());
  b->child = child;
  child->parent = b;
  return child;
}

}  // namespace

int card3d_load_a_bitmap(BitmapTexture* b) {
  if (!b || !g_card3d.in_use) return -1;
  BitmapTexture* shown = fitted(b);
  if (!shown || !shown->info.image) {
    engine_report_error("card3d_load_a_bitmap: problems with loading bitmap into the 3d card\n");
    engine_log_printf("\tbitmap= %s\n", b->info.name ? b->info.name : "");
    return -1;
  }
  const bool transparent = shown->info.transparent_index >= 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  upload_level(&shown->info, 0, transparent);
  // The mipmap levels go along while each halves the one before.
  int levels = 1;
  int w = shown->info.width, h = shown->info.height;
  for (const MipmapLevel* m = shown->mipmaps; m; m = m->next) {
    if (m->info == &shown->info) continue;
    if (levels >= kMaxImages) {
      engine_log_printf("j_LoadTextureImage: more than 16 mipmaps ! Ignoring the smallest\n");
      break;
    }
    if (!m->info || m->info->width != std::max(w / 2, 1) || m->info->height != std::max(h / 2, 1)) break;
    w = m->info->width;
    h = m->info->height;
    upload_level(m->info, levels++, transparent);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  const bool bilinear = g_card3d.bilinear_filtering != 0;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  levels > 1 ? (bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                             : (bilinear ? GL_LINEAR : GL_NEAREST));
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &texture);
    engine_report_error("card3d_load_a_bitmap: Textures wasnt loaded into the 3D card\n");
    engine_log_printf("\tbitmap= %s\n", b->info.name ? b->info.name : "");
    return -1;
  }
  b->card_texture = reinterpret_cast<void*>(uintptr_t(texture));
  return 0;
}

unsigned card3d_texture_of(BitmapTexture* b) {
  if (!b) return 0;
  if (!b->card_texture && card3d_load_a_bitmap(b) != 0) {
    // Reported once: the polygon is drawn untextured from now on.
    b->card_texture = reinterpret_cast<void*>(uintptr_t(~uintptr_t(0)));
  }
  const uintptr_t t = reinterpret_cast<uintptr_t>(b->card_texture);
  return t == ~uintptr_t(0) ? 0 : unsigned(t);
}

void card3d_release_textures(bool all) {
  std::vector<uintptr_t> gone = bitmap_take_released_card_textures();
  if (all)
    for (BitmapTexture* b = g_world.bitmaps; b; b = b->next)
      if (b->card_texture) {
        gone.push_back(reinterpret_cast<uintptr_t>(b->card_texture));
        b->card_texture = nullptr;
      }
  for (uintptr_t t : gone)
    if (t != ~uintptr_t(0) && t != 0) {
      const GLuint name = GLuint(t);
      glDeleteTextures(1, &name);
    }
}
