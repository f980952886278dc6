// The cut-scene file: written files read back whole (pictures and sound), every cut of a
// file and a table of corruptions are refused with a reason, random damage never
// crashes, and the player shows the frames the clock asks for, plays the sound in the
// mixer, pauses, and completes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "audio/mixer.h"
#include "content/arcade_content.h"
#include "devices/null_devices.h"
#include "support/scratch_data.h"
#include "video/avi.h"
#include "video/jpeg_frames.h"
#include "video/player.h"

using namespace tarvesk;

namespace {

// Frame k: a flat colour that changes with k, so a decoded frame tells which it is.
std::vector<uint8_t> flat(int w, int h, int k) {
  // Fills every pixel with the same colour. For example, k = 2 gives red 80, green 140 and blue
  // 90. The tests decode frames and compare these values within 4, which allows for the loss in
  // JPEG.
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = static_cast<uint8_t>(40 * k);
    rgb[i + 1] = static_cast<uint8_t>(200 - 30 * k);
    rgb[i + 2] = 90;
  }
  return rgb;
}

// Builds frames flat JPEG pictures at quality 90. With sound it adds mono 16-bit samples at 11025
// Hz. At 40000 usec a frame that is 441 samples a frame, plus 3 extra samples so that the writer's
// split does not come out even. For 5 frames that is 2208 samples, so per_frame = ceil(2208/5) =
// 442: four chunks of 442 samples and a last one of 440.
MovieToWrite movie(int w, int h, int frames, bool sound) {
  MovieToWrite m;
  m.width = w;
  m.height = h;
  m.usec_per_frame = 40000;  // 25 frames a second
  for (int k = 0; k < frames; ++k) m.frames.push_back(encode_jpeg_rgb(flat(w, h, k).data(), w, h, 90));
  if (sound) {
    m.has_sound = true;
    m.sound_format.channels = 1;
    m.sound_format.rate = 11025;
    m.sound_format.bits = 16;
    m.sound_format.block_align = 2;
    m.sound_format.bytes_per_second = 22050;
    // 11025 Hz for the movie's length, plus a little: 441 samples a frame.
    for (int i = 0; i < frames * 441 + 3; ++i) {
      // Values range from -10000 to 9999 and are stored low byte first, which is the byte order of
      // 16-bit PCM.
      auto v = static_cast<uint16_t>(static_cast<int16_t>((i * 37) % 20000 - 10000));
      m.sound.push_back(static_cast<uint8_t>(v));
      m.sound.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  return m;
}

// Each pass builds a movie without and then with sound, and checks the header fields, the exact
// JPEG bytes of each frame, the decoded colour of pixel 100, and that the sound chunks joined by
// movie_sound give back the written bytes.
TEST(VideoFile, WrittenFilesReadBackWhole) {
  for (bool sound : {false, true}) {
    MovieToWrite w = movie(64, 48, 5, sound);
    std::string bytes = write_avi(w);
    Movie m;
    std::string why;
    ASSERT_TRUE(parse_avi(bytes, &m, &why)) << why;
    EXPECT_EQ(m.width, 64);
    EXPECT_EQ(m.height, 48);
    EXPECT_EQ(m.usec_per_frame, 40000u);
    ASSERT_EQ(m.frames.size(), 5u);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(m.frames[size_t(k)], w.frames[size_t(k)]);
      int fw = 0, fh = 0;
      std::vector<uint8_t> rgb;
      ASSERT_TRUE(decode_jpeg_rgb(m.frames[size_t(k)], &fw, &fh, &rgb, &why)) << why;
      ASSERT_EQ(rgb.size(), size_t(64 * 48 * 3));
      // The red of pixel 100 comes out near 40*k, which shows that frame k was read back in its
      // own place and order.
      EXPECT_NEAR(rgb[3 * 100], 40 * k, 4);
      EXPECT_NEAR(rgb[3 * 100 + 1], 200 - 30 * k, 4);
    }
    EXPECT_EQ(m.has_sound, sound);
    if (sound) {
      EXPECT_EQ(m.sound_format.rate, 11025u);
      EXPECT_EQ(m.sound_format.channels, 1);
      EXPECT_EQ(movie_sound(m), w.sound);
    }
  }
}

TEST(VideoFile, EveryCutIsRefused) {
  std::string bytes = write_avi(movie(16, 16, 3, true));
  // Each proper prefix is tried, from the empty string up to one byte short of the whole file, and
  // every one must fail with a non-empty reason.
  for (size_t n = 0; n < bytes.size(); ++n) {
    Movie m;
    std::string why;
    EXPECT_FALSE(parse_avi(std::string_view(bytes).substr(0, n), &m, &why)) << n;
    EXPECT_FALSE(why.empty()) << n;
  }
}

// Writes a little-endian 32-bit value at `at`.
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = static_cast<char>(v >> (8 * i));
}

