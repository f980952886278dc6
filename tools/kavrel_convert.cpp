// kavrel-convert: converts a world between the formats the engine reads and writes. The
// engine loads the input (the reader chosen by its extension) and saves the output (the
// writer chosen by its extension). Runs headless: no window, no blocking message box.
//
// Exit codes: 0 converted; 1 the engine could not load or save; 2 a bad command line,
// a missing input or an extension no reader or writer takes.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kavrel_api.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "load_reports.h"

namespace {

// Formats the engine can write; reading is asked of the engine itself.
const char* const kWritable[] = {"kavrel", "wld", "x", "raw"};

// Prints the help text to the given stream: stdout when asked for with --help, stderr after a bad
// command line.
void usage(FILE* to) {
  std::fprintf(to,
               "usage: kavrel-convert IN OUT [--bitmaps DIR] [--editor]\n"
               "Loads the world IN and saves it as OUT; the extensions choose the formats.\n"
               "  --bitmaps DIR  where the world's bitmaps are (default: \"bitmaps\" beside IN;\n"
               "                 without that folder the world is converted without its bitmaps)\n"
               "  --editor       load in editor mode (always so for a text world OUT, which only\n"
               "                 editor mode can save); otherwise viewer mode, whose binary\n"
               "                 worlds carry their BSP tree\n"
               "Writes: .kavrel (binary world), .wld (text world), .x (DirectX text mesh),\n"
               ".raw (raw triangles); .x and .raw hold polygons only.\n");
}

// Reports a problem found before the engine loads anything, so nothing needs closing, and gives
// exit code 2 for the caller to return at once.
int refuse(const std::string& text) {
  std::fprintf(stderr, "kavrel-convert: %s\n", text.c_str());
  return 2;
}

// Reports an engine failure, adding the engine's last error after ": " when it is non-empty, then
// closes the engine and gives exit code 1.
int failed(const std::string& text) {
  const char* e = Kavrel_engine_get_last_error();
  std::fprintf(stderr, "kavrel-convert: %s%s%s\n", text.c_str(), e && e[0] ? ": " : "", e ? e : "");
  Kavrel_engine_close();
  return 1;
}

// Lowers ASCII letters only, so "WLD" and "wld" compare equal against kWritable; other bytes pass
// unchanged.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Compares without case against the engine's own reader extensions; a null array or a null entry
// counts as no match.
bool engine_reads(const std::string& ext) {
  int count = 0;
  const char** exts = Kavrel_engine_get_supported_formats_extensions_array(&count);
  for (int i = 0; exts && i < count; i++)
    if (exts[i] && strcasecmp(exts[i], ext.c_str()) == 0) return true;
  return false;
}

// Builds the comma-separated list for error messages, e.g. ".kavrel, .wld, .x, .raw" for writers;
// readers come in the engine's order.
std::string known_list(bool reading) {
  std::string list;
  if (reading) {
    int count = 0;
    const char** exts = Kavrel_engine_get_supported_formats_extensions_array(&count);
    for (int i = 0; exts && i < count; i++) list += std::string(list.empty() ? "" : ", ") + "." + exts[i];
  } else {
    for (const char* e : kWritable) list += std::string(list.empty() ? "" : ", ") + "." + e;
  }
  return list;
}

}  // namespace

