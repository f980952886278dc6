// Window and full-screen card rendering, and the switches asked for by the Alt+Ctrl keys.
#pragma once

// Starts the card in the window (leaving full screen first). 0 / -1.
int card3d_start_window_mode();
// Stops the card, then starts it full-screen: the rendering window covers the screen and
// the back buffer follows it. 0 / -1.
int card3d_start_full_screen(int width, int height);
// Stops the card, giving the window back its own mode.
void card3d_stop_mode();
// A switch asked for during a frame: 1 the card in the window (or off when in use), 2 full
// screen at 800 x 600 (or off when already full screen).
void card3d_frame_switch(int request);
