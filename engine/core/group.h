// Groups: named nodes of the hierarchy that polygons belong to. Creating, renaming,
// re-fathering and deleting them; the lookups by name. Names are unique in the name
// dictionary (case and non-alphanumeric characters do not tell names apart).
#pragma once
#include "core/world_state.h"

// A new group at the head of the groups list: blanks in the name become "_", the name is
// made unique (dictionary_add_a_word_unique) and the name as given is kept as the model
// name. NULL after a report when the name is empty or memory runs out.
Group* group_create(const char* name);
// A group for a static object: the module name (blanks replaced) as model name and, made
// unique, as name; the object's location as reference point. A caller whose object stands
// for a dynamic object copies that object's description in and sets is_dynamic.
Group* group_create_from_static_object(const StaticObject* object);

// Unlinks a group from the groups list ("group_extract: Internal error\n" when it is not
// there). Returns 0 or -1.
int group_extract(Group* g);
// Deletes a group: polygons (patches included) and groups it fathered now point to its
// father; its name leaves the dictionary. NULL deletes every group (polygons then belong
// to none).
void group_delete(Group* g);

// Makes `father` the father of g (NULL: top). Refuses (-1, father kept) a link that would
// make a cycle. Fathers are set only through here: every walk up the hierarchy relies on it.
int group_set_father(Group* g, Group* father);
// Gives g a new unique name (blanks replaced), stored as name and model name; the old name
// leaves the dictionary. -1 (old name kept) when the name is empty or cannot be entered.
int group_rename(Group* g, const char* name);
// Replaces the model (second) name.
int group_set_model_name(Group* g, const char* model_name);

// The first group of the list whose name matches without case; NULL when none.
Group* group_find_by_name(const char* name);
// True when g is in the groups list.
bool group_is_listed(const Group* g);
