// The data file formats: pictures, palettes, layouts, schedules, sounds, high scores, the
// scene tables, the error texts and the generated data. Byte fixtures are built by hand
// where the layout itself is under test; the writers give round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "content/arcade_content.h"
#include "data/bytes.h"
#include "data/data_files.h"
#include "data/errors.h"
#include "data/high_scores.h"
#include "data/layout.h"
#include "data/palette.h"
#include "data/picture.h"
#include "data/scene_files.h"
#include "data/sound_file.h"
#include "kplatform/files.h"
#include "support/scratch_data.h"

using namespace tarvesk;
using arcade_test::DataDir;
using arcade_test::flip_last;

namespace {

// Each int is cut to one char, so bytes above 127 can be written as plain numbers.
std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

// ---- pictures ----

TEST(Picture, HandBuiltFileReadsRowByRow) {
  // 3 x 2, pixels 1..6, check 1^2^3^4^5^6 = 7.
  Picture p;
  // Width and height are 16 bit little-endian numbers, then width x height pixels row by row, then
  // one check byte.
  ASSERT_EQ(parse_picture(bytes({3, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7}), &p), FileCheck::ok);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(Picture, RoundTripThroughWriter) {
  Picture p{17, 5, {}};
  // i * 37 wraps modulo 256, so the 85 pixels take many different byte values.
  for (int i = 0; i < 17 * 5; ++i) p.pixels.push_back(static_cast<uint8_t>(i * 37));
  Picture back;
  ASSERT_EQ(parse_picture(write_picture(p), &back), FileCheck::ok);
  EXPECT_EQ(back.pixels, p.pixels);
  EXPECT_EQ(back.width, 17);
  EXPECT_EQ(back.height, 5);
}

TEST(Picture, BadFilesTable) {
  std::string good = write_picture(Picture{2, 2, {9, 8, 7, 255}});
  struct Case {
    const char* what;
    std::string data;
    FileCheck want;
  } cases[] = {
      {"empty", "", FileCheck::short_read},
      {"half a header", good.substr(0, 3), FileCheck::short_read},
      {"header only", good.substr(0, 4), FileCheck::short_read},
      {"no check byte", good.substr(0, good.size() - 1), FileCheck::short_read},
      {"trailing byte", good + '\0', FileCheck::bad},
      {"bad check", flip_last(good), FileCheck::bad},
      {"zero width", bytes({0, 0, 5, 0, 0}), FileCheck::bad},
      {"zero height", bytes({5, 0, 0, 0, 0}), FileCheck::bad},
      // 65535 x 65535 announced in a 5-byte file: refused before anything is allocated.
      {"huge size, tiny file", bytes({255, 255, 255, 255, 0}), FileCheck::short_read},
  };
  for (const Case& c : cases) {
    Picture p;
    EXPECT_EQ(parse_picture(c.data, &p), c.want) << c.what;
    // No failing parse leaves any pixels behind in the output picture.
    EXPECT_TRUE(p.pixels.empty()) << c.what;
  }
}

TEST(Picture, LoadSetsCodeAndPath) {
  DataDir dir;
  std::string good = write_picture(Picture{1, 1, {42}});
  dir.put("ok.tgd", good);
  dir.put("extra.tgd", good + 'x');
  dir.put("short.tgd", good.substr(0, 4));
  Picture p;
  ErrorState e;
  // One ErrorState is reused: each failing load overwrites the code and sets the detail to the
  // path.
  EXPECT_TRUE(load_picture(dir / "ok.tgd", &p, e));
  EXPECT_TRUE(e.none());
  EXPECT_FALSE(load_picture(dir / "extra.tgd", &p, e));
  // A bad file maps to ERR_PICTURE_BAD, while short and missing files both map to
  // ERR_PICTURE_READ.
  EXPECT_EQ(e.code, ERR_PICTURE_BAD);
  EXPECT_EQ(e.detail, dir / "extra.tgd");
  EXPECT_FALSE(load_picture(dir / "short.tgd", &p, e));
  EXPECT_EQ(e.code, ERR_PICTURE_READ);
  EXPECT_FALSE(load_picture(dir / "missing.tgd", &p, e));
  EXPECT_EQ(e.code, ERR_PICTURE_READ);
  EXPECT_EQ(e.detail, dir / "missing.tgd");
}

// ---- palettes ----

Palette ramp() {
  // Entry i is (i, 255 - i, i * 3 wrapped to a byte), so every entry differs and the three
  // channels differ from each other.
  Palette pal;
  for (int i = 0; i < 256; ++i)
    pal.entries[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                           static_cast<uint8_t>(i * 3)};
  return pal;
}

TEST(Palette, RoundTripAndCheckByteIsXorOfAllColours) {
  std::string f = write_palette(ramp());
  // 256 entries x 3 bytes = 768, plus the check byte = 769.
  ASSERT_EQ(f.size(), 769u);
  uint8_t x = 0;
  for (size_t i = 0; i < 768; ++i) x ^= static_cast<uint8_t>(f[i]);
  EXPECT_EQ(static_cast<uint8_t>(f[768]), x);
  // Byte 3 x 10 + 1 is entry 10's green, 255 - 10 = 245.
  EXPECT_EQ(static_cast<uint8_t>(f[3 * 10 + 1]), 245);  // entry 10's green
  Palette back;
  ASSERT_EQ(parse_palette(f, &back), FileCheck::ok);
  EXPECT_EQ(back, ramp());
}

TEST(Palette, BadFilesTable) {
  std::string good = write_palette(ramp());
  struct Case {
    const char* what;
    std::string data;
    FileCheck want;
    int code;
  } cases[] = {
      {"empty", "", FileCheck::short_read, ERR_PALETTE_READ},
      {"no check byte", good.substr(0, 768), FileCheck::short_read, ERR_PALETTE_READ},
      {"bad check", flip_last(good), FileCheck::bad, ERR_PALETTE_BAD},
      {"trailing byte", good + '\1', FileCheck::bad, ERR_PALETTE_BAD},
  };
  DataDir dir;
  for (const Case& c : cases) {
    Palette p;
    EXPECT_EQ(parse_palette(c.data, &p), c.want) << c.what;
    // Each case is written to the same file name and loaded, so load_palette maps short_read to
    // ERR_PALETTE_READ and bad to ERR_PALETTE_BAD.
    dir.put("p.tpd", c.data);
    ErrorState e;
    EXPECT_FALSE(load_palette(dir / "p.tpd", &p, e)) << c.what;
    EXPECT_EQ(e.code, c.code) << c.what;
    EXPECT_EQ(e.detail, dir / "p.tpd") << c.what;
  }
}

// ---- level layouts ----

// A layout file by hand: counts, records, then the XOR of each field's low byte.
std::string layout_bytes(int first, int second, const std::vector<LayoutRecord>& recs, int check_delta = 0) {
  // Two 16 bit counts, then per record a 32 bit position, a 16 bit coordinate and a 16 bit sprite.
  // The check byte XORs the low byte of every field, and check_delta is XORed in to spoil it on
  // purpose.
  ByteWriter w;
  w.u16(static_cast<uint16_t>(first));
  w.u16(static_cast<uint16_t>(second));
  uint8_t x = 0;
  for (const LayoutRecord& r : recs) {
    w.i32(r.position);
    w.i16(r.coordinate);
    w.u16(r.sprite);
    x ^= static_cast<uint8_t>(r.position) ^ static_cast<uint8_t>(r.coordinate) ^ static_cast<uint8_t>(r.sprite);
  }
  w.u8(static_cast<uint8_t>(x ^ check_delta));
  return w.data();
}

std::vector<LayoutRecord> records(int n, uint16_t sprite = 7) {
  std::vector<LayoutRecord> v;
  // Record i gets position i x 10 - 300 and coordinate i - 4, so negative values appear in both
  // signed fields.
  for (int i = 0; i < n; ++i) v.push_back({i * 10 - 300, static_cast<int16_t>(i - 4), sprite});
  return v;
}

TEST(Layout, RecordsGoToListsByTheRunningCount) {
  struct Case {
    int first, second, total;
    size_t sizes[3];
  } cases[] = {
      {2, 5, 7, {2, 3, 2}},
      {3, 3, 5, {3, 0, 2}},  // second count equal to the first: list 1 empty
      {0, 0, 4, {0, 0, 4}},
      {4, 9, 4, {4, 0, 0}},  // counts beyond the records
      {0, 0, 0, {0, 0, 0}},
  };
  // Records before the first count go to list 0, records up to the second count to list 1, and the
  // rest to list 2. {2, 5, 7} splits 2, 3, 2. With {4, 9, 4} all four stay in list 0. Joined
  // again, the lists give the records back in file order.
  for (const Case& c : cases) {
    Layout l;
    auto recs = records(c.total);
    ASSERT_EQ(parse_layout(layout_bytes(c.first, c.second, recs), &l), FileCheck::ok) << c.first;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(l.lists[i].size(), c.sizes[i]) << c.first << " list " << i;
    std::vector<LayoutRecord> all;
    for (auto& list : l.lists) all.insert(all.end(), list.begin(), list.end());
    EXPECT_EQ(all, recs);
  }
}

TEST(Layout, SignedFieldsAndRoundTrip) {
  Layout l;
  // The extremes of both signed fields and sprite 1125 survive a round trip.
  l.lists[0] = {{-2000000000, -32768, 1125}, {5, 32767, 1}};
  l.lists[1] = {{70000, -1, 300}};
  l.lists[2] = {{1, 2, 3}, {4, 5, 6}};
  Layout back;
  ASSERT_EQ(parse_layout(write_layout(l), &back), FileCheck::ok);
  EXPECT_EQ(back, l);
}

TEST(Layout, BadFilesTable) {
  std::string good = layout_bytes(1, 2, records(3));
  struct Case {
    const char* what;
    std::string data;
    FileCheck want;
  } cases[] = {
      {"empty", "", FileCheck::short_read},
      {"counts only", good.substr(0, 4), FileCheck::short_read},
      {"no check byte", good.substr(0, good.size() - 1), FileCheck::short_read},
      {"record cut short", good.substr(0, good.size() - 5), FileCheck::short_read},
      {"two bytes where the check byte goes", good + '\0', FileCheck::bad},
      {"three bytes where the check byte goes", good + std::string(2, '\0'), FileCheck::bad},
      {"bad check", layout_bytes(1, 2, records(3), 1), FileCheck::bad},
      {"second count below the first", layout_bytes(2, 1, records(3)), FileCheck::bad},
      {"sprite id 1126", layout_bytes(0, 0, records(1, 1126)), FileCheck::bad},
      {"sprite id 65535", layout_bytes(0, 0, records(1, 65535)), FileCheck::bad},
  };
  for (const Case& c : cases) {
    Layout l;
    EXPECT_EQ(parse_layout(c.data, &l), c.want) << c.what;
  }
}

TEST(Layout, ListBoundaries) {
  Layout l;
  // 30000 records with counts 10000 and 20000 fill all three lists with exactly 10000 each, which
  // is accepted.
  EXPECT_EQ(parse_layout(layout_bytes(10000, 20000, records(30000)), &l), FileCheck::ok);
  EXPECT_EQ(l.lists[0].size(), 10000u);
  EXPECT_EQ(l.lists[2].size(), 10000u);
  struct Case {
    const char* what;
    // One more record, 10001, in any single list makes the file bad.
    int first, second, total;
  } over[] = {
      {"list 0 of 10001", 10001, 10001, 10001},
      {"list 1 of 10001", 0, 10001, 10001},
      {"list 2 of 10001", 0, 0, 10001},
  };
  for (const Case& c : over) {
    EXPECT_EQ(parse_layout(layout_bytes(c.first, c.second, records(c.total)), &l), FileCheck::bad) << c.what;
  }
}

TEST(Layout, LoadCodes) {
  DataDir dir;
  dir.put("l1.tld", layout_bytes(0, 0, records(2), 1));
  // A one-byte file cannot hold both counts, so it loads with the read code, the same as a missing
  // file.
  dir.put("cut.tld", "\1");
  Layout l;
  ErrorState e;
  EXPECT_FALSE(load_layout(dir / "l1.tld", &l, e));
  EXPECT_EQ(e.code, ERR_LAYOUT_BAD);
  EXPECT_EQ(e.detail, dir / "l1.tld");
  EXPECT_FALSE(load_layout(dir / "cut.tld", &l, e));
  EXPECT_EQ(e.code, ERR_LAYOUT_READ);
  EXPECT_FALSE(load_layout(dir / "none.tld", &l, e));
  EXPECT_EQ(e.code, ERR_LAYOUT_READ);
}

// ---- enemy schedules ----

TEST(Schedule, HandBuiltRecord) {
  // trigger 0x0102, coordinate -2, offset 0x0304, sprite 0x0405, parameters 9 and 10.
  std::string f = bytes({0x02, 0x01, 0xFE, 0xFF, 0x04, 0x03, 0x05, 0x04, 9, 10});
  // The check XORs the low byte of each 16 bit field with both parameter bytes.
  f += static_cast<char>(0x02 ^ 0xFE ^ 0x04 ^ 0x05 ^ 9 ^ 10);
  Schedule s;
  ASSERT_EQ(parse_schedule(f, &s), FileCheck::ok);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], (ScheduleRecord{0x0102, -2, 0x0304, 0x0405, 9, 10}));
}

