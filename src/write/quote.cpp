#include "write/quote.h"

#include "base/sjis.h"
#include "base/text_utils.h"

namespace vope {

namespace {

bool IsEmptyLine(std::string_view text) {
  return text.empty() || text[0] == '\n' || text.compare(0, 2, "\r\n") == 0;
}

// Whether a full display line ends in the first half of a character that the
// layout cuts: the characters are walked from where the line's own text
// starts (behind the second half of a character cut before it).
bool EndsInACutCharacter(std::string_view line, size_t start) {
  if (line.size() != kBodyLineRead || line.back() == '\r' || line.back() == '\n') return false;
  size_t i = start;
  while (i + 1 < line.size()) i += IsLeadByte(line[i]) ? 2 : 1;
  return i == line.size() - 1 && IsLeadByte(line[i]);
}

}  // namespace

void QuoteEntry(Writing& w, std::string& out) {
  if (!w.log.log) return;
  InFile& log = *w.log.log;
  const std::string& mark = w.run.settings.inyou[0];
  std::string carried;  // a character moved from the end of the line before
  for (int i = 0; i < w.lines.count; ++i) {
    log.Seek(w.lines.position[i]);
    const std::string line = log.ReadLine(kBodyLineRead);
    // A line that starts with the second half of a cut character: that byte
    // came with the carried character.
    const size_t start = w.lines.split_start[i] && !line.empty() ? 1 : 0;
    std::string text = line.substr(start);
    if (IsEmptyLine(text)) {
      // A cut character that was the last of its log line stands on its own line.
      if (!carried.empty()) out += mark + carried + "\r\n";
      carried.clear();
      continue;
    }
    std::string quoted = mark + carried;
    carried.clear();
    if (EndsInACutCharacter(line, start)) {
      // Only a valid second byte behind it makes the lead byte a cut
      // character; a lead byte before a line end stays on its line.
      const int second = log.ReadByte();
      if (second >= 0 && IsTrailByte(static_cast<char>(second))) {
        carried = text.substr(text.size() - 1) + static_cast<char>(second);
        text.pop_back();
      }
    }
    CutAtLineEnd(text);
    out += quoted + text + "\r\n";
  }
}

}  // namespace vope
