// Message boxes: headless boxes never block, are recorded and echoed on one line,
// and get the default answer; the hook is used only with a display.
#include <gtest/gtest.h>

#include "kplatform/msgbox.h"
#include "support/scratch.h"

namespace {

// Counts calls to answer_no, so a test can tell whether message_box went through the hook. It is
// shared by the tests in this file and must be reset before use.
int g_hook_calls = 0;
// Matches the shape that message_box_set_hook takes and always answers no. The headless default
// for a yes/no box is yes, so the returned value shows which path ran.
int answer_no(const std::string&, const std::string&, int) {
  ++g_hook_calls;
  return kp::ANSWER_NO;
}

TEST(MessageBox, HeadlessBoxesAreRecordedEchoedAndAnswered) {
  // Records outlive each call and each test, so they are cleared first; otherwise the size check
  // below would also count earlier boxes.
  kp::message_box_clear_records();
  struct Case {
    const char *caption, *text;
    int kind, answer;
    const char* echo;
  } cases[] = {
      {"Warning", "Failed setting 16bit color depth (Hi Color)\nInstall DirextX", kp::BOX_OK | kp::BOX_ICON_WARNING,
       kp::ANSWER_OK, "[box] Warning: Failed setting 16bit color depth (Hi Color)\\nInstall DirextX\n"},
      {"Quit", "Sure?", kp::BOX_OK_CANCEL, kp::ANSWER_OK, "[box] Quit: Sure?\n"},
      {"Kavrel_entity_get_name", "", kp::BOX_YES_NO | kp::BOX_ICON_ERROR | kp::BOX_SYSTEM_MODAL, kp::ANSWER_YES,
       "[box] Kavrel_entity_get_name: \n"},
  };
  for (const Case& c : cases) {
    // Stderr is captured per case so each echo is compared alone. The expected echoes show an
    // embedded newline written as backslash and n, and an empty text still ending in ": " and a
    // newline.
    testing::internal::CaptureStderr();
    int answer = kp::message_box(c.caption, c.text, c.kind);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.echo);
    // The defaults are OK for OK and OK/Cancel boxes and YES for yes/no boxes, whatever icon or
    // modal flags are added.
    EXPECT_EQ(answer, c.answer) << c.caption;
  }
  const auto& records = kp::message_box_records();
  // This is an ASSERT because the loop below indexes cases by record index and would run past
  // cases if extra records were kept.
  ASSERT_EQ(records.size(), std::size(cases));
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].caption, cases[i].caption);
    EXPECT_EQ(records[i].text, cases[i].text);
    EXPECT_EQ(records[i].kind, cases[i].kind);
  }
  kp::message_box_clear_records();
  EXPECT_TRUE(kp::message_box_records().empty());
}

TEST(MessageBox, HeadlessDecision) {
  struct Case {
    const char *headless, *display, *wayland;
    bool expect;
  } cases[] = {
      {"1", ":0", "wayland-0", true},
      {"0", nullptr, nullptr, true},
      {"0", "", "", true},
      {"0", ":0", nullptr, false},
      {nullptr, nullptr, "wayland-0", false},
  };
  // KAVREL_HEADLESS=1 wins even with both displays set; otherwise a non-empty DISPLAY or
  // WAYLAND_DISPLAY means a display, and empty or absent ones mean headless.
  for (const Case& c : cases) {
    scratch::Env h("KAVREL_HEADLESS", c.headless), d("DISPLAY", c.display), w("WAYLAND_DISPLAY", c.wayland);
    // Null values print as "-", because streaming a null char pointer is undefined.
    EXPECT_EQ(kp::is_headless(), c.expect) << (c.headless ? c.headless : "-") << (c.display ? c.display : "-");
  }
}

TEST(MessageBox, HookOnlyWithADisplay) {
  // One hook serves both blocks: headless must bypass it and return the default YES, while a
  // display must let it decide.
  kp::message_box_set_hook(answer_no);
  g_hook_calls = 0;
  {
    scratch::Env h("KAVREL_HEADLESS", "1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(kp::message_box("c", "t", kp::BOX_YES_NO), kp::ANSWER_YES);
    // The echo is only swallowed here, but the capture still has to be ended.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_hook_calls, 0);
  }
  {
    scratch::Env h("KAVREL_HEADLESS", "0"), d("DISPLAY", ":0");
    EXPECT_EQ(kp::message_box("c", "t", kp::BOX_YES_NO), kp::ANSWER_NO);
    EXPECT_EQ(g_hook_calls, 1);
  }
  // The hook is removed so later boxes are not answered by answer_no.
  kp::message_box_set_hook(nullptr);
  EXPECT_EQ(kp::message_box_records().size(), 2u);  // recorded either way
  kp::message_box_clear_records();
}

}  // namespace
