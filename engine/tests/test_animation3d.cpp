// 3D animations: MD2 models written by the content's model writer (and the third-party
// models of the test models package) loaded as objects and as worlds; sequences from frame
// names, poses checked against the vertex formula computed here from the file's bytes,
// speed, laps, shared sequences, blends, backwards play, deleting, and bad files.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "core/animation3d_record.h"
#include "core/dynamic_object_record.h"
#include "core/polygon_lists.h"
#include "kplatform/files.h"
#include "kplatform/present.h"
#include "kplatform/window.h"
#include "md2_writer.h"
#include "support/file_bytes.h"
#include "support/foreign_fixture.h"
#include "support/frame_fixture.h"
#include "support/golden.h"

namespace {

// The model as the file says, decoded here on its own: vertex v of frame f in engine
// coordinates (half a turn about z), and the model's frame names.
struct FileModel {
  // The whole MD2 file as read from disk; every accessor below reads straight from these bytes.
  Bytes b;
  // The signed 32-bit header field at byte offset o.
  int32_t at(size_t o) const { return static_cast<int32_t>(get32(b, o)); }
  // The float whose bits are the 32-bit word at o, copied through memcpy rather than through a
  // pointer cast.
  float f32(size_t o) const {
    uint32_t u = get32(b, o);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  // MD2 header fields: offset 16 is the size of one frame record, 32 the triangle count, 40 the
  // frame count, 52 and 56 the offsets of the triangle and frame tables.
  int frame_size() const { return at(16); }
  int triangles() const { return at(32); }
  int frames() const { return at(40); }
  // Frame f starts at the frame table offset plus f frame sizes; for example, with the table at
  // 200 and frames of 100 bytes, frame 2 starts at 400.
  size_t frame(int f) const { return static_cast<size_t>(at(56)) + static_cast<size_t>(f) * frame_size(); }
  // A frame record starts with three scale floats (offsets 0, 4, 8) and three translate floats
  // (12, 16, 20); its vertices start at 40, four bytes each, the first three being packed
  // coordinates.
  std::array<double, 3> vertex(int f, int v) const {
    const size_t fr = frame(f);
    const uint8_t* p = &b[fr + 40 + 4 * static_cast<size_t>(v)];
    // Each coordinate is byte times scale plus translate, and x and y are negated for the half
    // turn; a byte of 10, a scale of 0.5 and a translate of -2 give 3, so x comes out as -3.
    return {-(p[0] * static_cast<double>(f32(fr)) + f32(fr + 12)),
            -(p[1] * static_cast<double>(f32(fr + 4)) + f32(fr + 16)),
            p[2] * static_cast<double>(f32(fr + 8)) + f32(fr + 20)};
  }
  // Triangle records are 12 bytes: three 16-bit vertex indices, then three texture indices; corner
  // k is the k-th vertex index, assembled low byte first, so bytes 0x05 0x01 give 261.
  int corner(int t, int k) const {
    const size_t o = static_cast<size_t>(at(52)) + 12 * static_cast<size_t>(t) + 2 * static_cast<size_t>(k);
    return b[o] | b[o + 1] << 8;
  }
  std::string name(int f) const {
    // The name field is 16 bytes at offset 24 of the frame; it ends at the first NUL, or is all 16
    // characters when there is none.
    std::string n(reinterpret_cast<const char*>(&b[frame(f) + 24]), 16);
    return n.substr(0, n.find('\0'));
  }
  // The centre of frame 0's box over the triangles' corners.
  std::array<double, 3> centre() const {
    // lo and hi are seeded from the very first corner and then widened; only vertices used by a
    // triangle count, and with no triangles the centre stays at the origin.
    std::array<double, 3> lo{}, hi{};
    for (int t = 0; t < triangles(); t++)
      for (int k = 0; k < 3; k++) {
        auto v = vertex(0, corner(t, k));
        for (int i = 0; i < 3; i++) {
          lo[i] = (t == 0 && k == 0) ? v[i] : std::min(lo[i], v[i]);
          hi[i] = (t == 0 && k == 0) ? v[i] : std::max(hi[i], v[i]);
        }
      }
    return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  }
};

// The sequences frame names give, worked out here: name cut before its first digit, a new
// run whenever the cut name changes (without regard to case).
std::vector<std::pair<std::string, int>> expected_runs(const FileModel& m) {
  std::vector<std::pair<std::string, int>> runs;
  for (int f = 0; f < m.frames(); f++) {
    std::string n = m.name(f);
    // A frame with an empty name counts as "frame" plus its index, so frame 3 gives "frame3" and
    // is cut to "frame".
    if (n.empty()) n = "frame" + std::to_string(f);
    // The name is cut before its first digit: "stand01" gives "stand", and a name with no digit is
    // kept whole.
    std::string cut = n.substr(0, n.find_first_of("0123456789"));
    // Only the last run is compared, so a name coming back after another run, such as run07 after
    // the stand frames, starts a run of its own.
    if (runs.empty() || strcasecmp(runs.back().first.c_str(), cut.c_str()) != 0) runs.push_back({cut, 0});
    runs.back().second++;
  }
  return runs;
}

std::vector<std::string> numbered(const std::string& stem, int from, int to) {
  std::vector<std::string> out;
  // Numbers below 10 get a leading zero: numbered("run", 1, 6) gives run01 to run06, and 10
  // onwards are written as they are.
  for (int i = from; i <= to; i++) out.push_back(stem + (i < 10 ? "0" : "") + std::to_string(i));
  return out;
}

class Animation3DTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Each test starts from an empty viewer world, so models and objects from earlier tests don't
    // count.
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
    // With automatic advancing off, poses move only on the test's own Kavrel_object_advance_all
    // calls, while the current frame reads follow the simulated clock.
    Kavrel_engine_advance_objects_automatically(0);
  }
  // Writes a model of `names` frames; the file's bytes.
  static FileModel write_model(const std::string& path, const std::vector<std::string>& names, int rings = 2,
                               int segments = 5) {
    EXPECT_TRUE(md2::write_file(path, md2::make_swinging_tube(rings, segments, names)));
    // The model is read back from the written file, so checks use exactly the bytes the engine
    // loads.
    return FileModel{load_bytes(path)};
  }
  static DynamicObject* rec(KAVREL_HANDLE o) { return reinterpret_cast<DynamicObject*>(o); }
  static Sequence3D* seq(KAVREL_HANDLE s) { return reinterpret_cast<Sequence3D*>(s); }
  static int count_models() {
    int n = 0;
    for (KAVREL_HANDLE a = Kavrel_3D_animation_get_first(); a; a = Kavrel_3D_animation_get_next(a)) n++;
    return n;
  }
  // Every point of the object's polygons against the formula at frames fa, fb with weight wa.
  static void expect_pose(KAVREL_HANDLE object, const FileModel& m, int fa, int fb, double wa) {
    // The wanted points are measured from the centre of frame 0's box, whatever frames are mixed.
    const auto c = m.centre();
    const Polygon* p = rec(object)->module->root->polygons;
    // Polygons are walked in triangle order and each polygon's points in corner order, one polygon
    // per triangle.
    for (int t = 0; t < m.triangles(); t++, p = p->next) {
      ASSERT_NE(p, nullptr);
      const Point* pt = p->points;
      for (int k = 0; k < 3; k++, pt = pt->next) {
        const auto a = m.vertex(fa, m.corner(t, k));
        const auto b = m.vertex(fb, m.corner(t, k));
        // wa weights frame fa and 1 - wa frame fb: wa = 0.5 is the midpoint, and wa = 1 is frame
        // fa alone.
        const double want[3] = {a[0] * wa + b[0] * (1 - wa) - c[0], a[1] * wa + b[1] * (1 - wa) - c[1],
                                a[2] * wa + b[2] * (1 - wa) - c[2]};
        ASSERT_NEAR(pt->x, want[0], 1e-9) << "triangle " << t << " corner " << k;
        ASSERT_NEAR(pt->y, want[1], 1e-9);
        ASSERT_NEAR(pt->z, want[2], 1e-9);
      }
    }
  }
};

