// The scan as the user sees it: the running count at the start of row 1,
// written when it changed and at most every 50 ms, then the count screen; and
// the boxes for a log or an index file that fails.
#pragma once

#include <cstdint>
#include <functional>

#include "config/session.h"
#include "log/open_log.h"
#include "log/scan.h"

namespace vope {

// The running count of the scan, so that the terminal does not set its pace.
class ProgressCount : public ScanProgress {
 public:
  static constexpr int64_t kIntervalMs = 50;
  static constexpr int32_t kEntriesBetweenClockReads = 64;

  ProgressCount(Screen& screen, std::function<int64_t()> clock)
      : screen_(screen), clock_(std::move(clock)) {}
  void Counted(int32_t entry_count) override;
  void Finished(int32_t entry_count) override;

 private:
  void Show(int32_t entry_count, int64_t now);
  Screen& screen_;
  std::function<int64_t()> clock_;
  int32_t shown_ = -1;
  int32_t entries_since_clock_read_ = 0;
  int64_t last_ = 0;
};

// Scans the log of the open log into the index file and shows the counts,
// waiting for a key. False when the log cannot be opened or is 4 GiB or more
// (after its box); a failing index file ends the program.
bool ScanWithCounts(Session& session, OpenLog& log);
// The count screen's lines.
void DrawEntryCounts(Screen& screen, const EntryCounts& counts);

}  // namespace vope
