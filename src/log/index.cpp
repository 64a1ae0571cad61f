#include "log/index.h"

namespace vope {

AreaTable BoardTable;
AreaTable FileAreaTable;
int32_t entry_count = 0;
int32_t message_count = 0;
int32_t mail_count = 0;
int32_t telegram_count = 0;
int32_t newfile_count = 0;
int32_t current_entry = 0;
int16_t current_area = 0;
std::string index_path;
std::unique_ptr<InFile> LogFile;
std::unique_ptr<InFile> IndexFile;

void AppendIndexRecord(std::string& out, const IndexRecord& record) {
  const uint32_t pos = static_cast<uint32_t>(record.position);
  const uint16_t value = static_cast<uint16_t>(record.value);
  const char bytes[kIndexRecordSize] = {
      static_cast<char>(record.kind),       static_cast<char>(pos & 0xFF),
      static_cast<char>((pos >> 8) & 0xFF), static_cast<char>((pos >> 16) & 0xFF),
      static_cast<char>(pos >> 24),         static_cast<char>(value & 0xFF),
      static_cast<char>(value >> 8)};
  out.append(bytes, kIndexRecordSize);
}

IndexRecord DecodeIndexRecord(std::string_view bytes) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  IndexRecord record;
  record.kind = static_cast<uint8_t>(b(0));
  record.position = static_cast<int32_t>(b(1) | (b(2) << 8) | (b(3) << 16) | (b(4) << 24));
  record.value = static_cast<int16_t>(static_cast<uint16_t>(b(5) | (b(6) << 8)));
  return record;
}

void AreaTable::Clear() {
  index_.fill(-1);
  count_ = 0;
}

void AreaTable::Add(int number, int32_t position) {
  if (number < 0 || number >= kNumbers || index_[number] >= 0) return;
  rows_[count_] = position;
  index_[number] = count_++;
}

int AreaTable::Row(int number) const {
  if (number < 0 || number >= kNumbers) return -1;
  return index_[number];
}

void ResetEntryCounts() {
  entry_count = 0;
  message_count = 0;
  mail_count = 0;
  telegram_count = 0;
  newfile_count = 0;
}

bool OpenEntryFiles(const std::string& log_path) {
  IndexFile = InFile::Open(index_path);
  LogFile = InFile::Open(log_path);
  return IndexFile && LogFile;
}

void CloseEntryFiles() {
  IndexFile.reset();
  LogFile.reset();
}

int ReadIndexRecord() {
  if (!IndexFile || !LogFile || current_entry < 0) return 0;
  if (!IndexFile->Seek(static_cast<int64_t>(current_entry) * kIndexRecordSize)) return 0;
  const std::string bytes = IndexFile->Read(kIndexRecordSize);
  if (bytes.size() != kIndexRecordSize) return 0;
  const IndexRecord record = DecodeIndexRecord(bytes);
  LogFile->Seek(static_cast<uint32_t>(record.position));
  current_area = record.value;
  return record.kind;
}

void SkipLine(InFile& file) {
  int c = file.ReadByte();
  while (c >= 0) {
    if (c == '\r') {
      c = file.ReadByte();
      if (c == '\n') return;
      continue;  // the byte after a lone CR is looked at again
    }
    c = file.ReadByte();
  }
}

std::string ReadTableField(const AreaTable& table, int length, int offset, int row) {
  if (row < 0 || row >= table.RowCount() || !LogFile) return std::string();
  LogFile->Seek(static_cast<int64_t>(static_cast<uint32_t>(table.Position(row))) + offset);
  std::string field = LogFile->Read(static_cast<size_t>(length));
  CutAtLastBlank(field);
  return field;
}

void CutAtLastBlank(std::string& text) {
  const size_t blank = text.rfind(' ');
  if (blank != std::string::npos) text.resize(blank);
}

std::string CopyFrom(std::string_view source, size_t n) {
  if (n >= source.size()) return std::string();
  return std::string(source.substr(n));
}

}  // namespace vope