TEST_F(Animation3DTest, FrameNamesSplitIntoSequences) {
  std::vector<std::string> names = numbered("run", 1, 6);
  for (auto& n : numbered("stand", 1, 20)) names.push_back(n);
  names.push_back("run07");
  write_model("soldier.md2", names);
  KAVREL_HANDLE o = Kavrel_object_create_from_file("soldier.md2");
  ASSERT_NE(o, nullptr);
  KAVREL_HANDLE a = Kavrel_object_get_3D_animation(o);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(Kavrel_3D_animation_get_name(a), "soldier");
  struct Want {
    const char* name;
    int count, first;
  };
  // The 27 names split into run01 to run06 (frames 0 to 5), stand01 to stand20 (6 to 25) and run07
  // (26), the third run taking the unique name "run_2".
  const Want want[] = {{"run", 6, 0}, {"stand", 20, 6}, {"run_2", 1, 26}};
  KAVREL_HANDLE s = Kavrel_3D_sequence_get_first(a);
  for (const Want& w : want) {
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(Kavrel_3D_sequence_get_name(s), w.name);
    EXPECT_EQ(Kavrel_3D_sequence_get_number_of_frames(s), w.count);
    for (int i = 0; i < w.count; i++) {
      EXPECT_EQ(seq(s)->frame_indices[i], w.first + i);
      // Each frame lasts 100 ms when the file gives no durations, so the totals are 600, 2000 and
      // 100 ms.
      EXPECT_EQ(Kavrel_3D_sequence_get_frame_duration(s, i), 100);
    }
    EXPECT_EQ(seq(s)->total_duration, 100 * w.count);
    s = Kavrel_3D_sequence_get_next(s);
  }
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(Kavrel_object_get_3D_sequence(o), Kavrel_3D_sequence_get_first(a));
  // The lookup by name ignores case: "STAND" finds the second sequence, named "stand".
  EXPECT_EQ(Kavrel_3D_sequence_get_using_name(a, "STAND"),
            Kavrel_3D_sequence_get_next(Kavrel_3D_sequence_get_first(a)));
  // One polygon per triangle, named after frame 0 and the triangle, in triangle order.
  const FileModel m{load_bytes("soldier.md2")};
  int t = 0;
  for (const Polygon* p = rec(o)->module->root->polygons; p; p = p->next, t++) {
    // The polygon name is frame 0's name followed by the triangle index, so the first one is
    // "run010".
    EXPECT_EQ(std::string(p->name), "run01" + std::to_string(t));
    EXPECT_EQ(p->dynamic_object, rec(o));
  }
  EXPECT_EQ(t, m.triangles());
}

