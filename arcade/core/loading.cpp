// Scene files onto the devices.
#include "core/loading.h"

#include <cstring>

#include "data/data_files.h"
#include "data/palette.h"
#include "data/picture.h"
#include "data/sound_file.h"

namespace tarvesk {

namespace {

// A device failure's texts read "... can't create surface%s."; the file it was for goes in
// as " (<path>)".
std::string device_detail(const std::string& path) { return " (" + path + ")"; }

}  // namespace

// `out` is reset first, so an empty name or any failure leaves the surface at -1. Every failure
// after the surface is created releases it again.
bool load_picture_surface(Display& display, const std::string& data_dir, const std::string& name,
                          bool colour_key, SurfacePicture* out, ErrorState& error) {
  *out = SurfacePicture{};
  if (name.empty()) return true;
  std::string path = data_path(data_dir, name);
  Picture picture;
  if (!load_picture(path, &picture, error)) return false;
  int surface = display.create_surface(picture.width, picture.height);
  if (surface < 0) {
    error.set(ERR_SURFACE_CREATE, device_detail(path));
    return false;
  }
  int pitch = 0;
  uint8_t* pixels = display.lock(surface, &pitch);
  // A pitch narrower than the picture would overrun the surface's rows, so it is treated like a
  // failed lock, unlocking first if the lock did succeed.
  if (!pixels || pitch < picture.width) {
    if (pixels) display.unlock(surface);
    display.release_surface(surface);
    error.set(ERR_SURFACE_LOCK, device_detail(path));
    return false;
  }
  // The copy goes row by row because the surface pitch can be wider than the picture. With width
  // 300 and pitch 320, row y takes 300 bytes from offset y*300 and writes them at y*320.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(pixels + size_t(y) * size_t(pitch), &picture.pixels[size_t(y) * size_t(picture.width)],
                size_t(picture.width));
  if (!display.unlock(surface)) {
    display.release_surface(surface);
    error.set(ERR_SURFACE_UNLOCK, device_detail(path));
    return false;
  }
  display.set_colour_key(surface, colour_key);
  *out = SurfacePicture{surface, picture.width, picture.height};
  return true;
}

bool load_display_palette(Display& display, const std::string& data_dir, const std::string& name,
                          Palette* out, ErrorState& error) {
  if (name.empty()) return true;
  std::string path = data_path(data_dir, name);
  // `out` is filled before the display is asked, so after error 7 it holds the file's palette even
  // though the display refused it.
  if (!load_palette(path, out, error)) return false;
  if (!display.set_palette(*out)) {
    error.set(ERR_PALETTE_CREATE, device_detail(path));
    return false;
  }
  return true;
}

namespace {

void release_all(Audio& audio, std::vector<int>* buffers) {
  for (int b : *buffers) audio.release(b);
  buffers->clear();
}

// The first buffer is created, then copies are duplicated from it until there are `copies` buffers
// in all; `copies` of 1 or less leaves just that one. For 3 copies where a hardware duplicate
// fails: A is made, B fails, A is released, a software A' is made, then B' and C' are duplicated.
// A second failure returns false with `buffers` empty.
bool load_effect(Audio& audio, const Sound& sound, int copies, std::vector<int>* buffers) {
  unsigned flags = BUFFER_VOLUME | BUFFER_PAN;
  int first = audio.create_buffer(sound, flags);
  if (first < 0) return false;
  buffers->push_back(first);
  bool software = false;
  while (static_cast<int>(buffers->size()) < copies) {
    int copy = audio.duplicate(buffers->front());
    if (copy >= 0) {
      buffers->push_back(copy);
      continue;
    }
    // Hardware buffers cannot always be shared: start again in software, once.
    release_all(audio, buffers);
    if (software) return false;
    software = true;
    int again = audio.create_buffer(sound, flags | BUFFER_SOFTWARE);
    if (again < 0) return false;
    buffers->push_back(again);
  }
  return true;
}

}  // namespace

bool load_scene_sounds(Audio& audio, const std::string& data_dir, const SceneFiles& files,
                       const GameSettings& settings, SceneSounds* out, ErrorState& error) {
  // The table is checked before any file is read, so a bad table fails with nothing loaded.
  if (!check_scene_files(files, error)) return false;
  if (settings.sound_on) {
    for (int slot = 0; slot < files.effect_count; ++slot) {
      const EffectSlot& e = files.effects[static_cast<size_t>(slot)];
      // A slot with no name is skipped, and its vector stays as it was.
      if (e.name.empty()) continue;
      std::string path = data_path(data_dir, e.name);
      Sound sound;
      // A read failure keeps load_sound's error with the path. A buffer failure gets error 12's
      // neighbour code with the path as detail.
      if (!load_sound(path, &sound, error, ERR_EFFECT_READ)) return false;
      if (!load_effect(audio, sound, e.copies, &out->effects[static_cast<size_t>(slot)])) {
        error.set(ERR_EFFECT_BUFFER, device_detail(path));
        return false;
      }
    }
  }
  if (settings.music_on) {
    // The loop music gets volume and pan, the end music volume only. The references point into
    // `files`, which outlives the loop.
    struct Music {
      const std::string& name;
      unsigned flags;
      int* buffer;
    } music[] = {{files.music, BUFFER_VOLUME | BUFFER_PAN, &out->music},
                 {files.end_music, BUFFER_VOLUME, &out->end_music}};
    for (const Music& m : music) {
      if (m.name.empty()) continue;
      std::string path = data_path(data_dir, m.name);
      Sound sound;
      if (!load_sound(path, &sound, error, ERR_MUSIC_READ)) return false;
      *m.buffer = audio.create_buffer(sound, m.flags);
      if (*m.buffer < 0) {
        error.set(ERR_MUSIC_BUFFER, device_detail(path));
        return false;
      }
    }
  }
  return true;
}

// Each buffer is stopped before it is released. The vectors are then cleared and the music numbers
// reset to -1, so a second call does nothing.
void release_scene_sounds(Audio& audio, SceneSounds* sounds) {
  for (auto& copies : sounds->effects) {
    for (int b : copies) {
      audio.stop(b);
      audio.release(b);
    }
    copies.clear();
  }
  for (int* b : {&sounds->music, &sounds->end_music}) {
    if (*b < 0) continue;
    audio.stop(*b);
    audio.release(*b);
    *b = -1;
  }
}

bool load_scene_layouts(const std::string& data_dir, const SceneFiles& files, Layout* layout,
                        Schedule* schedule, ErrorState& error) {
  *layout = Layout{};
  schedule->clear();
  if (!files.layout.empty() && !load_layout(data_path(data_dir, files.layout), layout, error)) return false;
  if (!files.schedule.empty() && !load_schedule(data_path(data_dir, files.schedule), schedule, error))
    return false;
  return true;
}

}  // namespace tarvesk
