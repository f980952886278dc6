// The text writer's design: the saved group and its subgroups become modules - the saved
// group's own polygons the main module, each subgroup a module placed in its father's by an
// OBJECT: record (a DYNAMIC: record for a dynamic group) - written as one file per group or
// merged into one; with flag 0x80 only dynamic groups are modules and everything else lies
// flat in the main module. The files are made in memory and each written at once.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/background_record.h"
#include "core/bitmap_animation_record.h"
#include "core/engine_state.h"
#include "core/math.h"
#include "core/polygon_lists.h"
#include "core/report.h"
#include "core/text_numbers.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "worldfiles/bitmap_export.h"
#include "worldfiles/text_vocabulary.h"
#include "worldfiles/text_world_writer.h"
#include "worldfiles/text_write_records.h"

namespace {

constexpr const char* kRoutine = "engine_save";
// Written at the top of each file that opens a design: every file with separate files, or only the
// single merged file otherwise.
constexpr const char* kHeader = "// This file was created by Kavrel VR Engine\n/* notes ....\n*/\n";
// The reader follows modules placed in modules this deep at most.
constexpr int kMaxNesting = 1000;

// A module's place in the world: module space to world space and back.
struct Frame {
  // to_world and from_world are kept as inverses of each other. Module-space points go out through
  // to_world, and world points come back through from_world.
  double to_world[16];
  double from_world[16];
};

// The frame of the main module, whose polygons are written in world coordinates.
Frame world_frame() {
  Frame f;
  matrix_identity(f.to_world);
  matrix_identity(f.from_world);
  return f;
}

// A group's module is placed at its reference point; a dynamic group's also turned by its
// axes (the object's own axes).
Frame frame_of(const Group* g) {
  // A plain group's frame is only a translation. A dynamic group's frame also takes its rows from
  // the group's axes. When that matrix has no inverse, the frame falls back to translation only.
  Frame f;
  matrix_identity(f.to_world);
  if (g->is_dynamic) {
    for (int r = 0; r < 3; r++) matrix_set_row(f.to_world, r, matrix_row(g->axes, r));
  }
  matrix_set_location(f.to_world, g->reference_point);
  if (matrix_invert(f.to_world, f.from_world) != 0) {
    // Axes that give no frame: the module is only moved.
    matrix_identity(f.to_world);
    matrix_set_location(f.to_world, g->reference_point);
    matrix_invert(f.to_world, f.from_world);
  }
  return f;
}

// Finds the nearest dynamic group from g up through its fathers, stopping before stop. Returns
// null if there is none, or if the walk reaches stop.
const Group* dynamic_ancestor(const Group* g, const Group* stop) {
  for (const Group* a = g; a && a != stop; a = a->father)
    if (a->is_dynamic) return a;
  return nullptr;
}

// With no top, every group is within. A group also counts as within itself.
bool within(const Group* g, const Group* top) {
  if (!top) return true;
  for (const Group* a = g; a; a = a->father)
    if (a == top) return true;
  return false;
}

// build checks the engine state and calls collect to fill the maps. It then writes either the
// module tree (write_module) or the flat layout (write_flat) into files_. files_[0] is always the
// main file.
class DesignWriter {
 public:
  DesignWriter(std::string name, Group* group, int flags, const char* sound_directory)
      : name_(std::move(name)), group_(group), flags_(flags), sound_directory_(sound_directory) {
    // Separate files are used only with 0x20 when 0x80 is absent. With 0x80 everything goes into a
    // single file.
    separate_ = (flags & TEXT_SAVE_SEPARATE_FILES) && !(flags & TEXT_SAVE_DYNAMIC_MODULES);
  }

