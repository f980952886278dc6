// Groups: creation with a unique dictionary name, renaming, father links and deletion
// with re-parenting of everything the group held.
#include "core/group.h"

#include <strings.h>

#include <string>

#include "core/dictionary.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/polygon_lists.h"
#include "core/record_kinds.h"
#include "core/report.h"
#include "kavrel_api.h"

namespace {

// Only spaces are replaced, and NULL becomes the empty string. The dictionary itself already folds
// every non-alphanumeric character.
std::string blanks_to_underscores(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// Group names live in the dictionary; the lazy start makes it, a failed start may not have.
DictNode* dictionary() {
  // A failed lazy start can leave no dictionary, so creation is tried again here. NULL still means
  // failure.
  if (!g_world.dictionary) g_world.dictionary = dictionary_init();
  return g_world.dictionary;
}

Group* new_group(const std::string& model_name) {
  DictNode* dict = dictionary();
  if (!dict) return nullptr;
  // The name is entered before the record exists. If allocation fails, it is deleted again below
  // so that the dictionary matches the groups list.
  char* name = dictionary_add_a_word_unique(dict, model_name.c_str());
  if (!name) return nullptr;
  auto* g = static_cast<Group*>(mem_alloc(sizeof(Group)));
  if (!g) {
    engine_report_error("group_create: cant alloc mem for cell !\n");
    dictionary_delete_a_word(dict, name);
    // The unique name is engine memory owned by the caller once returned.
    mem_free(name);
    return nullptr;
  }
  g->tag = ENTITY_TYPE_GROUP;
  g->name = name;
  g->model_name = mem_strdup(model_name.c_str());
  if (!g->model_name) {
    engine_report_error("group_create: cant alloc mem for string!\n");
    free_group(g);
    return nullptr;
  }
  g->chase_softness = 0.4;
  g->max_speed = FLOAT_MAX_AS_DOUBLE;
  // Sets indexes 0, 5, 10 and 15, the diagonal of a 4x4 layout.
  for (int i = 0; i < 4; i++) g->axes[i * 5] = 1.0;
  g->next = g_world.groups;
  g_world.groups = g;
  handle_register(g);
  return g;
}

}  // namespace

Group* group_create(const char* name) { return new_group(blanks_to_underscores(name)); }

Group* group_create_from_static_object(const StaticObject* object) {
  // The reference point is taken from transform[12..14], the location row of the transform.
  Group* g = new_group(blanks_to_underscores(object->module_name));
  if (g)
    for (int i = 0; i < 3; i++) g->reference_point[i] = object->transform[12 + i];
  return g;
}

bool group_is_listed(const Group* g) {
  for (const Group* it = g_world.groups; it; it = it->next)
    if (it == g) return true;
  return false;
}

// The slot walk unlinks at the head or in the middle. A group that is not listed gets a report and
// -1.
int group_extract(Group* g) {
  for (Group** slot = &g_world.groups; *slot; slot = &(*slot)->next)
    if (*slot == g) {
      *slot = g->next;
      g->next = nullptr;
      return 0;
    }
  engine_report_error("group_extract: Internal error\n");
  return -1;
}

void group_delete(Group* g) {
  if (!g) {
    // With NULL, references to every group are forgotten and every polygon loses its group before
    // all groups are freed.
    for (const Group* it = g_world.groups; it; it = it->next) record_forget_references(ENTITY_TYPE_GROUP, it);
    world_for_each_polygon([](Polygon* p) { p->group = nullptr; });
    world_free_groups();
    return;
  }
  // Polygons and child groups move up one level. For example, with A father of B father of C,
  // deleting B makes A the father of C.
  Group* father = g->father;
  record_forget_references(ENTITY_TYPE_GROUP, g);
  world_for_each_polygon([&](Polygon* p) {
    if (p->group == g) p->group = father;
  });
  for (Group* it = g_world.groups; it; it = it->next)
    if (it->father == g) it->father = father;
  // Unlinked before it is freed, so the list never holds a freed record.
  group_extract(g);
  free_group(g);
}

int group_set_father(Group* g, Group* father) {
  // The walk goes up from father; meeting g means the link would close a cycle, and g == father
  // fails at the first step. A NULL father skips the loop and g goes to the top. The walk ends
  // only because fathers are never set elsewhere.
  for (const Group* it = father; it; it = it->father)
    if (it == g) {
      engine_report_errorf("group_set_father: %s cant be the father of %s, it is inside it\n",
                           father->name ? father->name : "", g->name ? g->name : "");
      return -1;
    }
  g->father = father;
  return 0;
}

int group_rename(Group* g, const char* name) {
  std::string wanted = blanks_to_underscores(name);
  DictNode* dict = dictionary();
  if (wanted.empty() || !dict) return -1;
  // The old name leaves first, so a group may take back its own name.
  if (g->name) dictionary_delete_a_word(dict, g->name);
  char* unique = dictionary_add_a_word_unique(dict, wanted.c_str());
  // The model name becomes a copy of the unique name, not of the name as given.
  char* model = unique ? mem_strdup(unique) : nullptr;
  // On failure the new word is removed and the old name re-entered, so the dictionary and g are as
  // they were.
  if (!model) {
    if (unique) {
      dictionary_delete_a_word(dict, unique);
      mem_free(unique);
    }
    if (g->name) dictionary_add_a_word(dict, g->name);
    return -1;
  }
  mem_free(g->name);
  mem_free(g->model_name);
  g->name = unique;
  g->model_name = model;
  return 0;
}

int group_set_model_name(Group* g, const char* model_name) {
  // NULL stores an empty string. When the copy fails, the old model name is kept.
  char* copy = mem_strdup(model_name ? model_name : "");
  if (!copy) return -1;
  mem_free(g->model_name);
  g->model_name = copy;
  return 0;
}

Group* group_find_by_name(const char* name) {
  if (!name) return nullptr;
  for (Group* g = g_world.groups; g; g = g->next)
    if (g->name && strcasecmp(g->name, name) == 0) return g;
  return nullptr;
}
