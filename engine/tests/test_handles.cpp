// Handle validation: every predicate against NULL (with and without a caller), an address
// that was never a record, a deleted record, a record of another kind and the right kind;
// and the typed cast handle_as, which must check exactly as the predicates do.
#include <cstring>
#include <vector>

#include "core/handles.h"
#include "core/memory.h"
#include "support/frame_fixture.h"

namespace {

using Predicate = int (*)(KAVREL_HANDLE, const char*);

// One row per entity kind: the test-name suffix, the predicate under test, the tag stamped into a
// record's first four bytes, and the texts expected when NULL or a garbage address is checked.
struct Kind {
  const char* name;
  Predicate predicate;
  int32_t tag;
  const char* null_report;  // nullptr: NULL is accepted
  const char* null_box;
  const char* word;
};

// Tags run 1001 to 1013 without 1012, so a record tagged 1012 has no row here and serves as a
// handle of some other kind in OtherKindAndRightKind.
const Kind kKinds[] = {
    {"camera", Kavrel_camera_is_camera, 1001, "Caller_fn: Camera handle is NULL\n", "Camera handle is NULL", "camera"},
    {"object", Kavrel_object_is_object, 1002, "Caller_fn: Object handle is NULL\n", "Object handle is NULL", "object"},
    {"group", Kavrel_group_is_group, 1003, nullptr, nullptr, "group"},
    {"bitmap", Kavrel_bitmap_is_bitmap, 1004, "Caller_fn: bitmap handle is NULL\n", "bitmap handle is NULL", "bitmap"},
    {"track", Kavrel_track_is_track, 1005, "Caller_fn: Track handle is NULL\n", "track handle is NULL", "track"},
    {"animation", Kavrel_animation_is_animation, 1006, "Caller_fn: animation handle is NULL\n",
     "animation handle is NULL", "animation"},
    {"background", Kavrel_background_is_background, 1007, "Caller_fn: background handle is NULL\n",
     "background handle is NULL", "background"},
    {"polygon", Kavrel_polygon_is_polygon, 1008, "Caller_fn: polygon handle is NULL\n", "polygon handle is NULL",
     "polygon"},
    {"point", Kavrel_point_is_point, 1009, "Caller_fn: point handle is NULL\n", "point handle is NULL", "point"},
    {"light", Kavrel_light_is_light, 1010, "Caller_fn: light handle is NULL\n", "light handle is NULL", "light"},
    {"anim3d", Kavrel_3D_animation_is_3D_animation, 1011, "Caller_fn: animation3d handle is NULL\n",
     "animation3d handle is NULL", "anim3d"},
    {"seq3d", Kavrel_3D_sequence_is_3D_sequence, 1013, "Caller_fn: sequence3d handle is NULL\n",
     "sequence3d handle is NULL", "seq3d"},
};

// Builds a fake record the predicates can recognise: a 64-byte engine allocation whose leading
// int32 is the tag, registered as a live handle. Callers release it with mem_free, which also
// unregisters it.
KAVREL_HANDLE make_record(int32_t tag) {
  void* r = mem_alloc(64);
  std::memcpy(r, &tag, sizeof tag);
  handle_register(r);
  return static_cast<KAVREL_HANDLE>(r);
}

class HandleTest : public FrameTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // The report as it reached error.log (the last-error text keeps only 59 characters).
  bool error_log_ends_with(const std::string& text) const {
    // The size check comes first so that compare never starts before the beginning of a log
    // shorter than the expected tail.
    std::string e = error_log_text();
    return e.size() >= text.size() && e.compare(e.size() - text.size(), text.size(), text) == 0;
  }
};

