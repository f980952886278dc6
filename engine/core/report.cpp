// The error report and the two log files: "Kavrel.log" stays open for the whole run,
// "error.log" is reopened for every report, so both are complete even if the process dies.
#include "core/report.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "kplatform/beep.h"
#include "kplatform/clock.h"
#include "kplatform/files.h"
#include "kplatform/msgbox.h"
#include "kplatform/paths.h"

namespace {

FILE* g_log = nullptr;
bool g_open_failed = false;        // reports do not retry until the next explicit open
std::string g_log_dir;             // as chosen by the log-directory rule
std::string g_log_path, g_error_path;  // native paths
int g_error_counter = 0;
int g_in_report = 0;
char g_last_error[LAST_ERROR_SIZE] = "";
int g_speaker_mode = 1;
int g_beep_counter = 0;
int g_reporting = 1;

// Native path of a file in the log directory ("dir\name" as the engine writes it).
std::string in_log_dir(const std::string& dir, const char* name) {
  return kp::path_for_write(dir + "\\" + name);
}

std::string strip_trailing_separator(std::string dir) {
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// The log directory: the current directory unless it looks like the desktop or a system
// folder or cannot be written, then the Windows directory (or the root as a last resort).
std::string choose_log_directory() {
  std::string cur = kp::current_dir();
  std::string dir;
  if (!cur.empty()) {
    dir = strip_trailing_separator(cur);
    if (kp::contains_nocase(dir, "desktop") || kp::contains_nocase(dir, "system"))
      dir = strip_trailing_separator(kp::system_dir());
  }
  // The probe uses a private name, so an existing file of the user is never touched.
  if (!kp::dir_writable(dir.empty() ? std::string("\\") : dir)) {
    std::string sys = strip_trailing_separator(kp::system_dir());
    dir = sys.empty() ? std::string("c:") : sys;
  }
  return dir;
}

void write_nested(const char* text) {
  if (g_log) std::fprintf(g_log, "\n%s\n", text);
}

}  // namespace

void engine_open_log_files() {
  if (g_log) return;
  g_log_dir = choose_log_directory();
  g_log_path = in_log_dir(g_log_dir, "Kavrel.log");
  g_error_path = in_log_dir(g_log_dir, "error.log");
  g_error_counter = 0;  // fresh files take a fresh allowance of reports

  g_log = std::fopen(g_log_path.c_str(), "w");
  if (!g_log) {
    std::printf("Can't open Kavrel.log file\n");
    g_open_failed = true;
    return;
  }
  kp::LocalTime t = kp::local_time();
  std::fputs("=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n", g_log);
  std::fputs("|   Kavrel Engine Log File    |\n", g_log);
  std::fputs("=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n", g_log);
  std::fputs("\n------------------------------------------------------------\n", g_log);
  std::fprintf(g_log, "    Time=%d:%d and %d seconds (dd:mm:yy = %d . %d . %d)    \n", t.hour, t.minute, t.second,
               t.day, t.month, t.year);
  std::fputs("------------------------------------------------------------\n", g_log);
  std::fflush(g_log);

  FILE* e = std::fopen(g_error_path.c_str(), "w");
  if (!e) {
    std::printf("Can't open error.log file\n");
    g_open_failed = true;
    return;
  }
  std::fputs("Kavrel errors file\n", e);
  std::fputs("------------------\n", e);
  std::fclose(e);
  g_open_failed = false;
}

void engine_close_log_files() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
  g_open_failed = false;
}

const char* engine_log_directory() { return g_log_dir.c_str(); }

FILE* engine_log_file() { return g_log; }

void engine_log_printf(const char* fmt, ...) {
  if (!g_log) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(g_log, fmt, ap);
  va_end(ap);
}

void engine_report_error(const char* text) {
  if (!g_reporting) return;
  if (!text) text = "";
  if (g_in_report) {
    write_nested(text);
    return;
  }
  g_in_report = 1;
  if (!g_log && !g_open_failed) engine_open_log_files();

  std::strncpy(g_last_error, text, LAST_ERROR_SIZE - 1);
  g_last_error[LAST_ERROR_SIZE - 1] = '\0';

  g_error_counter++;
  if (g_error_counter < MAX_REPORTS) {
    FILE* e = g_error_path.empty() ? nullptr : std::fopen(g_error_path.c_str(), "a");
    if (e) {
      if (g_log) std::fputs(text, g_log);
      std::fputs(text, e);
    }
    // The beep does not depend on the files: an unwritable directory loses only lines.
    if (g_speaker_mode == 1) {
      g_beep_counter++;
      if (g_beep_counter > MAX_BEEPS) g_speaker_mode = 0;
      kp::beep(200, 50);
      kp::system_sound();
    }
    if (e) {
      if (g_log) {
        std::fflush(g_log);
        kp::file_sync_data(g_log);
      }
      std::fclose(e);
    }
  } else if (g_error_counter == MAX_REPORTS) {
    char line[64];
    std::snprintf(line, sizeof line, "Too many errors (%d)\n", MAX_REPORTS);
    write_nested(line);
    if (g_log) std::fflush(g_log);
  }
  g_in_report = 0;
}

void engine_report_errorf(const char* fmt, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  engine_report_error(buf);
}

const char* engine_last_error() { return g_last_error; }

int engine_set_reporting(int on) {
  int old = g_reporting;
  g_reporting = on ? 1 : 0;
  return old;
}

void engine_message_box(const char* caption, const char* text) {
  kp::message_box(caption ? caption : "Warning", text ? text : "", kp::BOX_ICON_WARNING | kp::BOX_SYSTEM_MODAL);
}

int engine_error_count() { return g_error_counter; }
int engine_beep_counter() { return g_beep_counter; }
int engine_get_speaker_mode() { return g_speaker_mode; }
void engine_set_speaker_mode(int mode) { g_speaker_mode = mode; }

void engine_report_reset_counters() {
  g_error_counter = 0;
  g_beep_counter = 0;
  g_speaker_mode = 1;
  g_last_error[0] = '\0';
  g_in_report = 0;
  g_reporting = 1;
}
