// The land's data, written and converted through the engine.
#include "world/generate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content_names.h"
#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "scene/wld_writer.h"
#include "textures/quantise.h"
#include "sounds/land_sounds.h"
#include "media/media.h"
#include "world/land.h"

namespace content {

namespace names = content_names;

namespace {

constexpr int kLoadFlags = COPY_BITMAPS_BEFORE_LOADING;  // no caches beside the data

std::string join(const std::string& a, const std::string& b) { return a + "/" + b; }

std::string engine_error() {
  const char* e = Kavrel_engine_get_last_error();
  return e && e[0] ? std::string(" (engine: ") + e + ")" : std::string();
}

// Polygons of the loaded world, and the first one whose bitmap did not load.
int count_polygons(std::string* missing_bitmap) {
  int n = 0;
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) {
    n++;
    if (!missing_bitmap || !missing_bitmap->empty()) continue;
    // An animated polygon shows its animation's pictures: each of them must load.
    if (KAVREL_HANDLE a = Kavrel_polygon_get_animation(p)) {
      std::vector<KAVREL_HANDLE> pictures(static_cast<size_t>(std::max(0, Kavrel_animation_get_number_of_bitmaps(a))));
      Kavrel_animation_get_all_bitmaps(a, pictures.data());
      for (size_t i = 0; i < pictures.size() && missing_bitmap->empty(); i++)
        if (!pictures[i]) *missing_bitmap = std::string(Kavrel_animation_get_name(a)) + " (a picture of it)";
      continue;
    }
    const char* bitmap = Kavrel_polygon_get_bitmap_name(p);
    if (bitmap && bitmap[0] && !Kavrel_polygon_get_bitmap_handle(p)) *missing_bitmap = bitmap;
  }
  return n;
}

// Every file the land is made of, and the engine's caches of them, so that nothing stale
// is left beside a new world.
void remove_old_files(const std::string& world_dir, const std::string& bitmaps_dir) {
  for (const TexturePlan& t : land_textures())
    for (const char* ext : {".bmp", ".jpg", ".bmp_swap", ".jbm", ".clr", ".flt"})
      kp::file_delete(join(bitmaps_dir, t.name + ext));
  for (const char* name : {"land.wld", "land.kavrel", "land.bsp", "land.speed"}) kp::file_delete(join(world_dir, name));
}

}  // namespace

