// Round trips of the text world format: a design holding every record kind is loaded, saved
// as a binary world, loaded from that, saved as text and loaded again; every field both
// formats hold must come back. The snapshot below lists the world through the records, not
// through the writers, so it is an oracle of its own.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/light_record.h"
#include "core/point_brightness.h"
#include "core/polygon_lists.h"
#include "media/sound_record.h"
#include "render/bitmaps/palette.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"
#include "support/text_fixture.h"
#include "support/world_fixture.h"
#include "worldfiles/text_world_writer.h"

namespace {

// Doubles as the binary format holds them: 32-bit floats.
std::string f(double v) {
  char b[40];
  // Narrowing to float first makes the text match what the binary format can store, and 9
  // significant digits are enough to print any float exactly. For example, f(0.1) gives
  // "0.100000001". A field that survives as a float therefore compares equal after either format.
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(static_cast<float>(v)));
  return b;
}
// Reads v[0], v[1] and v[2] only. The matrix callers below pass offsets 0, 4, 8 and 12 to take
// three values from each four-wide row.
std::string v3(const double* v) { return f(v[0]) + "," + f(v[1]) + "," + f(v[2]); }
// Building a std::string from a null pointer is undefined, so a missing name becomes the visible
// marker "(null)" instead.
std::string s(const char* t) { return t ? t : "(null)"; }
// Reduces a bitmap path to the form both formats agree on. It drops everything up to the last '/'
// or '\\', upper-cases the rest, then cuts at the last dot. For example, "textures\\stone.bmp"
// gives "STONE", "lm" gives "LM", and "a.b.c" gives "A.B".
std::string base(const char* t) {
  if (!t) return "(null)";
  std::string n = t;
  size_t cut = n.find_last_of("/\\");
  if (cut != std::string::npos) n = n.substr(cut + 1);
  for (char& c : n) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  size_t dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}

// What the binary format does not keep: point brightness, a light's type bits, automatic
// flag and operation, which background is current, where a plain group lies (its
// reference point) and a dynamic object's type name.
struct SnapshotOptions {
  // When true, the snapshot leaves out the fields listed above, so a world read back from a binary
  // file can be compared with one read from text.
  bool binary = false;
};

