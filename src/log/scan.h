// The scan pass: reads a log once (a large log in parts, on several threads),
// finds each entry's first line by the entry templates, notes where the host
// listed boards and file areas, writes the index file and counts the entries.
// It tells its running count and its end through a small interface; the count
// screen is drawn by its caller.
#pragma once

#include <cstdint>
#include <string>

#include "log/log_lines.h"
#include "log/open_log.h"

namespace vope {

class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // After every entry line, recorded or not, with the entries counted so far.
  virtual void Counted(int32_t entry_count) = 0;
  // When the whole log has been read.
  virtual void Finished(int32_t entry_count) = 0;
};

// Which search the host is in, and the tables and area it fills.
struct ScanState {
  static constexpr int kReadingSince = 0;  // reading messages since a date
  static constexpr int kFileSearch = 1;    // a new-file search
  static constexpr int kNoSearch = 2;
  int scan_mode = kNoSearch;
  OpenLog& log;
};

// Reads lines until one begins an entry; returns its entry template number with
// line_pos at its start, or -1 at the end of the log with line_pos there.
int NextEntryLine(LogLines& lines, int64_t& line_pos, ScanState& state);

enum class ScanResult { kDone, kLogMissing, kIndexNotCreated, kIndexNotWritten };

// How the scan reads the log: in blocks of block_size bytes, and a large log
// in parts of about part_size bytes on several threads at once (see scan.cpp).
// Small sizes are for tests.
struct ScanSizes {
  static constexpr unsigned kMaxThreads = 4;
  size_t block_size = LogLines::kBlockSize;
  int64_t part_size = 2 << 20;
  int threads = 0;  // 0: as many as the processor has, up to kMaxThreads
};

// Builds the index file at index_path, the tables and the counts of the log at
// log.log_path. lm_writing 0 leaves the user's own online writing out.
ScanResult ScanLog(OpenLog& log, const std::string& index_path, int lm_writing,
                   ScanProgress& progress, const ScanSizes& sizes = {});

}  // namespace vope