TEST_P(HandleTest, NullHandle) {
  const Kind& k = GetParam();
  // Without a caller name, no kind may show a box or count an error, whatever it returns.
  int silent = k.predicate(nullptr, nullptr);
  EXPECT_TRUE(kp::message_box_records().empty());
  EXPECT_EQ(engine_error_count(), 0);
  int loud = k.predicate(nullptr, "Caller_fn");
  // Only group has no null_report, so only group takes this branch: NULL passes silently even with
  // a caller.
  if (!k.null_report) {
    EXPECT_EQ(silent, 1);
    EXPECT_EQ(loud, 1);
    EXPECT_TRUE(kp::message_box_records().empty());
    return;
  }
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(loud, 0);
  // These NULL reports are short enough to survive the 59-character cut of the last-error text, so
  // they can be compared whole.
  EXPECT_STREQ(Kavrel_engine_get_last_error(), k.null_report);
  ASSERT_NE(last_box(), nullptr);
  EXPECT_EQ(last_box()->caption, "Caller_fn");
  EXPECT_EQ(last_box()->text, k.null_box);
  EXPECT_EQ(last_box()->kind, kWarningBox);
}

TEST_P(HandleTest, GarbageAndDeletedRecords) {
  const Kind& k = GetParam();
  std::string box = std::string("Illegal ") + k.word +
                    " handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle";
  // A handle that was once a real, registered record, freed before use, so only the registry can
  // tell it is stale.
  KAVREL_HANDLE deleted = make_record(k.tag);
  mem_free(deleted);
  // 0x10 was never allocated at all; both cases must give the same garbage report.
  for (KAVREL_HANDLE h : {reinterpret_cast<KAVREL_HANDLE>(0x10), deleted}) {
    // Cleared on each pass so the first message-box check and last_box() see only this pass's
    // boxes.
    kp::message_box_clear_records();
    EXPECT_EQ(k.predicate(h, nullptr), 0);
    EXPECT_TRUE(kp::message_box_records().empty());
    EXPECT_EQ(k.predicate(h, "Caller_fn"), 0);
    // The garbage report is longer than 59 characters, so it is read from error.log rather than
    // from the last-error text.
    EXPECT_TRUE(error_log_ends_with("Caller_fn: " + box + "\n"));
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->caption, "Caller_fn");
    EXPECT_EQ(last_box()->text, box);
  }
}

TEST_P(HandleTest, OtherKindAndRightKind) {
  const Kind& k = GetParam();
  KAVREL_HANDLE right = make_record(k.tag);
  // Point's own tag is 1009, so its row borrows 1008 for the other kind; this keeps other from
  // ever matching right.
  KAVREL_HANDLE other = make_record(k.tag == 1009 ? 1008 : 1009);
  KAVREL_HANDLE frame3d = make_record(1012);
  EXPECT_EQ(k.predicate(right, "Caller_fn"), 1);
  EXPECT_TRUE(kp::message_box_records().empty());
  for (KAVREL_HANDLE h : {other, frame3d}) {
    EXPECT_EQ(k.predicate(h, nullptr), 0);
    EXPECT_EQ(k.predicate(h, "Caller_fn"), 0);
    EXPECT_TRUE(error_log_ends_with(
        "Caller_fn: Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n"));
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->caption, "Caller_fn");
    // The object predicate alone puts a different text in its box; error.log gets the same report
    // for every kind.
    EXPECT_EQ(last_box()->text, k.tag == 1002 ? "Fatal, It is not an object handle !.Got a different kind of handle\n"
                                                "Check if you accidantlly gave the wrong handle !"
                                              : "Fatal, got a different kind of handle\n"
                                                "Check if you accidantlly gave the wrong handle !");
  }
  for (KAVREL_HANDLE h : {right, other, frame3d}) mem_free(h);
}

