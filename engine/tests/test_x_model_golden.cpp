// A textured third-party DirectX model drawn: the cube of the test models package
// (X/test.x, whose material names ".\test.png"), its picture converted to a BMP of the same
// name in a bitmaps folder, loaded as a world and rendered, compared pixel by pixel with
// engine/tests/golden/x_textured_cube.png. KAVREL_UPDATE_GOLDEN=1 rewrites the picture (look
// at it before keeping it); a mismatch leaves the frame in the test's scratch folder.
// Skipped only when the package's files are absent.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kplatform/bmp.h"
#include "kplatform/png.h"
#include "kplatform/present.h"
#include "kplatform/window.h"
#include "support/foreign_fixture.h"
#include "support/frame_fixture.h"
#include "support/golden.h"

namespace {

std::string golden_path() {
  return (std::filesystem::path(KAVREL_TEST_SOURCE_DIR) / "golden" / "x_textured_cube.png").string();
}

class XModelGolden : public FrameTest {
 protected:
  static constexpr int kWidth = 160, kHeight = 120;
  void SetUp() override {
    FrameTest::SetUp();
    window_ = kp::window_create("x model", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    Kavrel_engine_close();
    kp::window_destroy(window_);
    FrameTest::TearDown();
  }
  kp::Window window_ = nullptr;
};

TEST_F(XModelGolden, TheTexturedCubeMatchesItsPicture) {
  const std::string models = std::string(foreign_fixture::kModels) + "/X";
  if (!kp::file_exists(models + "/test.x") || !kp::file_exists(models + "/test.png"))
    GTEST_SKIP() << "the third-party test models are not installed";
  // The model as it comes; its texture as a picture the bitmap stage reads.
  std::filesystem::create_directories("world/bitmaps");
  std::filesystem::copy_file(models + "/test.x", "world/test.x");
  kp::Image texture;
  std::string why;
  ASSERT_TRUE(kp::png_read(models + "/test.png", &texture, &why)) << why;
  ASSERT_TRUE(kp::bmp_write("world/bitmaps/test.bmp", texture, &why)) << why;

  ASSERT_EQ(Kavrel_engine_load_world("test.x", "world", "world/bitmaps", 0), 0) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE first = Kavrel_polygon_get_first_polygon();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Kavrel_polygon_get_bitmap_handle(first), nullptr) << "the texture was found and loaded";
  KAVREL_HANDLE eye = Kavrel_camera_create("eye");
  ASSERT_NE(eye, nullptr);
  // Far enough that the near distance of the camera cuts nothing off; a narrow field of view
  // fills the picture.
  Kavrel_camera_set_location(eye, 7.8, -6.6, 5.7);
  Kavrel_camera_point_at(eye, 0, 0.14, 0);
  ASSERT_GT(Kavrel_camera_set_zoom(eye, 18), 0);
  ASSERT_EQ(Kavrel_engine_render(window_, eye), 0);
  kp::Surface shown;
  ASSERT_TRUE(kp::last_presented(window_, &shown));

  expect_matches_golden(shown, golden_path(), "x_textured_cube");
}

}  // namespace
