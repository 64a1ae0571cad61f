/*
 * Gives each entry of a log its key, reading the entry's bytes from the file when its kind is not
 * numbered. A change in what ShownBytes returns changes the hashes, and marks already stored are
 * no longer found.
 */
#include "marks/log_keys.h"

#include "log/body_lines.h"
#include "log/entry_rows.h"

namespace vope {

std::string ShownBytes(const OpenLog& log, const IndexRecord& record) {
  if (!log.log) return std::string();
  InFile& file = *log.log;
  file.Seek(static_cast<uint32_t>(record.position));
  // Called for where it leaves the file: Tell then gives the end for an entry without body lines.
  ReadHeaderRows(log, record, RowsFor::kReader);
  int64_t end = file.Tell();
  if (HasBody(record.kind)) {
    LineTable lines;
    BuildLineTable(file, record.kind, lines);
    if (lines.count > 0) {
      const int64_t last = lines.position[static_cast<size_t>(lines.count - 1)];
      file.Seek(last);
      // With start 1000 and a last line of 30 bytes at 1400, end is 1430 and 430 bytes are read.
      end = std::max(end, last + static_cast<int64_t>(ReadDisplayLine(file).size()));
    }
  }
  const int64_t start = static_cast<uint32_t>(record.position);
  if (end <= start || !file.Seek(start)) return std::string();
  return file.Read(static_cast<size_t>(end - start));
}

std::vector<EntryKey> EntryKeysOf(const OpenLog& log) {
  const std::vector<IndexRecord> records = ReadIndexRecords(log);
  std::vector<EntryKey> keys;
  keys.reserve(records.size());
  for (const IndexRecord& r : records) {
    keys.push_back(IsNumberedKind(r.kind) ? NumberedKey(r.kind, r.value, r.number)
                                          : HashedKey(r.kind, ShownBytes(log, r)));
  }
  return keys;
}

}  // namespace vope
