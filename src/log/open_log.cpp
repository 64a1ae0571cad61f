/*
 * Reads entry records and board names back from a log and its index file. Each file has one read
 * position, which these calls move although the log is passed as const. BoardName therefore takes
 * the log away from the entry where ReadIndexRecordAt put it.
 */
#include "log/open_log.h"

#include "log/host_layout.h"

namespace vope {

bool OpenEntryFiles(OpenLog& log, const std::string& index_path) {
  log.index = InFile::Open(index_path);
  log.log = InFile::Open(log.log_path);
  if (log.log) log.log->EndAt(log.log_end);
  // When only one file opens, it stays held until CloseEntryFiles or the next call.
  return log.index && log.log;
}

void CloseEntryFiles(OpenLog& log) {
  log.index.reset();
  log.log.reset();
}

IndexRecord ReadIndexRecordAt(const OpenLog& log, int32_t entry) {
  if (!log.index || !log.log || entry < 0) return IndexRecord{};
  if (!log.index->Seek(static_cast<int64_t>(entry) * kIndexRecordSize)) return IndexRecord{};
  const std::string bytes = log.index->Read(kIndexRecordSize);
  if (bytes.size() != kIndexRecordSize) return IndexRecord{};
  const IndexRecord record = DecodeIndexRecord(bytes);
  // The position is stored signed: 3000000000 is kept as -1294967296, and the cast brings it back.
  log.log->Seek(static_cast<uint32_t>(record.position));
  return record;
}

std::vector<IndexRecord> ReadIndexRecords(const OpenLog& log) {
  std::vector<IndexRecord> records;
  const int32_t count = log.counts.entry_count;
  if (!log.index || count <= 0 || !log.index->Seek(0)) return records;
  const std::string bytes = log.index->Read(static_cast<size_t>(count) * kIndexRecordSize);
  records.reserve(bytes.size() / kIndexRecordSize);
  // An incomplete record at the end is left out.
  for (size_t at = 0; at + kIndexRecordSize <= bytes.size(); at += kIndexRecordSize) {
    records.push_back(DecodeIndexRecord(std::string_view(bytes).substr(at, kIndexRecordSize)));
  }
  return records;
}

std::string ReadTableField(const OpenLog& log, const AreaTable& table, size_t length, size_t offset,
                           int row) {
  // After CloseEntryFiles, too, the field is empty.
  if (row < 0 || row >= table.RowCount() || !log.log) return std::string();
  // Widened before adding, so the sum cannot wrap at 32 bits.
  log.log->Seek(static_cast<int64_t>(static_cast<uint32_t>(table.Position(row))) +
                static_cast<int64_t>(offset));
  std::string field = log.log->Read(length);
  CutAtLastBlank(field);
  return field;
}

std::string BoardName(const OpenLog& log, int board) {
  return ReadTableField(log, log.boards, host::kBoardNameBytes, host::kAreaNameOffset,
                        log.boards.Row(board));
}

}  // namespace vope
