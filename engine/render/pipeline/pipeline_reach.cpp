// Polygon and node reaches for the fog far plane of the walk.
#include "render/pipeline/pipeline_reach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/polygon_lists.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/pipeline/general_settings_record.h"
#include "render/pipeline/pipeline_settings.h"

namespace {

// The settings the reaches were last made with.
struct ReachStamp {
  bool valid = false;
  double intensity = 0, culling_depth = 0, brightness = 0;
};
ReachStamp g_stamp;

ReachStamp current_stamp() {
  ReachStamp s;
  s.valid = true;
  s.intensity = g_general_settings.atmospheric_intensity;
  s.culling_depth = g_general_settings.culling_depth;
  s.brightness = g_general_settings.brightness;
  return s;
}

void update_node_reaches(BspNode* root) {
  if (!root) return;
  // Children before their parent, without recursion: trees can be deep.
  const std::vector<BspNode*> order = bsp_tree_nodes(root);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    BspNode* n = *it;
    double reach = 0;
    for (const Polygon* p = n->polygons; p; p = p->next) reach = std::max(reach, p->reach);
    for (const BspNode* c : {n->front, n->back})
      if (c) reach = std::max(reach, c->reach);
    for (const StaticObject* o = n->objects; o; o = o->next)
      if (o->module && o->module->root) reach = std::max(reach, o->module->root->reach);
    if (!(reach >= 0) || reach > REACH_UNLIMITED) {
      engine_report_error("set_bsp_nodes_visibility: fatal error\n");
      engine_log_printf("max=%lf\n", reach);
      reach = REACH_FALLBACK;
    }
    n->reach = reach;
  }
}

}  // namespace

double polygon_reach(const Polygon* p) {
  if (!p->points) return 0;
  double brightest = p->points->brightness;
  for (const Point* pt = p->points; pt; pt = pt->next) brightest = std::min(brightest, pt->brightness);
  // Levels are whole numbers, as the polygon's own minimum brightness is kept.
  double level = std::trunc(brightest) + pipeline_brightness_offset();
  level = std::clamp(level, 0.0, double(NUMBER_OF_PALETTES - 1));
  const double k = g_general_settings.atmospheric_intensity * p->light_diminution;
  if (!(std::fabs(k) >= 1e-150)) return REACH_UNLIMITED;
  return (g_general_settings.culling_depth - level) / k;
}

void polygon_update_reach(Polygon* p) {
  if (p) p->reach = polygon_reach(p);
}

void set_bsp_nodes_visibility() {
  world_for_each_polygon([](Polygon* p) { polygon_update_reach(p); });
  bool has_objects = false;
  for (Module* m = g_world.modules; m; m = m->next) {
    update_node_reaches(m->root);
    bsp_for_each_node(m->root, [&](BspNode* n) { has_objects = has_objects || n->objects; });
  }
  // A node's static objects take the reach of another module's tree: once every tree has its
  // own reaches, a second pass carries them over.
  if (has_objects)
    for (Module* m = g_world.modules; m; m = m->next) update_node_reaches(m->root);
  g_stamp = current_stamp();
}

void pipeline_mark_reaches_stale() { g_stamp.valid = false; }

void pipeline_refresh_reaches() {
  const ReachStamp now = current_stamp();
  if (g_stamp.valid && g_stamp.intensity == now.intensity && g_stamp.culling_depth == now.culling_depth &&
      g_stamp.brightness == now.brightness)
    return;
  set_bsp_nodes_visibility();
}
