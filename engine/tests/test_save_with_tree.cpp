// Saving an editor world with save flag 8: the binary file carries a BSP tree, a viewer
// load takes that tree from the file and shows what the text world shows, and the editor
// world is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/draw_scene.h"
#include "support/file_bytes.h"
#include "worldfiles/binary_format.h"
#include "worldfiles/binary_world.h"

namespace {

// A near wall, a far wall, a floor and a side wall that both reach through the near wall's
// plane, so the build has to cut something, and a polygon left out of saves (hidden behind
// the near wall, so both worlds show the same). Every number, and every cut, is exact in a
// 32-bit float.
const char* kRoom = R"WLD(BEGIN_DESIGN:
BEGIN_MODULE: main
	POLYGON: near
		COLOR: 255 0 0
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			10 1 3  0 0 100
			10 -5 3  1 0 100
			10 -5 -1  1 1 100
			10 1 -1  0 1 100
	POLYGON: far
		COLOR: 0 0 255
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			20 15 15  0 0 100
			20 -15 15  1 0 100
			20 -15 -15  1 1 100
			20 15 -15  0 1 100
	POLYGON: floor
		COLOR: 0 255 0
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			5 10 -4  0 0 100
			25 10 -4  1 0 100
			25 -10 -4  1 1 100
			5 -10 -4  0 1 100
	POLYGON: side
		COLOR: 255 255 0
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 4
			5 -6 -4  0 0 100
			25 -6 -4  1 0 100
			25 -6 4  1 1 100
			5 -6 4  0 1 100
	POLYGON: hidden
		RELEASE_SAVE: NO
		COLOR: 255 0 255
		BITMAP: NO_BITMAP
		NUM_OF_POINTS: 3
			15 0 2  0 0 100
			15 -2 2  1 0 100
			15 -2 0  1 1 100
END_MODULE: main
END_DESIGN:
)WLD";

// What a caller can see of the editor world: each polygon's handle, id and points.
using PolygonState = std::tuple<Polygon*, int32_t, std::vector<double>>;
std::vector<PolygonState> editor_state() {
  std::vector<PolygonState> out;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    std::vector<double> v;
    for (const Point* pt = p->points; pt; pt = pt->next)
      v.insert(v.end(), {pt->x, pt->y, pt->z, pt->bitmap_x, pt->bitmap_y});
    out.emplace_back(p, p->id, v);
  }
  return out;
}

class SaveWithTree : public DrawTest {
 protected:
  kp::Surface look() {
    camera_ = Kavrel_camera_create("eye");
    Kavrel_camera_set_location(camera_, 0, 0, 0);
    Kavrel_camera_set_direction(camera_, 1, 0, 0);
    return frame();
  }
};

TEST_F(SaveWithTree, AViewerLoadTakesTheFilesTreeAndShowsTheTextWorld) {
  write("room.wld", kRoom);
  ASSERT_EQ(Kavrel_engine_load_world("room.wld", "", "", EDITOR_MODE), 0) << Kavrel_engine_get_last_error();
  ASSERT_EQ(Kavrel_engine_save("before.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  const auto state = editor_state();
  const int32_t polygons_created = g_world.polygons_created;
  const int errors = engine_error_count();
  ASSERT_EQ(Kavrel_engine_save("tree.kavrel", nullptr, SAVE_WITH_BSP), 0) << Kavrel_engine_get_last_error();
  EXPECT_EQ(engine_error_count(), errors);  // the build's reports stay quiet
  EXPECT_TRUE(editor_state() == state);
  EXPECT_EQ(g_world.polygons_created, polygons_created);
  ASSERT_EQ(Kavrel_engine_save("after.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  EXPECT_TRUE(load_bytes("before.kavrel") == load_bytes("after.kavrel"));
  EXPECT_FALSE(std::filesystem::exists("tree.bsp"));
  EXPECT_FALSE(std::filesystem::exists("room.bsp"));

  const Bytes file = load_bytes("tree.kavrel");
  ASSERT_GT(file.size(), static_cast<size_t>(bfl::kHeaderSize));
  const uint32_t nodes = get32(file, bfl::H_BSP_COUNT);
  EXPECT_GE(nodes, 2u);
  EXPECT_GT(get32(file, bfl::H_POLYGONS_COUNT), 4u);  // cut pieces beside the 4 saved polygons
  EXPECT_EQ(get32(load_bytes("before.kavrel"), bfl::H_POLYGONS_COUNT), 4u);

  ASSERT_EQ(Kavrel_engine_load_world("tree.kavrel", "", "", VIEWER_MODE), 0) << Kavrel_engine_get_last_error();
  EXPECT_FALSE(std::filesystem::exists("tree.bsp"));  // nothing was built: the tree came with the file
  int in_memory = 0, max_depth = 0, min_depth = 0;
  bsp_tree_statistics(g_world.main_module->root, &in_memory, &max_depth, &min_depth);
  EXPECT_EQ(static_cast<uint32_t>(in_memory), nodes);
  const kp::Surface from_file = look();

  ASSERT_EQ(Kavrel_engine_load_world("room.wld", "", "", VIEWER_MODE), 0) << Kavrel_engine_get_last_error();
  const kp::Surface from_text = look();
  int differ = 0, drawn = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      differ += pixel(from_file, x, y) != pixel(from_text, x, y);
      drawn += pixel(from_text, x, y) != background();
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(drawn, kWidth * kHeight / 2);
  EXPECT_EQ(pixel(from_text, 32, 24), kRed);  // sanity of the scene: the near wall is in front
}

}  // namespace
