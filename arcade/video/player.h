// The Video device over the cut-scene file: the frame due by the clock is decoded and
// handed to a screen, the sound plays in the game's Audio device, and completion is
// polled without waiting. The screen is what shows RGB pictures: the SDL display in the
// game, a recording one in the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "video/avi.h"

namespace tarvesk {

class VideoScreen {
 public:
  virtual ~VideoScreen() = default;
  // One picture, RGB rows from the top, 3 bytes a pixel, shown over the whole display.
  virtual bool show_rgb(const uint8_t* rgb, int width, int height) = 0;
};

class VideoPlayer : public Video {
 public:
  VideoPlayer(Clock& clock, Audio& audio, VideoScreen& screen) : clock_(clock), audio_(audio), screen_(screen) {}
  ~VideoPlayer() override { close(); }

  // Nothing to start: the decoder is linked in.
  bool init() override;
  // Reads and checks the whole file and makes its sound buffer; false for a missing or
  // bad file (`why()` says what).
  bool open(const std::string& path) override;
  bool pause() override;
  bool play() override;
  // Shows the frame due now; true once the last frame's time is over.
  bool completed() override;
  void stop() override;
  void close() override;

  const std::string& why() const { return why_; }
  int frames_shown() const { return frames_shown_; }
  int frame_count() const { return static_cast<int>(movie_.frames.size()); }
  int sound_buffer() const { return sound_; }
  // Frames whose image failed to decode while playing (the picture before stays).
  int bad_frames() const { return bad_frames_; }

 private:
  void show(size_t frame);
  uint32_t elapsed_ms();

  Clock& clock_;
  Audio& audio_;
  VideoScreen& screen_;
  bool inited_ = false, open_ = false, running_ = false, paused_ = false;
  std::string bytes_;
  Movie movie_;
  int sound_ = -1;
  uint32_t start_ = 0, paused_at_ = 0;
  size_t shown_ = SIZE_MAX;
  int frames_shown_ = 0, bad_frames_ = 0;
  std::string why_;
  std::vector<uint8_t> rgb_;
};

}  // namespace tarvesk
