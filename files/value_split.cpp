#include "files/value_split.h"

#include <algorithm>
#include <cstring>

namespace {

// Finds separators of the remaining text [pos, end) in amortised constant
// time per token: the next occurrence of each separator character only moves
// forward as the text is consumed from the front.
class SeparatorScanner {
 public:
  explicit SeparatorScanner(std::string_view text) : text_(text) {
    for (int i = 0; i < 4; ++i) next_[i] = Find(kChars[i], 0);
  }

  // Position (0-based, relative to the whole text) of the separator ending
  // the token that starts at pos; npos when the rest is empty or blank.
  size_t Next(size_t pos) {
    for (int i = 0; i < 4; ++i) {
      if (next_[i] != std::string_view::npos && next_[i] < pos) next_[i] = Find(kChars[i], pos);
      if (next_[i] != std::string_view::npos) return next_[i];
    }
    size_t p = pos;
    while (p < text_.size() && text_[p] == ' ') ++p;
    if (p >= text_.size()) return std::string_view::npos;
    while (p < text_.size() && text_[p] != ' ') ++p;
    return p;  // the end of the text counts as a blank
  }

 private:
  static constexpr char kChars[4] = {'=', ';', ',', '\t'};
  size_t Find(char c, size_t from) const {
    if (from >= text_.size()) return std::string_view::npos;
    const void* hit = std::memchr(text_.data() + from, c, text_.size() - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text_.data())
               : std::string_view::npos;
  }
  std::string_view text_;
  size_t next_[4];
};

std::string_view LeadingBlanksRemoved(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}

}  // namespace

int FindSeparator(std::string_view text) {
  SeparatorScanner scan(text);
  size_t p = scan.Next(0);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int SplitFields(std::string_view t, std::vector<std::string_view>& fields, size_t keep) {
  fields.clear();
  SeparatorScanner scan(t);
  size_t pos = 0, count = 0;
  for (;;) {
    size_t p = pos <= t.size() ? scan.Next(pos) : std::string_view::npos;
    if (p == std::string_view::npos) {
      // The remainder is empty or blank: it is the closing empty token,
      // which is not a field.
      break;
    }
    if (count++ < keep) fields.push_back(LeadingBlanksRemoved(t.substr(pos, p - pos)));
    pos = p + 1;
  }
  return static_cast<int>(std::min<size_t>(count, 0x7FFFFFFF));
}

void SplitValues(std::string& text, std::vector<std::string>& tokens, int& count) {
  std::vector<std::string_view> fields;
  count = SplitFields(text, fields);
  tokens.clear();
  tokens.reserve(fields.size() + 1);
  for (std::string_view f : fields) tokens.emplace_back(f);
  tokens.emplace_back();
  text.clear();
}

std::vector<std::string> SplitValues(std::string_view text) {
  std::vector<std::string_view> fields;
  SplitFields(text, fields);
  return std::vector<std::string>(fields.begin(), fields.end());
}

bool HasDecimalCommas(std::string_view row) {
  // "=" would separate before ";" and make it no row of values.
  return row.find(';') != std::string_view::npos && row.find(',') != std::string_view::npos &&
         row.find('=') == std::string_view::npos;
}

std::string_view WithDecimalPoints(std::string_view row, std::string& buffer) {
  if (!HasDecimalCommas(row)) return row;
  buffer.assign(row);
  for (char& c : buffer)
    if (c == ',') c = '.';
  return buffer;
}
