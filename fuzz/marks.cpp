// The read marks' keys and the status line's places of the marks, on any log:
// beside memory safety, every entry has a key of its kind; a board message's
// and a new-file notice's are the board (area) and number of its index record
// (which the scan target holds to its lines); any other entry's key is the
// hash of the bytes the reader shows of it, which begin with the entry's own
// first bytes; and the status line with the marks' places fills exactly its
// columns, the places whole at its end. The input: the log,
// then the bytes that pick the marks and the unread count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/status_line.h"
#include "marks/log_keys.h"
#include "marks/read_marks.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

constexpr int32_t kMaxEntries = 300;

// The log's bytes from the position on, up to n of them.
std::string LogBytes(OpenLog& log, int64_t position, size_t n) {
  log.log->Seek(position);
  return log.log->Read(n);
}

void CheckKey(OpenLog& log, const IndexRecord& r, const EntryKey& key) {
  if (key.kind != r.kind) Fail("a key of another kind");
  if (IsNumberedKind(r.kind)) {
    if (key.area != r.value || key.ref != r.number) Fail("a key that is not the index's numbers");
    return;
  }
  const std::string shown = ShownBytes(log, r);
  if (key.area != 0) Fail("a hashed key with an area");
  if (key.ref != static_cast<int64_t>(Fnv1a64(shown))) Fail("a key that is not its bytes' hash");
  if (shown.empty() || shown != LogBytes(log, static_cast<uint32_t>(r.position), shown.size())) {
    Fail("the bytes shown are not the entry's own from its start", shown);
  }
}

void CheckStatus(std::string_view picks, int32_t entries) {
  const unsigned char a = picks.size() > 0 ? static_cast<unsigned char>(picks[0]) : 0;
  const unsigned char b = picks.size() > 1 ? static_cast<unsigned char>(picks[1]) : 0;
  const Mark mark{(a & 1) ? 1 : 0, (a & 2) ? 2 : 0};
  const int32_t unread = (b << 16 | a) % (entries + 1) * ((a & 4) ? 9973 : 1);
  StatusLine line{std::string(picks.substr(std::min<size_t>(2, picks.size()))),
                  MarksPlaces((a & 8) == 0, mark, unread)};
  line.places.push_back(PlaceText(1, entries));
  const std::string text = StatusLineText(line);
  if (text.size() != kStatusColumns) Fail("a status line not of its columns", text);
  std::string places;
  for (const std::string& p : line.places) places += (places.empty() ? "" : "  ") + p;
  if (places.size() < kStatusColumns && !text.ends_with(places)) {
    Fail("the places not whole at the line's end", text);
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const auto parts = Parts(data, size, 2);
  World world;
  if (!world.ScanAndOpen(parts[0])) Fail("the scan failed on a log that is there");
  OpenLog& log = world.log();
  const std::vector<EntryKey> keys = EntryKeysOf(log);
  if (keys.size() != static_cast<size_t>(log.counts.entry_count)) Fail("not a key an entry");
  const std::vector<IndexRecord> records = ReadIndexRecords(log);
  const size_t checked = std::min(records.size(), static_cast<size_t>(kMaxEntries));
  for (size_t e = 0; e < checked; ++e) CheckKey(log, records[e], keys[e]);
  CheckStatus(parts[1], log.counts.entry_count);
  return 0;
}
