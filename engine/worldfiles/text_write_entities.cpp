// The text writer's records besides polygons: the atmosphere and default colour lines,
// cameras, backgrounds, lights, tracks, sounds (their files copied into "Sounds" beside the
// world), bitmap animations, and the DYNAMIC: records of dynamic groups.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/dynamic_object_record.h"
#include "core/light_record.h"
#include "core/math.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "media/sound_record.h"
#include "render/bitmaps/palette.h"
#include "render/cameras/camera_list.h"
#include "render/pipeline/general_settings_record.h"
#include "worldfiles/text_vocabulary.h"
#include "worldfiles/text_world_writer.h"
#include "worldfiles/text_write_records.h"

namespace {

// Every number in these records goes through text_exact_double, so each value is written as that
// routine prints it.
std::string num(double v) { return text_exact_double(v); }
// Reads exactly three doubles from the pointer and joins them with single spaces. Callers often
// point into a larger array, as camera_to_world + 12 or placement + 4 * r.
std::string vec(const double v[3]) { return num(v[0]) + " " + num(v[1]) + " " + num(v[2]); }
// The fallback is "no_name" unless the caller names another, as write_motion does with "NO_TRACK"
// and "NO_CHASE".
std::string name_of(const char* name, const char* fallback = "no_name") { return text_written_name(name, fallback); }

// TEXT_SAVE_NO_ENTITIES overrides TEXT_SAVE_ONLY_FLAGGED. Under ONLY_FLAGGED any nonzero save_flag
// counts, and with neither flag every entity is written. Only cameras, backgrounds, lights and
// tracks pass through this test.
bool entity_included(int flags, int32_t save_flag) {
  if (flags & TEXT_SAVE_NO_ENTITIES) return false;
  if (flags & TEXT_SAVE_ONLY_FLAGGED) return save_flag != 0;
  return true;
}

// With TEXT_SAVE_BASE_NAMES the directory part is dropped first. A null name goes to
// text_written_bitmap_name unchanged.
std::string picture_name(const char* name, int flags) {
  if (name && (flags & TEXT_SAVE_BASE_NAMES)) return text_written_bitmap_name(kp::path_base_name(name).c_str());
  return text_written_bitmap_name(name);
}

// The motion fields written for a camera, a dynamic object or a group that describes one.
struct MotionOut {
  const char* track_name;
  // Points at three doubles, as do the other pointer fields here; write_motion reads them without
  // checking for null.
  const double* track_offset;
  const char* chased_name;
  const double* chase_offset;
  // Held by value because chase_type_with_fall builds a new string, while the names above are
  // borrowed from the source record.
  std::string chase_type_name;
  double chase_softness;
  double chase_distance;
  const double* speed;
  const double* force;
  double max_speed;
  double friction;
  double elasticity;
  // Compared only against OBJECT_SPACE; every other value is written as WORLD_SPACE.
  int rotation_space;
  const double* rotation;  // radians
};

// Writes six tab-indented lines in a fixed order: TRACK, CHASE, CHASE_TYPE, CHASE_DISTANCE,
// PHYSICS and ROTATION. text_write_dynamic indents this same text once more.
void write_motion(std::string& out, const MotionOut& m) {
  out += "\tTRACK: " + name_of(m.track_name, "NO_TRACK") + " " + vec(m.track_offset) + "\n";
  out += "\tCHASE: " + name_of(m.chased_name, "NO_CHASE") + " " + vec(m.chase_offset) + "\n";
  out += "\tCHASE_TYPE: " + name_of(m.chase_type_name.c_str(), "NO_CHASE") + " " + num(m.chase_softness) + "\n";
  out += "\tCHASE_DISTANCE: " + num(m.chase_distance) + "\n";
  out += "\tPHYSICS: SPEED: " + vec(m.speed) + " FORCE: " + vec(m.force) + " MAX_SPEED: " + num(m.max_speed) +
         " FRICTION: " + num(m.friction) + " ELASTICITY: " + num(m.elasticity) + "\n";
  // Rotation is kept in radians but written in degrees, so a stored pi/2 is written as 90.
  const double degrees[3] = {radians_to_degrees(m.rotation[0]), radians_to_degrees(m.rotation[1]),
                             radians_to_degrees(m.rotation[2])};
  out += std::string("\tROTATION: ") + (m.rotation_space == OBJECT_SPACE ? "OBJECT_SPACE " : "WORLD_SPACE ") +
         vec(degrees) + "\n";
}

// A chase type name that says falling from track when the description falls.
std::string chase_type_with_fall(const char* name, int falling, double height) {
  // A null name becomes "NO_CHASE" before the suffix is considered.
  std::string s = name ? name : "NO_CHASE";
  std::string upper = s;
  // The upper-case copy serves only the search, so the written name keeps its original case.
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // The suffix is added only when falling and when no "_FALL" appears in any case, so it is never
  // doubled. For example, "TRACK" falling at height 12 gives "TRACK_FALL12".
  if (falling && upper.find("_FALL") == std::string::npos) s += text_format("_FALL%lG", height);
  return s;
}

// What a camera's or a dynamic object's motion state writes.
MotionOut motion_out(const Motion& m) {
  // Aggregate initialisation, so the order must follow MotionOut's field order.
  // height_above_ground supplies the fall height.
  return MotionOut{m.track_name, m.track_offset, m.chased_name, m.chase_offset,
                   chase_type_with_fall(m.chase_type_name, m.falling, m.height_above_ground), m.chase_softness,
                   m.chase_distance, m.speed, m.force, m.max_speed, m.friction, m.elasticity, m.rotation_space,
                   m.physics_rotation};
}

void write_camera(std::string& out, const Camera* c) {
  std::string name = name_of(c->name);
  out += "CAMERA: " + name + "\n";
  // Elements 12 to 14 of camera_to_world are written as the location.
  out += "\tLOCATION: " + vec(c->camera_to_world + 12) + "\n";
  out += "\tAXIS_X: " + vec(camera_axis(c, 0)) + "\n";
  out += "\tAXIS_Y: " + vec(camera_axis(c, 1)) + "\n";
  out += "\tAXIS_Z: " + vec(camera_axis(c, 2)) + "\n";
  out += "\tVIEW_FIELD: " + num(c->field_of_view) + "\n";
  // The depth is written only when culling is enabled and the depth is positive. Enabled with -5,
  // or disabled with 300, both write 0.
  out += "\tCULLING_DEPTH: " + num(c->use_culling_depth && c->culling_depth > 0 ? c->culling_depth : 0) + "\n";
  out += "\tEYE_DISTANCE: " + num(c->near_distance) + "\n";
  write_motion(out, motion_out(c->motion));
  out += "END_CAMERA: " + name + "\n\n";
}

void write_background(std::string& out, const Background* b, int flags) {
  std::string name = name_of(b->name);
  out += "BACKGROUND: " + name + "\n";
  out += text_format("\tNUMBER_OF_FRAMES: %d\n", b->frame_count);
  out += text_format("\tREPLACE_RATE: %d\n", b->replace_rate);
  // Every format other than JBM is written as "64k".
  out += std::string("\tPICTURES_EXTENSION: ") + (b->picture_format == BACKGROUND_FORMAT_JBM ? "jbm" : "64k") + "\n";
  out += "\tPICTURES:";
  int written = 0;
  // Stops at frame_count or at the end of the frame list, whichever comes first. A shorter list
  // therefore writes fewer names than NUMBER_OF_FRAMES states.
  for (const BackgroundFrame* f = b->frames; f && written < b->frame_count; f = f->next, written++)
    out += " " + picture_name(f->bitmap_name, flags);
  out += "\n";
  out += "\tDISTANCE: " + num(b->distance) + "\n";
  out += "\tBOTTOM: " + num(b->bottom_height) + "\n";
  out += "\tBOTTOM_INTENSITY: " + num(b->bottom_intensity) + "\n";
  out += "\tINTENSITY_STEP: " + num(b->intensity_step) + "\n";
  out += std::string("\tCURRENT: ") + (b->current ? "YES" : "NO") + "\n";
  out += "END_BACKGROUND: " + name + "\n\n";
}

// The name of what a light lights, as the file names it.
std::string light_target(const Light* l) {
  // Every entity type that is neither OBJECT nor POLYGON is written as GROUP.
  const char* kind = l->entity_type == ENTITY_TYPE_OBJECT    ? "OBJECT"
                     : l->entity_type == ENTITY_TYPE_POLYGON ? "POLYGON"
                                                             : "GROUP";
  const char* name = nullptr;
  // A resolved entity's own current name takes precedence over the stored entity_name.
  if (l->entity) {
    if (l->entity_type == ENTITY_TYPE_OBJECT)
      name = static_cast<const DynamicObject*>(l->entity)->name;
    else if (l->entity_type == ENTITY_TYPE_POLYGON)
      name = static_cast<const Polygon*>(l->entity)->name;
    else
      name = static_cast<const Group*>(l->entity)->name;
  } else {
    name = l->entity_name;  // not resolved in this world: kept as it was read
  }
  // A null or empty name gives the literal NULL, as in "GROUP NULL".
  return std::string(kind) + " " + (name && name[0] ? name_of(name) : std::string("NULL"));
}

void write_light(std::string& out, const Light* l) {
  std::string name = name_of(l->name);
  out += "LIGHT: " + name + "\n";
  out += "\tLOCATION: " + vec(l->location) + "\n";
  out += "\tDIRECTION: " + vec(l->direction) + "\n";
  out += text_format("\tCOLOR: %d %d %d\n", l->red, l->green, l->blue);
  // Four values on one line, in this order: ambient, diffuse, specular, specular_shining.
  out += "\tAMBIENT: " + num(l->ambient) + " " + num(l->diffuse) + " " + num(l->specular) + " " +
         num(l->specular_shining) + "\n";
  out += std::string("\tRAYTRACING: ") + (l->ray_tracing ? "YES" : "NO") + "\n";
  out += "\tDISTANCE: " + num(l->distance_reach) + "\n";
  out += "\tTARGET: " + light_target(l) + "\n";
  out += std::string("\tAUTO: ") + (l->activate_before_render ? "YES " : "NO ") +
         text_light_operation_word(l->operation) + "\n";
  out += "\tTYPE:";
  // The two default types are matched as whole values and written alone. Any other type lists the
  // word of each set bit, in kTextLightTypeBits order, and falls back to TEXT_BLACK_LIGHT when no
  // bit matches.
  if (l->type == LIGHT_DEFAULT) {
    out += " LIGHT_DEFAULT";
  } else if (l->type == LIGHT_DEFAULT_POINTED_LIGHT) {
    out += " LIGHT_DEFAULT_POINTED_LIGHT";
  } else {
    bool any = false;
    for (const TextLightTypeBit& b : kTextLightTypeBits)
      if (l->type & b.bit) {
        out += std::string(" ") + b.word;
        any = true;
      }
    if (!any) out += std::string(" ") + TEXT_BLACK_LIGHT;
  }
  out += "\n";
  out += "END_LIGHT: " + name + "\n\n";
}

void write_track(std::string& out, const Track* t) {
  std::string name = name_of(t->name);
  out += "TRACK: " + name + "\n";
  out += std::string("\tCYCLIC: ") + (t->cyclic ? "YES" : "NO") + "\n";
  // points is a flat array of point_count triples, with point i at offset 3 * i. Null points
  // writes no point lines.
  for (int i = 0; i < t->point_count && t->points; i++) out += "\t" + vec(t->points + 3 * i) + "\n";
  out += "END_TRACK: " + name + "\n\n";
}

}  // namespace