TEST(Schedule, RoundTripAndBadFiles) {
  Schedule s;
  for (int i = 0; i < 50; ++i)
    s.push_back({static_cast<uint16_t>(i * 100), static_cast<int16_t>(-i), static_cast<int16_t>(i * 3),
                 static_cast<uint16_t>(i + 1), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i)});
  std::string good = write_schedule(s);
  Schedule back;
  ASSERT_EQ(parse_schedule(good, &back), FileCheck::ok);
  EXPECT_EQ(back, s);
  Schedule empty;
  // A schedule with no records still writes a valid file, which reads back empty.
  EXPECT_EQ(parse_schedule(write_schedule(empty), &back), FileCheck::ok);
  EXPECT_TRUE(back.empty());

  // Schedules share the kMaxLayoutList record limit with layout lists.
  Schedule big(kMaxLayoutList + 1, ScheduleRecord{1, 1, 1, 1, 1, 1});
  Schedule bad_sprite = {{1, 2, 3, 1126, 0, 0}};
  struct Case {
    const char* what;
    std::string data;
    FileCheck want;
  } cases[] = {
      {"empty", "", FileCheck::short_read},
      {"no check byte", good.substr(0, good.size() - 1), FileCheck::short_read},
      {"trailing byte", good + '\0', FileCheck::short_read},
      {"bad check", flip_last(good), FileCheck::bad},
      {"10001 records", write_schedule(big), FileCheck::bad},
      {"sprite id 1126", write_schedule(bad_sprite), FileCheck::bad},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_schedule(c.data, &back), c.want) << c.what;

  DataDir dir;
  dir.put("l1e.tld", flip_last(good));
  ErrorState e;
  EXPECT_FALSE(load_schedule(dir / "l1e.tld", &back, e));
  EXPECT_EQ(e.code, ERR_SCHEDULE_BAD);
  EXPECT_FALSE(load_schedule(dir / "none.tld", &back, e));
  EXPECT_EQ(e.code, ERR_SCHEDULE_READ);
}

