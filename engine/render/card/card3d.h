// The 3D card path on OpenGL: starting and stopping card rendering (a context through the
// platform's GL service, an off-screen back buffer, capabilities, render states, the
// banner), one frame drawn through the card from the world walk, and the bitmaps' textures.
#pragma once
#include <string>

#include "kplatform/window.h"
#include "render/card/card3d_state.h"

struct Camera;
struct BitmapTexture;

// card3d_init: starts card rendering (nothing when already started). `device` is an index
// of the EGL device list (-1: the setting's, else the first that works); `hardware_only`
// refuses software rasterisers unless emulation is allowed. 0, or -1 after a report with the
// engine still rendering in software.
int card3d_init(bool full_screen, int device, bool hardware_only);
// Stops card rendering: textures, back buffer and context released; the dynamic objects go
// back into the BSP tree. Nothing when not started.
void card3d_stop();
// One frame through the card into the rendering manager's picture (the back buffer's
// pixels), then copied to the window when `copy` is set. 0 (also for a window without
// area), -1 on failure.
int card3d_draw_frame(kp::Window window, Camera* camera, bool copy);

// The card's texture for a bitmap (made on first use); 0 when it has none.
unsigned card3d_texture_of(BitmapTexture* b);
// card3d_load_a_bitmap: makes the bitmap's texture, through the child NAME_3d when the
// bitmap must be resized to fit the card's limits. 0 / -1.
int card3d_load_a_bitmap(BitmapTexture* b);
// Deletes every texture (stopping) and those of bitmaps deleted since the last frame.
void card3d_release_textures(bool all);

// The banner of the first frames, and the frame-rate lines.
std::string card3d_banner(bool software);
// The device list's names, as shown when the selection window is not hidden.
std::string card3d_device_list_text();
