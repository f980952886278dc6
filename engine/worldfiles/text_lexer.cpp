// Comment blanking, tokens and the error dump of the text world format.
#include "worldfiles/text_lexer.h"


#include "core/report.h"

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

constexpr size_t kErrorDumpLength = 200;

}  // namespace

bool text_blank_comments(std::string& text) {
  // Everything from the first zero byte on is cut away before scanning, so a comment opener after
  // it is never seen.
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  // Matching runs on the untouched text while the blanks go into the copy. On an unclosed comment
  // the copy is dropped, so the caller's text stays as it was.
  std::string out = text;
  const size_t n = out.size();
  size_t i = 0;
  while (i + 1 < n) {
    if (text[i] == '/' && text[i + 1] == '*') {
      size_t close = text.find("*/", i + 2);
      if (close == std::string::npos) return false;
      for (size_t k = i; k < close + 2; k++)
        if (out[k] != '\n') out[k] = ' ';
      i = close + 2;
      continue;
    }
    if (text[i] == '/' && text[i + 1] == '/' && !(i > 0 && text[i - 1] == ':')) {
      size_t k = i;
      for (; k < n && text[k] != '\n'; k++) out[k] = ' ';
      i = k;
      continue;
    }
    i++;
  }
  text.swap(out);
  return true;
}

TextLexer::TextLexer(std::string_view text) : text_(text) {
  int line = 1;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\n') {
      line++;
      i++;
      continue;
    }
    if (is_separator(c)) {
      i++;
      continue;
    }
    size_t start = i;
    while (i < n && !is_separator(text[i])) i++;
    // Tokens are views into the text, not copies, which is why the text must outlive the lexer.
    tokens_.push_back({text.substr(start, i - start), start, line});
  }
}

const TextToken* TextLexer::next() {
  if (at_end()) {
    // Asking past the end is remembered, so position() then points at the end of the text and the
    // error dump reports the end of the file.
    ran_out_ = true;
    return nullptr;
  }
  return &tokens_[next_++];
}

const TextToken* TextLexer::peek_on_line() const {
  if (at_end()) return nullptr;
  // Before any token is taken there is no line to compare, so no token counts as being on it.
  if (next_ == 0) return nullptr;
  return tokens_[next_].line == tokens_[next_ - 1].line ? &tokens_[next_] : nullptr;
}

void TextLexer::skip_line() {
  while (peek_on_line()) next_++;
}

size_t TextLexer::position() const {
  if (ran_out_) return text_.size();
  return next_ == 0 ? 0 : tokens_[next_ - 1].offset;
}

int TextLexer::line() const { return next_ == 0 ? 1 : tokens_[next_ - 1].line; }

// Only ASCII a to z are changed; every other byte is copied as it is.
std::string text_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool text_equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

void text_error_dump(std::string_view text, size_t position) {
  if (position >= text.size()) {
    engine_log_printf("Error Dump: End of file was reached\n");
    return;
  }
  std::string part(text.substr(position, kErrorDumpLength));
  engine_log_printf("Error Dump (The bug is above this point):\n---------------------------------------\n%s\n",
                    part.c_str());
}
