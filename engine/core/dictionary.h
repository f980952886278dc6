// The name dictionary: a trie of the group names in use. Letters are folded to one case
// and every character that is not a letter or digit counts as the same character, so
// "a b", "a_b" and "A-B" are one name.
#pragma once

struct DictNode {
  DictNode* child[37];      // a..z -> 0..25, 0..9 -> 26..35, anything else -> 36
  int end;                  // a word ends here
  DictNode* parent;
};

// A new empty dictionary (engine memory); NULL with a report on failure.
DictNode* dictionary_init();
// Frees the whole trie.
void dictionary_free(DictNode* root);
// Enters a word: 1 when it was new, 0 when it was already there, -1 on bad arguments.
int dictionary_add_a_word(DictNode* root, const char* word);
// 1 when the word is in the dictionary.
int dictionary_find_word(const DictNode* root, const char* word);
// Removes a word and frees the nodes that no longer lead anywhere: 0, or -1 when the
// arguments are bad or the word is not there.
int dictionary_delete_a_word(DictNode* root, const char* word);
// Enters a name, made unique when it clashes: trailing digits (never the first character)
// and then one underscore before them are cut, and "_k" is added for the first k from 2 up
// to 99999 that gives a new word ("wall12" -> "wall_2"). Returns the entered name in engine
// memory, or NULL after a report (bad arguments, no free suffix, no memory).
char* dictionary_add_a_word_unique(DictNode* root, const char* word);
// 1 when no word is in the dictionary.
int dictionary_is_empty(const DictNode* root);
