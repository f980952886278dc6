// Background records: creation with the defaults, pictures, the backgrounds list and freeing.
#include "core/background_record.h"

#include <strings.h>

#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/unique_names.h"
#include "kavrel_api.h"

// Only backgrounds already in the world list count as taken, compared without case. A background
// made by init_background but not yet appended does not block its own name. A NULL name is treated
// as the empty string.
char* background_find_unique_name(const char* name) {
  return unique_name_cutting_suffix("background_find_unique_name", name ? name : "", [](const char* n) {
    for (const Background* b = g_world.backgrounds; b; b = b->next)
      if (b->name && strcasecmp(b->name, n) == 0) return true;
    return false;
  });
}

Background* init_background(const char* name) {
  auto* b = static_cast<Background*>(mem_alloc(sizeof(Background)));
  // The name is made before any other field is set, because its allocation can fail and the record
  // is then given back.
  if (b) b->name = background_find_unique_name(name ? name : "no_name");
  if (!b || !b->name) {
    engine_report_error("init_background: failed to alloc mem\n");
    if (b) mem_free(b);
    return nullptr;
  }
  b->tag = ENTITY_TYPE_BACKGROUND;
  b->distance = 1000000.0;
  b->bottom_intensity = 100.0;
  b->replace_rate = 1;
  b->save_flag = 1;
  // The record is registered only once it is complete. The failure paths above return before this
  // line, so a NULL result leaves nothing registered.
  handle_register(b);
  return b;
}

int background_add_frame(Background* b, const char* bitmap_name) {
  auto* f = static_cast<BackgroundFrame*>(mem_alloc(sizeof(BackgroundFrame)));
  if (f) f->bitmap_name = mem_strdup(bitmap_name ? bitmap_name : "");
  if (!f || !f->bitmap_name) {
    engine_report_error("init_frame_item: failed to alloc mem\n");
    if (f) mem_free(f);
    return -1;
  }
  // The picture goes to the tail, so pictures keep the order they were added in. Each call walks
  // the whole list.
  BackgroundFrame** slot = &b->frames;
  while (*slot) slot = &(*slot)->next;
  *slot = f;
  b->frame_count++;
  // Only the first picture added becomes the current one. Later appends leave the current picture
  // alone.
  if (!b->current_frame) b->current_frame = f;
  return 0;
}

void background_append(Background* b) {
  // The link is cleared before appending, so a stale next pointer cannot pull other records onto
  // the tail of the list.
  b->next = nullptr;
  Background** slot = &g_world.backgrounds;
  while (*slot) slot = &(*slot)->next;
  *slot = b;
}

void background_free(Background* b) {
  if (!b) return;
  // The next link is read before its item is freed.
  for (BackgroundFrame* f = b->frames; f;) {
    BackgroundFrame* next = f->next;
    mem_free(f->bitmap_name);
    mem_free(f);
    f = next;
  }
  mem_free(b->name);
  mem_free(b);
}

int64_t background_free_all() { return mem_free_list(g_world.backgrounds, background_free); }
