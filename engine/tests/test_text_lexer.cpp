// The lexer of the text world format: comment blanking, tokens and their lines, keyword case
// rules, and numbers in the C locale whatever the process locale is.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/text_numbers.h"
#include "worldfiles/text_lexer.h"

namespace {

struct LexCase {
  const char* text;
  std::vector<std::string> tokens;  // "word@line"
};

const LexCase kLexCases[] = {
    {"a b\tc\n d", {"a@1", "b@1", "c@1", "d@2"}},
    {"a // gone\nb", {"a@1", "b@2"}},
    {"PATH: c://x/y // gone", {"PATH:", "c://x/y@1"}},           // "//" after ":" stays
    {"a /* gone\n gone */ b\nc", {"a@1", "b@2", "c@3"}},           // a block keeps its lines
    {"a/*x*/b", {"a@1", "b@1"}},                                   // and parts the words around it
    {"a /* // */ b", {"a@1", "b@1"}},                              // "//" inside a block is part of it
    {"a // /* \nb */", {"a@1", "b@2", "*/@2"}},                    // "/*" inside a line comment is too
    {"x\r\ny\r\n", {"x@1", "y@2"}},                                // CR is a blank
    {"", {}},
};

std::vector<std::string> lex(std::string text) {
  EXPECT_TRUE(text_blank_comments(text));
  TextLexer lexer(text);
  std::vector<std::string> out;
  while (const TextToken* t = lexer.next()) out.push_back(std::string(t->text) + "@" + std::to_string(t->line));
  return out;
}

TEST(TextLexer, CommentsTokensAndLines) {
  for (const LexCase& c : kLexCases) {
    std::vector<std::string> want;
    for (const std::string& w : c.tokens) want.push_back(w.find('@') == std::string::npos ? w + "@1" : w);
    EXPECT_EQ(lex(c.text), want) << c.text;
  }
  // With the zero byte inside the literal.
  EXPECT_EQ(lex(std::string("a b\0 c", 6)), (std::vector<std::string>{"a@1", "b@1"}));
}

TEST(TextLexer, UnclosedBlockCommentIsRefusedAndLeavesTheText) {
  std::string text = "a /* never closed";
  EXPECT_FALSE(text_blank_comments(text));
  EXPECT_EQ(text, "a /* never closed");
}

TEST(TextLexer, RestOfLineAndPosition) {
  std::string text = "ATMOSPHERE: 1 2 3 FOG: 2\nCAMERA: c";
  ASSERT_TRUE(text_blank_comments(text));
  TextLexer lexer(text);
  EXPECT_EQ(lexer.position(), 0u);
  lexer.next();
  lexer.next();
  EXPECT_EQ(lexer.position(), 12u);
  lexer.skip_line();
  EXPECT_EQ(lexer.peek_on_line(), nullptr);
  ASSERT_NE(lexer.peek(), nullptr);
  EXPECT_EQ(lexer.peek()->text, "CAMERA:");
}

TEST(TextLexer, KeywordCase) {
  EXPECT_EQ(text_upper("begin_Module:"), "BEGIN_MODULE:");
  EXPECT_TRUE(text_equal_nocase("Polygon:", "POLYGON:"));
  EXPECT_FALSE(text_equal_nocase("POLYGON", "POLYGON:"));
}

struct NumberCase {
  const char* token;
  bool ok;
  double value;
};

const NumberCase kNumbers[] = {
    {"1.5", true, 1.5},     {"-2", true, -2},     {"+.25", true, 0.25}, {"1e3", true, 1000},
    {"3.4028234663852886E+38", true, 3.4028234663852886e38},
    {"1,5", false, 0},      {"nan", false, 0},    {"inf", false, 0},    {"-inf", false, 0},
    {"0x10", false, 0},     {"12abc", false, 0},  {"", false, 0},       {"1e999", false, 0},
};

// Numbers read and written the same way under a locale whose decimal mark is a comma.
class TextNumbers : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    old_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << "locale " << GetParam() << " is not installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, old_.c_str()); }
  std::string old_;
};

TEST_P(TextNumbers, ReadAndWrittenInTheCLocale) {
  for (const NumberCase& c : kNumbers) {
    double v = -7;
    EXPECT_EQ(text_parse_double(c.token, &v), c.ok) << c.token;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.token;
    }
  }
  int i = 0;
  EXPECT_TRUE(text_parse_int("-42", &i));
  EXPECT_EQ(i, -42);
  EXPECT_FALSE(text_parse_int("4.2", &i));
  EXPECT_FALSE(text_parse_int("99999999999", &i));
  EXPECT_EQ(text_format("%.4lf", 0.25), "0.2500");
  // The shortest text that reads back as the same double.
  for (double v : {0.1, 1.0 / 3.0, 3.4028234663852886e38, -0.0, 1e-300, 123456789.125}) {
    double back = 0;
    std::string t = text_exact_double(v);
    ASSERT_TRUE(text_parse_double(t, &back)) << t;
    EXPECT_EQ(back, v) << t;
  }
  EXPECT_EQ(text_exact_double(0.1), "0.1");
  EXPECT_EQ(text_exact_double(-0.0), "0");
}

INSTANTIATE_TEST_SUITE_P(Locales, TextNumbers, ::testing::Values("C", "de_DE.UTF-8", "fr_FR.UTF-8"));

}  // namespace