// Puts the sound's file under its base name in a "Sounds" folder inside the given directory. Every
// failure is only reported, so the save goes on.
void copy_sound_file(const SoundRecord* s, const std::string& directory) {
  if (!s->path) return;
  std::string dir = kp::path_join(directory, "Sounds");
  std::string target = kp::path_join(dir, kp::path_base_name(s->path));
  std::string real_from, real_to;
  if (!kp::path_resolve(s->path, &real_from)) {
    engine_report_errorf("engine_save: couldnt find sound file %s\n", s->path);
    return;
  }
  // When the target already resolves to the source file, copying would copy the file onto itself.
  if (kp::path_resolve(target, &real_to) && real_to == real_from) return;
  int64_t from_time = 0, to_time = 0;
  // Skipped only when both modification times can be read and the target is not older. If either
  // read fails, the file is copied.
  if (kp::file_mtime(target, &to_time) && kp::file_mtime(s->path, &from_time) && to_time >= from_time) return;
  // The folder is created before the copy. A failure of either step gives the same report.
  if (!kp::make_dirs(dir) || !kp::file_copy(s->path, target))
    engine_report_errorf("engine_save: couldnt copy sound file %s to %s\n", s->path, target.c_str());
}

namespace {

// What the sound is attached to, by name.
std::string sound_entity_name(const SoundRecord* s) {
  // A sound of kind NONE writes "no_object" whatever names it holds.
  if (s->entity_kind == SOUND_ENTITY_NONE) return "no_object";
  // The stored name is used when the entity is not resolved.
  const char* name = s->entity_name;
  if (s->entity) {
    if (s->entity_kind == SOUND_ENTITY_OBJECT)
      name = static_cast<const DynamicObject*>(s->entity)->name;
    else if (s->entity_kind == SOUND_ENTITY_POLYGON)
      name = static_cast<const Polygon*>(s->entity)->name;
    else
      name = static_cast<const Group*>(s->entity)->name;
  }
  std::string n = name_of(name, "no_object");
  std::replace(n.begin(), n.end(), ',', '_');  // commas part the words of a sound record
  return n;
}

// Commas would split a word of the sound record, so they become underscores.
std::string sound_word(const char* s) {
  std::string n = name_of(s);
  std::replace(n.begin(), n.end(), ',', '_');
  return n;
}

// A sound's name, which must keep the limit of sound names when made readable.
std::string sound_name(const char* s) {
  std::string n = sound_word(s);
  // A name that reaches SOUND_NAME_SIZE characters keeps its first SOUND_NAME_SIZE - 2 and gains
  // "_", ending one below the limit.
  if (n.size() >= static_cast<size_t>(SOUND_NAME_SIZE)) n = n.substr(0, SOUND_NAME_SIZE - 2) + "_";
  return n;
}

void write_sound(std::string& out, const SoundRecord* s) {
  std::string name = sound_name(s->name);
  // A sound without a path uses the base name of an empty string.
  std::string file = sound_word(kp::path_base_name(s->path ? s->path : "").c_str());
  // Sound records use " \r\n\r" line endings rather than the "\n" of the other records. They are
  // written exactly as given here.
  out += text_format("SOUND: %s \r\n\r\tOBJECT_TYPE: %s \r\n\r\tOBJECT_NAME: %s \r\n\r\tFILE_NAME: %s \r\n\rEND_SOUND: %s \r\n\r\r",
                     name.c_str(), sound_kind_word(s->entity_kind), sound_entity_name(s).c_str(), file.c_str(),
                     name.c_str());
}

void write_animation(std::string& out, const BitmapAnimation* a, int flags) {
  std::string name = name_of(a->name);
  // A negative frame_count is treated as zero frames.
  const int frames = std::max(a->frame_count, 0);
  out += "ANIMATION: " + name + "\n";
  out += text_format("\tNUMBER_OF_FRAMES: %d\n", frames);
  out += "\tTIMES:";
  // Without a times array each frame writes 0.
  for (int i = 0; i < frames; i++) out += text_format(" %u", a->times ? a->times[i] : 0u);
  out += "\n";
  for (const TextAnimationSide& side : kTextAnimationSides) {
    // side.side counts from 1, while sides is indexed from 0.
    const AnimationFrameItem* item = a->sides[side.side - 1];
    if (!item || frames == 0) continue;
    out += std::string("\t") + side.keyword;
    // One picture per frame: a short list repeats its last one.
    for (int i = 0; i < frames; i++) {
      // For three frames and the list A, B, the line reads A B B.
      out += " " + picture_name(item->bitmap_name, flags);
      if (item->next) item = item->next;
    }
    out += "\n";
  }
  out += "END_ANIMATION: " + name + "\n\n";
}

}  // namespace

