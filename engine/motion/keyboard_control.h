// The keyboard test control of worlds loaded with KEYBOARD_TEST_CONTROL: the arrows and the
// space bar fly the player's planes, drive its cars (their wheels spin and steer) and move
// the current camera, once per rendered frame.
#pragma once

// One frame of the control: every PLAYER plane and car (enabled or not), then the current
// camera: 500 along x and 20 above the player object, or flown freely without one.
void keyboard_control_frame();