  int build(std::vector<std::string>* files) {
    if (!g_engine.editor_mode) {
      engine_report_errorf("%s: the text format is written in editor mode only\n", kRoutine);
      return -1;
    }
    if (!g_world.main_module) {
      engine_report_errorf("%s: no world to save\n", kRoutine);
      return -1;
    }
    collect();
    // INCLUDE_FILE: records carry the child files' base names, which derive from this name. A name
    // that text_written_name would change could not be read back, so the save is refused.
    if (separate_ && text_written_name(kp::path_base_name(name_).c_str(), "") != kp::path_base_name(name_)) {
      engine_report_errorf("%s: %s cannot be named in INCLUDE_FILE: records (blanks or comment marks)\n", kRoutine,
                           name_.c_str());
      return -1;
    }
    files_.assign(1, std::string());
    if (flags_ & TEXT_SAVE_DYNAMIC_MODULES) {
      write_flat();
    } else {
      // depth_below counts levels below the saved group. A chain deeper than kMaxNesting - 1 is
      // refused before anything is written.
      if (depth_below(group_) > kMaxNesting - 1) {
        engine_report_errorf("%s: groups are nested more than %d deep; the file could not be read back\n", kRoutine,
                             kMaxNesting - 1);
        return -1;
      }
      write_module(group_, world_frame(), 0, true);
    }
    *files = std::move(files_);
    return 0;
  }

 private:
  // Every group in the world gets a module name, not only those under the saved group. For the
  // names "door", "door" and "main", the results are "door", "door_2" and "main_2". The comparison
  // with "main" ignores case; the duplicate check does not.
  void collect() {
    std::vector<Group*> groups;
    for (Group* g = g_world.groups; g; g = g->next) groups.push_back(g);
    // Module names: the group names as the reader can read them, each used once, none
    // "main" (the world's own module).
    std::set<std::string> used;
    for (const Group* g : groups) {
      const std::string base = text_written_name(g->name, "no_name");
      std::string name = base;
      for (int k = 2; strcasecmp(name.c_str(), "main") == 0 || used.count(name); k++) name = base + "_" + std::to_string(k);
      used.insert(name);
      module_names_[g] = name;
    }
    // Oldest first: reading the objects back makes the newest group the head again.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) children_[(*it)->father].push_back(*it);
    // Only polygons with release_save set and patch_type 0 are written.
    for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
      if (p->release_save && p->patch_type == 0) polygons_[p->group].push_back(p);
  }

  // An iterative walk, so deep trees do not use the call stack. It stops once a depth beyond
  // kMaxNesting is seen, which is already enough for build to refuse.
  int depth_below(const Group* g) const {
    int deepest = 0;
    std::vector<std::pair<const Group*, int>> stack{{g, 0}};
    while (!stack.empty()) {
      auto [at, depth] = stack.back();
      stack.pop_back();
      deepest = std::max(deepest, depth);
      if (depth > kMaxNesting) break;
      auto it = children_.find(at);
      if (it != children_.end())
        for (const Group* c : it->second) stack.push_back({c, depth + 1});
    }
    return deepest;
  }

  // Falls back to the cleaned group name for a group that collect did not name.
  std::string module_name_of(const Group* g) const {
    auto it = module_names_.find(g);
    return it == module_names_.end() ? text_written_name(g->name, "no_name") : it->second;
  }

  // The static empty list lets leaf groups get a reference without inserting anything into
  // children_.
  const std::vector<Group*>& children(const Group* g) const {
    static const std::vector<Group*> none;
    auto it = children_.find(g);
    return it == children_.end() ? none : it->second;
  }

  // In a single file only the top part opens the design. The children's parts are appended after
  // it by engine_make_a_single_file.
  void begin_file(std::string& out, bool top) {
    if (separate_ || top) out += std::string(kHeader) + "BEGIN_DESIGN:\n\n";
  }

  // The child's frame is multiplied by the inverse of its father's frame, so the matrix places the
  // child's module inside its father's module. A dynamic child names its nearest dynamic ancestor,
  // or NONE.
  void write_placement(std::string& out, const Group* c, const Frame& parent, const Frame& child) {
    double placement[16];
    matrix_multiply(child.to_world, parent.from_world, placement);
    if (c->is_dynamic) {
      const Group* father = dynamic_ancestor(c->father, nullptr);
      text_write_dynamic(out, c, module_name_of(c), father ? text_written_name(father->name, "no_name") : "NONE",
                         placement);
      return;
    }
    out += "\n\tOBJECT:\n\t\tMODULE_NAME: " + module_name_of(c) + "\n\t\tMATRIX:";
    // Sixteen exact doubles, four per line, so re-reading rebuilds the same matrix.
    for (int i = 0; i < 16; i++) out += (i % 4 == 0 ? "\n\t\t\t" : " ") + text_exact_double(placement[i]);
    out += "\n\tEND_OBJECT:\n";
  }