// Aborts the test binary if the marker is missing, so a change to the writer's layout fails at
// once instead of spoiling offset npos.
size_t find(const std::string& s, const std::string& what, size_t from = 0) {
  size_t at = s.find(what, from);
  if (at == std::string::npos) std::abort();
  return at;
}

// Each case spoils one field of a good file and expects a refusal whose reason contains the given
// text. find(s, "avih") + 8 skips the chunk's id and size to reach its body, so +16, +24 and +32
// hit the total frames, the stream count and the width, at the offsets the reader seeks to. In an
// index entry (id, flags, offset, length), +8 is the first entry's offset and +12 its length.
TEST(VideoFile, CorruptionsAreRefusedWithTheirReason) {
  const std::string good = write_avi(movie(16, 16, 3, true));
  struct Case {
    const char* what;
    void (*spoil)(std::string&);
    const char* reason;
  } cases[] = {
      {"not RIFF", [](std::string& s) { s[0] = 'X'; }, "not a RIFF AVI"},
      {"another form", [](std::string& s) { s[8] = 'W'; }, "not a RIFF AVI"},
      {"RIFF size past the end", [](std::string& s) { put32(s, 4, uint32_t(s.size())); }, "past the end"},
      {"bytes after the file", [](std::string& s) { s += "tail"; }, "after the end"},
      {"frame count in the main header",
       [](std::string& s) { put32(s, find(s, "avih") + 8 + 16, 4); }, "frame counts"},
      {"stream count", [](std::string& s) { put32(s, find(s, "avih") + 8 + 24, 3); }, "streams"},
      {"picture width", [](std::string& s) { put32(s, find(s, "avih") + 8 + 32, 17); }, "picture size"},
      {"not JPEG pictures", [](std::string& s) { s[find(s, "MJPG", find(s, "strf"))] = 'X'; }, "not JPEG"},
      {"compressed sound", [](std::string& s) { s[find(s, "strf", find(s, "auds")) + 8] = 2; }, "PCM"},
      {"a frame that is no JPEG", [](std::string& s) { s[find(s, "00dc") + 8] = 0; }, "no JPEG image"},
      {"a chunk of no stream", [](std::string& s) { s[find(s, "01wb") + 1] = '7'; }, "of no stream"},
      {"a chunk size past its list",
       [](std::string& s) { put32(s, find(s, "01wb") + 4, 100000); }, "runs past"},
      {"index offset", [](std::string& s) { put32(s, find(s, "idx1") + 8 + 8, 6); }, "index entry 0"},
      {"index size", [](std::string& s) { put32(s, find(s, "idx1") + 8 + 12, 1); }, "index entry 0"},
      {"index short of an entry",
       [](std::string& s) {
         // idx1 is the last chunk in the file. Shrinking its size by one 16-byte entry, cutting 16
         // bytes off the end and rewriting the RIFF size keeps the file well framed, so the only
         // fault left is that the index is missing an entry.
         size_t at = find(s, "idx1");
         put32(s, at + 4, uint32_t(s.size() - at - 8 - 16));
         s.resize(s.size() - 16);
         put32(s, 4, uint32_t(s.size() - 8));
       },
       "every movie chunk"},
      {"no movie list", [](std::string& s) { s[find(s, "movi")] = 'n'; }, "unexpected LIST"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.spoil(bytes);
    Movie m;
    std::string why;
    EXPECT_FALSE(parse_avi(bytes, &m, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(VideoFile, RandomDamageNeverCrashes) {
  const std::string good = write_avi(movie(16, 16, 3, true));
  // The fixed seed makes the 400 rounds of 1 to 4 overwritten bytes the same on every run, so a
  // failure can be reproduced.
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    std::string bytes = good;
    int flips = 1 + int(rng() % 4);
    for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    Movie m;
    std::string why;
    // A damaged byte may fall where the reader does not check it. In that case the parse may
    // succeed, but each frame it returns must still pass jpeg_size with width 16.
    if (parse_avi(bytes, &m, &why)) {
      // Whatever reads is whole: every frame's header has the movie's size.
      for (std::string_view f : m.frames) {
        int w = 0, h = 0;
        EXPECT_TRUE(jpeg_size(f, &w, &h, &why));
        EXPECT_EQ(w, 16);
      }
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(VideoFile, TheShippedCutSceneReads) {
  std::string bytes = make_cut_scene();
  Movie m;
  std::string why;
  ASSERT_TRUE(parse_avi(bytes, &m, &why)) << why;
  EXPECT_EQ(m.width, 800);
  EXPECT_EQ(m.height, 600);
  EXPECT_EQ(m.frames.size(), 36u);
  ASSERT_TRUE(m.has_sound);
  // The sound lasts as long as the pictures, to the sample.
  EXPECT_EQ(movie_sound(m).size(), size_t(22050) * 36 * 66667 / 1000000);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(decode_jpeg_rgb(m.frames[20], &w, &h, &rgb, &why)) << why;
  EXPECT_EQ(bytes, make_cut_scene());  // the same on every build
}

// Records the red value of each picture's first pixel and the size of the latest picture. It
// always reports success.
class RecordingScreen : public VideoScreen {
 public:
  bool show_rgb(const uint8_t* rgb, int w, int h) override {
    shown.push_back(rgb[0]);
    width = w;
    height = h;
    return true;
  }
  std::vector<uint8_t> shown;  // the red of each picture's first pixel
  int width = 0, height = 0;
};

// Frames are 40 ms apart. completed() is the poll that shows the frame that is due. At 45 ms it
// shows frame 1 (red 40), and only once. Time spent paused does not count. 85 ms of playing
// selects frame 2 (red 80). At 160 ms all 4 frames have had their time, so the movie is complete.
TEST(VideoPlayer, ShowsFramesByTheClockPlaysSoundAndCompletes) {
  arcade_test::DataDir dir;
  dir.put("e.tvd", write_avi(movie(32, 24, 4, true)));
  SimulatedClock clock;
  Mixer mixer;
  ASSERT_TRUE(mixer.open());
  ASSERT_TRUE(mixer.set_primary_format(2, 22050, 16));
  RecordingScreen screen;
  VideoPlayer player(clock, mixer, screen);
  // open() before init() is refused.
  EXPECT_FALSE(player.open(dir / "e.tvd"));  // not started
  ASSERT_TRUE(player.init());
  ASSERT_TRUE(player.open(dir / "e.tvd")) << player.why();
  EXPECT_EQ(player.frame_count(), 4);
  ASSERT_GE(player.sound_buffer(), 0);
  ASSERT_TRUE(player.pause());
  // pause() right after open() shows the first picture without starting the clock.
  EXPECT_EQ(screen.shown.size(), 1u);  // the first picture stands ready
  EXPECT_EQ(screen.width, 32);
  ASSERT_TRUE(player.play());
  EXPECT_TRUE(mixer.playing(player.sound_buffer()));
  EXPECT_FALSE(player.completed());
  clock.advance(45);  // frame 1
  EXPECT_FALSE(player.completed());
  EXPECT_FALSE(player.completed());  // the same frame is not shown twice
  ASSERT_EQ(screen.shown.size(), 2u);
  EXPECT_NEAR(screen.shown[1], 40, 4);
  // Paused time does not count.
  ASSERT_TRUE(player.pause());
  EXPECT_FALSE(mixer.playing(player.sound_buffer()));
  clock.advance(10000);
  EXPECT_FALSE(player.completed());
  ASSERT_TRUE(player.play());
  clock.advance(40);  // 85 ms of playing: frame 2
  EXPECT_FALSE(player.completed());
  EXPECT_NEAR(screen.shown.back(), 80, 4);
  clock.advance(75);  // 160 ms: past the last frame's time
  EXPECT_TRUE(player.completed());
  player.stop();
  player.close();
  // stop() and close() must leave no sound buffer alive in the mixer.
  EXPECT_EQ(mixer.live_buffers(), 0);
  EXPECT_EQ(player.bad_frames(), 0);
}

TEST(VideoPlayer, MissingOrBadFilesDoNotOpen) {
  arcade_test::DataDir dir;
  std::string bytes = write_avi(movie(16, 16, 2, false));
  // A file 9 bytes short must be refused, as in the test where every cut is refused.
  dir.put("cut.tvd", bytes.substr(0, bytes.size() - 9));
  SimulatedClock clock;
  RecordingAudio audio;
  audio.open();
  RecordingScreen screen;
  VideoPlayer player(clock, audio, screen);
  ASSERT_TRUE(player.init());
  EXPECT_FALSE(player.open(dir / "none.tvd"));
  EXPECT_FALSE(player.open(dir / "cut.tvd"));
  EXPECT_FALSE(player.why().empty());
  // After a failed open, pause, play and completed all report false.
  EXPECT_FALSE(player.pause());
  EXPECT_FALSE(player.play());
  EXPECT_FALSE(player.completed());
  // A movie whose sound the device refuses does not open either.
  dir.put("loud.tvd", write_avi(movie(16, 16, 2, true)));
  // This RecordingAudio is never opened, so the movie's sound buffer is refused, and so is the
  // open.
  RecordingAudio closed;
  VideoPlayer refused(clock, closed, screen);
  refused.init();
  EXPECT_FALSE(refused.open(dir / "loud.tvd"));
}

}  // namespace
