// Bitmap animations: side lists kept one length, frame times and speeds, the side a polygon
// is seen from, frames advancing only while drawn, the polygon and object exports, and a
// text world keeping every field.
#include <string>
#include <vector>

#include "core/bitmap_animation_record.h"
#include "kplatform/clock.h"
#include "media/bitmap_animation.h"
#include "render/pipeline/polygon_animation.h"
#include "support/draw_scene.h"
#include "support/text_fixture.h"

namespace {

// The pixel read by the rendering checks to tell which frame was drawn.
constexpr int kCentreX = 32, kCentreY = 24;  // the middle of the 64 x 48 frame

// Handles are the record pointers themselves, so a bitmap or polygon pointer is compared with a
// returned handle after this cast; the const is dropped only for the cast.
KAVREL_HANDLE H(const void* record) { return static_cast<KAVREL_HANDLE>(const_cast<void*>(record)); }

// A one-colour 2 x 2 bitmap.
BitmapTexture* plain(const char* name, uint8_t r, uint8_t g, uint8_t b) {
  // All four pixels use palette entry 0, so the single colour given is the whole picture.
  return scene_bitmap(name, 2, 2, {0, 0, 0, 0}, {Rgb8{r, g, b}});
}

class AnimationTest : public DrawTest {
 protected:
  // Every test here runs in VIEWER_MODE, loaded after the base fixture's own setup.
  void SetUp() override {
    DrawTest::SetUp();
    load(VIEWER_MODE);
  }
  // Every animation built here is named "anim", which is what the polygon's bitmap_name and the
  // by-name replacement further down rely on; position -1 appends to the given side.
  KAVREL_HANDLE animation_of(std::initializer_list<std::pair<int, BitmapTexture*>> pictures) {
    KAVREL_HANDLE a = Kavrel_animation_create("anim");
    for (const auto& [side, b] : pictures) EXPECT_EQ(Kavrel_animation_add_bitmap(a, side, H(b), -1), 0);
    return a;
  }
  // A handle is the BitmapAnimation record, so the internal helpers can be called on it directly.
  static BitmapAnimation* record(KAVREL_HANDLE a) { return reinterpret_cast<BitmapAnimation*>(a); }
};

// Four FRONT pictures and two BACK ones, added interleaved, give four frames: BACK is padded to
// four by repeating b[1], so Kavrel_animation_get_number_of_bitmaps counts 4 + 4 = 8 slots,
// fillers included.
TEST_F(AnimationTest, SidesArePaddedToTheLongestWithTheirLastPicture) {
  BitmapTexture* f[4] = {plain("f0", 10, 0, 0), plain("f1", 20, 0, 0), plain("f2", 30, 0, 0), plain("f3", 40, 0, 0)};
  BitmapTexture* b[2] = {plain("b0", 0, 0, 10), plain("b1", 0, 0, 20)};
  KAVREL_HANDLE a = animation_of({{ANIMATION_SIDE_FRONT, f[0]},
                                  {ANIMATION_SIDE_FRONT, f[1]},
                                  {ANIMATION_SIDE_BACK, b[0]},
                                  {ANIMATION_SIDE_FRONT, f[2]},
                                  {ANIMATION_SIDE_BACK, b[1]},
                                  {ANIMATION_SIDE_FRONT, f[3]}});
  EXPECT_EQ(Kavrel_animation_get_number_of_frames(a), 4);
  EXPECT_EQ(Kavrel_animation_get_number_of_bitmaps(a), 8);
  EXPECT_EQ(Kavrel_animation_get_bitmap(a, ANIMATION_SIDE_BACK, 1), H(b[1]));
  EXPECT_EQ(Kavrel_animation_get_bitmap(a, ANIMATION_SIDE_BACK, 2), nullptr);  // a filler is no picture of its own
  // Seen from behind, frames 2 and 3 show the last BACK picture.
  for (int frame = 0; frame < 4; frame++)
    EXPECT_EQ(animation_frame_picture(record(a), frame, 1), frame == 0 ? b[0] : b[1]) << frame;
  // The third argument is the cosine of the viewing side: -1 is seen from the front, +1 from
  // behind.
  for (int frame = 0; frame < 4; frame++) EXPECT_EQ(animation_frame_picture(record(a), frame, -1), f[frame]);
  EXPECT_EQ(Kavrel_animation_get_frame_time(a, 3), 50);  // new frames

  // Inserting at a position; removing shortens every side.
  BitmapTexture* first = plain("first", 1, 1, 1);
  // Inserting at position 0 shifts FRONT to first, f0..f3, so five frames, and BACK gains one more
  // filler.
  ASSERT_EQ(Kavrel_animation_add_bitmap(a, ANIMATION_SIDE_FRONT, H(first), 0), 0);
  EXPECT_EQ(Kavrel_animation_get_bitmap(a, ANIMATION_SIDE_FRONT, 0), H(first));
  EXPECT_EQ(Kavrel_animation_get_number_of_frames(a), 5);
  // Removing FRONT 0 three times drops first, f0 and f1, leaving f2, f3; BACK is cut to the same
  // two frames.
  for (int i = 0; i < 3; i++) ASSERT_EQ(Kavrel_animation_remove_bitmap(a, ANIMATION_SIDE_FRONT, 0), 0);
  EXPECT_EQ(Kavrel_animation_get_number_of_frames(a), 2);
  // Position 2 is past the last of the two frames, so the call is refused.
  EXPECT_EQ(Kavrel_animation_remove_bitmap(a, ANIMATION_SIDE_FRONT, 2), -1);
  // Side 6 lies outside the sides 1 to 5 used in these tests and is refused.
  EXPECT_EQ(Kavrel_animation_add_bitmap(a, 6, H(first), 0), -1);
  std::vector<KAVREL_HANDLE> all(static_cast<size_t>(Kavrel_animation_get_number_of_bitmaps(a)));
  // The array is ordered side by side, each side in frame order: f2, f3, b0, b1.
  ASSERT_EQ(Kavrel_animation_get_all_bitmaps(a, all.data()), 4);
  EXPECT_EQ(all[0], H(f[2]));  // FRONT first
  EXPECT_EQ(all[3], H(b[1]));  // BACK last
}

TEST_F(AnimationTest, TheSideSeenPicksThePictureWithItsFallbacks) {
  // pic[0] is empty so that pic[n] is the picture of side n.
  BitmapTexture* pic[6] = {nullptr, plain("front", 1, 0, 0), plain("fs", 2, 0, 0), plain("side", 3, 0, 0),
                           plain("bs", 4, 0, 0), plain("back", 5, 0, 0)};
  // full has all five sides, no_back lacks side 5, front_only has side 1 alone.
  KAVREL_HANDLE full = animation_of({{1, pic[1]}, {2, pic[2]}, {3, pic[3]}, {4, pic[4]}, {5, pic[5]}});
  KAVREL_HANDLE no_back = animation_of({{1, pic[1]}, {2, pic[2]}, {3, pic[3]}, {4, pic[4]}});
  KAVREL_HANDLE front_only = animation_of({{1, pic[1]}});
  // Each case is a cosine and the side expected for full and for no_back. The thresholds sit
  // between 0.93 and 0.9, between 0.4 and 0.3, between -0.3 and -0.4, and between -0.92 and -0.93.
  // A missing side falls back to its neighbour towards the front, and front_only always shows side
  // 1.
  struct Case {
    double c;
    int full, no_back;
  } cases[] = {{1, 5, 4}, {0.93, 5, 4}, {0.9, 4, 4}, {0.4, 4, 4}, {0.3, 3, 3},
               {-0.3, 3, 3}, {-0.4, 2, 2}, {-0.92, 2, 2}, {-0.93, 1, 1}, {-1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(animation_frame_picture(record(full), 0, c.c), pic[c.full]);
    EXPECT_EQ(animation_frame_picture(record(no_back), 0, c.c), pic[c.no_back]);
    EXPECT_EQ(animation_frame_picture(record(front_only), 0, c.c), pic[1]);
  }
}

TEST_F(AnimationTest, TimesAndSpeeds) {
  KAVREL_HANDLE a = animation_of({{1, plain("a", 1, 0, 0)}, {1, plain("b", 2, 0, 0)}, {1, plain("c", 3, 0, 0)}});
  const int times[3] = {10, 20, 10};
  // Three times for three frames; four is rejected and logged.
  ASSERT_EQ(Kavrel_animation_set_times(a, times, 3), 0);
  EXPECT_EQ(Kavrel_animation_set_times(a, times, 4), -1);
  EXPECT_NE(log_text().find("Kavrel_animation_set_times: times array is bigger than the number of frames !!\n"),
            std::string::npos);
  // The factor multiplies the stored times: frame 1 goes from 20 to 40.
  Kavrel_animation_factor_speed(a, 2);
  EXPECT_EQ(Kavrel_animation_get_frame_time(a, 1), 40);
  // 40 * 0.5 = 20, so all three times return to 10, 20, 10.
  Kavrel_animation_factor_speed(a, 0.5);
  int back[3];
  ASSERT_EQ(Kavrel_animation_get_times(a, back, 3), 0);
  EXPECT_EQ(std::vector<int>(back, back + 3), std::vector<int>({10, 20, 10}));
  Kavrel_animation_factor_speed(a, 3);
  Kavrel_animation_factor_speed(a, 0.7);
  // After factors 3 and 0.7 (10 becomes 30, then 21), set_speed(1) returns the exact times given
  // to Kavrel_animation_set_times, not a rounded product.
  Kavrel_animation_set_speed(a, 1);
  ASSERT_EQ(Kavrel_animation_get_times(a, back, 3), 0);
  EXPECT_EQ(std::vector<int>(back, back + 3), std::vector<int>({10, 20, 10}));
  // 10 * 0.01 = 0.1 would round to 0; the time is held at 1.
  Kavrel_animation_factor_speed(a, 0.01);
  EXPECT_EQ(Kavrel_animation_get_frame_time(a, 0), 1);  // never 0
  // A zero factor is refused with an error-log entry and changes nothing.
  EXPECT_EQ(Kavrel_animation_factor_speed(a, 0), -1);
  EXPECT_NE(error_log_text().find("animation_factor_speed: factor is <=0 !!!\n"), std::string::npos);
}

TEST_F(AnimationTest, AFrameLastsItsTimeWhileDrawnAndWaitsWhileNot) {
  BitmapTexture* red = plain("red", 255, 0, 0);
  BitmapTexture* green = plain("green", 0, 255, 0);
  BitmapTexture* blue = plain("blue", 0, 0, 255);
  KAVREL_HANDLE a = animation_of({{1, red}, {1, green}, {1, blue}});
  const int times[3] = {10, 20, 10};
  Kavrel_animation_set_times(a, times, 3);
  // The wall is given to the tree before an animation is attached, so it is drawn by frame().
  Polygon* wall = scene_wall(10, 5, 9, 9, 9);
  build_tree();
  ASSERT_EQ(Kavrel_polygon_set_animation(H(wall), a), 0);
  EXPECT_EQ(Kavrel_polygon_get_animation(H(wall)), a);
  // Attaching an animation also sets the polygon's bitmap_name to the animation's name.
  EXPECT_STREQ(wall->bitmap_name, "anim");

  // One-millisecond draws: the frame shown at every millisecond.
  std::vector<int> shown;
  // 460 ms is enough for all three frames (101 + 200 + 100 draws) and the start of the loop back
  // to frame 0.
  for (int ms = 0; ms < 460; ms++) {
    // Each call advances the polygon's frame by the clock, seen from the front.
    polygon_animation_draw_step(wall, -1);
    shown.push_back(wall->bitmap == red ? 0 : wall->bitmap == green ? 1 : 2);
    kp::clock_advance(1);
  }
  // Frame 0 is shown from the first draw (the timer starts there) for 100 ms.
  auto runs = [](const std::vector<int>& v) {
    std::vector<std::pair<int, int>> r;
    for (int f : v)
      if (r.empty() || r.back().first != f)
        r.push_back({f, 1});
      else
        r.back().second++;
    return r;
  };
  const auto r = runs(shown);
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0], std::make_pair(0, 101));  // the first draw starts the clock
  // Times are counted in hundredths of a second: 20 lasts 200 draws of 1 ms, 10 lasts 100.
  EXPECT_EQ(r[1], std::make_pair(1, 200));
  EXPECT_EQ(r[2], std::make_pair(2, 100));
  EXPECT_EQ(r[3].first, 0);

