// Quoting, on any log: beside memory safety and the console's rule (each
// entry is drawn as the reader draws it before it is quoted), every display
// line of the entry holds at most 80 bytes before its line end and never ends
// inside a character, and every quoted line is the quote mark, one display
// line's text, and CR LF, with no other line end inside. The input: the log.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/sjis.h"
#include "browse/reader.h"
#include "support/world.h"
#include "write/quote.h"

namespace vope::fuzz {
namespace {

constexpr int32_t kMaxEntries = 100;

void CheckQuote(std::string_view quoted, const std::string& mark) {
  while (!quoted.empty()) {
    const size_t end = quoted.find("\r\n");
    if (end == std::string_view::npos) Fail("a quoted line without its CR LF", quoted);
    const std::string_view line = quoted.substr(0, end);
    quoted.remove_prefix(end + 2);
    if (line.compare(0, mark.size(), mark) != 0) Fail("a quoted line without its mark", line);
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      Fail("a line end inside a quoted line", line);
    }
    if (line.size() > mark.size() + kDisplayLineBytes) Fail("a quoted line too long", line);
  }
}

// A full display line whose last byte begins a character, with its second
// byte next in the log, would cut it in two; the characters are walked from
// the line's start.
void CheckDisplayLines(InFile& log, const LineTable& table) {
  for (int i = 0; i < table.count; ++i) {
    const std::string line = ReadBodyLine(log, table, i);
    std::string text = line;
    if (HasLineEnd(text)) text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.size() > kDisplayLineBytes) Fail("a display line too long", line);
    if (HasLineEnd(line) || text.size() < kDisplayLineBytes) continue;
    size_t at = 0;
    while (at + 1 < text.size()) at += IsLeadByte(text[at]) ? 2 : 1;
    if (at + 1 != text.size() || !IsLeadByte(text[at])) continue;
    const int next = log.ReadByte();
    if (next >= 0 && IsTrailByte(static_cast<char>(next))) {
      Fail("a display line cuts a character", line);
    }
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  World world;
  if (!world.ScanAndOpen(std::string_view(reinterpret_cast<const char*>(data), size))) {
    Fail("the scan failed on a log that is there");
  }
  OpenLog& log = world.log();
  const int32_t entries = std::min(log.counts.entry_count, kMaxEntries);
  for (int32_t e = 0; e < entries; ++e) {
    log.current_entry = e;
    world.console().SetKeys("");  // what the console keeps: this entry's screen only
    ShowEntry(world.browsing());
    CheckDisplayLines(*log.log, world.current().lines);
    Writing w = world.writing();
    std::string quoted;
    QuoteEntry(w, world.current(), quoted);
    CheckQuote(quoted, world.settings().inyou[0]);
  }
  return 0;
}
