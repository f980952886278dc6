// Message boxes. Headless (no display, or KAVREL_HEADLESS=1) a box never blocks: it is
// recorded in a list that tests read and clear, echoed to stderr, and answered with
// the default button (OK for BOX_OK and BOX_OK_CANCEL, YES for BOX_YES_NO). The echo
// is one line, "[box] <caption>: <text>", with line breaks shown as "\n". With a
// display, the hook below shows a real box; without a hook a box acts as headless.
// Every box is recorded either way.
#pragma once
#include <string>
#include <vector>
#include "kplatform/export.h"

namespace kp {

enum BoxKind {
  BOX_OK = 0,
  BOX_OK_CANCEL = 1,
  BOX_YES_NO = 4,
  BOX_ICON_WARNING = 0x30,
  BOX_ICON_ERROR = 0x10,
  BOX_ICON_INFO = 0x40,
  BOX_SYSTEM_MODAL = 0x1000,
};
enum BoxAnswer { ANSWER_OK = 1, ANSWER_CANCEL = 2, ANSWER_YES = 6, ANSWER_NO = 7 };

struct BoxRecord {
  std::string caption;
  std::string text;
  int kind;
};

KP_API int message_box(const std::string& caption, const std::string& text, int kind);
// The record list; read it while no other thread shows boxes.
KP_API const std::vector<BoxRecord>& message_box_records();
KP_API void message_box_clear_records();

// A real box is shown through this hook when set (the window service installs it).
using MessageBoxHook = int (*)(const std::string& caption, const std::string& text, int kind);
KP_API void message_box_set_hook(MessageBoxHook hook);

// True when the process runs without a display (or KAVREL_HEADLESS=1).
KP_API bool is_headless();

}  // namespace kp
