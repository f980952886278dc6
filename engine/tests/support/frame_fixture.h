// Test fixture for the engine frame: each test runs in a fresh private current directory
// on the simulated clock, with the message-box records and beep counter cleared, and
// leaves the engine shut down.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/engine_state.h"
#include "core/profiler.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/beep.h"
#include "kplatform/clock.h"
#include "kplatform/msgbox.h"
#include "kplatform/paths.h"

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kp::clock_use_simulated(5000);
    old_dir_ = std::filesystem::current_path();
    dir_ = kp::make_temp_dir("kavrel-frame-");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::current_path(dir_);
    kp::message_box_clear_records();
    kp::beep_reset_count();
    engine_report_reset_counters();
    profiler_reset();
  }
  void TearDown() override {
    Kavrel_engine_close();
    engine_report_reset_counters();
    std::filesystem::current_path(old_dir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A whole file as it is ("" when it cannot be read), and a file written with these bytes.
  static std::string read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string log_text() const {
    if (FILE* f = engine_log_file()) std::fflush(f);
    return read(std::string(engine_log_directory()) + "/Kavrel.log");
  }
  std::string error_log_text() const { return read(std::string(engine_log_directory()) + "/error.log"); }

  static const kp::BoxRecord* last_box() {
    const auto& r = kp::message_box_records();
    return r.empty() ? nullptr : &r.back();
  }

  std::filesystem::path old_dir_;
  std::string dir_;
};

constexpr int kWarningBox = kp::BOX_ICON_WARNING | kp::BOX_SYSTEM_MODAL;
