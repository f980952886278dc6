// The sounds of a binary world: a block after the general settings, found from the file's
// last eight bytes (its offset and "KSND"), so a world without sounds is written exactly as
// before and readers that go by the header never see it.
//   block:  "KSND", u32 version (1), u32 count, then per sound: u8 entity kind (0 none,
//           1 object, 2 polygon, 3 group), u8 0, and three zero-terminated texts: the
//           sound's name, the entity's name ("" for none) and the file's base name, which
//           lies in "Sounds" beside the world file.
//   footer: u32 offset of the block, "KSND".
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dynamic_object_record.h"
#include "core/group.h"
#include "core/polygon.h"
#include "core/report.h"
#include "kplatform/paths.h"
#include "media/sound_record.h"
#include "worldfiles/binary_format.h"
#include "worldfiles/binary_reader.h"
#include "worldfiles/binary_world.h"
#include "worldfiles/binary_writer.h"

namespace bfl {

namespace {

constexpr char kSoundMagic[] = "KSND";
constexpr uint32_t kSoundVersion = 1;

const char* entity_name_of(const SoundRecord* s) {
  if (!s->entity) return s->entity_name ? s->entity_name : "";
  const char* name = nullptr;
  if (s->entity_kind == SOUND_ENTITY_OBJECT) name = static_cast<const DynamicObject*>(s->entity)->name;
  if (s->entity_kind == SOUND_ENTITY_POLYGON) name = static_cast<const Polygon*>(s->entity)->name;
  if (s->entity_kind == SOUND_ENTITY_GROUP) name = static_cast<const Group*>(s->entity)->name;
  return name ? name : "";
}

}  // namespace

void BinaryWriter::write_sounds() {
  if (!sound_first()) return;
  const auto text = [&](const std::string& s) {
    for (char ch : s) w_.u8(static_cast<uint8_t>(ch));
    w_.u8(0);
  };
  const auto magic = [&] {
    for (int i = 0; i < 4; i++) w_.u8(static_cast<uint8_t>(kSoundMagic[i]));
  };
  const uint32_t at = static_cast<uint32_t>(w_.size());
  magic();
  w_.u32(kSoundVersion);
  uint32_t count = 0;
  for (const SoundRecord* s = sound_first(); s; s = s->next) count++;
  w_.u32(count);
  for (const SoundRecord* s = sound_first(); s; s = s->next) {
    const int kind = s->entity_kind;
    w_.u8(static_cast<uint32_t>(kind >= SOUND_ENTITY_NONE && kind <= SOUND_ENTITY_GROUP ? kind : SOUND_ENTITY_NONE));
    w_.u8(0);
    text(s->name);
    text(kind == SOUND_ENTITY_NONE ? "" : entity_name_of(s));
    text(kp::path_base_name(s->path ? s->path : ""));
  }
  w_.u32(at);
  magic();
}

bool BinaryReader::read_sounds() {
  const int64_t size = static_cast<int64_t>(r_.size());
  const auto magic_at = [&](int64_t at) {
    if (!r_.in_range(at, 4)) return false;
    for (int i = 0; i < 4; i++)
      if (r_.u8(at + i) != static_cast<uint8_t>(kSoundMagic[i])) return false;
    return true;
  };
  if (size < bfl::kHeaderSize + 8 || !magic_at(size - 4)) return true;  // a world without sounds
  const int64_t footer = size - 8;
  const int64_t at = r_.u32(footer);
  if (at < bfl::kHeaderSize || at + 12 > footer || !magic_at(at)) return fail("bfl_read_world: the sounds block is out of place\n");
  if (r_.u32(at + 4) != kSoundVersion) return fail("bfl_read_world: unknown version of the sounds block\n");
  const uint32_t count = r_.u32(at + 8);
  if (count > static_cast<uint64_t>(footer - at - 12) / 5) return fail("bfl_read_world: too many sounds for the block\n");
  const std::string directory = kp::path_join(kp::path_directory(name_), "Sounds");
  int64_t p = at + 12;
  for (uint32_t k = 0; k < count; k++) {
    if (!r_.in_range(p, 2) || p + 2 > footer) return fail("bfl_read_world: the sounds block is cut short\n");
    const int kind = r_.u8(p);
    if (kind > SOUND_ENTITY_GROUP || r_.u8(p + 1) != 0) return fail("bfl_read_world: bad entity kind of a sound\n");
    p += 2;
    std::string name, entity, file;
    for (std::string* s : {&name, &entity, &file}) {
      if (!r_.string_at(p, footer, s)) return fail("bfl_read_world: the sounds block is cut short\n");
      p += static_cast<int64_t>(s->size()) + 1;
    }
    // Only a base name, in the world's Sounds folder.
    const std::string base = kp::path_base_name(file);
    if (name.empty() || base.empty() || base == "." || base == ".." || base != file)
      return fail("bfl_read_world: bad name or file of a sound\n");
    if (kind != SOUND_ENTITY_NONE && entity.empty()) return fail("bfl_read_world: a sound lacks its entity's name\n");
    if (!sound_record_from_world("bfl_read_world", name, kind, entity, kp::path_join(directory, base))) return false;
  }
  return true;
}

}  // namespace bfl
