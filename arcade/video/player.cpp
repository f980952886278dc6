// Playing the cut-scene: the clock decides the frame; paused time does not count.
#include "video/player.h"

#include "data/data_files.h"
#include "video/jpeg_frames.h"

namespace tarvesk {

bool VideoPlayer::init() {
  inited_ = true;
  return true;
}

// close() runs first so a second open releases the earlier sound buffer and resets every flag;
// why_ is cleared so an earlier reason never survives a successful open.
bool VideoPlayer::open(const std::string& path) {
  close();
  why_.clear();
  if (!inited_) {
    why_ = "not started";
    return false;
  }
  if (!read_data_file(path, &bytes_)) {
    why_ = "cannot read " + path;
    return false;
  }
  // movie_ holds views into bytes_, so bytes_ must outlive movie_; each failure path below clears
  // both together.
  if (!parse_avi(bytes_, &movie_, &why_)) {
    bytes_.clear();
    movie_ = Movie{};
    return false;
  }
  if (movie_.has_sound) {
    Sound sound;
    sound.format = movie_.sound_format;
    sound.samples = movie_sound(movie_);
    // A sound stream whose chunks join to nothing makes no buffer; sound_ stays -1 and the movie
    // plays silently.
    if (!sound.samples.empty()) {
      sound_ = audio_.create_buffer(sound, BUFFER_VOLUME);
      if (sound_ < 0) {
        why_ = "the sound device refused the sound";
        bytes_.clear();
        movie_ = Movie{};
        return false;
      }
    }
  }
  open_ = true;
  return true;
}

// Unsigned subtraction, so the difference stays right even if the clock's millisecond count wraps
// past start_.
uint32_t VideoPlayer::elapsed_ms() { return clock_.now_ms() - start_; }

void VideoPlayer::show(size_t frame) {
  // shown_ is SIZE_MAX after close, so the first frame always decodes; later polls within the same
  // frame skip decoding. A frame that fails still sets shown_, so it is counted once.
  if (frame == shown_) return;
  shown_ = frame;
  int w = 0, h = 0;
  std::string why;
  if (!decode_jpeg_rgb(movie_.frames[frame], &w, &h, &rgb_, &why) || w != movie_.width || h != movie_.height) {
    ++bad_frames_;
    return;
  }
  if (screen_.show_rgb(rgb_.data(), w, h)) ++frames_shown_;
}

bool VideoPlayer::pause() {
  if (!open_) return false;
  if (paused_) return true;
  const uint32_t now = clock_.now_ms();
  if (!running_) {
    // Paused before it runs: the first picture stands ready.
    start_ = now;
    show(0);
  } else if (sound_ >= 0) {
    audio_.stop(sound_);
  }
  paused_ = true;
  paused_at_ = now;
  return true;
}

bool VideoPlayer::play() {
  if (!open_) return false;
  const uint32_t now = clock_.now_ms();
  if (paused_) {
    // Moving start_ forward by the paused span keeps paused time out of elapsed_ms: started at
    // 1000, paused at 3000, resumed at 5000 gives start_ 3000, so at 5000 the elapsed time is
    // 2000.
    start_ += now - paused_at_;
    paused_ = false;
  } else if (!running_) {
    start_ = now;
  } else {
    return true;
  }
  running_ = true;
  if (sound_ >= 0) audio_.play(sound_, false);
  return true;
}

bool VideoPlayer::completed() {
  if (!open_ || !running_ || paused_) return false;
  // 64-bit so elapsed × 1000 cannot overflow on long runs; at 66667 µs a frame, 1000 ms gives
  // 1000000 / 66667 = 14, the fifteenth frame.
  const uint64_t frame = uint64_t{elapsed_ms()} * 1000 / movie_.usec_per_frame;
  if (frame >= movie_.frames.size()) return true;
  show(static_cast<size_t>(frame));
  return false;
}

// The file and buffer stay open; a later play() sets start_ anew and runs from the first frame.
void VideoPlayer::stop() {
  if (sound_ >= 0) audio_.stop(sound_);
  running_ = paused_ = false;
}

void VideoPlayer::close() {
  if (sound_ >= 0) {
    audio_.stop(sound_);
    audio_.release(sound_);
    sound_ = -1;
  }
  open_ = running_ = paused_ = false;
  movie_ = Movie{};
  bytes_.clear();
  shown_ = SIZE_MAX;
}

}  // namespace tarvesk
