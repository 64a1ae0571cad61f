// Quoting, on any log: beside memory safety and the console's rule (each
// entry is drawn as the reader draws it before it is quoted), every quoted
// line is the quote mark, at most the two bytes of a moved character and one
// display line's text, and CR LF, with no other line end inside. The input:
// the log.
#include <cstddef>
#include <cstdint>
#include <string>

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
    if (line.size() > mark.size() + 2 + kBodyLineRead) Fail("a quoted line too long", line);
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
    ShowEntry(world.browsing());
    Writing w{world.run(), log, world.page().lines};
    std::string quoted;
    QuoteEntry(w, quoted);
    CheckQuote(quoted, world.settings().inyou[0]);
  }
  return 0;
}
