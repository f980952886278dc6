// The speaker: counted; silent until the audio service gives it a voice.
#pragma once
#include "kplatform/export.h"

namespace kp {

KP_API void beep(int frequency_hz, int duration_ms);
// The default system sound.
KP_API void system_sound();
KP_API int beep_count();        // beeps and system sounds since start or the last reset
KP_API void beep_reset_count();

}  // namespace kp
