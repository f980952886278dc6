// The registry stand-in: round trips, names without case, enumeration, deleting
// keys with sub-keys, and names that must not reach outside the settings root.
#include <gtest/gtest.h>

#include <filesystem>

#include "kplatform/files.h"
#include "kplatform/settings.h"
#include "support/scratch.h"

namespace {

// Each test gets a fresh scratch folder and points the settings root at its "registry" subfolder.
// TearDown sets the root back to an empty path before tmp, a member, is destroyed with the
// fixture.
class Settings : public testing::Test {
 protected:
  void SetUp() override { kp::settings_set_root(tmp / "registry"); }
  void TearDown() override { kp::settings_set_root(""); }
  scratch::Dir tmp;
};

// A three-level key whose last level contains spaces; levels are split on "\".
const std::string kKey = "Software\\Kavrel\\Output Render locations";

TEST_F(Settings, StringsAndNumbersRoundTrip) {
  // Edge cases for text values: empty text, surrounding blanks, newlines and returns, an embedded
  // NUL (the length 10 is given explicitly because a plain literal would stop at the NUL),
  // backslashes and a 5000-byte value.
  const std::string strings[] = {
      "",
      "plain",
      "  spaces around  ",
      "line one\nline two\n",
      "\r\n\ttabs and returns\r\n",
      std::string("nul\0inside", 10),
      "C:\\Program Files\\Kavrel\\",
      std::string(5000, 'z'),
  };
  int i = 0;
  for (const std::string& s : strings) {
    // Each string gets its own value name, "value 0" to "value 7", so no write overwrites another;
    // "value 1" is read again below as a number.
    std::string name = "value " + std::to_string(i++), back;
    ASSERT_TRUE(kp::settings_write_string(kKey, name, s));
    ASSERT_TRUE(kp::settings_read_string(kKey, name, &back));
    EXPECT_EQ(back, s);
  }
  // The edges of uint32_t: zero, one, the largest signed value, the sign bit alone and all bits
  // set. back starts at 12345 so a read that reports success without writing is caught.
  for (uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    uint32_t back = 12345;
    ASSERT_TRUE(kp::settings_write_dword(kKey, "Number", v));
    ASSERT_TRUE(kp::settings_read_dword(kKey, "Number", &back));
    EXPECT_EQ(back, v);
  }
  std::string s;
  uint32_t d;
  // Reads check the stored type: the number fails as text, the text "plain" fails as a number, and
  // a missing value or a missing key both return false.
  EXPECT_FALSE(kp::settings_read_string(kKey, "Number", &s));  // a number is not a text
  EXPECT_FALSE(kp::settings_read_dword(kKey, "value 1", &d));
  EXPECT_FALSE(kp::settings_read_string(kKey, "absent", &s));
  EXPECT_FALSE(kp::settings_read_string("Software\\Absent", "x", &s));
}

TEST_F(Settings, KeysAndValueNamesCompareWithoutCase) {
  ASSERT_TRUE(kp::settings_write_dword(kKey, "Speed", 3));
  EXPECT_TRUE(kp::settings_key_exists("SOFTWARE\\kavrel\\OUTPUT RENDER LOCATIONS"));
  uint32_t v = 0;
  EXPECT_TRUE(kp::settings_read_dword("software\\KAVREL\\output render locations", "SPEED", &v));
  EXPECT_EQ(v, 3u);
  // Written with yet another spelling of both key and value name, this must update the existing
  // entry rather than add one.
  ASSERT_TRUE(kp::settings_write_dword("SOFTWARE\\KAVREL\\Output Render Locations", "speed", 4));
  // One key, one value, first spelling kept.
  EXPECT_EQ(kp::settings_subkeys("Software"), std::vector<std::string>{"Kavrel"});
  EXPECT_EQ(kp::settings_values(kKey), std::vector<std::string>{"Speed"});
  EXPECT_TRUE(kp::settings_read_dword(kKey, "Speed", &v));
  EXPECT_EQ(v, 4u);
}

TEST_F(Settings, EnumerateAndDelete) {
  for (const char* name : {"b", "A", "", "C d"}) ASSERT_TRUE(kp::settings_write_string("Game", name, name));
  for (const char* sub : {"Game\\Zeta", "Game\\alpha\\deep\\deeper", "Game\\Beta"})
    ASSERT_TRUE(kp::settings_create_key(sub));
  ASSERT_TRUE(kp::settings_write_dword("Game\\alpha\\deep", "n", 1));

  // Enumeration sorts without case, with the empty name first, and lists only direct children:
  // "deep" and "deeper" do not appear under "Game".
  EXPECT_EQ(kp::settings_values("Game"), (std::vector<std::string>{"", "A", "b", "C d"}));
  EXPECT_EQ(kp::settings_subkeys("Game"), (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
  EXPECT_TRUE(kp::settings_values("Missing").empty());

  // Deletion also matches without case; the second attempt fails because the value is already
  // gone.
  EXPECT_TRUE(kp::settings_delete_value("Game", "C D"));
  EXPECT_FALSE(kp::settings_delete_value("Game", "C D"));
  // Deleting a key removes its whole subtree, including "deep", its value "n" and "deeper";
  // deleting it again fails.
  EXPECT_TRUE(kp::settings_delete_key("GAME\\ALPHA"));
  EXPECT_FALSE(kp::settings_key_exists("Game\\alpha\\deep"));
  EXPECT_FALSE(kp::settings_delete_key("Game\\alpha"));
  EXPECT_EQ(kp::settings_subkeys("Game"), (std::vector<std::string>{"Beta", "Zeta"}));
  EXPECT_EQ(kp::settings_values("Game"), (std::vector<std::string>{"", "A", "b"}));

  // Both the empty path and a path made only of separators are refused, and "Game" survives.
  EXPECT_FALSE(kp::settings_delete_key(""));  // never the whole root
  EXPECT_FALSE(kp::settings_delete_key("\\\\"));
  EXPECT_TRUE(kp::settings_key_exists("Game"));
}

// Dot names, path separators, percent encoding, a leading "@" or ".", a newline, UTF-8 and
// characters reserved on some file systems must each round trip when used as key, value name and
// data at once.
TEST_F(Settings, NoNameReachesOutsideTheRoot) {
  const std::string names[] = {"..", ".", "..\\..", "../../escape", "/etc/passwd", "a/b",
                               "%2E%2E", "@value", ".hidden", "new\nline", "\xC3\xA9t\xC3\xA9", "*?:|<>\""};
  for (const std::string& n : names) {
    std::string back;
    ASSERT_TRUE(kp::settings_write_string(n, n, n)) << n;
    ASSERT_TRUE(kp::settings_read_string(n, n, &back)) << n;
    EXPECT_EQ(back, n);
  }
  // Only the root beside the scratch folder's own entries, and every file inside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path), std::filesystem::directory_iterator()), 1);
  // Each name comes back exactly from the enumeration ("\" splits keys, so ".." and
  // "..\.." share a first level).
  std::vector<std::string> top = kp::settings_subkeys("");
  // Twelve names, but ".." and "..\.." share the first level "..", so 11 top-level keys are
  // expected.
  EXPECT_EQ(top.size(), std::size(names) - 1);
  for (const std::string& n : names) {
    // Names containing "\" are nested keys rather than top-level ones, so they are skipped; every
    // other key must hold exactly one value, named like itself.
    if (n.find('\\') != std::string::npos) continue;
    EXPECT_EQ(kp::settings_values(n), std::vector<std::string>{n}) << n;
  }
}

// The single value file is found by walking the root and then replaced with damaged bodies; each
// read must fail and leave v at 99.
TEST_F(Settings, DamagedValueFilesAreRefused) {
  ASSERT_TRUE(kp::settings_write_dword("K", "n", 7));
  std::string file;
  for (auto& e : std::filesystem::recursive_directory_iterator(tmp / "registry"))
    if (e.is_regular_file()) file = e.path();
  ASSERT_FALSE(file.empty());
  uint32_t v = 99;
  // The bodies are 2^32 (one past the uint32_t range), a negative number, trailing junk, an empty
  // number, a number without its final newline, an empty file and a wrong type tag.
  for (const char* body : {"dword\n4294967296\n", "dword\n-1\n", "dword\n12x\n", "dword\n\n", "dword\n7", "", "text\n7\n"}) {
    ASSERT_TRUE(kp::atomic_write(file, std::string(body)));
    EXPECT_FALSE(kp::settings_read_dword("K", "n", &v)) << body;
  }
  EXPECT_EQ(v, 99u);
}

}  // namespace