  void write_polygons(std::string& out, const Group* g, const Frame& frame, bool top) {
    auto it = polygons_.find(g);
    if (it == polygons_.end()) return;
    // The main module's polygons are written in world coordinates. Every other module's polygons
    // are taken into its own space through from_world.
    for (const Polygon* p : it->second) text_write_polygon(out, p, top ? nullptr : frame.from_world, flags_);
  }

  // One group's module (the main module at the top) and, after it, its subgroups' files.
  void write_module(const Group* g, const Frame& frame, size_t file, bool top) {
    std::string out;
    begin_file(out, top);
    const std::vector<Group*>& kids = children(g);
    std::vector<size_t> kid_files;
    for (size_t i = 0; i < kids.size(); i++) {
      files_.emplace_back();
      kid_files.push_back(files_.size() - 1);
    }
    if (separate_) {
      for (size_t i = 0; i < kids.size(); i++) {
        // Only the base name is written, because includes are joined with the world directory when
        // read.
        std::string file_name = kp::path_base_name(text_child_file_name(name_, static_cast<int>(kid_files[i])));
        // The group's cleaned name follows "//" as a comment that the reader skips.
        out += "INCLUDE_FILE: " + file_name + "   // " + text_written_name(kids[i]->name, "no_name") + "\n";
      }
      out += "\n\n";
    }
    // The world's settings and named records are written only once, in the top file, before main.
    if (top) {
      text_write_world_records(out, flags_, sound_directory_);
      out += "BEGIN_MODULE: main\n";
    } else {
      out += "\n\nBEGIN_MODULE: " + module_name_of(g) + "\n";
    }
    std::vector<Frame> kid_frames;
    for (const Group* c : kids) {
      kid_frames.push_back(frame_of(c));
      write_placement(out, c, frame, kid_frames.back());
    }
    write_polygons(out, g, frame, top);
    out += top ? std::string("\n\nEND_MODULE: main\n") : "\n\nEND_MODULE: " + module_name_of(g) + "\n";
    // In separate mode each file closes its own design. The single file gets one END_DESIGN: from
    // engine_make_a_single_file.
    if (separate_) out += "\n\nEND_DESIGN:\n\n";
    files_[file] = std::move(out);
    // The children are written only after this file's text is stored, so each recursion fills its
    // own reserved slot.
    for (size_t i = 0; i < kids.size(); i++) write_module(kids[i], kid_frames[i], kid_files[i], false);
  }

  // Flag 0x80: the dynamic groups are modules of their own, everything else is in main.
  void write_flat() {
    // Takes the dynamic groups inside the saved group, except the saved group itself, oldest
    // first. Each polygon goes to its nearest dynamic ancestor below the saved group. Polygons
    // with no such ancestor stay in main in world coordinates. Every dynamic module is placed in
    // main relative to the world frame.
    std::vector<const Group*> dynamic;
    std::vector<const Group*> order;
    for (Group* g = g_world.groups; g; g = g->next) order.push_back(g);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if ((*it)->is_dynamic && within(*it, group_) && *it != group_) dynamic.push_back(*it);

    std::string out;
    begin_file(out, true);
    text_write_world_records(out, flags_, sound_directory_);
    out += "BEGIN_MODULE: main\n";
    const Frame world = world_frame();
    std::unordered_map<const Group*, std::vector<const Polygon*>> by_object;
    for (const auto& [g, list] : polygons_) {
      if (!within(g, group_)) continue;
      const Group* owner = dynamic_ancestor(g, group_);
      for (const Polygon* p : list) by_object[owner].push_back(p);
    }
    for (const Group* d : dynamic) write_placement(out, d, world, frame_of(d));
    // Polygons in the order of the world, whichever group they are in.
    std::set<const Polygon*> flat(by_object[nullptr].begin(), by_object[nullptr].end());
    for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
      if (flat.count(p)) text_write_polygon(out, p, nullptr, flags_);
    out += "\n\nEND_MODULE: main\n";
    for (const Group* d : dynamic) {
      std::string name = module_name_of(d);
      Frame f = frame_of(d);
      out += "\n\nBEGIN_MODULE: " + name + "\n";
      std::set<const Polygon*> own(by_object[d].begin(), by_object[d].end());
      for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p))
        if (own.count(p)) text_write_polygon(out, p, f.from_world, flags_);
      out += "\n\nEND_MODULE: " + name + "\n";
    }
    files_[0] = std::move(out);
  }

  std::string name_;
  Group* group_;
  int flags_;
  const char* sound_directory_;
  bool separate_ = false;
  // Maps each father, or null for top-level groups, to its children oldest first.
  std::unordered_map<const Group*, std::vector<Group*>> children_;
  // Maps each group to its saved polygons, in world order.
  std::unordered_map<const Group*, std::vector<const Polygon*>> polygons_;
  std::unordered_map<const Group*, std::string> module_names_;
  std::vector<std::string> files_;
};