GenerateResult generate_land(const std::string& data_directory, void (*progress)(const std::string&)) {
  GenerateResult result;
  auto say = [&](const std::string& line) {
    if (progress) progress(line);
  };
  auto fail = [&](const std::string& why) {
    result.error = why;
    Kavrel_engine_close();
    return result;
  };
  const std::string world_dir = join(data_directory, names::kWorldDirectory);
  const std::string bitmaps_dir = join(world_dir, names::kBitmapsFolderName);
  if (!kp::make_dirs(bitmaps_dir)) return fail("cannot make the folder " + bitmaps_dir);
  remove_old_files(world_dir, bitmaps_dir);

  std::string why;
  // Textures.
  LandTextureFacts facts;
  for (const TexturePlan& t : land_textures()) {
    const std::string file = t.name + (t.jpeg ? ".jpg" : ".bmp");
    const std::string path = join(bitmaps_dir, file);
    say("texture " + file);
    RgbImage image = t.make(t.width, t.height);
    kp::Image written;
    if (!(t.jpeg ? write_jpeg_texture(image, path, &why) : write_bmp_texture(image, path, &written, &why)))
      return fail(why);
    SheetEntry entry{path, -1};
    if (image.has_transparency()) {
      entry.transparent_index = engine_colour_number(written, kTransparentFileIndex);
      if (t.name == names::kBitmapFence) facts.fence_transparent_index = entry.transparent_index;
      facts.transparent_numbers[t.name] = entry.transparent_index;
    }
    result.pictures.push_back(entry);
    result.files.push_back(std::string(names::kBitmapsDirectory) + "/" + file);
  }

  // The world's sounds, before the world that names them is read.
  say("sounds");
  std::vector<std::string> sound_files;
  if (!write_land_sounds(join(world_dir, "Sounds"), &sound_files, &why)) return fail(why);
  for (const std::string& f : sound_files) result.files.push_back(std::string(names::kWorldDirectory) + "/Sounds/" + f);

  // The text world.
  say("world " + std::string(names::kWorldTextFile));
  const Scene scene = build_land_scene(facts);
  if (!write_world_file(scene, join(world_dir, names::kWorldTextFile), "VuzuRoviv land: the checkpoint valley", &why))
    return fail(why);
  size_t polygons = scene.face_count();
  for (const DynamicObject& o : scene.objects()) polygons += o.faces.size();  // in the objects' modules
  result.text_polygons = static_cast<int>(polygons);
  result.files.push_back(std::string(names::kWorldDirectory) + "/" + names::kWorldTextFile);

  // Read back as it was written: every polygon kept, every bitmap found.
  if (Kavrel_engine_load_world(names::kWorldTextFile, world_dir.c_str(), bitmaps_dir.c_str(), kLoadFlags | EDITOR_MODE) != 0)
    return fail("the engine could not load " + std::string(names::kWorldTextFile) + engine_error());
  std::string missing;
  const int read = count_polygons(&missing);
  if (read != result.text_polygons)
    return fail("the engine read " + std::to_string(read) + " of the " + std::to_string(result.text_polygons) +
                " polygons of " + names::kWorldTextFile + engine_error());
  if (!missing.empty()) return fail("the engine could not load the bitmap " + missing + engine_error());

  // The binary world, made by the engine from the text world loaded as the game loads.
  say("world " + std::string(names::kWorldBinaryFile));
  if (Kavrel_engine_load_world(names::kWorldTextFile, world_dir.c_str(), bitmaps_dir.c_str(), kLoadFlags) != 0)
    return fail("the engine could not load " + std::string(names::kWorldTextFile) + engine_error());
  result.loaded_polygons = count_polygons(nullptr);
  // The text format names an animation's pictures without their see-through colour: the
  // explosion's frames get theirs here, and the binary world keeps them.
  if (KAVREL_HANDLE boom = Kavrel_animation_get_handle(names::kAnimationExplosion)) {
    for (int k = 0; k < names::kExplosionFrames; k++) {
      const std::string frame = std::string(names::kBitmapExplosion) + std::to_string(k);
      const auto number = facts.transparent_numbers.find(frame);
      if (number == facts.transparent_numbers.end()) return fail("the picture " + frame + " has no see-through colour");
      KAVREL_HANDLE b = Kavrel_bitmap_load((frame + ".bmp").c_str(), number->second);
      if (!b || Kavrel_animation_set_bitmap(boom, ANIMATION_SIDE_FRONT, k, b) != 0)
        return fail("cannot give the explosion its picture " + frame + engine_error());
    }
  }
  const std::string binary = join(world_dir, names::kWorldBinaryFile);
  if (Kavrel_engine_save(binary.c_str(), nullptr, 0) != 0)
    return fail("the engine could not save " + binary + engine_error());
  result.files.push_back(std::string(names::kWorldDirectory) + "/" + names::kWorldBinaryFile);

  // Check the binary world as the game will load it (the sounds read so far go first).
  Kavrel_engine_close();
  if (Kavrel_engine_load_world(names::kWorldBinaryFile, world_dir.c_str(), bitmaps_dir.c_str(), kLoadFlags) != 0)
    return fail("the engine could not load " + binary + engine_error());
  missing.clear();
  const int loaded = count_polygons(&missing);
  if (loaded != result.loaded_polygons)
    return fail("the binary world holds " + std::to_string(loaded) + " polygons, not " +
                std::to_string(result.loaded_polygons));
  if (!missing.empty()) return fail("the binary world lost the bitmap " + missing);
  if (!Kavrel_camera_get_using_name(names::kPlayerCamera)) return fail("the binary world has no camera \"camera\"");
  // Each sound is there, attached to its entity.
  for (const SceneSound& s : scene.sounds()) {
    KAVREL_HANDLE sound = Kavrel_sound_get_handle_using_name(s.name.c_str());
    KAVREL_HANDLE entity = s.kind == "object" ? Kavrel_object_get_object_using_name(s.entity.c_str())
                           : s.kind == "group" ? Kavrel_group_get_using_name(s.entity.c_str())
                                               : nullptr;
    if (!sound || (entity && Kavrel_sound_get_handle_using_entity(entity) != sound))
      return fail("the binary world lost the sound " + s.name);
  }
  Kavrel_engine_close();
  // The partition cache of the text world is not part of the data.
  kp::file_delete(join(world_dir, "land.bsp"));
  return result;
}

GenerateResult generate_game_data(const std::string& data_directory, void (*progress)(const std::string&)) {
  GenerateResult result = generate_land(data_directory, progress);
  if (!result.ok()) return result;
  const std::pair<const char*, bool (*)(const std::string&, std::vector<std::string>*, std::string*)> steps[] = {
      {"soldier models", write_soldier_models}, {"sounds", write_sounds}, {"pictures", write_pictures}};
  for (const auto& [what, write] : steps) {
    if (progress) progress(what);
    if (!write(data_directory, &result.files, &result.error)) break;
  }
  Kavrel_engine_close();
  return result;
}

}  // namespace content