// Position 2.5 of a 6-frame sequence of 100 ms frames: 250 ms in at speed 1, 500 ms at 2.
TEST_F(Animation3DTest, ThePoseIsTheFormulaBetweenTwoFrames) {
  const FileModel m = write_model("walker.md2", numbered("walk", 1, 6));
  struct Case {
    double speed;
    uint32_t elapsed;
  };
  // 250 ms at speed 1 is 250 / 100 = 2.5 frames in, and so is 500 ms at speed 2: a larger speed
  // value stretches each frame.
  for (const Case c : {Case{1, 250}, Case{2, 500}}) {
    SCOPED_TRACE(c.speed);
    KAVREL_HANDLE o = Kavrel_object_create_from_file("walker.md2");
    ASSERT_NE(o, nullptr);
    KAVREL_HANDLE walk = Kavrel_object_get_3D_sequence(o);
    ASSERT_EQ(Kavrel_3D_sequence_set_speed(walk, c.speed), 0);
    // Setting the frame to 0 restarts the cycle at the current clock, so the time elapsed counts
    // from here.
    ASSERT_EQ(Kavrel_3D_sequence_set_current_frame(walk, 0), 0);  // the cycle starts now
    kp::clock_advance(c.elapsed);
    Kavrel_object_advance_all();
    EXPECT_NEAR(seq(walk)->last_position, 2.5, 1e-12);
    // At 2.5 the pose lies halfway between frames 2 and 3.
    expect_pose(o, m, 2, 3, 0.5);
    Kavrel_object_delete(o);
    // The sequence belongs to the shared model, which outlives the deleted object, so its speed is
    // set back before the next case loads the same file.
    Kavrel_3D_sequence_set_speed(walk, 1);
  }
}

TEST_F(Animation3DTest, ANonCyclicSequenceShowsItsFirstFrameAndCountsLaps) {
  const FileModel m = write_model("fall.md2", numbered("death", 1, 10));
  KAVREL_HANDLE o = Kavrel_object_create_from_file("fall.md2");
  KAVREL_HANDLE death = Kavrel_object_get_3D_sequence(o);
  // With cycling off, the 10 frames of 100 ms end after 1000 ms; the 1200 ms below are past that
  // end.
  Kavrel_3D_sequence_set_cyclic(death, 0);
  Kavrel_object_set_3D_sequence(o, death, 0);
  Kavrel_object_advance_all();
  kp::clock_advance(1200);
  Kavrel_object_advance_all();
  // Past its end a non-cyclic sequence shows its first frame unmixed.
  expect_pose(o, m, 0, 0, 1);
  EXPECT_EQ(Kavrel_3D_sequence_get_number_of_laps(death), 1);
  EXPECT_EQ(Kavrel_3D_sequence_get_current_frame(death), 0);
  // Reading the current frame past the end counts another lap, so the count goes from 1 to 2.
  EXPECT_EQ(Kavrel_3D_sequence_get_number_of_laps(death), 2);
}