// The world, field by field, in an order that does not depend on list order where the
// formats do not promise one.
std::map<std::string, std::string> snapshot(const SnapshotOptions& o) {
  // Each record becomes one entry keyed by its kind and name. A second record of the same kind and
  // name overwrites the first, except polygons, whose texts are appended.
  std::map<std::string, std::string> out;
  const GeneralSettings& gs = g_general_settings;
  // The palette's 8-bit atmosphere colour is recorded beside the settings' own world atmosphere,
  // so a mismatch between the two also shows.
  Rgb8 a = palette_atmosphere();
  out["settings"] = std::to_string(a.r) + "," + std::to_string(a.g) + "," + std::to_string(a.b) + " world " +
                    std::to_string(gs.world_atmosphere[0]) + "," + std::to_string(gs.world_atmosphere[1]) + "," +
                    std::to_string(gs.world_atmosphere[2]) + " background " + std::to_string(gs.background[0]) +
                    "," + std::to_string(gs.background[1]) + "," + std::to_string(gs.background[2]) + " fog " +
                    f(gs.atmospheric_intensity) + " brightness " + std::to_string(gs.brightness);
  for (const Camera* c = camera_list_first(); c; c = c->next) {
    const Motion& m = c->motion;
    // The offset 12 values of camera_to_world are printed first as the location, and offsets 0, 4
    // and 8 as the three axes.
    out["camera " + s(c->name)] =
        v3(c->camera_to_world + 12) + " axes " + v3(c->camera_to_world) + " " + v3(c->camera_to_world + 4) + " " +
        v3(c->camera_to_world + 8) + " fov " + f(c->field_of_view) + " culling " +
        std::to_string(c->use_culling_depth) + " " + f(c->culling_depth) + " eye " + f(c->near_distance) +
        " track " + s(m.track_name) + " " + v3(m.track_offset) + " chase " + s(m.chased_name) + " " +
        v3(m.chase_offset) + " " + s(m.chase_type_name) + " " + f(m.chase_softness) + " " + f(m.chase_distance) +
        " physics " + v3(m.speed) + " " + v3(m.force) + " " + f(m.friction) + " " + f(m.elasticity) + " rotation " +
        std::to_string(m.rotation_space) + " " + v3(m.physics_rotation);
  }
  for (const Track* t = g_world.tracks; t; t = t->next) {
    std::string points;
    // Track points are stored flat, three doubles per point, so point i starts at index 3 * i.
    for (int i = 0; i < t->point_count; i++) points += " " + v3(t->points + 3 * i);
    out["track " + s(t->name)] = std::to_string(t->cyclic) + points;
  }
  for (const Light* l = g_world.lights; l; l = l->next) {
    const char* target = l->entity_name;
    // When the light is linked to a live group or polygon, that record's name replaces the stored
    // entity name. A resolved link is then compared by what it points to.
    if (l->entity && l->entity_type == ENTITY_TYPE_GROUP) target = static_cast<const Group*>(l->entity)->name;
    if (l->entity && l->entity_type == ENTITY_TYPE_POLYGON) target = static_cast<const Polygon*>(l->entity)->name;
    std::string text = v3(l->location) + " dir " + v3(l->direction) + " rgb " + std::to_string(l->red) + "," +
                       std::to_string(l->green) + "," + std::to_string(l->blue) + " reach " +
                       f(l->distance_reach) + " rays " + std::to_string(l->ray_tracing) + " factors " +
                       f(l->ambient) + "," + f(l->diffuse) + "," + f(l->specular) + "," + f(l->specular_shining) +
                       " target " + std::to_string(l->entity_type) + " " + s(target);
    // These fields are kept only by the text format.
    if (!o.binary)
      text += " type " + std::to_string(l->type) + " auto " + std::to_string(l->activate_before_render) + " " +
              std::to_string(l->operation);
    out["light " + s(l->name)] = text;
  }
  for (const Background* b = g_world.backgrounds; b; b = b->next) {
    // Only the first frame's bitmap name is recorded; a background without frames shows "(null)".
    std::string text = s(b->frames ? b->frames->bitmap_name : nullptr) + " format " +
                       std::to_string(b->picture_format) + " " + f(b->distance) + " " + f(b->bottom_height) + " " +
                       f(b->bottom_intensity) + " " + f(b->intensity_step);
    if (!o.binary) text += " current " + std::to_string(b->current);
    out["background " + s(b->name)] = text;
  }
  for (const BitmapAnimation* an = g_world.bitmap_animations; an; an = an->next) {
    std::string text = std::to_string(an->frame_count) + " times";
    for (int i = 0; i < an->frame_count; i++) text += " " + std::to_string(an->times[i]);
    // Sides are numbered from 1 in the text but stored from index 0, hence sides[side - 1]. An
    // empty side still prints its "n:" label, so a side losing all its frames is caught.
    for (int side = 1; side <= ANIMATION_SIDES; side++) {
      text += " | " + std::to_string(side) + ":";
      for (const AnimationFrameItem* it = an->sides[side - 1]; it; it = it->next) text += " " + s(it->bitmap_name);
    }
    out["animation " + s(an->name)] = text;
  }
  for (const Group* g = g_world.groups; g; g = g->next) {
    std::string text;
    text += "father " + s(g->father ? g->father->name : nullptr);
    // A plain group's reference point is only in the text format, but a dynamic group's is kept by
    // both.
    if (!o.binary || g->is_dynamic) text += " at " + v3(g->reference_point);
    text += " dynamic " + std::to_string(g->is_dynamic);
    if (g->is_dynamic && !o.binary) text += " type " + s(g->type_name);
    if (g->is_dynamic)
      text += " axes " + v3(g->axes) + " " + v3(g->axes + 4) + " " + v3(g->axes + 8) + " control " + std::to_string(g->control) + " track " + s(g->track_name) + " " + v3(g->track_offset) +
              " chase " + s(g->chase_object_name) + " " + v3(g->chase_offset) + " " + s(g->chase_type_name) + " " +
              f(g->chase_softness) + " " + f(g->chase_distance) + " physics " + v3(g->physics_speed) + " " +
              v3(g->physics_force) + " " + f(g->max_speed) + " " + f(g->friction) + " " + f(g->elasticity) +
              " rotation " + std::to_string(g->rotation_space) + " " + v3(g->physics_rotation);
    out["group " + s(g->name)] = text;
  }
  // Polygons are walked with the world iterators rather than a list field. Each polygon's text
  // ends in ";" and is added with +=, so same-named polygons accumulate in iteration order.
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    std::string text = "group " + s(p->group ? p->group->name : nullptr) + " orientation " +
                       std::to_string(p->orientation) + " save " + std::to_string(p->release_save) + " rgb " +
                       std::to_string(p->red) + "," + std::to_string(p->green) + "," + std::to_string(p->blue) +
                       " bitmap " + base(p->bitmap_name) + " animated " + std::to_string(p->has_animation) +
                       " second " + base(p->second_bitmap ? p->second_bitmap->info.name : nullptr) +
                       " transparent " + std::to_string(p->transparent_index) + " glass " +
                       std::to_string(Kavrel_polygon_get_translucent(reinterpret_cast<KAVREL_HANDLE>(p))) +
                       " rotated " + std::to_string(p->rotated) + " diminution " + f(p->light_diminution) +
                       " points";
    for (const Point* pt = p->points; pt; pt = pt->next) {
      text += " [" + f(pt->x) + "," + f(pt->y) + "," + f(pt->z) + " " + f(pt->bitmap_x) + "," + f(pt->bitmap_y) +
              " " + f(pt->second_bitmap_x) + "," + f(pt->second_bitmap_y) + " rgb " + std::to_string(pt->red) + "," +
              std::to_string(pt->green) + "," + std::to_string(pt->blue) + " n " + std::to_string(pt->normal[0]) +
              "," + std::to_string(pt->normal[1]) + "," + std::to_string(pt->normal[2]);
      // Point brightness is the one point field the binary format does not keep.
      if (!o.binary) text += " b " + f(pt->brightness);
      text += "]";
    }
    out["polygon " + s(p->name)] += text + ";";
  }
  for (const SoundRecord* snd = sound_first(); snd; snd = snd->next)
    out[std::string("sound ") + snd->name] = std::string(snd->path) + " " + std::to_string(snd->entity_kind) + " " +
                                             s(snd->entity_name);
  return out;
}

