// Bitmaps of the loaded world.
#include "render/bitmaps/bitmap_world.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/world_state.h"
#include "kplatform/paths.h"
#include "render/bitmaps/bitmap.h"
#include "render/bitmaps/bitmap_references.h"

namespace {

// Loads the bitmaps a world names, reporting each missing one once.
class WorldBitmaps {
 public:
  explicit WorldBitmaps(const char* directory) : directory_(directory ? directory : "") {}

  BitmapTexture* get(const char* world_name, int transparent_index) {
    if (!world_name || !world_name[0]) return nullptr;
    // Names come from world data: only the base name reaches a path.
    std::string name = kp::path_base_name(world_name);
    int t = transparent_index < 0 ? -1 : transparent_index;
    for (const auto& m : missing_)
      if (m.second == t && bitmap_names_match(m.first.c_str(), name.c_str())) return nullptr;
    BitmapTexture* b = bitmap_texture_create(&g_world.bitmaps, kp::path_join(directory_, name).c_str(), t);
    if (!b) missing_.emplace_back(name, t);
    return b;
  }
  int failures() const { return static_cast<int>(missing_.size()); }

 private:
  std::string directory_;
  std::vector<std::pair<std::string, int>> missing_;
};

}  // namespace

int init_bitmaps_table(const char* bitmaps_directory) {
  WorldBitmaps bitmaps(bitmaps_directory);
  world_for_each_polygon([&](Polygon* p) {
    // An animated polygon's bitmap name is its animation's: it shows the animation's pictures.
    if (!p->bitmap && !p->has_animation) {
      if (BitmapTexture* b = bitmaps.get(p->bitmap_name, p->transparent_index)) {
        p->bitmap = b;
        polygon_set_colour(p, b->info.average.r, b->info.average.g, b->info.average.b);
      }
    }
    // The second layer (light map) is drawn as it is: no transparent colour.
    if (!p->second_bitmap) p->second_bitmap = bitmaps.get(p->second_bitmap_name, -1);
  });
  for (BitmapAnimation* a = g_world.bitmap_animations; a; a = a->next)
    for (AnimationFrameItem* side : a->sides)
      for (AnimationFrameItem* item = side; item; item = item->next)
        if (!item->bitmap) item->bitmap = bitmaps.get(item->bitmap_name, item->transparent_index);
  world_for_each_polygon([](Polygon* p) {
    if (p->has_animation && p->animation && !p->bitmap) p->bitmap = animation_first_picture(p->animation);
  });
  for (Background* g = g_world.backgrounds; g; g = g->next)
    for (BackgroundFrame* f = g->frames; f; f = f->next)
      if (!f->bitmap) f->bitmap = bitmaps.get(f->bitmap_name, -1);
  return bitmaps.failures();
}

int bitmap_unload_unused() {
  std::set<const BitmapTexture*> used;
  bitmap_for_each_reference([&](BitmapTexture*& slot) { used.insert(slot); });
  // A bitmap goes with its derived children, so it stays while any of them is drawn;
  // children go with their parents.
  std::vector<BitmapTexture*> unused;
  for (BitmapTexture* b = g_world.bitmaps; b; b = b->next) {
    if (b->parent) continue;
    bool kept = false;
    for (const BitmapTexture* x = b; x && !kept; x = x->child) kept = used.count(x) > 0;
    if (!kept) unused.push_back(b);
  }
  for (BitmapTexture* b : unused) bitmap_texture_release(&g_world.bitmaps, b);
  return static_cast<int>(unused.size());
}