TEST_F(Animation3DTest, SettingTheFramePositionAndItsRange) {
  write_model("p.md2", numbered("idle", 1, 4));
  KAVREL_HANDLE o = Kavrel_object_create_from_file("p.md2");
  KAVREL_HANDLE idle = Kavrel_object_get_3D_sequence(o);
  Kavrel_3D_sequence_set_current_frame(idle, 1.25);
  // 1.25 frames of 100 ms is 125 ms in; 50 ms more gives 1.75.
  EXPECT_NEAR(Kavrel_3D_sequence_get_current_frame(idle), 1.25, 1e-9);
  kp::clock_advance(50);
  EXPECT_NEAR(Kavrel_3D_sequence_get_current_frame(idle), 1.75, 1e-9);
  // 4 equals the frame count of this 4-frame sequence, which wraps to position 0.
  Kavrel_3D_sequence_set_current_frame(idle, 4);  // the frame count: from the start
  EXPECT_NEAR(Kavrel_3D_sequence_get_current_frame(idle), 0, 1e-9);
  // 4.5 is out of range: it is logged and the position stays at 0.
  Kavrel_3D_sequence_set_current_frame(idle, 4.5);
  EXPECT_NE(log_text().find("sequence3d_set_current_position: position out of range\n"), std::string::npos);
  EXPECT_NEAR(Kavrel_3D_sequence_get_current_frame(idle), 0, 1e-9);
  // Pause holds the position; play goes on from it.
  kp::clock_advance(120);
  Kavrel_object_advance_all();
  Kavrel_3D_sequence_pause(idle);
  kp::clock_advance(500);
  EXPECT_NEAR(Kavrel_3D_sequence_get_current_frame(idle), 1.2, 1e-9);
  Kavrel_3D_sequence_play(idle);
  // 30 ms after play is 0.3 frames more: 1.2 + 0.3 = 1.5.
  kp::clock_advance(30);
  EXPECT_NEAR(Kavrel_3D_sequence_get_current_frame(idle), 1.5, 1e-9);
}

TEST_F(Animation3DTest, ASharedSequenceRestartsForEveryObjectPlayingIt) {
  write_model("soldier.md2", numbered("run", 1, 6));
  KAVREL_HANDLE first = Kavrel_object_create_from_file("soldier.md2");
  KAVREL_HANDLE second = Kavrel_object_create_from_file("soldier.md2");
  // A second object from the same file reuses the first object's model, so both play the same
  // sequence records.
  ASSERT_EQ(Kavrel_object_get_3D_animation(first), Kavrel_object_get_3D_animation(second)) << "reused";
  EXPECT_EQ(count_models(), 1);
  KAVREL_HANDLE run = Kavrel_3D_sequence_get_using_name(Kavrel_object_get_3D_animation(first), "run");
  Kavrel_object_set_3D_sequence(first, run, 0);
  Kavrel_object_advance_all();
  kp::clock_advance(250);
  Kavrel_object_advance_all();
  EXPECT_NEAR(seq(run)->last_position, 2.5, 1e-12);
  // Both already play it: nothing happens. Switching the second away and back restarts it.
  Kavrel_object_set_3D_sequence(second, run, 0);
  EXPECT_NEAR(Kavrel_3D_sequence_get_current_frame(run), 2.5, 1e-12);
  KAVREL_HANDLE copy = Kavrel_3D_sequence_duplicate(Kavrel_object_get_3D_animation(first), run, "run");
  // The copy takes the unique name "run_2", since "run" is taken.
  EXPECT_STREQ(Kavrel_3D_sequence_get_name(copy), "run_2");
  Kavrel_object_set_3D_sequence(second, copy, 0);
  // Switching away and back restarts the shared sequence at 0, which moves the first object as
  // well.
  Kavrel_object_set_3D_sequence(second, run, 0);
  Kavrel_object_advance_all();
  EXPECT_EQ(seq(run)->last_position, 0) << "restarted for the first one too";
  // Both objects then show the same pose, compared by the first point of their first polygon.
  EXPECT_EQ(rec(first)->module->root->polygons->points->x, rec(second)->module->root->polygons->points->x);
}