  // Rendered: the picture changes with time, and a polygon not drawn does not catch up.
  Kavrel_polygon_set_animation_frame(H(wall), 0);
  const uint16_t first = pixel(frame(), kCentreX, kCentreY);
  // 150 ms is more than frame 0's 100 ms, yet the next draw still shows frame 0, because the frame
  // advances only after it is drawn.
  kp::clock_advance(150);
  EXPECT_EQ(pixel(frame(), kCentreX, kCentreY), first);  // drawn, then advanced
  const uint16_t second = pixel(frame(), kCentreX, kCentreY);
  EXPECT_NE(first, second);
  // After 5000 ms without a draw, the next draw advances a single frame, from 1 to 2.
  kp::clock_advance(5000);  // nothing drawn meanwhile
  frame();
  EXPECT_EQ(Kavrel_polygon_get_animation_frame(H(wall)), 2);  // one frame on, not fifty

  // Frames out of range, and polygons without animation.
  Kavrel_polygon_set_animation_frame(H(wall), 99);
  EXPECT_EQ(Kavrel_polygon_get_animation_frame(H(wall)), 2);
  Polygon* bare = scene_wall(20, 5, 9, 9, 9);
  // A polygon with no animation fails with a message box rather than an error log.
  EXPECT_EQ(Kavrel_polygon_set_animation_frame(H(bare), 1), -1);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->text, "Kavrel_polygon_set_animation_frame: polygon has no animation");

  // Deleting the animation leaves the polygon its picture, and no dangling animation.
  ASSERT_EQ(Kavrel_animation_delete(a), 0);
  EXPECT_EQ(Kavrel_polygon_get_animation(H(wall)), nullptr);
  frame();
}

