/*
 * Collects the record, header, rows and body lines of one entry, and reads them again only when
 * log.current_entry names another number.
 */
#include "log/current_entry.h"

#include "log/open_log.h"

namespace vope {

CurrentEntry ReadCurrentEntry(const OpenLog& log, int32_t entry,
                              const std::string& default_keisyo) {
  CurrentEntry e;
  // Set before the checks below, so that an entry without a usable record also counts as read and
  // CurrentOf does not read it again on each call.
  e.number = entry;
  e.record = ReadIndexRecordAt(log, entry);
  if (e.record.kind < kBoardMessage || e.record.kind > kAccessLog || !log.log) return e;
  e.header = ReadEntryHeader(log, entry, default_keisyo);
  e.list_rows = ReadHeaderRows(log, e.record, RowsFor::kList);
  e.rows = ReadHeaderRows(log, e.record, RowsFor::kReader);
  // The reader's rows leave the log where the body begins.
  if (HasBody(e.kind())) BuildLineTable(*log.log, e.kind(), e.lines);
  return e;
}

const CurrentEntry& CurrentOf(const OpenLog& log, const std::string& default_keisyo,
                              CurrentEntry& current) {
  if (current.number != log.current_entry) {
    current = ReadCurrentEntry(log, log.current_entry, default_keisyo);
  }
  return current;
}

}  // namespace vope