// Checks both directions. It reports every key of want that got lacks or holds with another value,
// then every key of got that want lacks, so neither lost nor invented records pass.
void expect_same(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& got) {
  for (const auto& [key, value] : want) {
    auto it = got.find(key);
    if (it == got.end()) {
      ADD_FAILURE() << "missing " << key;
      continue;
    }
    // The key is streamed as the message so a mismatch names the record.
    EXPECT_EQ(it->second, value) << key;
  }
  for (const auto& [key, value] : got)
    if (!want.count(key)) ADD_FAILURE() << "extra " << key << ": " << value;
}

using TextRoundTrip = TextWorldTest;

TEST_F(TextRoundTrip, TextToTextKeepsEveryField) {
  // Puts the second bitmap's picture in place before the load, so the design's second bitmap can
  // be loaded.
  write_second_bitmap();
  write("every.wld", kEveryRecordDesign);
  ASSERT_TRUE(load("every.wld")) << Kavrel_engine_get_last_error();
  const auto first = snapshot({});
  // A name without an extension is saved as text to "again.wld". The null group handle with flags
  // 0 saves the whole world.
  ASSERT_EQ(Kavrel_engine_save("again", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("again.wld")) << Kavrel_engine_get_last_error();
  expect_same(first, snapshot({}));
  // A file written from a world read from the writer's own file is the same file.
  ASSERT_EQ(Kavrel_engine_save("third", nullptr, 0), 0);
  // After one pass through the writer and reader, writing again must give a byte-identical file; a
  // drifting field would show here even when the snapshot misses it.
  EXPECT_EQ(read("again.wld"), read("third.wld"));
  // Setting TW_DUMP prints the written file, which helps when a comparison fails.
  if (getenv("TW_DUMP")) printf("%s\n", read("third.wld").c_str());
}

TEST_F(TextRoundTrip, TextToBinaryToTextKeepsEveryFieldBothFormatsHold) {
  write_second_bitmap();
  write("every.wld", kEveryRecordDesign);
  ASSERT_TRUE(load("every.wld")) << Kavrel_engine_get_last_error();
  // Both snapshots leave out the text-only fields, since the binary step drops them.
  SnapshotOptions both{true};
  auto first = snapshot(both);
  // Saved without a group, the binary file holds the world under one group named after the
  // file, which its reader makes: it fathers the groups that had none.
  for (auto& [key, value] : first)
    if (key.rfind("group ", 0) == 0 && value.rfind("father (null) ", 0) == 0) value.replace(7, 6, "every");
  // The group the binary reader adds is plain and has no father, so it has no "at" part in a
  // binary snapshot.
  first["group every"] = "father (null) dynamic 0";
  // The ".kavrel" extension chooses the binary writer. The world then goes back to text as
  // "back.wld", and that file is the one compared.
  ASSERT_EQ(Kavrel_engine_save("every.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("every.kavrel")) << Kavrel_engine_get_last_error();
  ASSERT_EQ(Kavrel_engine_save("back", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("back.wld")) << Kavrel_engine_get_last_error();
  expect_same(first, snapshot(both));
}

// A second bitmap is kept by its name: a world loaded without its bitmaps, saved and loaded
// again still names it, in both formats; with the picture present, digestion loads it.
TEST_F(TextRoundTrip, TheSecondBitmapNameOutlivesItsBitmap) {
  const std::string polygon = R"(
	POLYGON: lit
		COLOR: 1 2 3
		BITMAP: NO_BITMAP SECOND lm
		NUM_OF_POINTS: 3
			0 0 0   0 0 100  RGB: 255 255 255  UV2: 0 0
			0 4 0   0 1 100  RGB: 255 255 255  UV2: 0 0.5
			4 4 0   1 1 100  RGB: 255 255 255  UV2: 0.5 0.5
)";
  write("lit.wld", design("", polygon));
  // Every load replaces the world, so the polygon is looked up afresh on each call rather than
  // held.
  auto lit = [] { return polygon_named("lit"); };
  // The second bitmap coordinates of the third point, as the interface gives them.
  auto third_point_uv2 = [] {
    KAVREL_HANDLE point = Kavrel_polygon_get_first_point(Kavrel_polygon_get_handle_using_name("lit"));
    // Starting at -1 makes a call that does not fill the array fail the 0.5 check.
    double xy[2] = {-1, -1};
    // Two steps from the first point reach the third, whose UV2 in the design is 0.5 0.5; only x
    // is returned.
    Kavrel_point_get_second_bitmap_xy(Kavrel_point_get_next_point(Kavrel_point_get_next_point(point)), xy);
    return xy[0];
  };
  // Text saves take the bare name and write ".wld", while binary saves need the extension, so the
  // name saved and the file read back differ per case. Viewer mode appears only for binary, since
  // viewer mode cannot save text.
  struct Case {
    const char* save_as;
    const char* saved_file;
    int mode;
  } cases[] = {{"again", "again.wld", EDITOR_MODE},
               {"again.kavrel", "again.kavrel", EDITOR_MODE},
               {"again.kavrel", "again.kavrel", VIEWER_MODE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved_file + std::string(c.mode == EDITOR_MODE ? " editor" : " viewer"));
    // With the picture gone and DONT_LOAD_BITMAPS set, only the name can carry the second bitmap
    // through the save.
    std::filesystem::remove_all("bitmaps");
    ASSERT_TRUE(load("lit.wld", c.mode | DONT_LOAD_BITMAPS)) << Kavrel_engine_get_last_error();
    ASSERT_NE(lit(), nullptr);
    EXPECT_EQ(base(lit()->second_bitmap_name), "LM");
    ASSERT_EQ(Kavrel_engine_save(c.save_as, nullptr, 0), 0) << Kavrel_engine_get_last_error();
    ASSERT_TRUE(load(c.saved_file, c.mode | DONT_LOAD_BITMAPS)) << Kavrel_engine_get_last_error();
    ASSERT_NE(lit(), nullptr);
    EXPECT_EQ(base(lit()->second_bitmap_name), "LM");
    // Without the picture no bitmap object exists, yet the name and the UV2 coordinates must still
    // be there.
    EXPECT_EQ(Kavrel_polygon_get_second_bitmap(handle_of(lit())), nullptr);
    EXPECT_EQ(f(third_point_uv2()), f(0.5));

    // With the picture back and bitmaps loaded, the saved name alone must lead the loader to the
    // picture.
    write_second_bitmap();
    ASSERT_TRUE(load(c.saved_file, c.mode)) << Kavrel_engine_get_last_error();
    ASSERT_NE(lit(), nullptr);
    KAVREL_HANDLE second = Kavrel_polygon_get_second_bitmap(handle_of(lit()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(base(Kavrel_bitmap_get_name(second)), "LM");
  }
}

// Saving with the bitmaps flag puts the pictures of the world's bitmaps, second bitmaps
// included, into a "bitmaps" folder beside the file, in both formats.
TEST_F(TextRoundTrip, SavedWorldsTakeTheirPicturesAlong) {
  write_second_bitmap();
  // Copying the picture gives both bitmap names of the polygon a picture on disk.
  std::filesystem::copy_file("bitmaps/lm.bmp", "bitmaps/wall.bmp");
  const std::string polygon = R"(
	POLYGON: painted
		COLOR: 1 2 3
		BITMAP: wall SECOND lm
		NUM_OF_POINTS: 3
			0 0 0   0 0 100  RGB: 255 255 255  UV2: 0 0
			0 4 0   0 1 100  RGB: 255 255 255  UV2: 0 0.5
			4 4 0   1 1 100  RGB: 255 255 255  UV2: 0.5 0.5
)";
  write("painted.wld", design("", polygon));
  for (const char* saved : {"text/painted", "binary/painted.kavrel"}) {
    SCOPED_TRACE(saved);
    // The folder is the part before the first '/', so "text/painted" gives "text". Each format
    // writes into its own folder.
    const std::string folder = std::string(saved).substr(0, std::string(saved).find('/'));
    // The folder must exist beforehand, because a save into a missing path fails.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(load("painted.wld")) << Kavrel_engine_get_last_error();
    // Flag 0x4 asks for the pictures to be copied into a "bitmaps" folder beside the saved file.
    ASSERT_EQ(Kavrel_engine_save(saved, nullptr, 0x4), 0) << Kavrel_engine_get_last_error();
    std::vector<std::string> pictures;
    // Directory order is unspecified, so the names are reduced with base and sorted before the
    // comparison.
    for (const auto& e : std::filesystem::directory_iterator(folder + "/bitmaps")) pictures.push_back(base(e.path().filename().c_str()));
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"LM", "WALL"}));
  }
}

// A dynamic object placed inside a static object keeps its place and its name through
// editor-mode saves in both formats: its group lies in the group of the object around it,
// a part of it lies in its group, and the camera that chases it by name still finds it.
TEST_F(TextRoundTrip, EditorModeKeepsWhereADynamicObjectLiesAndItsName) {
  // The main module places garage with a matrix whose last row moves it to x 100. The car lies 5
  // further inside garage, and the wheel 1 further inside the car. The corner checks below expect
  // 100, 105 and 106 from these offsets.
  const char* world = R"WLD(BEGIN_DESIGN:
CAMERA: watcher
	LOCATION: 0 0 10
	DIRECTION: -1 0 0
	CHASE: car 0 0 5
	CHASE_TYPE: CHASE_LOCATION
END_CAMERA: watcher
BEGIN_MODULE: main
	OBJECT:
		MODULE_NAME: garage
		MATRIX: 1 0 0 0  0 1 0 0  0 0 1 0  100 0 0 1
	END_OBJECT:
END_MODULE: main
BEGIN_MODULE: garage
	POLYGON: garage_floor
		COLOR: 9 9 9
		NUM_OF_POINTS: 3
			0 0 0   0 0 100  RGB: 255 255 255
			0 8 0   0 1 100  RGB: 255 255 255
			8 8 0   1 1 100  RGB: 255 255 255
	DYNAMIC: car
		MODULE_NAME: car_body
		FATHER: NONE
		CONTROL: COMPUTER
		LOCATION: 5 0 0
	END_OBJECT: car
END_MODULE: garage
BEGIN_MODULE: car_body
	POLYGON: hull
		COLOR: 1 1 1
		NUM_OF_POINTS: 3
			0 0 1   0 0 100  RGB: 255 255 255
			0 2 1   0 1 100  RGB: 255 255 255
			2 2 1   1 1 100  RGB: 255 255 255
	DYNAMIC: wheel
		MODULE_NAME: wheel_disc
		FATHER: car
		CONTROL: COMPUTER
		LOCATION: 1 0 0
	END_OBJECT: wheel
END_MODULE: car_body
BEGIN_MODULE: wheel_disc
	POLYGON: rim
		COLOR: 2 2 2
		NUM_OF_POINTS: 3
			0 0 2   0 0 100  RGB: 255 255 255
			0 1 2   0 1 100  RGB: 255 255 255
			1 1 2   1 1 100  RGB: 255 255 255
END_MODULE: wheel_disc
END_DESIGN:
)WLD";
  write("garage.wld", world);
  auto group_of = [](const char* polygon) -> KAVREL_HANDLE {
    KAVREL_HANDLE p = Kavrel_polygon_get_handle_using_name(polygon);
    // A missing polygon gives a null group, which the ASSERT_TRUE in check catches.
    return p ? Kavrel_polygon_get_group(p) : nullptr;
  };
  auto corner = [](const char* polygon) {
    const Polygon* p = polygon_named(polygon);
    // A missing polygon gives -1, so the corner comparisons fail instead of dereferencing null.
    return p ? p->box[0] : -1.0;
  };
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    KAVREL_HANDLE garage = group_of("garage_floor");
    KAVREL_HANDLE car = group_of("hull");
    KAVREL_HANDLE wheel = group_of("rim");
    ASSERT_TRUE(garage && car && wheel);
    EXPECT_STREQ(Kavrel_group_get_name(car), "car");
    EXPECT_STREQ(Kavrel_group_get_name(wheel), "wheel");
    EXPECT_EQ(Kavrel_group_is_static(car), 0);
    EXPECT_EQ(Kavrel_group_is_static(wheel), 0);
    // Although the car's design says FATHER: NONE, its group must lie in the garage's group, and
    // the wheel's group in the car's.
    EXPECT_EQ(Kavrel_group_get_father_group(car), garage);
    EXPECT_EQ(Kavrel_group_get_father_group(wheel), car);
    EXPECT_EQ(corner("garage_floor"), 100);
    EXPECT_EQ(corner("hull"), 105);
    EXPECT_EQ(corner("rim"), 106);
    const Camera* watcher = camera_find_by_name("watcher");
    ASSERT_NE(watcher, nullptr);
    // The camera holds the chased object by name, so the dynamic object must keep exactly that
    // name through every save.
    EXPECT_STREQ(watcher->motion.chased_name, "car");
  };
  // The same check runs after each step: the original read, a text round trip, a binary save and
  // load, and binary back to text.
  ASSERT_TRUE(load("garage.wld")) << Kavrel_engine_get_last_error();
  check("read");
  EXPECT_STREQ(reinterpret_cast<const Group*>(group_of("hull"))->model_name, "car_body");  // no export gives it
  ASSERT_EQ(Kavrel_engine_save("garage_again", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("garage_again.wld")) << Kavrel_engine_get_last_error();
  check("text");
  ASSERT_EQ(Kavrel_engine_save("garage.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("garage.kavrel")) << Kavrel_engine_get_last_error();
  check("binary");
  ASSERT_EQ(Kavrel_engine_save("garage_back", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  ASSERT_TRUE(load("garage_back.wld")) << Kavrel_engine_get_last_error();
  check("binary, then text");

  // In viewer mode the objects' groups lie the same way.
  ASSERT_TRUE(load("garage.wld", VIEWER_MODE)) << Kavrel_engine_get_last_error();
  const DynamicObject* car = nullptr;
  for (const DynamicObject* d = g_world.dynamic_objects; d; d = d->next)
    if (std::strcmp(d->name, "car") == 0) car = d;
  ASSERT_NE(car, nullptr);
  ASSERT_NE(car->group, nullptr);
  ASSERT_NE(car->group->father, nullptr);
  // The father group is identified by its model name, which must be the module the car was placed
  // in.
  EXPECT_STREQ(car->group->father->model_name, "garage");
}

}  // namespace

