// The engine logo: drawn once with the platform's device context, written as
// "Kavrel_logo.jpg" into the Windows directory (the log directory when that cannot be
// had), and loaded back as a picture that the engine keeps until it shuts down.
#include "render/bitmaps/logo.h"

#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/dc.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "kplatform/picture.h"
#include "render/bitmaps/jpeg.h"

namespace {

constexpr int kLogoWidth = 256;
constexpr int kLogoHeight = 192;

KAVREL_PICTURE g_logo = nullptr;

// A dark sky over a lit horizon, a wire-frame floor running to it, and the name.
void draw_logo(kp::Surface* s) {
  kp::DC dc(s);
  for (int y = 0; y < kLogoHeight; y++) {
    int t = y * 255 / (kLogoHeight - 1);
    uint8_t r = static_cast<uint8_t>(10 + t * 60 / 255);
    uint8_t g = static_cast<uint8_t>(12 + t * 40 / 255);
    uint8_t b = static_cast<uint8_t>(40 + t * 20 / 255);
    dc.fill_rect(kp::Rect{0, y, kLogoWidth, y + 1}, kp::rgb(r, g, b));
  }
  const int horizon = 110;
  dc.fill_rect(kp::Rect{0, horizon - 2, kLogoWidth, horizon}, kp::rgb(255, 128, 0));
  // Floor lines converging on the centre of the horizon.
  for (int i = -8; i <= 8; i++) {
    int x_far = kLogoWidth / 2 + i * 6;
    int x_near = kLogoWidth / 2 + i * 40;
    for (int y = horizon; y < kLogoHeight; y++) {
      int x = x_far + (x_near - x_far) * (y - horizon) / (kLogoHeight - horizon);
      dc.set_pixel(x, y, kp::rgb(255, 128, 0));
    }
  }
  for (int k = 1; k < 8; k++) {
    int y = horizon + (kLogoHeight - horizon) * k * k / 64;
    dc.fill_rect(kp::Rect{0, y, kLogoWidth, y + 1}, kp::rgb(200, 100, 0));
  }
  dc.set_bk_mode(kp::BkMode::Transparent);
  const std::string name = "K A V R E L";
  const std::string line = "3D Graphics Engine";
  dc.set_text_colour(kp::rgb(255, 255, 255));
  int w = dc.text_extent(name).width;
  dc.text_out((kLogoWidth - w) / 2, 48, name);
  dc.set_font(kp::font_6x8());
  dc.set_text_colour(kp::rgb(255, 200, 120));
  w = dc.text_extent(line).width;
  dc.text_out((kLogoWidth - w) / 2, 72, line);
}

std::string logo_path() {
  std::string dir = kp::system_dir();
  if (dir.empty()) dir = engine_log_directory();
  return kp::path_join(dir, "Kavrel_logo.jpg");
}

bool write_logo_file(const std::string& path) {
  kp::Surface surface;
  if (!surface.create(kLogoWidth, kLogoHeight, kp::PixelFormat::Rgb565)) return false;
  draw_logo(&surface);
  kp::Image image;
  std::string why;
  if (!kp::image_from_surface(surface, &image, &why)) return false;
  std::vector<uint8_t> jpeg;
  if (!jpeg_encode(image, JPEG_DEFAULT_QUALITY, &jpeg, &why)) {
    engine_report_errorf("Kavrel_engine_get_logo: %s\n", why.c_str());
    return false;
  }
  return kp::atomic_write(kp::path_for_write(path), jpeg.data(), jpeg.size());
}

}  // namespace

void logo_free() {
  if (g_logo) Kavrel_utilities_delete_bitmap(g_logo);
  g_logo = nullptr;
}

KAVREL_PICTURE logo_picture() {
  engine_lazy_start();
  if (g_logo) return g_logo;
  std::string path = logo_path();
  if (!write_logo_file(path)) {
    engine_report_errorf("Kavrel_engine_get_logo: cant write %s\n", path.c_str());
    return nullptr;
  }
  g_logo = Kavrel_utilities_load_bitmap_from_file(path.c_str());
  return g_logo;
}
