// MP3 through libmpg123, fed from memory: decoded to 16-bit at the stream's own rate and
// channel count, which must stay the same through the stream.
#include <mpg123.h>

#include <mutex>

#include "kplatform/audio_pcm.h"

namespace kp {
namespace {

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool library_ready() {
  // mpg123_init is needed once with older versions and harmless with newer ones.
  static std::once_flag once;
  // call_once runs the initialisation once even when decoders start on several threads. Its result
  // is kept, so a failed start stays failed.
  static bool ok = false;
  std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
  return ok;
}

// Deletes the decoder on every return path.
struct Handle {
  mpg123_handle* h = nullptr;
  ~Handle() {
    if (h) mpg123_delete(h);
  }
};

}  // namespace

bool mp3_decode(const uint8_t* data, size_t size, PcmSound* out, std::string* error) {
  if (!data || size == 0) return fail(error, "empty file");
  if (!library_ready()) return fail(error, "the MP3 decoder did not start");
  Handle m;
  int err = MPG123_OK;
  m.h = mpg123_new(nullptr, &err);
  if (!m.h) return fail(error, "the MP3 decoder did not start");
  mpg123_param(m.h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Only signed 16-bit at these rates is allowed, so the output bytes are PcmSound's int16 samples
  // directly.
  mpg123_format_none(m.h);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(m.h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(m.h) != MPG123_OK) return fail(error, "the MP3 decoder did not start");
  // The whole file goes in at once; the loop below drains the decoded output.
  if (mpg123_feed(m.h, data, size) != MPG123_OK) return fail(error, "the MP3 decoder refused the data");

  PcmSound s;
  unsigned char buffer[16384];
  for (;;) {
    size_t got = 0;
    const int r = mpg123_read(m.h, buffer, sizeof buffer, &got);
    if (r == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(m.h, &rate, &channels, &encoding);
      if (encoding != MPG123_ENC_SIGNED_16 || (channels != 1 && channels != 2) || rate < kPcmMinRate ||
          rate > kPcmMaxRate)
        return fail(error, "unsupported MP3 format");
      // PcmSound has a single rate and channel count, so a later format change is refused.
      if (s.channels && (s.channels != channels || s.rate != rate))
        return fail(error, "the MP3 stream changes its format");
      s.channels = channels;
      s.rate = static_cast<int>(rate);
    }
    if (got > 0) {
      if (!s.channels) return fail(error, "MP3 samples before a format");
      // Two bytes per sample, assembled low byte first.
      const size_t n = got / 2;
      // The limit counts samples: kPcmMaxFrames frames of stereo.
      if (s.samples.size() + n > kPcmMaxFrames * 2) return fail(error, "sound too long");
      const size_t old = s.samples.size();
      s.samples.resize(old + n);
      for (size_t i = 0; i < n; i++)
        s.samples[old + i] = static_cast<int16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
    }
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;  // all bytes were fed at once
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
      // A decoder error before any sample means the data was not MP3 at all.
      if (s.samples.empty()) return fail(error, std::string("not an MP3 file: ") + mpg123_plain_strerror(r));
      break;  // a damaged tail: keep what was decoded
    }
  }
  // Trims the samples to the whole frames that frames() counts.
  s.samples.resize(s.frames() * static_cast<size_t>(s.channels > 0 ? s.channels : 1));
  if (s.frames() == 0) return fail(error, "no MP3 frames");
  *out = std::move(s);
  return true;
}

}  // namespace kp