// ---- sounds ----

Sound pcm_sound(size_t n = 9) {
  // Sample i is i x 11, so the default nine samples are distinct.
  Sound s;
  for (size_t i = 0; i < n; ++i) s.samples.push_back(static_cast<uint8_t>(i * 11));
  return s;
}

// A RIFF file by hand from chunks given as (id, body) with an optional declared size.
struct Chunk {
  std::string id, body;
  long declared = -1;
};
// Writes "RIFF", a 32 bit size and the form type, then each chunk as id, size and body, padded to
// an even length. The RIFF size covers everything after it unless declared overrides it.
std::string riff(const std::vector<Chunk>& chunks, const char* form = "TARV", long declared = -1) {
  ByteWriter b;
  b.bytes(form);
  for (const Chunk& c : chunks) {
    b.bytes(c.id);
    b.u32(static_cast<uint32_t>(c.declared >= 0 ? c.declared : static_cast<long>(c.body.size())));
    b.bytes(c.body);
    if (c.body.size() % 2) b.u8(0);
  }
  ByteWriter w;
  w.bytes("RIFF");
  w.u32(static_cast<uint32_t>(declared >= 0 ? declared : static_cast<long>(b.data().size())));
  w.bytes(b.data());
  return w.data();
}

// Writes the fields of the usual RIFF audio format block: tag, 1 channel, rate 11025, 22050 bytes
// a second, block align 2 and 16 bits, with any extra block after them. The base body is 16 bytes.
std::string format_body(uint16_t tag, std::string extra_block = "") {
  ByteWriter w;
  w.u16(tag);
  w.u16(1);
  w.u32(11025);
  w.u32(22050);
  w.u16(2);
  w.u16(16);
  w.bytes(extra_block);
  return w.data();
}

