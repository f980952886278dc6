// Bitmaps of a loaded world: polygons get their bitmaps by name, a missing picture is
// reported once, and unloading never leaves a polygon pointing at a freed bitmap.
#include <gtest/gtest.h>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "render/bitmaps/bitmap_world.h"
#include "support/bitmap_fixture.h"
#include "support/world_fixture.h"

namespace {

using world_fixture::floor_square;

TEST_F(BitmapTest, PolygonsGetTheirBitmapsByBaseName) {
  world_fixture::WorldBuilder world(EDITOR_MODE);
  ASSERT_TRUE(world.loaded());
  write_bmp8("wall.bmp", 4, 4, std::vector<uint8_t>(16, 0), {{40, 80, 120}});
  Polygon* a = world.textured("a", nullptr, floor_square(0, 0, 0, 1), "wall.bmp");
  Polygon* b = world.textured("b", nullptr, floor_square(5, 0, 0, 1), "..\\elsewhere\\WALL");  // base name only
  Polygon* c = world.textured("c", nullptr, floor_square(9, 0, 0, 1), "ghost");
  Polygon* d = world.textured("d", nullptr, floor_square(13, 0, 0, 1), "ghost.bmp");
  world.finish();

  EXPECT_EQ(init_bitmaps_table(dir_.c_str()), 1);  // ghost is reported once
  KAVREL_HANDLE wall = Kavrel_polygon_get_bitmap_handle(handle_of(a));
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(b)), wall);
  int red = -1, green = -1, blue = -1;
  Kavrel_polygon_get_color(handle_of(a), &red, &green, &blue);
  EXPECT_EQ(red, 40);
  EXPECT_EQ(blue, 120);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(c)), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(d)), nullptr);
  Kavrel_polygon_get_color(handle_of(c), &red, &green, &blue);
  EXPECT_EQ(red, 128);  // keeps its own colour
  EXPECT_EQ(Kavrel_bitmap_get_number_of_polygons_using_bitmap(wall), 2);

  // A bitmap nothing draws is unloaded; the wall stays.
  ASSERT_NE(Kavrel_bitmap_load(write_bmp8("spare.bmp", 2, 2, {0, 0, 0, 0}, {{1, 2, 3}}).c_str(), -1), nullptr);
  EXPECT_EQ(bitmap_unload_unused(), 1);
  EXPECT_EQ(Kavrel_bitmap_get_first_bitmap(), wall);
  EXPECT_EQ(Kavrel_bitmap_get_next(wall), nullptr);

  // Unloading a bitmap in use takes it off its polygons.
  EXPECT_EQ(Kavrel_bitmap_unload(wall), 0);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(a)), nullptr);
  EXPECT_EQ(Kavrel_polygon_get_bitmap_handle(handle_of(b)), nullptr);
  EXPECT_EQ(Kavrel_bitmap_get_width(wall), -1);  // a freed handle is refused, not read
  EXPECT_EQ(Kavrel_bitmap_get_first_bitmap(), nullptr);
}

TEST_F(BitmapTest, BackgroundsAndAnimationsKeepTheirBitmaps) {
  world_fixture::WorldBuilder world(VIEWER_MODE);
  ASSERT_TRUE(world.loaded());
  write_bmp8("sky.bmp", 8, 4, std::vector<uint8_t>(32, 0), {{100, 150, 250}});
  write_bmp8("fire.bmp", 4, 4, {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}, {{255, 0, 0}, {0, 0, 0}});
  Background* sky = init_background("sky");
  ASSERT_NE(sky, nullptr);
  ASSERT_EQ(background_add_frame(sky, "sky"), 0);
  background_append(sky);
  BitmapAnimation* fire = init_animation("fire");
  ASSERT_NE(fire, nullptr);
  ASSERT_EQ(animation_set_frame_count(fire, 1, nullptr), 0);
  AnimationFrameItem* item = animation_append_item(fire, ANIMATION_SIDE_FRONT, "fire.bmp", 0, 0);
  ASSERT_NE(item, nullptr);
  animation_push(fire);

  EXPECT_EQ(init_bitmaps_table(dir_.c_str()), 0);
  ASSERT_NE(sky->frames->bitmap, nullptr);
  ASSERT_NE(item->bitmap, nullptr);
  EXPECT_EQ(item->bitmap->info.transparent_index, 0);
  EXPECT_EQ(bitmap_unload_unused(), 0);

  EXPECT_EQ(Kavrel_bitmap_unload(reinterpret_cast<KAVREL_HANDLE>(sky->frames->bitmap)), 0);
  EXPECT_EQ(sky->frames->bitmap, nullptr);
  EXPECT_EQ(Kavrel_engine_unload_all_bitmaps(), 1);
  EXPECT_EQ(item->bitmap, nullptr);
}

}  // namespace