// A 300 ms blend asked for when the current 100 ms frame is half done.
TEST_F(Animation3DTest, ABlendRunsFromTheShownPoseToTheTargetsFirstFrame) {
  std::vector<std::string> names = numbered("walk", 1, 6);
  // Frames 0 to 5 are walk01 to walk06, and frames 6 to 8 are stand01 to stand03.
  for (auto& n : numbered("stand", 1, 3)) names.push_back(n);
  const FileModel m = write_model("w.md2", names);
  KAVREL_HANDLE o = Kavrel_object_create_from_file("w.md2");
  KAVREL_HANDLE a = Kavrel_object_get_3D_animation(o);
  KAVREL_HANDLE walk = Kavrel_3D_sequence_get_using_name(a, "walk");
  KAVREL_HANDLE stand = Kavrel_3D_sequence_get_using_name(a, "stand");
  Kavrel_object_advance_all();
  // 150 ms into walk is position 1.5, halfway through frame 1.
  kp::clock_advance(150);
  ASSERT_EQ(Kavrel_object_set_3D_sequence(o, stand, 300), 0);
  KAVREL_HANDLE blend = Kavrel_object_get_3D_sequence(o);
  EXPECT_STREQ(Kavrel_3D_sequence_get_name(blend), "Transition_from_walk_to_stand");
  // The legs run from frame 1 to 2 over 100 ms, then from frame 2 to frame 6, stand's first frame,
  // over the 300 ms asked for; the end entries for frame 6 last 0 ms.
  const int want_frames[4] = {6, 1, 2, 6}, want_ms[4] = {0, 100, 300, 0};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(seq(blend)->frame_indices[i], want_frames[i]);
    EXPECT_EQ(Kavrel_3D_sequence_get_frame_duration(blend, i), want_ms[i]);
  }
  EXPECT_EQ(Kavrel_3D_sequence_is_cyclic(blend), 0);
  // 51 ms into the first leg (started 50 ms back, one more for the tick), then the second.
  Kavrel_object_advance_all();
  // 51 ms into the 100 ms first leg leaves 1 - 0.51 = 0.49 on frame 1.
  expect_pose(o, m, 1, 2, 0.49);
  kp::clock_advance(199);
  Kavrel_object_advance_all();
  // 51 + 199 = 250 ms into the blend is 150 ms into the 300 ms second leg, half on frame 2 and
  // half on frame 6.
  expect_pose(o, m, 2, 6, 0.5);
  EXPECT_EQ(Kavrel_object_get_3D_sequence(o), blend);
  // The blend lasts 400 ms in all; 450 ms in, it has ended: the first advance counts its lap, the
  // second switches to the target.
  kp::clock_advance(200);  // past its end: one lap, then the target
  Kavrel_object_advance_all();
  Kavrel_object_advance_all();
  EXPECT_EQ(Kavrel_object_get_3D_sequence(o), stand);
  EXPECT_FALSE(Kavrel_3D_sequence_is_3D_sequence(blend, nullptr)) << "the blend was freed";
  // stand starts at its first frame, frame 6, shown unmixed.
  expect_pose(o, m, 6, 6, 1);
  (void)walk;
}

TEST_F(Animation3DTest, ChangeWhenFinishedWaitsForTheEndThenBlends) {
  std::vector<std::string> names = numbered("death", 1, 5);
  for (auto& n : numbered("lie", 1, 2)) names.push_back(n);
  // death is frames 0 to 4 and lie frames 5 and 6; with 100 ms frames death ends 500 ms after it
  // starts.
  write_model("d.md2", names);
  KAVREL_HANDLE o = Kavrel_object_create_from_file("d.md2");
  KAVREL_HANDLE a = Kavrel_object_get_3D_animation(o);
  KAVREL_HANDLE death = Kavrel_3D_sequence_get_using_name(a, "death");
  KAVREL_HANDLE lie = Kavrel_3D_sequence_get_using_name(a, "lie");
  Kavrel_3D_sequence_set_cyclic(death, 0);
  // The call returns the blend time asked for, 200 ms.
  EXPECT_EQ(Kavrel_object_replace_3D_sequence_when_finished(o, lie, 200), 200);
  Kavrel_object_advance_all();
  // 450 ms is short of the 500 ms end, so death still plays.
  kp::clock_advance(450);
  Kavrel_object_advance_all();
  EXPECT_EQ(Kavrel_object_get_3D_sequence(o), death) << "still running";
  // 550 ms is past the end: the first advance counts the lap, the second starts the blend to lie.
  kp::clock_advance(100);
  Kavrel_object_advance_all();  // ends here: a lap
  Kavrel_object_advance_all();  // the blend starts
  EXPECT_STREQ(Kavrel_3D_sequence_get_name(Kavrel_object_get_3D_sequence(o)), "Transition_from_death_to_lie");
}

TEST_F(Animation3DTest, BackwardsPlayStartsWithoutAJump) {
  const FileModel m = write_model("b.md2", numbered("wave", 1, 5));
  KAVREL_HANDLE o = Kavrel_object_create_from_file("b.md2");
  KAVREL_HANDLE wave = Kavrel_object_get_3D_sequence(o);
  Kavrel_object_advance_all();
  // 230 ms is position 2.3, which leaves 0.7 on frame 2.
  kp::clock_advance(230);
  Kavrel_object_advance_all();
  expect_pose(o, m, 2, 3, 0.7);
  Kavrel_3D_sequence_backwards_play(wave, 1);
  EXPECT_EQ(Kavrel_3D_sequence_is_backwards(wave), 1);
  Kavrel_object_advance_all();
  // The switch to backwards keeps position 2.3, so the pose doesn't jump.
  expect_pose(o, m, 2, 3, 0.7);
  kp::clock_advance(20);
  Kavrel_object_advance_all();
  // 20 ms backwards from 2.3 is 2.1, which leaves 0.9 on frame 2.
  expect_pose(o, m, 2, 3, 0.9);  // going back towards frame 2
  // Paused and played again, still no jump.
  Kavrel_3D_sequence_pause(wave);
  // The 300 ms spent paused is not counted after play, so the position stays at 2.1.
  kp::clock_advance(300);
  Kavrel_3D_sequence_play(wave);
  Kavrel_object_advance_all();
  expect_pose(o, m, 2, 3, 0.9);
}