TEST(SoundFile, RoundTripsInBothChunkOrders) {
  Sound s = pcm_sound();
  // The writer's second argument puts the samples chunk before the format chunk; both orders must
  // read back equal.
  for (bool samples_first : {false, true}) {
    Sound back;
    ASSERT_TRUE(parse_sound(write_sound(s, samples_first), &back)) << samples_first;
    EXPECT_EQ(back, s);
  }
  // A non-PCM tag keeps its extra format bytes through a round trip.
  Sound adpcm = pcm_sound(4);
  adpcm.format.tag = 2;
  adpcm.format.extra = {1, 2, 3, 4, 5};
  Sound back;
  ASSERT_TRUE(parse_sound(write_sound(adpcm), &back));
  EXPECT_EQ(back, adpcm);
}

TEST(SoundFile, HandBuiltFiles) {
  std::string samples = "abcdefg";  // odd: a pad byte follows
  std::string pcm18 = format_body(1, std::string("\x07\x00", 2));  // PCM with an extra-size field: ignored
  struct Case {
    const char* what;
    std::string data;
    bool ok;
    size_t extra;
  } cases[] = {
      {"format then samples", riff({{"ESK!", format_body(1)}, {"TSDS", samples}}), true, 0},
      {"samples then format", riff({{"TSDS", samples}, {"ESK!", format_body(1)}}), true, 0},
      {"other chunks around", riff({{"LIST", "xyz"}, {"TSDS", samples}, {"junk", ""}, {"ESK!", format_body(1)}}), true, 0},
      {"PCM with 18 bytes", riff({{"ESK!", pcm18}, {"TSDS", samples}}), true, 0},
      {"non-PCM with extra bytes", riff({{"ESK!", format_body(2, std::string("\x03\x00xyz", 5))}, {"TSDS", samples}}), true, 3},
      {"non-PCM without extra size", riff({{"ESK!", format_body(2)}, {"TSDS", samples}}), false, 0},
      {"non-PCM extra beyond its chunk", riff({{"ESK!", format_body(2, std::string("\x09\x00xyz", 5))}, {"TSDS", samples}}), false, 0},
      {"format of 15 bytes", riff({{"ESK!", format_body(1).substr(0, 15)}, {"TSDS", samples}}), false, 0},
      {"no format", riff({{"TSDS", samples}}), false, 0},
      {"no samples", riff({{"ESK!", format_body(1)}}), false, 0},
      {"wrong form type", riff({{"ESK!", format_body(1)}, {"TSDS", samples}}, "WAVE"), false, 0},
      {"samples chunk past the file", riff({{"ESK!", format_body(1)}, {"TSDS", samples, 1000}}), false, 0},
      {"samples chunk of 4 GB", riff({{"ESK!", format_body(1)}, {"TSDS", samples, 0xFFFFFFF0L}}), false, 0},
      {"format chunk past the file", riff({{"ESK!", format_body(1), 5000}, {"TSDS", samples}}), false, 0},
      {"RIFF size past the file", riff({{"ESK!", format_body(1)}, {"TSDS", samples}}, "TARV", 5000), false, 0},
      {"RIFF size hides the samples", riff({{"ESK!", format_body(1)}, {"TSDS", samples}}, "TARV", 28), false, 0},
      {"RIFF size below the form", riff({}, "TARV", 2), false, 0},
      {"not RIFF", "RIFX" + riff({{"ESK!", format_body(1)}, {"TSDS", samples}}).substr(4), false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    Sound s;
    EXPECT_EQ(parse_sound(c.data, &s), c.ok) << c.what;
    if (c.ok) {
      // The samples come back as the seven bytes without the pad byte.
      EXPECT_EQ(std::string(s.samples.begin(), s.samples.end()), samples) << c.what;
      EXPECT_EQ(s.format.extra.size(), c.extra) << c.what;
      EXPECT_EQ(s.format.rate, 11025u) << c.what;
    }
  }
}

TEST(SoundFile, LoadUsesTheCallersCode) {
  DataDir dir;
  dir.put("bad.tsd", "RIFF");
  Sound s;
  ErrorState e;
  // The load uses the code the caller passes, both for a bad file and for a missing one.
  EXPECT_FALSE(load_sound(dir / "bad.tsd", &s, e, ERR_EFFECT_READ));
  EXPECT_EQ(e.code, ERR_EFFECT_READ);
  EXPECT_EQ(e.detail, dir / "bad.tsd");
  EXPECT_FALSE(load_sound(dir / "none.tsd", &s, e, ERR_MUSIC_READ));
  EXPECT_EQ(e.code, ERR_MUSIC_READ);
}

// ---- high scores ----

TEST(HighScores, HandBuiltFileAndRoundTrip) {
  HighScores t = shipped_high_scores();
  std::string f = write_high_scores(t);
  // Eight entries of 16 bytes (a 32 bit score and 12 name glyphs), then one check byte: 8 x 16 + 1
  // = 129.
  ASSERT_EQ(f.size(), 129u);
  // Entry 1 starts at 16: its score 40000 = 0x9C40, then its name "VELNA" (V = 21).
  EXPECT_EQ(static_cast<uint8_t>(f[16]), 0x40);
  EXPECT_EQ(static_cast<uint8_t>(f[17]), 0x9C);
  EXPECT_EQ(static_cast<uint8_t>(f[20]), 21);
  // Byte 25 is entry 1's sixth glyph, the first blank after its five-letter name.
  EXPECT_EQ(static_cast<uint8_t>(f[25]), kGlyphBlank);
  uint32_t x = 0;
  for (const HighScore& e : t) x ^= e.score;
  // The check byte is the low byte of the XOR of all eight scores.
  EXPECT_EQ(static_cast<uint8_t>(f[128]), static_cast<uint8_t>(x));
  HighScores back{};
  ASSERT_TRUE(parse_high_scores(f, &back));
  EXPECT_EQ(back, t);
  EXPECT_EQ(name_text(back[1].name), "VELNA");
}

TEST(HighScores, NamesAndTables) {
  // Letters map in either case, digits to kGlyphDigit0 plus their value, and the name is padded to
  // 12 glyphs with blanks. name_text gives the letters back in capitals.
  auto n = name_glyphs("a1 Z9");
  EXPECT_EQ(n[0], 0);
  EXPECT_EQ(n[1], kGlyphDigit0 + 1);
  EXPECT_EQ(n[2], kGlyphBlank);
  EXPECT_EQ(n[3], 25);
  EXPECT_EQ(n[4], kGlyphDigit0 + 9);
  EXPECT_EQ(n[11], kGlyphBlank);
  EXPECT_EQ(name_text(n), "A1 Z9");
  for (const HighScore& e : default_high_scores()) EXPECT_EQ(e.score, kDefaultHighScore);
  // The shipped table is ordered from the highest and every score is reachable.
  HighScores s = shipped_high_scores();
  for (size_t i = 1; i < s.size(); ++i) EXPECT_GT(s[i - 1].score, s[i].score);
  EXPECT_LT(s.back().score, kDefaultHighScore);
}

TEST(HighScores, BadFilesTable) {
  std::string good = write_high_scores(shipped_high_scores());
  // The glyph is changed but the check byte is left alone, since the check covers only the scores.
  std::string bad_glyph = good;
  bad_glyph[4 + 3] = 36;  // entry 0's fourth glyph: past the digits, not the blank
  std::string bad_glyph_fixed_check = bad_glyph;  // the check covers scores only
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"short", good.substr(0, 128)},
      {"trailing byte", good + '\0'},
      {"bad check", flip_last(good)},
      {"name byte that is no glyph", bad_glyph_fixed_check},
  };
  // Every failing parse leaves the caller's table as it was.
  for (const Case& c : cases) {
    HighScores t = default_high_scores();
    EXPECT_FALSE(parse_high_scores(c.data, &t)) << c.what;
    EXPECT_EQ(t, default_high_scores()) << c.what;
  }
}

