// The name dictionary: a trie of group names, folded so that case and the choice of
// non-alphanumeric characters do not tell names apart.
#include "core/dictionary.h"

#include <cctype>
#include <string>

#include "core/memory.h"
#include "core/report.h"

namespace {

// Letters fold to slots 0–25 regardless of case, digits use 26–35, and every other byte shares
// slot 36, so "Door-1" and "door_1" follow the same path.
int slot_of(unsigned char c) {
  if (std::isalpha(c)) return std::tolower(c) - 'a';
  if (std::isdigit(c)) return 26 + (c - '0');
  return 36;
}

// The parent link lets delete and free climb back up the trie without recursion.
DictNode* new_node(DictNode* parent) {
  auto* n = static_cast<DictNode*>(mem_alloc(sizeof(DictNode)));
  if (n) n->parent = parent;
  return n;
}

bool has_children(const DictNode* n) {
  for (const DictNode* c : n->child)
    if (c) return true;
  return false;
}

}  // namespace

DictNode* dictionary_init() {
  DictNode* root = new_node(nullptr);
  if (!root) engine_report_error("dictionary_init: failed to alloc mem\n");
  return root;
}

// The loop detaches one child at a time and descends into it, frees a node once it has no children
// left, then climbs to the parent; it stops at root without following root's parent.
void dictionary_free(DictNode* root) {
  if (!root) return;
  // Iterative, so a long name cannot exhaust the stack.
  DictNode* n = root;
  while (n) {
    DictNode* next_child = nullptr;
    for (DictNode*& c : n->child)
      if (c) {
        next_child = c;
        c = nullptr;
        break;
      }
    if (next_child) {
      n = next_child;
      continue;
    }
    DictNode* parent = (n == root) ? nullptr : n->parent;
    mem_free(n);
    n = parent;
  }
}

// Returns 1 when the folded word is new, 0 when it is already present, and -1 on bad input or
// allocation failure; nodes created before a failure stay in the trie without an end mark.
int dictionary_add_a_word(DictNode* root, const char* word) {
  if (!root || !word || !*word) {
    engine_report_error("dictionary_add_a_word: bad arguments\n");
    return -1;
  }
  DictNode* n = root;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p; ++p) {
    DictNode*& c = n->child[slot_of(*p)];
    if (!c) {
      c = new_node(n);
      if (!c) {
        engine_report_error("dictionary_add_a_word: failed to alloc mem\n");
        return -1;
      }
    }
    n = c;
  }
  if (n->end) return 0;
  n->end = 1;
  return 1;
}

// On success the caller gets a copy from mem_strdup. If the word was added but the copy fails, the
// word is deleted again, so the dictionary never holds a name that was not returned.
char* dictionary_add_a_word_unique(DictNode* root, const char* word) {
  int added = dictionary_add_a_word(root, word);
  if (added < 0) return nullptr;
  if (added == 1) {
    char* copy = mem_strdup(word);
    if (!copy) dictionary_delete_a_word(root, word);
    return copy;
  }
  std::string stem = word;
  size_t end = stem.size();
  while (end > 1 && std::isdigit(static_cast<unsigned char>(stem[end - 1]))) end--;
  if (end < stem.size() && end > 1 && stem[end - 1] == '_') end--;
  stem.resize(end);
  for (int k = 2; k <= 99999; k++) {
    std::string candidate = stem + "_" + std::to_string(k);
    added = dictionary_add_a_word(root, candidate.c_str());
    if (added < 0) return nullptr;
    if (added == 0) continue;
    char* copy = mem_strdup(candidate.c_str());
    if (!copy) dictionary_delete_a_word(root, candidate.c_str());
    return copy;
  }
  // Reached only when every candidate from _2 through _99999 is already taken.
  engine_report_error("dictionary_add_a_word_unique: very strange indeed !\n");
  return nullptr;
}

int dictionary_find_word(const DictNode* root, const char* word) {
  if (!root || !word || !*word) return 0;
  const DictNode* n = root;
  // The walk stops at the first missing child, and a prefix of a stored word is not found because
  // its node carries no end mark.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p && n; ++p) n = n->child[slot_of(*p)];
  return n && n->end ? 1 : 0;
}

int dictionary_delete_a_word(DictNode* root, const char* word) {
  if (!root || !word || !*word) {
    engine_report_error("dictionary_delete_a_word: bad arguments\n");
    return -1;
  }
  DictNode* n = root;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p && n; ++p) n = n->child[slot_of(*p)];
  // A word that is not present returns -1 without reporting an error.
  if (!n || !n->end) return -1;
  n->end = 0;
  // Free the nodes that no longer lead to any word.
  while (n != root && !n->end && !has_children(n)) {
    DictNode* parent = n->parent;
    for (DictNode*& c : parent->child)
      if (c == n) c = nullptr;
    mem_free(n);
    n = parent;
  }
  return 0;
}

int dictionary_is_empty(const DictNode* root) {
  // A null root counts as empty.
  if (!root) return 1;
  return (!root->end && !has_children(root)) ? 1 : 0;
}