// A fresh writer for each call, so no map carries over from an earlier save.
int build_files(const std::string& name, Group* group, int flags, const char* sound_directory,
                std::vector<std::string>* files) {
  DesignWriter writer(name, group, flags, sound_directory);
  return writer.build(files);
}

// The pictures of the saved polygons, backgrounds and bitmap animations, copied from the
// bitmaps directory.
void export_bitmaps(const std::string& world_file) {
  // For an animated polygon, bitmap_name holds the animation's name rather than a picture, so only
  // its second bitmap is added. The animation's own pictures come from the bitmap animation list
  // below.
  BitmapExport pictures;
  for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p)) {
    if (!p->release_save) continue;
    if (!p->has_animation) pictures.add(p->bitmap_name);
    pictures.add(p->second_bitmap_name);
  }
  for (const Background* b = g_world.backgrounds; b; b = b->next)
    for (const BackgroundFrame* f = b->frames; f; f = f->next) pictures.add(f->bitmap_name);
  for (const BitmapAnimation* a = g_world.bitmap_animations; a; a = a->next)
    for (const AnimationFrameItem* item : a->sides)
      for (; item; item = item->next) pictures.add(item->bitmap_name);
  pictures.write(kp::path_join(kp::path_directory(world_file), "bitmaps"), kRoutine);
}

}  // namespace

// Name "w" with k 7 gives "w.007". k 1234 gives "w.1234", since three digits are only the minimum.
std::string text_child_file_name(const std::string& name, int k) { return name + text_format(".%03d", k); }

// The parts are concatenated in order and the design is closed once at the end.
std::string engine_make_a_single_file(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  out += "\n\nEND_DESIGN:\n\n";
  return out;
}

// Builds the files in memory only. A null name uses "world", and no sound directory is given to
// the world records.
int text_write_world_files(const char* name, Group* group, int save_flags, std::vector<std::string>* files) {
  std::vector<std::string> parts;
  if (build_files(name ? name : "world", group, save_flags, nullptr, &parts) != 0) return -1;
  bool separate = (save_flags & TEXT_SAVE_SEPARATE_FILES) && !(save_flags & TEXT_SAVE_DYNAMIC_MODULES);
  if (separate)
    *files = std::move(parts);
  else
    files->assign(1, engine_make_a_single_file(parts));
  return 0;
}

// An empty or null name is refused before anything is built.
int engine_save_text_world(const char* name, Group* group, int save_flags) {
  if (!name || !name[0]) {
    engine_report_errorf("%s: got an empty file name\n", kRoutine);
    return -1;
  }
  const std::string base = name;
  const std::string directory = kp::path_directory(base);
  std::vector<std::string> parts;
  if (build_files(base, group, save_flags, directory.c_str(), &parts) != 0) return -1;
  bool separate = (save_flags & TEXT_SAVE_SEPARATE_FILES) && !(save_flags & TEXT_SAVE_DYNAMIC_MODULES);
  if (!separate) parts.assign(1, engine_make_a_single_file(parts));
  // Each file is written whole through atomic_write. A failure stops the save at that file, and
  // files already written earlier in the loop remain.
  for (size_t k = 0; k < parts.size(); k++) {
    std::string path = k == 0 ? base + ".wld" : text_child_file_name(base, static_cast<int>(k));
    if (!kp::atomic_write(path, parts[k])) {
      engine_report_errorf("%s: couldnt create file %s\n", kRoutine, path.c_str());
      return -1;
    }
  }
  // Bitmaps are copied only after every design file is written, into "bitmaps" beside the ".wld"
  // file.
  if (save_flags & TEXT_SAVE_BITMAPS) export_bitmaps(base + ".wld");
  return 0;
}