TEST_F(Animation3DTest, TheEdgesOfTheInterface) {
  // "go1" to "go3" form the three-frame sequence "go" (frames 0 to 2) and "hold1" the one-frame
  // sequence "hold" (frame 3).
  const FileModel m = write_model("e.md2", {"go1", "go2", "go3", "hold1"});
  KAVREL_HANDLE o = Kavrel_object_create_from_file("e.md2");
  KAVREL_HANDLE other = Kavrel_object_create_from_file("e.md2");
  KAVREL_HANDLE a = Kavrel_object_get_3D_animation(o);
  KAVREL_HANDLE go = Kavrel_3D_sequence_get_using_name(a, "go");
  KAVREL_HANDLE hold = Kavrel_3D_sequence_get_using_name(a, "hold");
  // A polygon switched off by hand is on again after the next pose.
  Polygon* p = rec(o)->module->root->polygons;
  p->disabled = 1;
  Kavrel_object_advance_all();
  // Posing clears the disabled mark on every polygon it sets.
  EXPECT_EQ(p->disabled, 0);
  // Frame durations keep the total; out of range and negative are refused.
  EXPECT_EQ(Kavrel_3D_sequence_set_frame_duration(go, 1, 250), 0);
  // The total is the sum of the frames: 100 + 250 + 100 = 450 ms.
  EXPECT_EQ(seq(go)->total_duration, 450);
  // Index 3 is past the last frame of the three-frame sequence, so the call is refused.
  EXPECT_EQ(Kavrel_3D_sequence_set_frame_duration(go, 3, 10), -1);
  EXPECT_EQ(Kavrel_3D_sequence_set_frame_duration(go, 0, -1), -1);
  EXPECT_EQ(Kavrel_3D_sequence_get_frame_duration(go, -1), -1);
  // Speeds: a negative one is ignored; an endless one neither crashes nor moves the pose.
  EXPECT_EQ(Kavrel_3D_sequence_set_speed(go, -2), -1);
  // The refused speed leaves the old speed of 1.
  EXPECT_EQ(Kavrel_3D_sequence_get_speed(go), 1);
  EXPECT_EQ(Kavrel_3D_sequence_set_speed(go, HUGE_VAL), 0);
  kp::clock_advance(40);
  Kavrel_object_advance_all();
  EXPECT_EQ(Kavrel_3D_sequence_set_speed(go, 1), 0);
  // A negative blend time and a handle that isn't a sequence are both refused with -1.
  EXPECT_EQ(Kavrel_object_set_3D_sequence(o, hold, -5), -1);
  EXPECT_EQ(Kavrel_object_set_3D_sequence(o, o, 0), -1) << "not a sequence";
  // A blend is its object's own.
  ASSERT_EQ(Kavrel_object_set_3D_sequence(o, hold, 1000000000), 0);
  KAVREL_HANDLE blend = Kavrel_object_get_3D_sequence(o);
  // The total is the 1000000000 ms asked for plus one 100 ms frame.
  EXPECT_EQ(seq(blend)->total_duration, 1000000000 + 100);
  EXPECT_EQ(Kavrel_object_set_3D_sequence(other, blend, 0), -1);
  EXPECT_EQ(Kavrel_object_replace_3D_sequence_when_finished(other, blend, 0), -1);
  EXPECT_EQ(Kavrel_3D_sequence_delete(a, blend), -1) << "not one of the model's";
  KAVREL_HANDLE twin = Kavrel_object_duplicate(o, 1);
  // The duplicate doesn't share its source's blend; it plays the blend's target, "hold", shown as
  // frame 3.
  EXPECT_EQ(Kavrel_object_get_3D_sequence(twin), hold) << "the copy plays the blend's target";
  Kavrel_object_advance_all();
  expect_pose(twin, m, 3, 3, 1);
  char name[16] = "";
  Kavrel_entity_get_name(a, name, sizeof name);
  // The model is named after the file's stem, "e".
  EXPECT_STREQ(name, "e");
}

