// The error report and the log files: the last-error text, the report and beep caps, the
// log file headers and the log-directory rule.
#include <sys/stat.h>

#include <regex>

#include "support/frame_fixture.h"

namespace {

// The last-error text is cut to 59 characters, while both log files receive the whole
// 100-character report. The text runs through the alphabet, so a cut at the wrong place changes
// the compared prefix.
TEST_F(FrameTest, LastErrorKeepsTheFirst59Characters) {
  std::string text(100, 'x');
  // Because of i % 26 the letters repeat: index 58 is 'g' and index 59 is 'h', so the expected
  // prefix ends at 'g'.
  for (int i = 0; i < 100; i++) text[i] = static_cast<char>('a' + i % 26);
  engine_report_error(text.c_str());
  EXPECT_EQ(std::string(Kavrel_engine_get_last_error()), text.substr(0, 59));
  // The files get the whole text.
  EXPECT_NE(error_log_text().find(text), std::string::npos);
  EXPECT_NE(log_text().find(text), std::string::npos);
}

// After 1999 reports the next call is the 2000th. It adds nothing to the error file and appends
// only the "Too many errors (2000)" notice to the log. From then on neither file changes, but the
// last-error text still follows every report.
TEST_F(FrameTest, ReportsStopGrowingTheFilesAfter2000) {
  for (int i = 1; i < 2000; i++) engine_report_error("r\n");
  std::string log1999 = log_text(), err1999 = error_log_text();
  engine_report_error("two-thousandth\n");
  std::string log2000 = log_text(), err2000 = error_log_text();
  EXPECT_EQ(err2000, err1999);
  EXPECT_EQ(log2000, log1999 + "\nToo many errors (2000)\n\n");
  engine_report_error("two-thousand-first\n");
  EXPECT_EQ(log_text(), log2000);
  EXPECT_EQ(error_log_text(), err2000);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "two-thousand-first\n");
  // The header plus 1999 report lines.
  EXPECT_EQ(err1999, "Kavrel errors file\n------------------\n" + [] {
    std::string s;
    for (int i = 1; i < 2000; i++) s += "r\n";
    return s;
  }());
}

// With speaker mode 1 every report makes two sounds, so 200 reports give 400. The 201st adds two
// more, for 402. The 202nd adds none.
TEST_F(FrameTest, BeepsStopAfterThe201stReport) {
  ASSERT_EQ(Kavrel_engine_set_speaker_mode(1), 1);
  for (int i = 0; i < 200; i++) engine_report_error("beep\n");
  EXPECT_EQ(kp::beep_count(), 400);  // a tone and the system sound per report
  engine_report_error("201\n");
  EXPECT_EQ(kp::beep_count(), 402);
  engine_report_error("202\n");
  EXPECT_EQ(kp::beep_count(), 402);
  // Reaching the beep cap leaves the speaker mode reading 0.
  EXPECT_EQ(engine_get_speaker_mode(), 0);
}

// Mode 0 makes no beeps, but the report still sets the last error.
TEST_F(FrameTest, SilentSpeakerMode) {
  Kavrel_engine_set_speaker_mode(0);
  engine_report_error("quiet\n");
  EXPECT_EQ(kp::beep_count(), 0);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "quiet\n");
}

// The previous switch value is put back before the checks so later code reports normally. While
// reporting is off, a report neither counts nor sets the last error.
TEST_F(FrameTest, ReportingSwitchSilencesReports) {
  int old = engine_set_reporting(0);
  engine_report_error("hidden\n");
  engine_set_reporting(old);
  EXPECT_EQ(engine_error_count(), 0);
  EXPECT_STREQ(Kavrel_engine_get_last_error(), "");
}

TEST_F(FrameTest, LogFileHeaders) {
  // Any call that starts the engine creates both logs in the fixture's directory dir_.
  Kavrel_engine_get_supported_formats_names_array(nullptr);  // starts the engine
  EXPECT_EQ(std::filesystem::canonical(engine_log_directory()), std::filesystem::canonical(dir_));
  // The log header carries a time and a date whose digits vary, so it is matched by a pattern. The
  // error-file header is fixed text.
  std::regex header(
      "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n\\|   Kavrel Engine Log File    \\|\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
      "\n------------------------------------------------------------\n"
      "    Time=\\d+:\\d+ and \\d+ seconds \\(dd:mm:yy = \\d+ \\. \\d+ \\. \\d{4}\\)    \n"
      "------------------------------------------------------------\n");
  EXPECT_TRUE(std::regex_match(log_text(), header)) << log_text();
  EXPECT_EQ(error_log_text(), "Kavrel errors file\n------------------\n");

  // Clearing leaves each file with only its header, so the earlier report disappears from both.
  engine_report_error("before clearing\n");
  Kavrel_engine_clear_kavrel_log_files();
  EXPECT_EQ(error_log_text(), "Kavrel errors file\n------------------\n");
  EXPECT_EQ(log_text().find("before clearing"), std::string::npos);
}

// From a current directory named like a desktop folder or a system folder, the logs go to
// kp::system_dir() and no Kavrel.log is made in the current directory. Closing the engine at the
// end of each pass lets the next call start it again and choose the directory afresh.
TEST_F(FrameTest, DesktopOrSystemFoldersSendLogsToTheWindowsDirectory) {
  for (const char* folder : {"My Desktop", "SYSTEM32"}) {
    std::filesystem::path d = std::filesystem::path(dir_) / folder;
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    Kavrel_engine_get_supported_formats_names_array(nullptr);
    EXPECT_EQ(std::filesystem::canonical(engine_log_directory()), std::filesystem::canonical(kp::system_dir()))
        << folder;
    EXPECT_FALSE(std::filesystem::exists(d / "Kavrel.log"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(kp::system_dir()) / "Kavrel.log"));
    Kavrel_engine_close();
  }
}

TEST_F(FrameTest, UnwritableCurrentDirectorySendsLogsToTheWindowsDirectory) {
  // A mode of 0555 does not keep the super-user from writing, so the test cannot hold there.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  std::filesystem::path d = std::filesystem::path(dir_) / "readonly";
  std::filesystem::create_directories(d);
  chmod(d.c_str(), 0555);
  std::filesystem::current_path(d);
  // The current directory cannot be written, so the report leaves no log in it and the log
  // directory falls back to kp::system_dir().
  engine_report_error("goes to the windows directory\n");
  EXPECT_FALSE(std::filesystem::exists(d / "Kavrel.log"));
  EXPECT_EQ(std::filesystem::canonical(engine_log_directory()), std::filesystem::canonical(kp::system_dir()));
  Kavrel_engine_close();
  chmod(d.c_str(), 0755);
}

}  // namespace