TEST(HighScores, LoadAndAtomicSave) {
  DataDir dir;
  HighScores t = default_high_scores();
  ErrorState e;
  // A missing high score file sets the read code with an empty detail and leaves the table
  // untouched.
  EXPECT_FALSE(load_high_scores(dir / "hs.thd", &t, e));
  EXPECT_EQ(e.code, ERR_HIGH_SCORES_READ);
  EXPECT_EQ(e.detail, "");
  EXPECT_EQ(t, default_high_scores());

  ErrorState ok;
  ASSERT_TRUE(save_high_scores(dir / "hs.thd", shipped_high_scores(), ok));
  EXPECT_TRUE(ok.none());
  ASSERT_TRUE(load_high_scores(dir / "hs.thd", &t, ok));
  EXPECT_EQ(t, shipped_high_scores());

  // A write that fails part way leaves the old file whole.
  kp::files_fail_writes_after(20);
  EXPECT_FALSE(save_high_scores(dir / "hs.thd", default_high_scores(), e));
  kp::files_fail_writes_after(-1);
  EXPECT_EQ(e.code, ERR_HIGH_SCORES_WRITE);
  // The old file still holds the shipped table byte for byte after the failed save.
  EXPECT_EQ(dir.get("hs.thd"), write_high_scores(shipped_high_scores()));

  EXPECT_FALSE(save_high_scores(dir / "no/such/folder/hs.thd", t, e));
  EXPECT_EQ(e.code, ERR_HIGH_SCORES_WRITE);
}

