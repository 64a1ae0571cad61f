#include "write/quote.h"

#include "base/text_utils.h"

namespace vope {

namespace {

bool IsEmptyLine(std::string_view text) {
  return text.empty() || text[0] == '\n' || text.compare(0, 2, "\r\n") == 0;
}

}  // namespace

// A display line never ends inside a character, so every quoted line is one
// row of the reader: nothing is moved from one line to the next.
void QuoteEntry(Writing& w, const CurrentEntry& entry, std::string& out) {
  if (!w.log.log) return;
  const std::string& mark = w.session.settings.inyou[0];
  for (int i = 0; i < entry.lines.count; ++i) {
    std::string text = ReadBodyLine(*w.log.log, entry.lines, i);
    if (IsEmptyLine(text)) continue;
    CutAtLineEnd(text);
    out += mark + text + "\r\n";
  }
}

}  // namespace vope
