// The speaker: every beep and system sound is counted; nothing is heard until the
// audio service gives it a voice.
#include "kplatform/beep.h"

#include <atomic>

namespace kp {
namespace {
std::atomic<int> g_beeps{0};
}

void beep(int frequency_hz, int duration_ms) { g_beeps.fetch_add(1, std::memory_order_relaxed); }

void system_sound() { g_beeps.fetch_add(1, std::memory_order_relaxed); }

int beep_count() { return g_beeps.load(std::memory_order_relaxed); }

void beep_reset_count() { g_beeps.store(0, std::memory_order_relaxed); }

}  // namespace kp
