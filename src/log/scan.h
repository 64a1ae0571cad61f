// The scan pass: reads a log once (a large log in parts, on as many threads as
// the processors this process may use), finds each entry's first line by the
// entry templates, notes where the host listed boards and file areas, writes
// the index file and counts the entries. It tells its running count and its
// end through a small interface; the count screen is drawn by its caller.
#pragma once

#include <cstdint>
#include <string>

#include "log/index.h"
#include "log/log_lines.h"

namespace vope {

class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // After every entry line, recorded or not, with the entries counted so far.
  virtual void Counted(int32_t entry_count) = 0;
  // When the whole log has been read.
  virtual void Finished(int32_t entry_count) = 0;
  // Where the join of a log scanned in parts read lines itself, from
  // position from to position to (-1: the end of the log), as the scan of
  // the part there had begun otherwise than the scan before it went on.
  virtual void ScannedAgain(int64_t /*from*/, int64_t /*to*/) {}
};

// kLogMissing: the log cannot be opened for reading (OpenForReading says
// why); kLogCutShort: the log was found shorter than it was when the scan
// opened it, and the scan ended where it then ended, with what it had read.
enum class ScanResult { kDone, kLogCutShort, kLogMissing, kIndexNotCreated, kIndexNotWritten };

// How the scan reads the log: in windows of about block_size bytes, and a log
// larger than part_size in parts of part_size bytes on several threads at
// once (see scan.cpp); a part_size of 0 or less reads it in one pass. Small
// sizes are for tests.
struct ScanSizes {
  static constexpr int kMaxThreads = 8;
  size_t block_size = LogLines::kBlockSize;
  int64_t part_size = 1 << 20;
  int threads = 0;  // 0: as many as the processors this process may use, up to kMaxThreads
};

// Builds the index file at index_path, and the tables and counts, of the log
// at log_path as it was when the scan opened it: bytes written to it later are
// left for the next scan. lm_writing 0 leaves the user's own online writing
// out.
ScanResult ScanLog(const std::string& log_path, const std::string& index_path, int lm_writing,
                   ScanProgress& progress, LogTables& tables, const ScanSizes& sizes = {});

}  // namespace vope
