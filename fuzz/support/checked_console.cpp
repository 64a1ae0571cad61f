#include "support/checked_console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/highlight.h"

namespace vope::fuzz {

namespace {

// A read of keys after the input's keys ran out: past this many the screen
// does not leave on ESC.
constexpr int kMaxReadsAfterKeys = 100000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits at text[i] as a number (capped), and where they end.
size_t Number(std::string_view text, size_t i, int& value) {
  value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    if (value < 100000) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return i;
}

// Compared byte by byte: a memcmp here would go to the fuzzer's comparison
// hooks as if the program had made it.
bool StandsAt(std::string_view text, size_t i, std::string_view s) {
  if (text.size() - i < s.size()) return false;
  for (size_t k = 0; k < s.size(); ++k) {
    if (text[i + k] != s[k]) return false;
  }
  return true;
}

// ESC [ row ; column H with both on the screen.
size_t CursorMoveAt(std::string_view text, size_t i, int rows) {
  if (i + 1 >= text.size() || text[i + 1] != '[') return 0;
  int row = 0, column = 0;
  const size_t row_end = Number(text, i + 2, row);
  if (row_end == i + 2 || row_end >= text.size() || text[row_end] != ';') return 0;
  const size_t column_end = Number(text, row_end + 1, column);
  if (column_end == row_end + 1 || column_end >= text.size() || text[column_end] != 'H') return 0;
  if (row < 1 || row > rows || column < 1 || column > kScreenColumns) return 0;
  return column_end + 1 - i;
}

// Whether the escape string could stand where a cursor move stands: it begins
// one (ESC [ digits ; digits H without its ESC), or one begins it.
bool MeetsCursorMoves(std::string_view e) {
  int part = 0;  // of the move: 0 before its "[", 1 its row, 3 its column, 5 past its "H"
  size_t digits = 0;
  for (char c : e) {
    if (part == 5) return true;  // a whole move begins it
    const bool digit = IsDigit(c);
    if (part == 0) {
      if (c != '[') return false;
      part = 1;
    } else if ((part == 1 || part == 3) && digit) {
      ++digits;
    } else if (part == 1 && c == ';' && digits > 0) {
      part = 3;
      digits = 0;
    } else if (part == 3 && c == 'H' && digits > 0) {
      part = 5;
    } else {
      return false;
    }
  }
  return true;  // it begins a move, or is one
}

}  // namespace

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

void Fail(std::string_view what, std::string_view bytes) {
  std::fprintf(stderr, "\n*** FAULT: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!bytes.empty()) std::fprintf(stderr, "*** bytes: %s\n", Escaped(bytes).c_str());
  std::fflush(stderr);
  std::abort();
}

size_t AllowedAt(std::string_view text, size_t i, const std::vector<std::string>& escapes,
                 int rows) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  if (b == '\r' || b == '\n' || b == '\t') return 1;
  if (b == 0x1B) {
    for (const std::string& e : escapes) {
      if (StandsAt(text, i + 1, e)) return 1 + e.size();
    }
    if (const size_t move = CursorMoveAt(text, i, rows)) return move;
    return SgrLengthAt(text, i);
  }
  return b >= 0x20 && b != 0x7F ? 1 : 0;
}

size_t FirstDisallowed(std::string_view text, const std::vector<std::string>& escapes, int rows,
                       bool moves_first) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b != 0x7F) {  // text, the most of every write
      ++i;
      continue;
    }
    size_t n = moves_first && b == 0x1B ? CursorMoveAt(text, i, rows) : 0;
    if (n == 0) n = AllowedAt(text, i, escapes, rows);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

std::vector<std::string> EscapesOf(const ScreenOptions& o) {
  std::vector<std::string> escapes;
  for (const std::string* s :
       {&o.cls, &o.clr_line, &o.ins_a_line, &o.del_a_line, &o.under_line, &o.reverse, &o.rev_col,
        &o.default_color, &o.cursol_on, &o.cursol_off, &o.console_on, &o.console_off}) {
    if (!s->empty()) escapes.push_back(*s);
  }
  for (const std::string& color : o.youbun_color) {
    if (!color.empty()) escapes.push_back(color);
  }
  return escapes;
}

void CheckedConsole::Allow(const ScreenOptions& options) {
  std::vector<std::string> escapes = EscapesOf(options);
  if (escapes == escapes_ && options.max_line == rows_) return;
  escapes_ = std::move(escapes);
  rows_ = options.max_line;
  allowed_.clear();
  moves_first_ = std::none_of(escapes_.begin(), escapes_.end(), MeetsCursorMoves);
}

void CheckedConsole::SetKeys(std::string_view keys) {
  keys_ = keys;
  next_key_ = 0;
  keys_read_ = 0;
  last_key_ = -1;
  written_.clear();
}

void CheckedConsole::Write(std::string_view text) {
  written_ += text;
  // Most writes are a cursor move or an escape string, again and again.
  const bool short_write = text.size() <= kRememberedWrite;
  if (short_write && allowed_.count(std::string(text)) > 0) return;
  const size_t bad = FirstDisallowed(text, escapes_, rows_, moves_first_);
  if (bad != std::string_view::npos) {
    Fail("a write holds what may not reach the terminal at byte " + std::to_string(bad) + " of " +
             std::to_string(text.size()),
         text);
  }
  if (short_write) allowed_.emplace(text);
}

int CheckedConsole::ReadKey() {
  ++keys_read_;
  if (next_key_ < keys_.size()) {
    last_key_ = static_cast<unsigned char>(keys_[next_key_++]);
    return last_key_;
  }
  last_key_ = 0x1B;
  if (keys_read_ - static_cast<int>(keys_.size()) > kMaxReadsAfterKeys) {
    Fail("the screen does not leave on ESC");
  }
  return 0x1B;
}

}  // namespace vope::fuzz
