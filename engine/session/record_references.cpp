// Letting go of a polygon, a group or a dynamic object that is about to be freed (core/record_kinds.h): the
// records of every stage that may point at one.
#include "core/dynamic_object_record.h"
#include "core/light_record.h"
#include "core/memory.h"
#include "core/record_kinds.h"
#include "core/world_state.h"
#include "media/sound_system.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/pipeline_settings.h"

void record_forget_references(int32_t tag, const void* record) {
  if (!record) return;
  // A light aimed at nothing lights nothing (a NULL group alone would mean the whole world).
  for (Light* l = g_world.lights; l; l = l->next)
    if (l->entity == record && l->entity_type == tag) {
      l->entity = nullptr;
      if (tag == ENTITY_TYPE_GROUP) l->entity_type = ENTITY_TYPE_POLYGON;
      mem_free(l->entity_name);  // saved worlds must not find another entity by the old name
      l->entity_name = nullptr;
    }
  sound_forget_entity(record);
  if (tag != ENTITY_TYPE_GROUP) return;
  const Group* g = static_cast<const Group*>(record);
  for (DynamicObject* o = g_world.dynamic_objects; o; o = o->next) {
    if (o->motion.chased_group == g) o->motion.chased_group = nullptr;
    if (o->group == g) o->group = nullptr;
  }
  for (Camera* c = camera_list_first(); c; c = c->next)
    if (c->motion.chased_group == g) c->motion.chased_group = nullptr;
  if (g_pipeline.group_to_render == g) g_pipeline.group_to_render = nullptr;
}
