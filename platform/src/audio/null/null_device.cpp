// The null audio device: nothing is heard; the voices advance as the platform clock runs
// (so a simulated clock drives them in tests), mixing only while a test captures.
#include <vector>

#include "audio/audio_device.h"
#include "kplatform/clock.h"

namespace kp {
namespace {

class NullDevice : public AudioDevice {
 public:
  explicit NullDevice(Mixer* mixer) : mixer_(mixer), last_(ticks_ms()) {}

  void catch_up() override {
    const uint32_t now = ticks_ms();
    const uint64_t elapsed = static_cast<uint32_t>(now - last_);  // the clock wraps
    last_ = now;
    // Frames due, keeping the remainder so that no time is lost between calls.
    const uint64_t scaled = elapsed * static_cast<uint64_t>(mixer_->output_rate()) + remainder_;
    const int64_t frames = static_cast<int64_t>(scaled / 1000);
    remainder_ = scaled % 1000;
    if (!capturing_) {
      mixer_->skip(frames);
      return;
    }
    const size_t limit = static_cast<size_t>(mixer_->output_rate()) * 60 * 2;
    int64_t left = frames;
    std::vector<int16_t> chunk;
    while (left > 0) {
      const int n = static_cast<int>(left < 4096 ? left : 4096);
      if (captured_.size() >= limit) {
        mixer_->skip(left);
        break;
      }
      chunk.resize(static_cast<size_t>(n) * 2);
      mixer_->mix(chunk.data(), n);
      captured_.insert(captured_.end(), chunk.begin(), chunk.end());
      left -= n;
    }
  }

  void capture(bool on) {
    capturing_ = on;
    if (!on) captured_.clear();
  }
  std::vector<int16_t> take() { return std::move(captured_); }

 private:
  Mixer* mixer_;
  uint32_t last_;
  uint64_t remainder_ = 0;
  bool capturing_ = false;
  std::vector<int16_t> captured_;
};

}  // namespace

std::unique_ptr<AudioDevice> audio_null_device(Mixer* mixer) { return std::make_unique<NullDevice>(mixer); }

void audio_null_device_capture(AudioDevice* device, bool on) {
  if (auto* d = dynamic_cast<NullDevice*>(device)) d->capture(on);
}

std::vector<int16_t> audio_null_device_take(AudioDevice* device) {
  auto* d = dynamic_cast<NullDevice*>(device);
  return d ? d->take() : std::vector<int16_t>{};
}

}  // namespace kp
