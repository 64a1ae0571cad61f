/*
 * Sends Shift-JIS output to standard error as UTF-8 and builds the patterns that match it there.
 */
#include "support/platform/stderr_console.h"

#include <cstdio>

#include "platform/charset.h"

namespace vope::testing {

void StderrConsole::Write(std::string_view text) {
  const std::string utf8 = HostFromSjis(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

std::string Literal(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole. Other punctuation goes
    // into brackets: "a.b" becomes "a[.]b".
    const bool plain = b >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z') || c == ' ' || c == '_';
    if (c == '\r' || c == '\n') {
      out += '.';
    } else if (c == '^') {
      // In brackets a leading '^' would negate the set, so it is escaped instead.
      out += "\\^";
    } else if (plain) {
      out += c;
    } else {
      out += '[';
      out += c;
      out += ']';
    }
  }
  return out;
}

}  // namespace vope::testing