// The command line, extensions, input file, output folder and bitmaps are all checked before the
// engine loads, so each of those refusals exits 2 with no engine to close.
int main(int argc, char** argv) {
  // Set before any engine call, so loading opens no window and no blocking message box.
  setenv("KAVREL_HEADLESS", "1", 1);
  std::vector<std::string> files;
  std::string bitmaps;
  bool bitmaps_given = false, editor = false;
  // Options may stand anywhere among the file names; the first name is IN and the second OUT.
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--editor") {
      editor = true;
    } else if (a == "--bitmaps") {
      // A trailing --bitmaps without a folder is refused rather than ignored.
      if (i + 1 >= argc) return refuse("--bitmaps needs a folder");
      bitmaps = argv[++i];
      bitmaps_given = true;
    } else if (!a.empty() && a[0] == '-') {
      usage(stderr);
      return refuse("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) {
    usage(stderr);
    return refuse(files.size() < 2 ? "give an input and an output world" : "too many file names");
  }
  const std::string& in = files[0];
  const std::string& out = files[1];
  // Both extensions are lowered once here, so the reader and writer checks and the later "kavrel"
  // and "wld" tests ignore case.
  const std::string in_ext = lower(kp::path_extension(in)), out_ext = lower(kp::path_extension(out));

  if (!engine_reads(in_ext))
    return refuse("cannot read \"" + in + "\": no reader for " + (in_ext.empty() ? "a name without extension" : "." + in_ext) +
                  " (readers: " + known_list(true) + ")");
  bool writable = false;
  // writable turns true on any exact match with the lowered extension.
  for (const char* e : kWritable) writable = writable || out_ext == e;
  if (!writable)
    return refuse("cannot write \"" + out + "\": no writer for " +
                  (out_ext.empty() ? "a name without extension" : "." + out_ext) + " (writers: " + known_list(false) + ")");
  if (!kp::file_exists(in)) return refuse("cannot find the input world \"" + in + "\"");
  const std::string out_dir = kp::path_directory(out);
  // An output without a folder part means the current folder, so "out.wld" checks ".".
  if (!kp::dir_exists(out_dir.empty() ? "." : out_dir))
    return refuse("the folder of the output \"" + out + "\" does not exist");

  const std::string in_dir = kp::path_directory(in);
  // Without --bitmaps, "w/a.wld" looks in "w/bitmaps" and a bare "a.wld" in "bitmaps".
  if (!bitmaps_given) bitmaps = in_dir.empty() ? "bitmaps" : in_dir + "/bitmaps";
  int flags = COPY_BITMAPS_BEFORE_LOADING;  // never write caches into the bitmaps folder
  // A missing default folder only warns and loads without bitmaps; a missing folder the user named
  // is refused with exit 2.
  if (!kp::dir_exists(bitmaps)) {
    if (bitmaps_given) return refuse("cannot find the bitmaps folder \"" + bitmaps + "\"");
    std::fprintf(stderr, "kavrel-convert: no folder \"%s\": converting without bitmaps\n", bitmaps.c_str());
    flags |= DONT_LOAD_BITMAPS;
  }
  // Every output but .kavrel forces editor mode; viewer mode is used only for .kavrel without
  // --editor.
  if (editor || out_ext != "kavrel") flags |= EDITOR_MODE;

  // The engine takes the base name and its folder separately; in_dir may be empty.
  const std::string in_name = kp::path_base_name(in);
  // Marks the report stream so that only reports raised by this load are printed if it fails.
  const load_reports::Mark before_load = load_reports::mark();
  if (Kavrel_engine_load_world(in_name.c_str(), in_dir.c_str(), bitmaps.c_str(), flags) != 0) {
    std::fprintf(stderr, "kavrel-convert: the engine could not load \"%s\":\n", in.c_str());
    // When no report came after the mark, the engine's last error is printed instead.
    if (!load_reports::print_since(before_load, "kavrel-convert"))
      std::fprintf(stderr, "kavrel-convert:   %s\n", Kavrel_engine_get_last_error());
    Kavrel_engine_close();
    return 1;
  }
  int polygons = 0;
  // Polygons are counted between loading and saving, for the summary line.
  for (KAVREL_HANDLE p = Kavrel_polygon_get_first_polygon(); p; p = Kavrel_polygon_get_next(p)) polygons++;
  // Text worlds name their bitmaps without folders.
  const int save_flags = out_ext == "wld" ? 0x2 : 0;
  if (Kavrel_engine_save(out.c_str(), nullptr, save_flags) != 0)
    return failed("the engine could not save \"" + out + "\"");
  // The engine is closed on success too, before the summary is printed.
  Kavrel_engine_close();
  std::printf("kavrel-convert: %s -> %s (%d polygons, %s mode)\n", in.c_str(), out.c_str(), polygons,
              (flags & EDITOR_MODE) ? "editor" : "viewer");
  return 0;
}