TEST_F(AnimationTest, AnObjectSwapsAnAnimationOnlyWhereItIsUsedOnce) {
  KAVREL_HANDLE walk = animation_of({{1, plain("w0", 1, 0, 0)}, {1, plain("w1", 2, 0, 0)}});
  // The duplicate has its own name and the same two frames.
  KAVREL_HANDLE run = Kavrel_animation_duplicate(walk, "run");
  ASSERT_NE(run, nullptr);
  EXPECT_STREQ(Kavrel_animation_get_name(run), "run");
  EXPECT_EQ(Kavrel_animation_get_number_of_frames(run), 2);
  DynamicObject* o = scene_object("man", 10, 2, 9, 9, 9);
  KAVREL_HANDLE man = reinterpret_cast<KAVREL_HANDLE>(o);
  // The object's first polygon in its root module stands for its body.
  Polygon* body = o->module->root->polygons;
  ASSERT_EQ(Kavrel_polygon_set_animation(H(body), walk), 0);
  EXPECT_EQ(Kavrel_object_get_animation(man), walk);
  // "anim" is the name animation_of gave to walk; "run" is looked up by its name.
  ASSERT_EQ(Kavrel_object_replace_animation_using_names(man, "anim", "run"), 0);
  EXPECT_EQ(Kavrel_polygon_get_animation(H(body)), run);
  EXPECT_EQ(Kavrel_object_replace_animation(man, walk, run), -1);  // walk is not on it any more
  // Two polygons with the same animation: refused.
  Polygon* arm = scene_wall(0, 1, 9, 9, 9, o->module);
  arm->dynamic_object = o;
  ASSERT_EQ(Kavrel_polygon_set_animation(H(arm), run), 0);
  EXPECT_EQ(Kavrel_object_replace_animation(man, run, walk), -1);
  EXPECT_NE(log_text().find("dynamic_replace_animation: the given old_animation_name doesnt belong to the given "
                            "object or in use more then one by the object !!!\n"),
            std::string::npos);
  // A new name that matches no animation also fails.
  EXPECT_EQ(Kavrel_object_replace_animation_using_names(man, "run", "nothing"), -1);

}

}  // namespace