// Writes atmosphere, default colour, cameras, backgrounds, lights, tracks, sounds and animations,
// in that order. Sounds and animations ignore the save flags. A null sound_directory writes the
// sound records without copying any files.
void text_write_world_records(std::string& out, int flags, const char* sound_directory) {
  const GeneralSettings& s = g_general_settings;
  Rgb8 atmosphere = palette_atmosphere();
  // The fog intensity goes through text_format_readable with four decimals, while the colour and
  // light are plain integers.
  out += text_format("ATMOSPHERE: %ld %ld %ld FOG: ", static_cast<long>(atmosphere.r),
                     static_cast<long>(atmosphere.g), static_cast<long>(atmosphere.b)) +
         text_format_readable("%.4lf", s.atmospheric_intensity) + text_format("  LIGHT: %d\n\n", s.brightness);
  out += text_format("DEFAULT_COLOR: %ld %ld %ld \n\n", static_cast<long>(s.background[0]),
                     static_cast<long>(s.background[1]), static_cast<long>(s.background[2]));
  for (const Camera* c = camera_list_first(); c; c = c->next)
    if (entity_included(flags, c->save_flag)) write_camera(out, c);
  for (const Background* b = g_world.backgrounds; b; b = b->next)
    if (entity_included(flags, b->save_flag)) write_background(out, b, flags);
  for (const Light* l = g_world.lights; l; l = l->next)
    if (entity_included(flags, l->save_flag)) write_light(out, l);
  // Tracks and animations oldest first: the reader puts each new one at the head.
  std::vector<const Track*> tracks;
  for (const Track* t = g_world.tracks; t; t = t->next)
    if (entity_included(flags, t->save_flag)) tracks.push_back(t);
  // Reverse iteration writes the head of the list last.
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) write_track(out, *it);
  for (const SoundRecord* snd = sound_first(); snd; snd = snd->next) {
    // Each file is copied before its record is written, and a failed copy still leaves the record
    // in the output.
    if (sound_directory) copy_sound_file(snd, sound_directory);
    write_sound(out, snd);
  }
  std::vector<const BitmapAnimation*> animations;
  // Every animation is gathered, whatever its save flag, and then written in reverse like the
  // tracks.
  for (const BitmapAnimation* a = g_world.bitmap_animations; a; a = a->next) animations.push_back(a);
  for (auto it = animations.rbegin(); it != animations.rend(); ++it) write_animation(out, *it, flags);
}

