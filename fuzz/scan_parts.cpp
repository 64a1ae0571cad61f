// The scan of a log in parts on several threads against its scan in one
// pass: on any log, in parts of a few bytes (a few dozen for a large input),
// cut anywhere (in a header's look-ahead, in a telegram's skipped lines, in a
// piece of a long line), on 2 to 4 threads and in small windows, the index
// file, the counts, both tables and the running counts told are those of the
// one pass, byte for byte.
// The input's first byte chooses the part size, the threads, the windows and
// lm_writing; the rest is the log.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "log/index.h"
#include "log/scan.h"
#include "platform/files.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

class NoteProgress : public ScanProgress {
 public:
  void Counted(int32_t count) override { counted.push_back(count); }
  void Finished(int32_t count) override { finished = count; }
  std::vector<int32_t> counted;
  int32_t finished = -1;
};

// Every number listed leads to the row that holds it (1,000 lookups a table,
// made for the scan in parts: both scans fill their tables with the same Add).
void CheckNumbers(const AreaTable& table) {
  for (int n = 0; n < AreaTable::kNumbers; ++n) {
    if (table.Row(n) >= 0 && table.Number(table.Row(n)) != n) {
      Fail("a table's row does not hold its number");
    }
  }
}

// What one scan gives, as one comparable text.
std::string Outcome(const std::string& log_path, const std::string& index_path, int lm_writing,
                    const ScanSizes& sizes, bool check_numbers) {
  LogTables tables;
  NoteProgress progress;
  if (ScanLog(log_path, index_path, lm_writing, progress, tables, sizes) != ScanResult::kDone) {
    Fail("the scan failed on a log that is there");
  }
  std::string out;
  if (!ReadWholeFile(index_path, out)) Fail("the index cannot be read");
  if (out.size() != static_cast<size_t>(tables.counts.entry_count) * kIndexRecordSize) {
    Fail("the index does not hold one record per entry counted");
  }
  const EntryCounts& c = tables.counts;
  for (int32_t n : {c.entry_count, c.message_count, c.mail_count, c.telegram_count, c.newfile_count,
                    progress.finished}) {
    out += ";" + std::to_string(n);
  }
  for (int32_t n : progress.counted) out += "," + std::to_string(n);
  for (const AreaTable* table : {&tables.boards, &tables.file_areas}) {
    out += "|";
    for (int r = 0; r < table->RowCount(); ++r) {
      out += std::to_string(table->Number(r)) + "@" + std::to_string(table->Position(r)) +
             (table->IsOneLine(r) ? "#" : "") + " ";
    }
    if (check_numbers) CheckNumbers(*table);
  }
  return out;
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string_view log_bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  ScanSizes parts;
  // 1 to 16 bytes, and no more than 64 parts or so for a large input
  parts.part_size = std::max<int64_t>(1 + (choice & 0x0F), log_bytes.size() / 64);
  parts.threads = 2 + ((choice >> 4) & 0x03) % 3;  // 2 to 4
  parts.block_size = (choice & 0x40) ? 64 : 4096;  // small windows or a page
  const int lm_writing = choice >> 7;
  ScanSizes one_pass;
  one_pass.part_size = 0;
  World world;
  WriteFile("fuzz.log", log_bytes);
  const std::string log_path = ProgramDir() + "fuzz.log";
  const std::string& index_path = world.session().paths.index_path;
  if (Outcome(log_path, index_path, lm_writing, parts, true) !=
      Outcome(log_path, index_path, lm_writing, one_pass, false)) {
    Fail("the scan in parts differs from the scan in one pass", log_bytes.substr(0, 200));
  }
  return 0;
}
