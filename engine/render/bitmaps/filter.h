// Filter files (.flt) for pictures that came from JPEG: JPEG blurs the flat colour that a
// picture uses as its transparent colour, and the filter pulls the nearby colours back to
// it. Text: the colour (blue, green, red), a first distance limit, then any number of
// passes "neighbour count, distance limit".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/bitmaps/jbm.h"

struct FilterPass {
  int neighbours;
  int64_t limit;  // squared distance
};

struct FilterRules {
  Rgb8 colour;
  int64_t first_limit;
  std::vector<FilterPass> passes;
};

// At most this many passes are taken from a file; the rest are reported and ignored.
constexpr size_t MAX_FILTER_PASSES = 64;

// Parses a filter file's text. False with a reason when the colour or the first limit is
// missing; passes stop at the first text that is not a number pair.
bool filter_parse(const char* text, size_t size, FilterRules* rules, std::string* why);
// The text written for a picture that has no filter file: its colour, 20000, and the five
// default passes.
std::string filter_default_text(Rgb8 colour);

// Applies the rules: the picture's colour nearest to the rule's colour (among those its
// pixels use) becomes the transparent one, t; every pixel nearer to it than the first limit
// becomes t; then each pass turns inner pixels with enough t neighbours that are near
// enough into t. Passes visit rows in the order a BMP file stores them (bottom row first),
// and pixels changed earlier in a pass count for later ones.
void filter_apply(IndexedPicture* picture, const FilterRules& rules);

// The filter step of loading a JPEG picture with a transparent colour: reads the filter
// file, or, when it is missing, writes the default one (if `may_write`) with the colour of
// the picture's top-right pixel and uses it. Reports failures; the picture is then left
// as it is. Returns 0, or -1 when no filter could be applied.
int filter_picture(const std::string& filter_path, bool may_write, IndexedPicture* picture);
