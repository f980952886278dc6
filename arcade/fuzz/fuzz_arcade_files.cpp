// Fuzz target: the arcade game's data files. The first byte picks the format (picture,
// palette, layout, schedule, sound, high scores); the rest is the file. A file that reads
// is written back and must read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/high_scores.h"
#include "data/layout.h"
#include "data/palette.h"
#include "data/picture.h"
#include "data/sound_file.h"

using namespace tarvesk;

namespace {

// Input that does not parse is ignored; input that parses must survive a write and a second parse
// unchanged, and otherwise the fuzzer is stopped with abort().
template <typename T, typename Parse, typename Write, typename Same>
void round_trip(std::string_view bytes, Parse parse, Write write, Same same) {
  T first{};
  if (!parse(bytes, &first)) return;
  std::string again = write(first);
  T second{};
  if (!parse(again, &second) || !same(first, second)) std::abort();
}

// Generic lambda used for the types whose own == does the comparison.
auto equal = [](const auto& a, const auto& b) { return a == b; };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The format byte is needed, so empty input is skipped.
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Any byte value selects a format; 6, for example, selects the picture, as 0 does.
  switch (data[0] % 6) {
    case 0:
      round_trip<Picture>(
          bytes, [](std::string_view b, Picture* p) { return parse_picture(b, p) == FileCheck::ok; },
          write_picture,
          [](const Picture& a, const Picture& b) {
            // Pictures are compared field by field on width, height and pixels.
            return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
          });
      break;
    case 1:
      round_trip<Palette>(
          bytes, [](std::string_view b, Palette* p) { return parse_palette(b, p) == FileCheck::ok; },
          write_palette, equal);
      break;
    case 2:
      round_trip<Layout>(
          bytes, [](std::string_view b, Layout* p) { return parse_layout(b, p) == FileCheck::ok; },
          write_layout, equal);
      break;
    case 3:
      round_trip<Schedule>(
          bytes, [](std::string_view b, Schedule* p) { return parse_schedule(b, p) == FileCheck::ok; },
          write_schedule, equal);
      break;
    case 4:
      round_trip<Sound>(
          bytes, [](std::string_view b, Sound* p) { return parse_sound(b, p); },
          [](const Sound& s) { return write_sound(s); }, equal);
      break;
    case 5:
      round_trip<HighScores>(bytes, parse_high_scores, write_high_scores, equal);
      break;
  }
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t*, size_t)) {
  Layout layout;
  layout.lists[0] = {{1, 2, 3}};
  layout.lists[1] = {{4, 5, 6}, {7, 8, 9}};
  Sound sound;
  sound.samples = {1, 2, 3};
  sound.format.tag = 2;
  sound.format.extra = {9};
  std::string files[] = {
      write_picture(Picture{2, 2, {1, 2, 3, 255}}),
      write_palette(Palette{}),
      write_layout(layout),
      write_schedule(Schedule{{1, 2, 3, 4, 5, 6}}),
      write_sound(sound, true),
      write_high_scores(shipped_high_scores()),
  };
  for (int i = 0; i < 6; ++i) {
    // Each seed starts with the byte i, so it is routed to the format that wrote it.
    std::string seed = static_cast<char>(i) + files[i];
    add(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
  }
}
