// The lexer of the text world format: comments are blanked out, then the text is cut into
// tokens at blanks, tabs and line breaks. Each token remembers its line (several values of
// the format run "to the end of the line") and where it starts, so that a failed read can
// dump the text that follows it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Blanks out "//" up to the end of the line (not when the character before is ":", so a
// drive path survives) and "/*" up to the next "*/" (line breaks are kept, so lines keep
// their numbers). The text ends at its first zero byte. False, with the text untouched,
// for a block comment that is never closed.
bool text_blank_comments(std::string& text);

struct TextToken {
  std::string_view text;
  size_t offset;  // in the blanked text
  int line;       // 1-based
};

class TextLexer {
 public:
  // `text` (comments already blanked) must outlive the lexer.
  explicit TextLexer(std::string_view text);

  bool at_end() const { return next_ >= tokens_.size(); }
  // The next token without taking it; NULL at the end.
  const TextToken* peek() const { return at_end() ? nullptr : &tokens_[next_]; }
  // Takes the next token; NULL at the end.
  const TextToken* next();
  // The next token when it is on the same line as the last token taken.
  const TextToken* peek_on_line() const;
  // Takes the tokens that are left on the line of the last token taken.
  void skip_line();
  // Where the reading stands: the start of the last token taken (the start of the text
  // before any was taken, its end once a token was asked for past the end).
  size_t position() const;
  int line() const;

  // Every token (the polygon count looks ahead over the whole design).
  const std::vector<TextToken>& tokens() const { return tokens_; }
  size_t index() const { return next_; }
  // Moves on to token `i` (the start of the design).
  void seek(size_t i) {
    next_ = i < tokens_.size() ? i : tokens_.size();
    ran_out_ = false;
  }

 private:
  std::string_view text_;
  std::vector<TextToken> tokens_;
  size_t next_ = 0;
  bool ran_out_ = false;
};

// Upper-case copy of a token (ASCII).
std::string text_upper(std::string_view s);
// Case-insensitive comparison with a keyword (ASCII).
bool text_equal_nocase(std::string_view a, std::string_view b);

// "Error Dump": the 200 characters that follow `position`, to the log file.
void text_error_dump(std::string_view text, size_t position);
