// Fuzz target: filter files (.flt), parsed and applied to a small picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/report.h"
#include "render/bitmaps/filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine_set_reporting(0);
  FilterRules rules;
  // When parsing fails the run ends here and nothing is applied.
  if (!filter_parse(reinterpret_cast<const char*>(data), size, &rules, nullptr)) return 0;
  IndexedPicture p;
  p.width = 9;
  p.height = 7;
  // Pixel values (i * 7) % 5 cycle through 0 to 4, so each one indexes one of the five colours
  // below.
  for (int i = 0; i < p.width * p.height; i++) p.pixels.push_back(static_cast<uint8_t>((i * 7) % 5));
  // Three of these colours are at or near (255, 0, 255), the colour the seed text is built for.
  p.colours = {{255, 0, 255}, {250, 5, 250}, {0, 255, 0}, {240, 10, 230}, {1, 2, 3}};
  filter_apply(&p, rules);
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t*, size_t)) {
  // The seed is the engine's own default filter text for the colour (255, 0, 255).
  std::string text = filter_default_text(Rgb8{255, 0, 255});
  add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
