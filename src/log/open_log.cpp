#include "log/open_log.h"

namespace vope {

bool OpenEntryFiles(OpenLog& log, const std::string& index_path) {
  log.index = InFile::Open(index_path);
  log.log = InFile::Open(log.log_path);
  if (log.log) log.log->EndAt(log.log_end);
  return log.index && log.log;
}

void CloseEntryFiles(OpenLog& log) {
  log.index.reset();
  log.log.reset();
}

int ReadIndexRecord(OpenLog& log) {
  return ReadIndexRecordAt(log, log.current_entry);
}

int ReadIndexRecordAt(OpenLog& log, int32_t entry) {
  if (!log.index || !log.log || entry < 0) return 0;
  if (!log.index->Seek(static_cast<int64_t>(entry) * kIndexRecordSize)) return 0;
  const std::string bytes = log.index->Read(kIndexRecordSize);
  if (bytes.size() != kIndexRecordSize) return 0;
  const IndexRecord record = DecodeIndexRecord(bytes);
  log.log->Seek(static_cast<uint32_t>(record.position));
  log.current_area = record.value;
  return record.kind;
}

std::string ReadTableField(OpenLog& log, const AreaTable& table, int length, int offset, int row) {
  if (row < 0 || row >= table.RowCount() || !log.log) return std::string();
  log.log->Seek(static_cast<int64_t>(static_cast<uint32_t>(table.Position(row))) + offset);
  std::string field = log.log->Read(static_cast<size_t>(length));
  CutAtLastBlank(field);
  return field;
}

}  // namespace vope