// ---- damaged files: no parser may crash or read out of bounds ----

TEST(DamagedFiles, EveryCutAndFlipIsRefusedOrRead) {
  Layout l;
  l.lists[0] = {{1, 2, 3}, {4, 5, 6}};
  l.lists[2] = {{7, 8, 9}};
  Sound adpcm = pcm_sound(5);
  adpcm.format.tag = 2;
  adpcm.format.extra = {1, 2, 3};
  // Every parser is run on every file, including the other formats' files, and the results are
  // ignored; the test only needs them to return.
  std::vector<std::function<bool(std::string_view)>> parsers = {
      [](std::string_view b) { Picture p; return parse_picture(b, &p) == FileCheck::ok; },
      [](std::string_view b) { Palette p; return parse_palette(b, &p) == FileCheck::ok; },
      [](std::string_view b) { Layout x; return parse_layout(b, &x) == FileCheck::ok; },
      [](std::string_view b) { Schedule x; return parse_schedule(b, &x) == FileCheck::ok; },
      [](std::string_view b) { Sound x; return parse_sound(b, &x); },
      [](std::string_view b) { HighScores x; return parse_high_scores(b, &x); },
  };
  std::vector<std::string> files = {
      write_picture(Picture{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}}),
      write_palette(ramp()),
      write_layout(l),
      write_schedule(Schedule{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
      write_sound(adpcm, true),
      write_high_scores(shipped_high_scores()),
  };
  uint32_t seed = 12345;
  // A fixed seed makes the same 15 bit pseudo-random sequence on every run, so a failure can be
  // repeated.
  auto next = [&seed] { return seed = seed * 214013u + 2531011u, (seed >> 16) & 0x7FFF; };
  for (const std::string& f : files) {
    for (auto& parse : parsers) {
      // Every prefix from empty to the whole file is parsed.
      for (size_t n = 0; n <= f.size(); ++n) parse(std::string_view(f).substr(0, n));
      for (int i = 0; i < 400; ++i) {
        std::string m = f;
        // Each of 400 mutants has three random bytes overwritten at random positions in the file.
        for (int k = 0; k < 3; ++k) m[next() % m.size()] = static_cast<char>(next());
        parse(m);
      }
    }
  }
  SUCCEED();
}

// ---- scene tables and errors ----

TEST(SceneFiles, TablesKeepTheirShapes) {
  // The number of effect slots in use for scenes 1 to 10, in order.
  const int used[] = {27, 30, 31, 29, 32, 30, 1, 26, 30, 0};
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const SceneFiles* s = scene_files(scene);
    ASSERT_NE(s, nullptr);
    ErrorState e;
    EXPECT_TRUE(check_scene_files(*s, e)) << scene;
    EXPECT_EQ(s->effect_count, used[scene - 1]) << scene;
    EXPECT_LE(s->sprites.size(), kMaxSprites);
  }
  // Scene numbers outside 1 to kSceneCount give null.
  EXPECT_EQ(scene_files(0), nullptr);
  EXPECT_EQ(scene_files(11), nullptr);
  EXPECT_EQ(scene_files(1)->palette, "ap.tpd");
  EXPECT_EQ(scene_files(10)->palette, "eep.tpd");
  EXPECT_EQ(scene_files(7)->layout, "");
  EXPECT_EQ(scene_files(8)->layout, "l7.tld");
  EXPECT_EQ(scene_files(5)->schedule, "l5e.tld");
  EXPECT_EQ(scene_files(6)->schedule, "");
  EXPECT_EQ(scene_files(7)->music, "m0.tsd");
  EXPECT_EQ(scene_files(7)->end_music, "");
  EXPECT_EQ(scene_files(9)->end_music, "me.tsd");
  EXPECT_EQ(scene_files(7)->loading_picture, "l0.tgd");
  EXPECT_EQ(scene_files(10)->loading_picture, "");
  EXPECT_EQ(scene_files(7)->sprites.front().name, "s000.tgd");
  EXPECT_EQ(scene_files(7)->sprites.back().name, "s116.tgd");
  EXPECT_EQ(scene_files(7)->effects[0].name, "x009.tsd");
  EXPECT_EQ(scene_files(2)->effects[0].name, "y001.tsd");
  EXPECT_EQ(scene_files(8)->effects[17].name, "x018.tsd");
  EXPECT_EQ(scene_files(1)->effects[21].name, "x019.tsd");
  EXPECT_EQ(scene_files(1)->effects[21].copies, 1);
  EXPECT_EQ(scene_files(1)->effects[22].name, "x020.tsd");
  EXPECT_EQ(scene_files(1)->effects[18].name, "a001.tsd");
  EXPECT_EQ(scene_files(1)->effects[26].name, "a007.tsd");
}

