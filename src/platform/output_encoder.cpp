#include "platform/output_encoder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/charset.h"

namespace vope {

namespace {

constexpr char kEsc = 0x1B;

void AppendColumnMove(std::string& out, int column) {
  char buf[16];
  const int n = std::snprintf(buf, sizeof(buf), "\x1b[%dG", column + 1);
  out.append(buf, n);
}

// A numeric CSI parameter; missing or 0 means 1.
int Parameter(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value > 0 ? value : 1;
}

}  // namespace

std::string OutputEncoder::Encode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 8);
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == kEsc) {
      i = PassEscape(text, i, out);
    } else if (b == '\r') {
      out += '\r';
      column_ = 0;
      ++i;
    } else if (b == '\b') {
      out += '\b';
      if (column_ > 0) column_ = std::min(column_, kColumns - 1) - 1;
      ++i;
    } else if (b == '\t') {
      out += '\t';
      column_ = std::min(kColumns - 1, (column_ / 8 + 1) * 8);
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      out += static_cast<char>(b);
      ++i;
    } else if (b < 0x80) {
      Printable(out, text.substr(i, 1), 1);
      ++i;
    } else if (IsShiftJisLead(b) && i + 1 < text.size() &&
               IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]))) {
      DoubleByte(out, b, static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      // A half-width katakana, or a byte that is no character on its own (a lead
      // byte without its trail byte in this write, a stray trail byte): one column.
      const char32_t cp = Cp932SingleByte(b);
      if (cp == 0) {
        Printable(out, " ", 1);
      } else if (charset_ == Charset::kShiftJis) {
        Printable(out, text.substr(i, 1), 1);
      } else {
        std::string utf8;
        AppendUtf8(utf8, cp);
        Printable(out, utf8, 1);
      }
      ++i;
    }
  }
  return out;
}

size_t OutputEncoder::PassEscape(std::string_view text, size_t i, std::string& out) {
  size_t end = i + 1;
  if (end < text.size() && text[end] == '[') {
    const size_t params = ++end;
    bool complete = false;
    while (end < text.size() && !complete) {
      const unsigned char c = static_cast<unsigned char>(text[end++]);
      complete = c >= 0x40 && c <= 0x7E;
    }
    if (complete) TrackCursorMove(text[end - 1], text.substr(params, end - 1 - params));
  } else if (end < text.size()) {
    ++end;
  }
  out.append(text.substr(i, end - i));
  return end;
}

void OutputEncoder::TrackCursorMove(char final, std::string_view params) {
  if (final == 'G') {
    column_ = std::min(Parameter(params), kColumns) - 1;
  } else if (final == 'H' || final == 'f') {
    const size_t semi = params.find(';');
    column_ = semi == std::string_view::npos
                  ? 0
                  : std::min(Parameter(params.substr(semi + 1)), kColumns) - 1;
  }
}

void OutputEncoder::WrapIfFull(std::string& out) {
  if (column_ >= kColumns) {
    out += "\r\n";
    column_ = 0;
  }
}

void OutputEncoder::Printable(std::string& out, std::string_view bytes, int width) {
  WrapIfFull(out);
  out.append(bytes);
  column_ += width;
}

void OutputEncoder::DoubleByte(std::string& out, unsigned char lead, unsigned char trail) {
  if (column_ == kColumns - 1) Printable(out, " ", 1);  // a character never straddles rows
  WrapIfFull(out);
  if (charset_ == Charset::kShiftJis) {
    out += static_cast<char>(lead);
    out += static_cast<char>(trail);
    column_ += 2;
    return;
  }
  char32_t cp = Cp932DoubleByte(lead, trail);
  if (cp == 0) cp = kGeta;  // a character without a Unicode form
  if (IsWideCodepoint(cp)) {
    AppendUtf8(out, cp);
    column_ += 2;
    return;
  }
  // The terminal may draw this one in one column or in two: blank the second
  // column first, draw the character on the first, and go on behind both.
  AppendColumnMove(out, column_ + 1);
  out += ' ';
  AppendColumnMove(out, column_);
  AppendUtf8(out, cp);
  column_ += 2;
  AppendColumnMove(out, std::min(column_, kColumns - 1));
}

}  // namespace vope
