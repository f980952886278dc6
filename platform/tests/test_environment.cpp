// The environment service: a variable read when set, set to "", unset, or misnamed; and
// the running program's own file.
#include <gtest/gtest.h>

#include <filesystem>

#include "kplatform/environment.h"
#include "kplatform/files.h"
#include "kplatform/paths.h"
#include "support/scratch.h"

namespace {

TEST(Environment, ReadsAVariableAsSetAndTellsUnsetFromEmpty) {
  {
    scratch::Env set("KP_TEST_ENV_TEXT", "some value = with spaces\\and\\slashes");
    std::optional<std::string> v = kp::env_text("KP_TEST_ENV_TEXT");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, "some value = with spaces\\and\\slashes");
  }
  {
    scratch::Env empty("KP_TEST_ENV_TEXT", "");
    std::optional<std::string> v = kp::env_text("KP_TEST_ENV_TEXT");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, "");
  }
  {
    scratch::Env unset("KP_TEST_ENV_TEXT", nullptr);
    EXPECT_FALSE(kp::env_text("KP_TEST_ENV_TEXT").has_value());
  }
  // Names differ by case; a name that cannot be set is never found.
  scratch::Env upper("KP_TEST_ENV_CASE", "upper");
  scratch::Env lower("kp_test_env_case", nullptr);
  EXPECT_EQ(kp::env_text("KP_TEST_ENV_CASE").value_or("?"), "upper");
  EXPECT_FALSE(kp::env_text("kp_test_env_case").has_value());
  EXPECT_FALSE(kp::env_text("").has_value());
  EXPECT_FALSE(kp::env_text("KP_TEST_ENV_CASE=upper").has_value());
}

TEST(Environment, FollowsChangesMadeWhileRunning) {
  scratch::Env first("KP_TEST_ENV_CHANGE", "one");
  EXPECT_EQ(kp::env_text("KP_TEST_ENV_CHANGE").value_or("?"), "one");
  {
    scratch::Env second("KP_TEST_ENV_CHANGE", "two");
    EXPECT_EQ(kp::env_text("KP_TEST_ENV_CHANGE").value_or("?"), "two");
  }
  EXPECT_EQ(kp::env_text("KP_TEST_ENV_CHANGE").value_or("?"), "one");
}

TEST(Environment, ProgramPathIsThisTestProgram) {
  std::string program = kp::program_path();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.front(), '/');
  EXPECT_EQ(kp::path_base_name(program), "platform_test_environment");
  EXPECT_TRUE(kp::file_exists(program));
  std::string canonical;
  ASSERT_TRUE(kp::path_canonical(program, &canonical));
  EXPECT_EQ(canonical, program);  // already free of links, "." and ".."
  // The same whatever the current directory is.
  scratch::Dir tmp;
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path);
  EXPECT_EQ(kp::program_path(), program);
  std::filesystem::current_path(old);
}

}  // namespace