// Each case breaks one bound of the scene 1 table: 237 sprites, 21 copies, 33 slots in use, or a
// named effect with 0 copies.
TEST(SceneFiles, BoundsAreChecked) {
  SceneFiles s = *scene_files(1);
  struct Case {
    const char* what;
    std::function<void(SceneFiles&)> change;
  } cases[] = {
      {"237 sprites", [](SceneFiles& f) { f.sprites.resize(237); }},
      {"21 copies", [](SceneFiles& f) { f.effects[3].copies = 21; }},
      {"33 slots in use", [](SceneFiles& f) { f.effect_count = 33; }},
      {"a named effect with no copy", [](SceneFiles& f) { f.effects[0].copies = 0; }},
  };
  for (const Case& c : cases) {
    SceneFiles bad = s;
    c.change(bad);
    ErrorState e;
    EXPECT_FALSE(check_scene_files(bad, e)) << c.what;
    // A failed check reports the error-in-file code with the scene's palette name as its detail.
    EXPECT_EQ(format_error(e.code, e.detail), "Error in file (ap.tpd).") << c.what;
  }
  // 236 sprites and 20 copies are the largest values still accepted.
  SceneFiles edge = s;
  edge.sprites.resize(236);
  edge.effects[3].copies = 20;
  ErrorState e;
  EXPECT_TRUE(check_scene_files(edge, e));
}

