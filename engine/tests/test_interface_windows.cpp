// Windows and device contexts handed to the interface are checked before anything reads
// through them: an address that never was one, a destroyed one and one of the other kind are
// refused with the export's failure value and a report. A NULL window is the engine's own
// rendering window where the export says so; a NULL device context is refused.
#include <functional>
#include <memory>
#include <string>

#include "kavrel_api.h"
#include "kplatform/dc.h"
#include "kplatform/window.h"
#include "render/bitmaps/bitmap_pictures.h"
#include "support/frame_fixture.h"

namespace {

enum class Bad { never, destroyed, other_kind };
const Bad kBad[] = {Bad::never, Bad::destroyed, Bad::other_kind};
const char* name_of(Bad b) {
  return b == Bad::never ? "never a window or context" : b == Bad::destroyed ? "destroyed" : "the other kind";
}

class InterfaceWindows : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_EQ(Kavrel_engine_load_world(nullptr, "", "", VIEWER_MODE), 0);
    camera_ = Kavrel_camera_get_first_camera();
    ASSERT_NE(camera_, nullptr);
    picture_ = reinterpret_cast<KAVREL_PICTURE>(picture_create());
    ASSERT_NE(picture_, nullptr);
  }
  void TearDown() override {
    Kavrel_utilities_delete_bitmap(picture_);
    FrameTest::TearDown();
  }

  // A window address of the given badness. `keep` holds what must outlive the call.
  void* bad_window(Bad b, std::unique_ptr<kp::DC>* keep) {
    switch (b) {
      case Bad::never:
        return reinterpret_cast<void*>(0x10);
      case Bad::destroyed: {
        kp::Window w = kp::window_create("gone", 64, 48, kp::WINDOW_HIDDEN);
        EXPECT_NE(w, nullptr);
        kp::window_destroy(w);
        return w;
      }
      case Bad::other_kind:
        *keep = std::make_unique<kp::DC>();
        return keep->get();
    }
    return nullptr;
  }

  // A device context address of the given badness.
  KAVREL_DC bad_dc(Bad b) {
    switch (b) {
      case Bad::never:
        return reinterpret_cast<KAVREL_DC>(0x10);
      case Bad::destroyed: {
        auto dc = std::make_unique<kp::DC>();
        auto* gone = reinterpret_cast<KAVREL_DC>(dc.get());
        dc.reset();
        return gone;
      }
      case Bad::other_kind:
        return reinterpret_cast<KAVREL_DC>(Kavrel_engine_get_default_rendering_window_hwnd());
    }
    return nullptr;
  }

  // What error.log gained since `from` bytes.
  std::string reported_since(size_t from) const {
    const std::string all = error_log_text();
    return all.size() > from ? all.substr(from) : std::string();
  }

  KAVREL_HANDLE camera_ = nullptr;
  KAVREL_PICTURE picture_ = nullptr;
};

struct WindowExport {
  const char* name;
  // Calls the export with `window`; true when it answered its failure value.
  std::function<bool(void* window, KAVREL_HANDLE camera, KAVREL_PICTURE picture)> fails;
};

const WindowExport kWindowExports[] = {
    {"Kavrel_engine_render", [](void* w, KAVREL_HANDLE c, KAVREL_PICTURE) { return Kavrel_engine_render(w, c) == -1; }},
    {"Kavrel_engine_render_on_dc",
     [](void* w, KAVREL_HANDLE c, KAVREL_PICTURE) { return Kavrel_engine_render_on_dc(w, c) == nullptr; }},
    {"Kavrel_engine_render_on_memCDC",
     [](void* w, KAVREL_HANDLE c, KAVREL_PICTURE) { return Kavrel_engine_render_on_memCDC(w, c) == nullptr; }},
    {"Kavrel_engine_render_on_bitmap",
     [](void* w, KAVREL_HANDLE c, KAVREL_PICTURE) { return Kavrel_engine_render_on_bitmap(w, c) == nullptr; }},
    {"Kavrel_engine_set_automatic_quality_control",
     [](void* w, KAVREL_HANDLE c, KAVREL_PICTURE) { return Kavrel_engine_set_automatic_quality_control(w, c) == 0; }},
    {"Kavrel_camera_set_current",
     [](void* w, KAVREL_HANDLE c, KAVREL_PICTURE) { return Kavrel_camera_set_current(c, w) == -1; }},
    {"Kavrel_utilities_paste_bitmap",
     [](void* w, KAVREL_HANDLE, KAVREL_PICTURE p) { return Kavrel_utilities_paste_bitmap(w, p, 0) == -1; }},
    {"Kavrel_utilities_paste_resource_bitmap",
     [](void* w, KAVREL_HANDLE, KAVREL_PICTURE) { return Kavrel_utilities_paste_resource_bitmap(w, 1, 0) == -1; }},
    {"Kavrel_utilities_save_screenshot",
     [](void* w, KAVREL_HANDLE, KAVREL_PICTURE) { return Kavrel_utilities_save_screenshot(w, "shot.bmp") == -1; }},
};

TEST_F(InterfaceWindows, EveryExportTakingAWindowRefusesOneThatIsNot) {
  for (const WindowExport& e : kWindowExports) {
    for (Bad b : kBad) {
      SCOPED_TRACE(std::string(e.name) + " with " + name_of(b));
      std::unique_ptr<kp::DC> keep;
      void* window = bad_window(b, &keep);
      const size_t before = error_log_text().size();
      EXPECT_TRUE(e.fails(window, camera_, picture_));
      EXPECT_NE(reported_since(before).find(std::string(e.name) + ": illegal window handle\n"), std::string::npos);
    }
  }
  // NULL is the engine's rendering window: a render into it works.
  EXPECT_EQ(Kavrel_engine_render(nullptr, camera_), 0);
  EXPECT_EQ(Kavrel_camera_set_current(camera_, nullptr), 0);
}

TEST_F(InterfaceWindows, CopyingOnADeviceContextRefusesOneThatIsNot) {
  ASSERT_EQ(Kavrel_engine_render(nullptr, camera_), 0);  // the rendering window exists
  size_t before = error_log_text().size();
  EXPECT_EQ(Kavrel_utilities_copy_bitmap_on_dc(nullptr, picture_, 0, 0, 1, 1), -1);
  EXPECT_NE(reported_since(before).find("Kavrel_utilities_copy_bitmap_on_dc: device context is NULL\n"),
            std::string::npos);
  for (Bad b : kBad) {
    SCOPED_TRACE(name_of(b));
    before = error_log_text().size();
    EXPECT_EQ(Kavrel_utilities_copy_bitmap_on_dc(bad_dc(b), picture_, 0, 0, 1, 1), -1);
    EXPECT_NE(reported_since(before).find("Kavrel_utilities_copy_bitmap_on_dc: illegal device context\n"),
              std::string::npos);
  }
  // The engine's own device context is accepted.
  KAVREL_DC dc = Kavrel_engine_render_on_dc(nullptr, camera_);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(kp::dc_is_live(dc));
}

}  // namespace
