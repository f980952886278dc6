// The sound manager on the platform's audio service, and the places of positional sounds.
#include "media/sound_system.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/engine_state.h"
#include "core/handles.h"
#include "core/memory.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/paths.h"
#include "render/cameras/camera.h"
#include "render/cameras/camera_list.h"
#include "render/cameras/projection.h"

namespace {

// Holds whether a start was tried and whether it worked, the world scale taken at start, and a
// tier a test chose; sound_system_shutdown keeps the chosen tier.
struct SoundManager {
  bool start_tried = false;
  bool available = false;
  double world_scale = 1.0;
  bool tier_chosen = false;
  kp::AudioTier tier = kp::AudioTier::null;
};

SoundManager g_manager;

// Takes the larger of the x and y extents of the whole world's box times 0.1 * 0.02. A world 500
// wide and 200 deep gives 500 * 0.002 = 1.0. No world, a failed query, an inverted box or a zero
// result give 1.
double compute_world_scale() {
  if (!g_engine.world_loaded) return 1.0;
  double box[6];
  if (Kavrel_group_get_bounding_box(nullptr, box) != 0) return 1.0;
  const double dx = box[3] - box[0], dy = box[4] - box[1];
  if (dx < 0 || dy < 0) return 1.0;
  const double scale = (dx > dy ? dx : dy) * 0.1 * 0.02;
  return scale > 0 ? scale : 1.0;
}

bool entity_location(const void* entity, int kind, double out[3]) {
  KAVREL_HANDLE h = reinterpret_cast<KAVREL_HANDLE>(const_cast<void*>(entity));
  switch (kind) {
    case SOUND_ENTITY_OBJECT: return Kavrel_object_get_location(h, &out[0], &out[1], &out[2]) == 0;
    case SOUND_ENTITY_POLYGON: return Kavrel_polygon_get_location(h, out) == 0;
    case SOUND_ENTITY_GROUP: return Kavrel_group_get_location(h, out) == 0;
    default: return false;
  }
}

// The service's sample of a record's file; 0 after the load report.
int load_sample(const char* path, int format, bool positional) {
  const bool mp3 = format == SOUND_FORMAT_MP3;
  std::string real, why;
  int sample = 0;
  // A path that does not resolve leaves sample 0 and gets the same report as a failed load.
  if (kp::path_resolve(path, &real))
    sample = kp::audio_sample_load(real, mp3 ? kp::AudioFile::mp3 : kp::AudioFile::wav, positional, &why);
  if (!sample) {
    engine_report_errorf(mp3 ? "\nCould not load mpeg file %s " : "\nCould not load wave file %s ", path);
    if (!why.empty()) engine_log_printf("(%s)\n", why.c_str());
    return 0;
  }
  if (positional) kp::audio_sample_set_min_max_distance(sample, SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
  return sample;
}

// The name a world gave the entity is the entity's own now.
void attach(SoundRecord* s, void* entity) {
  // The kind comes from the handle itself. A handle that is not an object, polygon or group leaves
  // the record unattached with kind NONE.
  const int kind = sound_entity_kind(entity);
  s->entity = kind == SOUND_ENTITY_NONE ? nullptr : entity;
  s->entity_kind = static_cast<int16_t>(kind);
  mem_free(s->entity_name);
  s->entity_name = nullptr;
}

// The base of a file name: no directory, no extension.
std::string base_name(const char* path) {
  std::string base = kp::path_base_name(path);
  const size_t dot = base.rfind('.');
  // The check dot > 0 keeps a name such as ".wav" whole instead of emptying it.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  // Long names are cut so that the numbered forms keep the names' limit.
  if (base.size() > static_cast<size_t>(SOUND_NAME_SIZE - 10)) base.resize(SOUND_NAME_SIZE - 10);
  // sound_record_create refuses empty names, so a path with no usable base still gets one.
  if (base.empty()) base = "sound";
  return base;
}

}  // namespace

bool sound_manager_started() { return g_manager.start_tried; }
bool sound_available() { return g_manager.available; }

void sound_manager_choose_tier(kp::AudioTier tier) {
  g_manager.tier_chosen = true;
  g_manager.tier = tier;
}

bool sound_manager_start() {
  // Only the first call does any work. A failed start is not tried again until
  // sound_system_shutdown clears start_tried.
  if (g_manager.start_tried) return g_manager.available;
  engine_lazy_start();  // the sounds are the engine's: closing it frees them
  // Set before the audio service is opened, so the failure paths below also count as tried.
  g_manager.start_tried = true;
  const kp::AudioTier tier = g_manager.tier_chosen ? g_manager.tier : kp::audio_default_tier();
  if (tier == kp::AudioTier::none) {
    engine_log_printf("\ncould not start the audio service (audio is off). If you dont use sound ignore this message.\n");
    return false;
  }
  std::string why;
  if (!kp::audio_open(tier, &why)) {
    engine_log_printf("sound: %s\n", why.c_str());
    engine_message_box("Warning", "Could not init the sound card - sound will not be available.");
    return false;
  }
  // The scale is fixed at start, so a world loaded later keeps the scale of the world present at
  // that time.
  g_manager.world_scale = compute_world_scale();
  g_manager.available = true;
  return true;
}

void sound_system_shutdown() {
  if (g_manager.available) kp::audio_close();
  const bool chosen = g_manager.tier_chosen;
  const kp::AudioTier tier = g_manager.tier;
  g_manager = SoundManager{};
  g_manager.tier_chosen = chosen;
  g_manager.tier = tier;
  // Samples and channels belonged to the closed service. Zeroing them lets sound_world_loaded load
  // samples again after the next start.
  for (SoundRecord* s = sound_first(); s; s = s->next) {
    s->sample = 0;
    s->channel = 0;
  }
}

double sound_world_scale() { return g_manager.world_scale; }

// World scale 4 and reach 1000 give 4 / (1000 * 0.02) = 4 / 20 = 0.2.
float sound_distance_factor(double reach) {
  if (reach == 0 || reach == 1) return 1.0f;
  return static_cast<float>(g_manager.world_scale / (reach * 0.02));
}

int sound_entity_kind(const void* entity) {
  switch (handle_kind(entity)) {
    case ENTITY_TYPE_OBJECT: return SOUND_ENTITY_OBJECT;
    case ENTITY_TYPE_POLYGON: return SOUND_ENTITY_POLYGON;
    case ENTITY_TYPE_GROUP: return SOUND_ENTITY_GROUP;
    default: return SOUND_ENTITY_NONE;
  }
}

void sound_record_attach(SoundRecord* s, void* entity) { attach(s, entity); }

SoundRecord* sound_load(const char* path, void* entity, double distance_reach) {
  if (!sound_manager_start() || !path) return nullptr;
  int format;
  // The MP3 test comes first, so a path containing both ".mp3" and ".wav" loads as MP3; a path
  // with neither loads nothing.
  if (std::strstr(path, ".mp3"))
    format = SOUND_FORMAT_MP3;
  else if (std::strstr(path, ".wav"))
    format = SOUND_FORMAT_WAV;
  else
    return nullptr;
  // The sample is loaded before the record exists and is freed on each later failure, so no sample
  // is left without a record.
  const int sample = load_sample(path, format, entity != nullptr);
  if (!sample) return nullptr;
  std::string name;
  if (!sound_unique_name(base_name(path).c_str(), &name)) {
    engine_report_errorf("\nCould not name the sound of %s ", path);
    kp::audio_sample_free(sample);
    return nullptr;
  }
  SoundRecord* s = sound_record_create(path, name.c_str(), SOUND_ENTITY_NONE, nullptr, distance_reach);
  if (!s) {
    kp::audio_sample_free(sample);
    return nullptr;
  }
  s->sample = sample;
  s->format = format;
  attach(s, entity);
  s->distance_factor = sound_distance_factor(distance_reach);
  return s;
}

bool sound_entity_position(const SoundRecord* s, float out[3]) {
  double world[3];
  if (!s->entity || !entity_location(s->entity, s->entity_kind, world)) return false;
  double cam[3] = {world[0], world[1], world[2]};
  if (Camera* c = camera_get_current()) {
    camera_update(c);
    camera_world_to_camera_point(c, world, cam);
  }
  // When the factor came from sound_distance_factor with the same scale, the divisor equals reach
  // * 0.02. For reach 1000 that is 20, so an entity 1000 units away lands 50 units away, inside
  // the maximum of 1000.
  const double divisor = s->distance_factor != 0 ? g_manager.world_scale / s->distance_factor : 0.0;
  if (divisor != 0)
    for (double& v : cam) v /= divisor;
  out[0] = static_cast<float>(cam[1]);
  out[1] = static_cast<float>(cam[2]);
  out[2] = static_cast<float>(cam[0]);
  return true;
}

int sound_play(SoundRecord* s, int loop) {
  if (!g_manager.available) return -1;
  // A voice left from the last play drops to 127 before the new voice starts.
  if (s->channel > 0) kp::audio_set_volume(s->channel, SOUND_MIDDLE_VOLUME);
  if (loop) kp::audio_sample_set_loop(s->sample, true);
  float where[3] = {0, 0, 0};
  const bool placed = s->entity && sound_entity_position(s, where);
  s->channel = kp::audio_play(s->sample, placed ? where : nullptr);
  // Any non-positive channel is stored as -1, so channel > 0 means a voice was started.
  if (s->channel <= 0) s->channel = -1;
  return s->channel > 0 ? 0 : -1;
}

void sound_update_listener() {
  if (!g_manager.available) return;
  for (SoundRecord* s = sound_first(); s; s = s->next) {
    if (!s->entity || s->channel <= 0 || !kp::audio_is_playing(s->channel)) continue;
    float where[3];
    if (sound_entity_position(s, where)) kp::audio_set_position(s->channel, where);
  }
}

void sound_world_loaded() {
  bool any = false;
  // With no pending records this returns before starting the manager, so a world without sounds
  // opens no audio.
  for (SoundRecord* s = sound_first(); s; s = s->next) any = any || s->pending;
  if (!any) return;
  const bool available = sound_manager_start();
  for (SoundRecord* s = sound_first(); s; s = s->next) {
    if (!s->pending) continue;
    // Cleared first, so each pending record is handled once per world even when its entity is
    // missing.
    s->pending = 0;
    void* entity = nullptr;
    if (s->entity_name) {
      switch (s->entity_kind) {
        case SOUND_ENTITY_OBJECT: entity = Kavrel_object_get_object_using_name(s->entity_name); break;
        case SOUND_ENTITY_POLYGON: entity = Kavrel_polygon_get_handle_using_name(s->entity_name); break;
        case SOUND_ENTITY_GROUP: entity = Kavrel_group_get_using_name(s->entity_name); break;
        default: break;
      }
    }
    if (entity) {
      s->entity = entity;
    } else if (s->entity_kind != SOUND_ENTITY_NONE) {
      engine_log_printf("sound %s: no %s named %s in this world\n", s->name, sound_kind_word(s->entity_kind),
                        s->entity_name ? s->entity_name : "");
    }
    // The sample is positional whenever the world gave an entity kind, even if the entity was not
    // found. A record that already has a sample keeps it.
    if (available && !s->sample) s->sample = load_sample(s->path, s->format, s->entity_kind != SOUND_ENTITY_NONE);
    s->distance_factor = sound_distance_factor(s->distance_reach);
  }
}

void sound_world_closing() {
  // The name stays, so that the same world read again finds the entity again.
  for (SoundRecord* s = sound_first(); s; s = s->next) {
    s->pending = 0;
    if (!s->entity) continue;
    // A record attached by handle has no entity name. The entity's current name is stored so that
    // the same world read again can find it.
    if (!s->entity_name) {
      const char* name = nullptr;
      KAVREL_HANDLE h = reinterpret_cast<KAVREL_HANDLE>(s->entity);
      if (s->entity_kind == SOUND_ENTITY_OBJECT) name = Kavrel_object_get_name(h);
      else if (s->entity_kind == SOUND_ENTITY_POLYGON) name = Kavrel_polygon_get_name(h);
      else if (s->entity_kind == SOUND_ENTITY_GROUP) name = Kavrel_group_get_name(h);
      if (name) s->entity_name = mem_strdup(name);
    }
    s->entity = nullptr;
  }
}

void sound_forget_entity(const void* entity) {
  if (!entity) return;
  for (SoundRecord* s = sound_first(); s; s = s->next)
    if (s->entity == entity) {
      // Kind and name are cleared too, so sound_world_loaded will not attach this record again.
      s->entity = nullptr;
      s->entity_kind = SOUND_ENTITY_NONE;
      mem_free(s->entity_name);  // a later world must not find another entity by the old name
      s->entity_name = nullptr;
    }
}