TEST(Errors, TextsTakeTheDetailAsPlainText) {
  // Each code picks a fixed text, and the detail is put into it unchanged.
  EXPECT_EQ(format_error(0, ""), "Can't read windows registry.");
  EXPECT_EQ(format_error(8, "..\\data\\ap001.tgd"), "Can't read file (..\\data\\ap001.tgd).");
  EXPECT_EQ(format_error(20, ""), "DirectX7 or higher must be installed!");
  EXPECT_EQ(format_error(23, ""), "Can't write windows registry.");
  EXPECT_EQ(format_error(4, " (game)"), "Can't initialize DDraw (game).");
  EXPECT_EQ(format_error(28, " (video)"), "Can't build filter graph for video (video).");
  // Code 29 and codes out of range, such as -1 and 99, give an empty string.
  EXPECT_EQ(format_error(29, "x"), "");
  // Format specifiers in the detail are copied as plain text, not interpreted.
  EXPECT_EQ(format_error(24, "%s%n%d"), "Error in file (%s%n%d).");
  EXPECT_EQ(format_error(-1, "x"), "");
  EXPECT_EQ(format_error(99, "x"), "");
}

TEST(DataFiles, PathsJoinUnderTheDataFolder) {
  // The data folder and the file name are joined with a backslash.
  EXPECT_EQ(data_path(kDefaultDataDir, "hs.thd"), "..\\data\\hs.thd");
}

}  // namespace

// ---- the generated data ----

namespace {

TEST(Content, ShipsAReachableHighScoreTable) {
  DataDir dir;
  // Writes the generated data under a scratch folder; its hs.thd must load as the shipped table.
  ASSERT_TRUE(write_arcade_content(dir / "data"));
  HighScores t = default_high_scores();
  ErrorState e;
  ASSERT_TRUE(load_high_scores(dir / "data/hs.thd", &t, e));
  EXPECT_EQ(t, shipped_high_scores());
  // The write fails for a folder that cannot be made.
  EXPECT_FALSE(write_arcade_content("/proc/no-such-folder/data"));
}

}  // namespace