// Each instance is named after Kind::name, for example AllKinds/HandleTest.NullHandle/camera.
INSTANTIATE_TEST_SUITE_P(AllKinds, HandleTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

TEST_F(FrameTest, FreeingARecordUnregistersIt) {
  // Taken as a baseline so that records left live by the fixture do not affect the final count.
  int before = handle_live_count();
  void* r = mem_alloc(16);
  int32_t tag = ENTITY_TYPE_POLYGON;
  std::memcpy(r, &tag, sizeof tag);
  handle_register(r);
  EXPECT_EQ(handle_kind(r), ENTITY_TYPE_POLYGON);
  mem_free(r);
  EXPECT_EQ(handle_kind(r), 0);
  EXPECT_EQ(handle_live_count(), before);
}

// What one check left behind: its verdict, what it added to error.log and its boxes.
struct CheckTrace {
  bool passed;
  std::string reported;
  std::vector<std::string> boxes;  // caption, then text
  // The defaulted comparison checks the verdict, the log addition and every box caption and text
  // in order, so two traces are equal only if both checks behaved identically.
  bool operator==(const CheckTrace&) const = default;
};

class HandleAsTest : public FrameTest {
 protected:
  template <class Check>
  CheckTrace trace(Check check) {
    kp::message_box_clear_records();
    const std::string before = error_log_text();
    // check() runs here, after the snapshot, so everything it logs or shows is captured.
    CheckTrace t{check(), "", {}};
    // This assumes error.log only grows during the check; the trace is the text appended past the
    // old length.
    t.reported = error_log_text().substr(before.size());
    for (const kp::BoxRecord& b : kp::message_box_records()) {
      t.boxes.push_back(b.caption);
      t.boxes.push_back(b.text);
    }
    return t;
  }
};

TEST_F(HandleAsTest, ChecksAsThePredicateOfItsKind) {
  KAVREL_HANDLE polygon = make_record(ENTITY_TYPE_POLYGON);
  KAVREL_HANDLE point = make_record(ENTITY_TYPE_POINT);
  KAVREL_HANDLE freed = make_record(ENTITY_TYPE_POLYGON);
  mem_free(freed);
  engine_open_log_files();
  // This covers the right kind, another kind, NULL (which the polygon check refuses with a report)
  // and a freed record.
  for (KAVREL_HANDLE h : {polygon, point, static_cast<KAVREL_HANDLE>(nullptr), freed}) {
    CheckTrace by_predicate = trace([h] { return Kavrel_polygon_is_polygon(h, "Caller_fn") != 0; });
    Polygon* record = nullptr;
    CheckTrace by_cast = trace([h, &record] { return (record = handle_as<Polygon>(h, "Caller_fn")) != nullptr; });
    EXPECT_EQ(by_cast, by_predicate);
    // A failed cast leaves record null, and handle_of must then give nullptr as well.
    EXPECT_EQ(handle_of(record), by_cast.passed ? h : nullptr);
    EXPECT_EQ(by_cast.passed, h == polygon);
    EXPECT_EQ(by_cast.boxes.empty(), h == polygon);
  }
  // A NULL group passes without a record: it is the whole world.
  Group* world = reinterpret_cast<Group*>(polygon);
  // world starts out non-null so the test can see handle_check_as overwrite it with nullptr while
  // still passing.
  CheckTrace null_group = trace([&world] { return handle_check_as(nullptr, "Caller_fn", &world); });
  EXPECT_EQ(null_group, (CheckTrace{true, "", {}}));
  EXPECT_EQ(world, nullptr);
  // The NULL group passes its check, yet handle_as still returns nullptr. A null result from
  // handle_as therefore does not by itself mean failure for groups.
  EXPECT_EQ(handle_as<Group>(nullptr, "Caller_fn"), nullptr);
  // A point given as a group must be refused, with the same reports, by both the cast and the
  // group predicate.
  EXPECT_EQ(trace([point] { return handle_as<Group>(point, "Caller_fn") != nullptr; }),
            trace([point] { return Kavrel_group_is_group(point, "Caller_fn") != 0; }));
  for (KAVREL_HANDLE h : {polygon, point}) mem_free(h);
}

}  // namespace