void text_write_dynamic(std::string& out, const Group* g, const std::string& module_name, const std::string& father,
                        const double placement[16]) {
  // A live object of the group's name describes itself; otherwise the group's description.
  const DynamicObject* d = nullptr;
  // Finds the first object whose name matches the group's, ignoring case; a null name on either
  // side never matches.
  for (const DynamicObject* o = g_world.dynamic_objects; o && !d; o = o->next)
    if (o->name && g->name && strcasecmp(o->name, g->name) == 0) d = o;
  std::string name = name_of(g->name);
  out += "\tDYNAMIC: " + name + "\n";
  out += "\t\tMODULE_NAME: " + module_name + "\n";
  out += "\t\tFATHER: " + father + "\n";
  // Type and control come from the matched object when there is one, and otherwise from the group.
  // A null type is written as "regular".
  const char* type = d ? d->type_name : g->type_name;
  out += "\t\tTYPE: " + name_of(type, "regular") + "\n";
  // Controls other than player and computer are written as their number.
  int control = d ? d->control : g->control;
  if (control == CONTROL_PLAYER)
    out += "\t\tCONTROL: PLAYER\n";
  else if (control == CONTROL_COMPUTER)
    out += "\t\tCONTROL: COMPUTER\n";
  else
    out += text_format("\t\tCONTROL: %d\n", control);
  std::string motion_text;
  if (d) {
    write_motion(motion_text, motion_out(d->motion));
  } else {
    // The group's stored description fills the same MotionOut, so both branches write the same six
    // lines.
    MotionOut m{g->track_name, g->track_offset, g->chase_object_name, g->chase_offset,
                chase_type_with_fall(g->chase_type_name, g->falling, g->falling_height), g->chase_softness,
                g->chase_distance, g->physics_speed, g->physics_force, g->max_speed, g->friction, g->elasticity,
                g->rotation_space, g->physics_rotation};
    write_motion(motion_text, m);
  }
  // Inside a module the record's lines are indented once more.
  for (size_t at = 0; at < motion_text.size();) {
    // Each piece keeps its newline (end - at + 1). Every write_motion line ends with '\n', so the
    // search always finds one.
    size_t end = motion_text.find('\n', at);
    out += "\t" + motion_text.substr(at, end - at + 1);
    at = end + 1;
  }
  out += "\t\tMATRIX:";
  // Writes elements 0–2, 4–6 and 8–10, three values from each four-wide row. Elements 12–14 become
  // the location.
  for (int r = 0; r < 3; r++) out += " " + vec(placement + 4 * r);
  out += "\n\t\tLOCATION: " + vec(placement + 12) + "\n";
  // SCALE is always written as 1 1 1.
  out += "\t\tSCALE: 1 1 1\n";
  out += "\tEND_OBJECT: " + name + "\n";
}
