#include "console/highlight.h"

#include "console/screen.h"

namespace vope {

namespace {

bool IsControl(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

}  // namespace

size_t SgrLengthAt(std::string_view text, size_t i) {
  if (i + 2 >= text.size() || text[i] != '\x1b' || text[i + 1] != '[') return 0;
  for (size_t k = i + 2; k < text.size(); ++k) {
    const char c = text[k];
    if (c == 'm') return k + 1 - i;
    if (!((c >= '0' && c <= '9') || c == ';')) return 0;
  }
  return 0;
}

std::string NeutraliseControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (const size_t sgr = SgrLengthAt(text, i)) {
      out.append(text.substr(i, sgr));
      i += sgr;
      continue;
    }
    const bool passes = !IsControl(b) || b == '\r' || b == '\n' || b == '\t';
    out += passes ? static_cast<char>(b) : '?';
    ++i;
  }
  return out;
}

void PrintHighlighted(std::string_view text) {
  Print(NeutraliseControls(text));
}

void PrintNeutralised(std::string_view text) {
  Print(NeutraliseControls(text));
}

}  // namespace vope
