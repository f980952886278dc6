// Message boxes: recorded for tests, echoed on stderr and answered with the default
// button when there is no display; shown through the window service's hook otherwise.
#include "kplatform/msgbox.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kp {
namespace {

std::mutex g_mutex;
std::vector<BoxRecord> g_records;
std::atomic<MessageBoxHook> g_hook{nullptr};

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// One line on stderr: line breaks shown as "\n".
std::string one_line(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// What the first (default) button answers.
int default_answer(int kind) {
  switch (kind & 0xF) {
    case BOX_YES_NO:
    case 3:  // yes / no / cancel
      return ANSWER_YES;
    default:
      return ANSWER_OK;
  }
}

}  // namespace

bool is_headless() {
  const char* h = std::getenv("KAVREL_HEADLESS");
  if (h && std::strcmp(h, "1") == 0) return true;
  return !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY");
}

int message_box(const std::string& caption, const std::string& text, int kind) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.push_back(BoxRecord{caption, text, kind});
  }
  MessageBoxHook hook = g_hook.load();
  if (hook && !is_headless()) return hook(caption, text, kind);
  std::string line = "[box] " + one_line(caption) + ": " + one_line(text) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return default_answer(kind);
}

const std::vector<BoxRecord>& message_box_records() { return g_records; }

void message_box_clear_records() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_records.clear();
}

void message_box_set_hook(MessageBoxHook hook) { g_hook.store(hook); }

}  // namespace kp
