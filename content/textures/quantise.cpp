// Median-cut colour reduction and the engine's frequency numbering of colours.
#include "textures/quantise.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace content {

namespace {

struct Entry {
  uint32_t key;  // 0xRRGGBB
  uint32_t count;
  // c = 0 is red (shift 16), c = 1 green (shift 8) and c = 2 blue.
  int channel(int c) const { return static_cast<int>((key >> (16 - 8 * c)) & 0xFF); }
};

struct Box {
  size_t begin, end;
  int range = 0, channel = 0;
  uint64_t count = 0;
};

void measure(Box& box, const std::vector<Entry>& entries) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  box.count = 0;
  for (size_t i = box.begin; i < box.end; i++) {
    for (int c = 0; c < 3; c++) {
      lo[c] = std::min(lo[c], entries[i].channel(c));
      hi[c] = std::max(hi[c], entries[i].channel(c));
    }
    box.count += entries[i].count;
  }
  // Starting at -1 means even a one-colour box gets a range of 0 and a defined channel. With the
  // strict comparison, ties go to the lower channel.
  box.range = -1;
  for (int c = 0; c < 3; c++)
    if (hi[c] - lo[c] > box.range) {
      box.range = hi[c] - lo[c];
      box.channel = c;
    }
}

}  // namespace

bool quantise(const RgbImage& image, int max_colours, kp::Image* out, kp::PaletteEntry key) {
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0 || !out) return false;
  const bool keyed = image.has_transparency();
  // A keyed image reserves one palette index for transparency, which leaves 255 for colours.
  max_colours = std::clamp(max_colours, 1, keyed ? 255 : 256);

  std::map<uint32_t, uint32_t> histogram;  // ordered: the same boxes on every run
  // This remembers each pixel's colour for the final lookup. Transparent pixels are never looked
  // up.
  std::vector<uint32_t> keys(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (image.transparent(x, y)) continue;
      uint8_t c[3];
      image.rgb8(x, y, c);
      const uint32_t k = (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
      keys[static_cast<size_t>(y) * w + x] = k;
      histogram[k]++;
    }
  std::vector<Entry> entries;
  entries.reserve(histogram.size());
  for (const auto& [k, n] : histogram) entries.push_back({k, n});

  std::vector<Box> boxes;
  // If every pixel is transparent, there are no boxes and no colours.
  if (!entries.empty()) {
    boxes.push_back({0, entries.size()});
    measure(boxes[0], entries);
  }
  while (static_cast<int>(boxes.size()) < max_colours) {
    // The box with the widest channel range (more pixels first among equals) is cut.
    int pick = -1;
    for (size_t i = 0; i < boxes.size(); i++) {
      // A box holding one distinct colour cannot be cut.
      if (boxes[i].end - boxes[i].begin < 2) continue;
      if (pick < 0 || boxes[i].range > boxes[pick].range ||
          (boxes[i].range == boxes[pick].range && boxes[i].count > boxes[pick].count))
        pick = static_cast<int>(i);
    }
    // Cutting stops when no box has two colours, or when the widest range left is 0.
    if (pick < 0 || boxes[pick].range == 0) break;
    Box box = boxes[pick];
    const int c = box.channel;
    // The stable sort keeps the histogram's ordered keys as a tiebreak, so the cut is the same on
    // every run.
    std::stable_sort(entries.begin() + box.begin, entries.begin() + box.end,
                     [c](const Entry& a, const Entry& b) { return a.channel(c) < b.channel(c); });
    uint64_t half = box.count / 2, running = 0;
    // The cut always lies between begin + 1 and end − 1, so both halves keep at least one colour.
    // For example, counts 1, 1, 10 give half = 6. The running total reaches only 2 by the last
    // allowed i, so the cut is 2, splitting {1, 1} from {10}.
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i < box.end - 1; i++) {
      running += entries[i].count;
      cut = i + 1;
      if (running >= half) break;
    }
    Box a{box.begin, cut}, b{cut, box.end};
    measure(a, entries);
    measure(b, entries);
    boxes[pick] = a;
    boxes.push_back(b);
  }

  if (!out->allocate(w, h, 8)) return false;
  out->palette.fill({});
  std::map<uint32_t, uint8_t> index_of;
  int n = 0;
  for (const Box& box : boxes) {
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; i++)
      for (int c = 0; c < 3; c++) sum[c] += uint64_t(entries[i].channel(c)) * entries[i].count;
    kp::PaletteEntry& p = out->palette[static_cast<size_t>(n)];
    // This is the pixel-weighted mean of the box, and adding count/2 rounds it to the nearest
    // value.
    p.r = static_cast<uint8_t>((sum[0] + box.count / 2) / box.count);
    p.g = static_cast<uint8_t>((sum[1] + box.count / 2) / box.count);
    p.b = static_cast<uint8_t>((sum[2] + box.count / 2) / box.count);
    n++;
  }
  for (const Entry& e : entries) {
    const uint8_t r = static_cast<uint8_t>(e.key >> 16), g = static_cast<uint8_t>(e.key >> 8),
                  b = static_cast<uint8_t>(e.key);
    // Each colour takes its nearest palette entry, which need not be the mean of its own box.
    index_of[e.key] = static_cast<uint8_t>(kp::nearest_palette_index(out->palette.data(), n, r, g, b));
  }
  if (keyed) out->palette[kTransparentFileIndex] = key;
  // A keyed palette reports all 256 entries so the key's index is included. Otherwise it reports
  // the used count, and at least 1.
  out->palette_size = keyed ? 256 : std::max(n, 1);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      out->row(y)[x] = image.transparent(x, y) ? static_cast<uint8_t>(kTransparentFileIndex)
                                               : index_of[keys[static_cast<size_t>(y) * w + x]];
  return true;
}

int engine_colour_number(const kp::Image& image, int file_index) {
  // Returns -1 if the image is not 8-bit, the index is out of range, or no pixel uses the index.
  if (image.bits != 8 || file_index < 0 || file_index > 255) return -1;
  std::array<uint64_t, 256> count{};
  for (uint8_t v : image.pixels) count[v]++;
  if (count[static_cast<size_t>(file_index)] == 0) return -1;
  int number = 0;
  for (int j = 0; j < 256; j++) {
    if (count[j] == 0 || j == file_index) continue;
    // The result is the index's rank by pixel count, most frequent first, with ties going to the
    // lower index. For example, counts 10, 20, 30, 4 for indices 0, 7, 9, 255 number them 2, 1, 0
    // and 3.
    if (count[j] > count[file_index] || (count[j] == count[file_index] && j < file_index)) number++;
  }
  return number;
}

}  // namespace content
