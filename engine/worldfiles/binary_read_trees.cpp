// The binary world reader's trees and digestion: the trees built (lights kept on the first
// piece of a split polygon) and the digestion steps a binary world needs.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/light_record.h"
#include "core/polygon.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap_world.h"
#include "render/cameras/camera_list.h"
#include "worldfiles/binary_reader.h"
#include "worldfiles/digest.h"

namespace bfl {

// Building the trees splits polygons: a light whose polygon was split lights the first
// piece that kept the polygon's name, or, for an unnamed one, the whole world.
void BinaryReader::build_trees_keeping_lights() {
  struct Lit {
    Light* light;
    const Polygon* polygon;
    int32_t id;
    std::string name;
  };
  std::vector<Lit> lit;
  for (Light* l = g_world.lights; l; l = l->next)
    if (l->entity_type == ENTITY_TYPE_POLYGON && l->entity) {
      const auto* p = static_cast<const Polygon*>(l->entity);
      lit.push_back({l, p, p->id, p->name ? p->name : ""});
    }
  build_modules_bsp_trees(g_world.modules, main_);
  polygons_.clear();  // split polygons are gone
  if (lit.empty()) return;
  std::unordered_map<const Polygon*, int32_t> live;
  world_for_each_polygon([&](Polygon* p) { live.emplace(p, p->id); });
  for (Lit& x : lit) {
    auto it = live.find(x.polygon);
    if (it != live.end() && it->second == x.id) continue;
    Polygon* piece = nullptr;
    if (!x.name.empty())
      world_for_each_polygon([&](Polygon* p) {
        if (!piece && p->name && x.name == p->name) piece = p;
      });
    x.light->entity = piece;
    if (!piece) {
      x.light->entity_type = ENTITY_TYPE_GROUP;
      engine_report_errorf("light_connect_to_entities: target polygon is NULL (light=%s)\n", x.light->name);
    }
  }
}

// The reader's own digestion: the steps of a text world's digestion that a binary world
// needs (its tree and its links by index are already made).
void BinaryReader::digest() {
  log_window_set_stage("Processing data");
  if (!world_find_main_module()) {
    engine_report_error("engine_digest_worlds: Cant find the main module !!\n");
    return;
  }
  if (g_engine.editor_mode) {
    g_world.settings.zbuffer = 2;
    for (Module* m = g_world.modules; m; m = m->next) bsp_compute_boxes_and_reach(m);
  } else if (!g_world.dynamic_objects)
    g_world.settings.zbuffer = 0;
  g_world.player_object = nullptr;
  for (DynamicObject* o = g_world.dynamic_objects; o && !g_world.player_object; o = o->next)
    if (o->control == CONTROL_PLAYER) g_world.player_object = o;
  // Names of tracks and chased entities become links; a missing one is reported only.
  connect_tracks_to_dynamic_objects(&g_world);
  connect_tracks_to_cameras(&g_world);
  connect_chase_objects(&g_world);
  if (!g_world.settings.dont_load_bitmaps) {
    Kavrel_engine_set_log_window_target(static_cast<int>(bitmap_names_.size()));
    if (init_bitmaps_table(g_engine.bitmaps_directory) < 0)
      engine_report_error("engine_digest_worlds: init_bitmaps_table failed\n");
  }
  world_for_each_polygon([](Polygon* p) { polygon_set_colour(p, p->red, p->green, p->blue); });
  digest_create_top_group(&g_world);
  camera_finish_world_cameras();
}

}  // namespace bfl
