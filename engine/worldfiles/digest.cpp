// engine_digest_worlds: the steps that turn a read world into a ready one, in their order,
// with the fatal cases of name resolution; the top group "the_world" and the lights' links.
#include <strings.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/bitmap_animation_record.h"
#include "core/bounding_boxes.h"
#include "core/bsp_build.h"
#include "core/dynamic_object_record.h"
#include "core/engine_state.h"
#include "core/group.h"
#include "core/light_record.h"
#include "core/memory.h"
#include "core/polygon_lists.h"
#include "core/profiler.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "render/bitmaps/bitmap_world.h"
#include "render/cameras/camera_list.h"
#include "render/visibility/pvs_database.h"
#include "worldfiles/digest.h"
#include "worldfiles/read_world.h"

namespace {


int count_module_polygons(const WorldState* w) {
  int count = 0;
  for (const Module* m = w->modules; m; m = m->next)
    bsp_for_each_node(m->root, [&](BspNode* n) {
      for (const Polygon* p = n->polygons; p; p = p->next) count++;
    });
  return count;
}

// Step 9: the polygons of a dynamic object's module belong to the object that owns it.
void mark_object_polygons(WorldState* w) {
  for (DynamicObject* d = w->dynamic_objects; d; d = d->next) {
    if (!d->module || d->shares_module) continue;
    bsp_for_each_node(d->module->root, [&](BspNode* n) {
      for (Polygon* p = n->polygons; p; p = p->next) p->dynamic_object = d;
    });
  }
}

// Step 10: animated polygons find their bitmap animation by name.
void bind_polygons_to_animations(WorldState* w) {
  world_for_each_polygon([&](Polygon* p) {
    if (!p->has_animation || p->animation || !p->bitmap_name) return;
    for (BitmapAnimation* a = w->bitmap_animations; a; a = a->next)
      if (a->name && strcasecmp(a->name, p->bitmap_name) == 0) {
        p->animation = a;
        return;
      }
    engine_report_errorf("engine_digest_worlds: couldnt find animation %s\n", p->bitmap_name);
  });
}

// Step 11 in editor mode: no trees; the root's box and the derived values.
void finish_editor_world(WorldState* w) {
  w->settings.zbuffer = 2;
  for (Module* m = w->modules; m; m = m->next) bsp_compute_boxes_and_reach(m);
}

// Step 11 in viewer mode.
void build_trees(WorldState* w) {
  int chunk = profiler_find_chunk("build_bsp_tree");
  chunk = start_measuring(chunk >= 0 ? chunk : -1, "build_bsp_tree");
  build_modules_bsp_trees(w->modules, w->main_module);
  if (chunk >= 0) end_measuring(chunk);
  const BspBuildReport& r = bsp_last_build_report();
  engine_log_printf("BSP Tree has %d nodes. Max depth=%d. Min depth=%d\n", r.nodes, r.max_depth, r.min_depth);
  world_rebuild_all_polygons();
}

// Steps 1-6; -1 after the reason was reported.
int resolve_names(WorldState* w, DynamicPlacements* placements) {
  if (connect_modules_to_objects(w) != 0) {
    engine_report_error("engine_digest_worlds: Some modules are missing!!\n");
    return -1;
  }
  if (collect_dynamic_objects(w, placements) != 0) return -1;
  if (connect_tracks_to_dynamic_objects(w) != 0) {
    engine_report_error("engine_digest_worlds: Some Tracks are missing!!\n");
    return -1;
  }
  if (connect_tracks_to_cameras(w) != 0) {
    engine_report_error("engine_digest_worlds: Some Tracks are missing (for the cameras)!!\n");
    return -1;
  }
  if (connect_chase_objects(w) != 0) {
    engine_report_error("engine_digest_worlds: connect_chase_objects failed\n");
    return -1;
  }
  return 0;
}

int digest(const char* bitmaps_directory, WorldState* w, int immerse_flag) {
  if (!immerse_flag) engine_report_error("engine_digest_worlds: immarse_flag==NO, Not Supported yet\n");

  // 1. The main module.
  w->main_module = nullptr;
  for (Module* m = w->modules; m && !w->main_module; m = m->next)
    if (m->name && strcasecmp(m->name, "MAIN") == 0) w->main_module = m;
  if (!w->main_module) {
    engine_report_error("engine_digest_worlds: Cant find the main module !!\n");
    return -1;
  }

  // 2-6. Names become links.
  DynamicPlacements placements;
  if (resolve_names(w, &placements) != 0) {
    digest_drop_raw_modules(w);
    return -1;
  }

  // 7. The z-buffer and the player.
  if (!g_engine.editor_mode && !w->dynamic_objects) w->settings.zbuffer = 0;
  w->player_object = nullptr;
  for (DynamicObject* d = w->dynamic_objects; d && !w->player_object; d = d->next)
    if (d->control == CONTROL_PLAYER) w->player_object = d;

  // 8. Static objects become groups and polygons.
  immerse_all_modules_objects(w, &placements);

  // 9. The world's polygon list; object polygons know their object.
  world_rebuild_all_polygons();
  if (!g_engine.editor_mode) mark_object_polygons(w);
  int polygons_before = count_module_polygons(w);

  // 10. Bitmaps, the current background, animations (bound first, so that animated
  // polygons show their first picture).
  bind_polygons_to_animations(w);
  if (!w->settings.dont_load_bitmaps) {
    Kavrel_engine_set_log_window_target(50);
    Kavrel_engine_set_log_window_progress(0);
    if (init_bitmaps_table(bitmaps_directory) < 0)
      engine_report_error("engine_digest_worlds: init_bitmaps_table failed\n");
  }
  // The current background is the first one flagged current: nothing to choose here.

  // 11. The trees.
  log_window_set_stage("BSP Tree");
  if (g_engine.editor_mode)
    finish_editor_world(w);
  else
    build_trees(w);

  // 12. What splitting added.
  log_window_set_stage("General");
  int polygons_after = count_module_polygons(w);
  engine_log_printf("%d == Original number of polygons in scene\n%d Polygons were added to the original scene \r\n\r\n",
                    polygons_before, polygons_after - polygons_before);
  if (polygons_after > 0 && static_cast<double>(polygons_before) / polygons_after < 0.9)
    engine_report_error(
        "\n!!!!!!!!!!!!!!!! Call Kavrel_engine_set_bsp_percision() with a bigger number to reduce the number of "
        "added polygons !!!!!!.\n\n");

  // 13. The top group and the lights.
  digest_create_top_group(w);
  log_window_set_stage("Light");
  digest_connect_lights(w);
  log_window_set_stage("General");

  // 14. Cameras, boxes and the speed database.
  camera_finish_world_cameras();
  world_compute_bounding_boxes();
  if (!g_engine.editor_mode) pvs_load_pvs_database(world_file_path());
  return 0;
}

}  // namespace


