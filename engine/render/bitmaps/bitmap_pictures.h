// Pictures: the engine's stand-in for operating-system bitmaps that applications load,
// paste on device contexts and save (the `Kavrel_utilities_` picture family). A picture is
// a 16-bit surface of the display's layout, owned by the application until it deletes it.
// Windows are reached through a provider that the rendering side installs.
#pragma once
#include "kavrel_api.h"
#include "kplatform/dc.h"
#include "kplatform/picture.h"

// A new registered picture, NULL when it cannot be made.
kp::Surface* picture_create();
// True for a picture made here and not yet deleted.
bool picture_is_live(const void* picture);
void picture_delete(kp::Surface* picture);

// Windows and device contexts that come in through the interface are checked against the
// platform's registries of live ones before anything reads through them. A window may be
// NULL (the engine's own rendering window); anything else that is not a live window (an
// unknown address, a destroyed window, a device context) is reported under `fn` and
// refused. The same for device contexts, where NULL is refused too.
bool window_argument_ok(void* window, const char* fn);
kp::DC* dc_argument(KAVREL_DC dc, const char* fn);

// The surface that shows a window's client area (NULL: the engine's own rendering window),
// or NULL when there is none.
using WindowSurfaceProvider = kp::Surface* (*)(void* window);
void picture_set_window_surface_provider(WindowSurfaceProvider provider);
kp::Surface* picture_window_surface(void* window);
// Shows a surface drawn over a window's client area in that window; false when there is
// no such window.
using WindowSurfacePresenter = bool (*)(void* window, const kp::Surface& surface);
void picture_set_window_surface_presenter(WindowSurfacePresenter presenter);
bool picture_window_present(void* window, const kp::Surface& surface);

// A picture read from a BMP file, or from a JPEG decoded to 256 colours as bitmaps are.
// False with a reason.
bool picture_read_file(const char* file_name, kp::Surface* out, std::string* why);
// The readers behind it, as images: a name ending in "jpg" (any case) is read as JPEG,
// decoded to 256 colours into an 8-bit image; anything else as BMP.
bool picture_name_is_jpg(const std::string& name);
bool picture_read_jpeg_256(const char* file_name, kp::Image* image, std::string* why);
bool picture_read_bmp(const char* file_name, kp::Image* image, std::string* why);
