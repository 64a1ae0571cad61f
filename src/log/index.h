// The entry index of one log: the 11-byte IndexRecord per entry in the index
// file, the entry kinds, the board and file-area tables filled by the scan, and
// the entry counters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vope {

enum EntryKind : int {
  kBoardMessage = 1,
  kPrivateMail = 2,
  kTelegram = 3,
  kNewFileNotice = 4,
  kOneLineBoard = 5,
  kMailStatus = 6,
  kDownloadStatus = 7,
  kAccessLog = 8,
};

constexpr size_t kIndexRecordSize = 11;

struct IndexRecord {
  uint8_t kind = 0;
  int32_t position = 0;  // of the entry's first line in the log
  int16_t value = 0;     // the board of a board message, the file area of a new-file notice, else 0
  int32_t number = 0;    // the number of a board message or a new-file notice, else 0
};

// The board (or file area) and the number of an entry the host numbers, as
// the scan reads them from its lines.
struct EntryNumbers {
  int16_t board = 0;
  int32_t number = 0;
};

// Kind byte, then the position, the value and the number, little-endian, no padding.
inline void EncodeIndexRecord(const IndexRecord& record, char* out) {
  const uint32_t pos = static_cast<uint32_t>(record.position);
  const uint16_t value = static_cast<uint16_t>(record.value);
  const uint32_t number = static_cast<uint32_t>(record.number);
  out[0] = static_cast<char>(record.kind);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<char>((pos >> (8 * i)) & 0xFF);
  out[5] = static_cast<char>(value & 0xFF);
  out[6] = static_cast<char>(value >> 8);
  for (int i = 0; i < 4; ++i) out[7 + i] = static_cast<char>((number >> (8 * i)) & 0xFF);
}
IndexRecord DecodeIndexRecord(std::string_view bytes);

// One row of BoardTable or FileAreaTable: a number as the host listed it first.
struct AreaRow {
  int32_t position = 0;   // of the start of the result line
  int16_t number = 0;     // 0 to 999, from the line's first 4 bytes
  bool one_line = false;  // a one-line board's line (a "#" after the number)
};

// BoardTable and FileAreaTable: where the host listed each number 0 to 999 first.
class AreaTable {
 public:
  static constexpr int kNumbers = 1000;
  AreaTable() { Clear(); }
  void Clear();
  // Notes the first result line that lists the number; a later one changes nothing.
  void Add(int number, int32_t position, bool one_line = false) {
    if (number < 0 || number >= kNumbers || index_[number] >= 0) return;
    rows_[count_] = AreaRow{position, static_cast<int16_t>(number), one_line};
    index_[number] = count_++;
  }
  // The row of the number, or -1 when it was not listed.
  int Row(int number) const;
  int32_t Position(int row) const { return rows_[row].position; }
  int Number(int row) const { return rows_[row].number; }
  bool IsOneLine(int row) const { return rows_[row].one_line; }
  int RowCount() const { return count_; }

 private:
  std::array<int16_t, kNumbers> index_;
  std::array<AreaRow, kNumbers> rows_;
  int16_t count_ = 0;
};

// Counted per scan; 32-bit so that a log of a million entries works.
struct EntryCounts {
  int32_t entry_count = 0;
  int32_t message_count = 0;
  int32_t mail_count = 0;
  int32_t telegram_count = 0;
  int32_t newfile_count = 0;
};

// What the scan makes of a log besides its index file.
struct LogTables {
  EntryCounts counts;
  AreaTable boards;      // BoardTable
  AreaTable file_areas;  // FileAreaTable
  // The log's size as the scan read it: browsing reads no further.
  int64_t log_end = INT64_MAX;
};

// Reads up to and including the next CR LF.
void SkipLine(InFile& file);
// The text without its last blank and everything behind it; a text without a
// blank stays whole.
void CutAtLastBlank(std::string& text);
// The source from its byte n on (empty when n lies behind its end).
std::string CopyFrom(std::string_view source, size_t n);

}  // namespace vope