TEST_F(Animation3DTest, DeletingModelsAndSequencesInUseClearsEveryReference) {
  // Sequence "a" holds frames 0 and 1, and "b" holds frames 2 and 3.
  write_model("x.md2", {"a1", "a2", "b1", "b2"});
  KAVREL_HANDLE o = Kavrel_object_create_from_file("x.md2");
  KAVREL_HANDLE a = Kavrel_object_get_3D_animation(o);
  KAVREL_HANDLE b = Kavrel_3D_sequence_get_using_name(a, "b");
  Kavrel_object_advance_all();
  kp::clock_advance(50);
  Kavrel_object_set_3D_sequence(o, b, 100);
  // The object now plays a blend towards b and has b queued to follow, so deleting b must clear
  // both.
  Kavrel_object_replace_3D_sequence_when_finished(o, b, 0);
  EXPECT_EQ(Kavrel_3D_sequence_delete(a, b), 0);
  EXPECT_EQ(rec(o)->next_sequence3d, nullptr);
  EXPECT_EQ(rec(o)->sequence3d, nullptr) << "the blend towards it went too";
  // Once deleted, b is no longer the model's, so a second delete is refused.
  EXPECT_EQ(Kavrel_3D_sequence_delete(a, b), -1);
  Kavrel_object_set_3D_sequence(o, Kavrel_3D_sequence_get_first(a), 0);
  EXPECT_EQ(Kavrel_3D_animation_delete(a), 0);
  EXPECT_EQ(Kavrel_object_get_3D_animation(o), nullptr);
  EXPECT_EQ(Kavrel_object_get_3D_sequence(o), nullptr);
  // Deleting the model also clears the object's model and sequence and the world's last loaded
  // model.
  EXPECT_EQ(g_world.last_loaded_animation3d, nullptr);
  EXPECT_EQ(count_models(), 0);
  Kavrel_object_advance_all();  // nothing left to pose
  // A changed file is a new model; the same one is reused.
  KAVREL_HANDLE again = Kavrel_object_create_from_file("x.md2");
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(Kavrel_3D_animation_get_name(Kavrel_object_get_3D_animation(again)), "x");
}

TEST_F(Animation3DTest, AModelLoadsAsAWorld) {
  const FileModel m = write_model("figure.md2", numbered("stand", 1, 3));
  ASSERT_EQ(Kavrel_engine_load_world("figure.md2", "", "", VIEWER_MODE), 0) << Kavrel_engine_get_last_error();
  int n = 0;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) n++;
  // Loaded as a world, the model gives one polygon per triangle.
  EXPECT_EQ(n, m.triangles());
  EXPECT_STREQ(g_world.last_main_module_name, "MAIN");
  // The model is found by its upper-case name "FIGURE", as lookups ignore case.
  EXPECT_NE(Kavrel_3D_animation_get_using_name("FIGURE"), nullptr);
}

// Broken files: each fails cleanly (NULL, no model left behind, no crash).
TEST_F(Animation3DTest, BadFilesFailWithoutARecordLeftBehind) {
  const Bytes good = md2::write(md2::make_swinging_tube(1, 3, {"a1", "a2"}));
  const FileModel m{good};
  // The triangle table's offset, to spoil index bytes inside the first triangle record.
  const size_t tri = static_cast<size_t>(m.at(52));
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"half a header", [](Bytes& b) { b.resize(30); }},
      {"cut in the last frame", [](Bytes& b) { b.resize(b.size() - 3); }},
      {"frames past the end", [](Bytes& b) { put32(b, 56, static_cast<uint32_t>(b.size())); }},
      {"negative frame offset", [](Bytes& b) { put32(b, 56, 0xFFFFFFF0u); }},
      {"huge frame count", [](Bytes& b) { put32(b, 40, 0x7FFFFFFFu); }},
      {"no frames", [](Bytes& b) { put32(b, 40, 0); }},
      {"negative triangle count", [](Bytes& b) { put32(b, 32, 0x80000000u); }},
      {"triangles past the end", [](Bytes& b) { put32(b, 32, 100000); }},
      {"texture coordinates past the end", [](Bytes& b) { put32(b, 28, 100000); }},
      {"frame size too small for the vertices", [](Bytes& b) { put32(b, 16, 40); }},
      {"skin width zero", [](Bytes& b) { put32(b, 8, 0); }},
      {"skin height zero", [](Bytes& b) { put32(b, 12, 0); }},
      {"vertex index past the count", [tri](Bytes& b) { b[tri + 2] = 0xFF, b[tri + 3] = 0x7F; }},
      {"vertex index with its top bit set", [tri](Bytes& b) { b[tri + 1] = 0x80; }},
      {"texture index past the count", [tri](Bytes& b) { b[tri + 6] = 0x40; }},
      {"texture table running past the end", [](Bytes& b) { put32(b, 48, static_cast<uint32_t>(b.size() - 4)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = good;
    c.spoil(b);
    store_bytes("bad.md2", b);
    // The write time is set to now on each round, since a changed file is taken as a new model.
    std::filesystem::last_write_time("bad.md2", std::filesystem::file_time_type::clock::now());
    EXPECT_EQ(Kavrel_object_create_from_file("bad.md2"), nullptr);
    EXPECT_EQ(count_models(), 0);
    EXPECT_EQ(Kavrel_object_get_first_object(), nullptr);
    // The same bytes loaded as a world must fail too; the empty world is loaded after it so the
    // next case starts clean.
    EXPECT_NE(Kavrel_engine_load_world("bad.md2", "", "", VIEWER_MODE), 0);
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
  }
  EXPECT_EQ(Kavrel_object_create_from_file("missing.md2"), nullptr);
  // A frame name of all 16 bytes without a NUL is read as those 16 characters.
  md2::Model full = md2::make_swinging_tube(1, 3, {"abcdefghijklmnop", "abcdefghijklmnoq"});
  // With full_names set the writer fills all 16 name bytes, with no NUL after them.
  full.full_names = true;
  ASSERT_TRUE(md2::write_file("full.md2", full));
  KAVREL_HANDLE o = Kavrel_object_create_from_file("full.md2");
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(rec(o)->animation3d->frames->name, "abcdefghijklmnop");
  EXPECT_STREQ(rec(o)->animation3d->frames->next->name, "abcdefghijklmnoq");
}

// The models of the test models package: each loads, its sequences are what its frame names
// give, and every sequence poses; one is drawn and kept as a golden picture.
TEST_F(Animation3DTest, ThirdPartyModelsLoadSplitAndPose) {
  const std::string dir = std::string(foreign_fixture::kModels) + "/MD2";
  int seen = 0;
  for (const char* file : {"faerie.md2", "sydney.md2"}) {
    const std::string path = dir + "/" + file;
    // Missing model files are skipped; the test is skipped only when neither is installed.
    if (!kp::file_exists(path)) continue;
    seen++;
    SCOPED_TRACE(file);
    const FileModel m{load_bytes(path)};
    KAVREL_HANDLE o = Kavrel_object_create_from_file(path.c_str());
    ASSERT_NE(o, nullptr);
    KAVREL_HANDLE a = Kavrel_object_get_3D_animation(o);
    std::vector<std::pair<std::string, int>> got;
    for (KAVREL_HANDLE s = Kavrel_3D_sequence_get_first(a); s; s = Kavrel_3D_sequence_get_next(s))
      got.push_back({Kavrel_3D_sequence_get_name(s), Kavrel_3D_sequence_get_number_of_frames(s)});
    auto want = expected_runs(m);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].second, want[i].second);
      // Names are compared only over the expected stem and without regard to case, since a later
      // run may get a suffix such as "_2".
      EXPECT_EQ(strncasecmp(got[i].first.c_str(), want[i].first.c_str(), want[i].first.size()), 0);
    }
    EXPECT_GT(got.size(), 1u);
    for (KAVREL_HANDLE s = Kavrel_3D_sequence_get_first(a); s; s = Kavrel_3D_sequence_get_next(s)) {
      Kavrel_object_set_3D_sequence(o, s, 0);
      Kavrel_object_advance_all();
      kp::clock_advance(150);
      Kavrel_object_advance_all();
      // 150 ms in is position 1.5: the mix of the second and third frames at 0.5; a two-frame
      // sequence wraps to its first frame, and a one-frame one shows frame 0 alone.
      const int k = seq(s)->count > 1 ? 1 : 0;
      const int next = seq(s)->count > 2 ? 2 : 0;
      expect_pose(o, m, seq(s)->frame_indices[k], seq(s)->frame_indices[next], seq(s)->count > 1 ? 0.5 : 1);
    }
  }
  if (seen == 0) GTEST_SKIP() << "the third-party test models are not installed";
}

