// Entry headers with the member file, on any log and any member file: beside
// memory safety and the console's rule (each entry's list line is drawn, and
// the member file's box if any), every field read stays within its limit.
// The input: the log, then the member file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "browse/entry_list.h"
#include "log/entry_header.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

constexpr int32_t kMaxEntries = 300;

void CheckLimits(const EntryHeader& h, const Settings& s) {
  if (h.id.size() > kIdLimit) Fail("an ID beyond its limit", h.id);
  if (h.handle.size() > kHandleLimit) Fail("a handle beyond its limit", h.handle);
  if (h.title.size() > kTitleLimit) Fail("a title beyond its limit", h.title);
  if (h.brd_name.size() > kBoardNameLimit) Fail("a board name beyond its limit", h.brd_name);
  if (h.keisyo.size() > kKeisyoFieldLimit && h.keisyo != s.default_keisyo) {
    Fail("an honorific beyond its limit", h.keisyo);
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const auto parts = Parts(data, size, 2);
  World world;
  WriteFile("fuzz.mem", parts[1]);
  if (!world.ScanAndOpen(parts[0])) Fail("the scan failed on a log that is there");
  OpenLog& log = world.log();
  log.rows.member_file = "fuzz.mem";
  const int32_t entries = std::min(log.counts.entry_count, kMaxEntries);
  for (int32_t e = 0; e < entries; ++e) {
    world.console().SetKeys("");  // what the console keeps: this entry's line only
    log.current_entry = e;
    Writing w = world.writing();
    CheckLimits(WritersHeader(w, world.current()), world.settings());
    MoveCursor(world.screen(), 0, kFirstBodyRow);
    DrawListLine(world.browsing(), e);
    CheckLimits(world.current().header, world.settings());
  }
  return 0;
}