int engine_digest_worlds(const char* bitmaps_directory, WorldState* world, int immerse_flag) {
  if (!world) return -1;
  int result = digest(bitmaps_directory, world, immerse_flag);
  world_forget_file_path();
  return result;
}

void digest_create_top_group(WorldState* w) {
  int tops = 0;
  for (const Group* g = w->groups; g; g = g->next)
    if (!g->father && !g->is_dynamic) tops++;
  bool all_grouped = true;
  if (w->main_module)
    bsp_for_each_node(w->main_module->root, [&](BspNode* n) {
      for (const Polygon* p = n->polygons; p && all_grouped; p = p->next) all_grouped = p->group != nullptr;
    });
  if (tops <= 1 && all_grouped) return;

  Group* existing = group_find_by_name("the_world");
  Group* top = group_create("the_world");
  if (!top) return;
  if (existing) {
    // The old "the_world" takes the new group's unique name.
    std::swap(existing->name, top->name);
    group_set_model_name(existing, existing->name);
  }
  for (Group* g = w->groups; g; g = g->next)
    if (g != top && !g->father) group_set_father(g, top);
  world_for_each_polygon([&](Polygon* p) {
    if (!p->group) p->group = top;
  });
}

void digest_connect_lights(WorldState* w) {
  for (Light* l = w->lights; l; l = l->next) {
    const char* name = l->entity_name;
    if (!name || !name[0] || strcasecmp(name, "NULL") == 0) continue;
    const char* light = l->name ? l->name : "";
    switch (l->entity_type) {
      case ENTITY_TYPE_OBJECT: {
        DynamicObject* found = nullptr;
        for (DynamicObject* d = w->dynamic_objects; d && !found; d = d->next)
          if (d->name && strcasecmp(d->name, name) == 0) found = d;
        if (!found)
          engine_report_errorf("light_connect_to_entities: failed to find object %s of light %s\n", name, light);
        l->entity = found;
        break;
      }
      case ENTITY_TYPE_POLYGON: {
        Polygon* found = nullptr;
        for (Polygon* p = world_first_polygon(); p && !found; p = world_next_polygon(p))
          if (p->name && strcasecmp(p->name, name) == 0) found = p;
        if (!found)
          engine_report_errorf("light_connect_to_entities: failed to find polygon %s of light %s\n", name, light);
        l->entity = found;
        break;
      }
      default: {
        Group* found = group_find_by_name(name);
        if (!found)
          engine_report_errorf("light_connect_to_entities: failed to find group %s of light %s\n", name, light);
        l->entity = found;
        break;
      }
    }
  }
}