TEST_F(Animation3DTest, AThirdPartyModelDrawn) {
  const std::string dir = std::string(foreign_fixture::kModels) + "/MD2";
  if (!kp::file_exists(dir + "/sydney.md2") || !kp::file_exists(dir + "/sydney.bmp"))
    GTEST_SKIP() << "the third-party test models are not installed";
  // Rendering needs a window; its size must match the golden picture's.
  kp::Window w = kp::window_create("md2", 320, 240);
  ASSERT_NE(w, nullptr);
  KAVREL_HANDLE o = Kavrel_object_create_from_file((dir + "/sydney.md2").c_str());
  ASSERT_NE(o, nullptr);
  KAVREL_HANDLE skin = Kavrel_bitmap_load((dir + "/sydney.bmp").c_str(), -1);
  EXPECT_NE(skin, nullptr);
  // The skin is set only when it loaded; the failed EXPECT above already reports a missing one.
  if (skin) Kavrel_object_set_bitmap(o, skin);
  // Half way through the second frame of the first sequence.
  Kavrel_object_advance_all();
  kp::clock_advance(150);
  Kavrel_object_advance_all();
  KAVREL_HANDLE eye = Kavrel_camera_create("eye");
  Kavrel_camera_set_location(eye, 45, 20, 8);
  Kavrel_camera_point_at(eye, 0, 0, 0);
  // The camera at (45, 20, 8) looking at the origin frames the model, which is centred there.
  ASSERT_EQ(Kavrel_engine_render(w, eye), 0);
  kp::Surface shown;
  ASSERT_TRUE(kp::last_presented(w, &shown));
  expect_matches_golden(shown, (std::filesystem::path(KAVREL_TEST_SOURCE_DIR) / "golden" / "md2_sydney.png").string(),
                        "md2_sydney");
  // The engine is closed before its window is destroyed.
  Kavrel_engine_close();
  kp::window_destroy(w);
}

}  // namespace
