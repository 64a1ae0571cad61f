/*
 * Runs the scan of a log behind a running count and then shows the totals until a key is pressed.
 * ScanWithCounts refuses an oversized log first, hands a ProgressCount to ScanLog and turns each
 * scan result into a box, a return value or the end of the program. DrawEntryCounts draws the
 * totals, both at first and when the screen has to be drawn again.
 */
#include "app/scan_screen.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/keys.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace vope {

namespace {

constexpr int kCountColumn = 33;
// Log positions are 32-bit in the index file.
constexpr int64_t kLogSizeLimit = int64_t{1} << 32;
constexpr int kPromptColumn = 34;

}  // namespace

void ProgressCount::Counted(int32_t entry_count) {
  if (entry_count == shown_) return;
  // While shown_ is -1 both limits are skipped, so the first count appears at once. Afterwards 63
  // changed counts return here and the 64th reads the clock.
  if (shown_ >= 0 && ++entries_since_clock_read_ < kEntriesBetweenClockReads) return;
  entries_since_clock_read_ = 0;
  const int64_t now = clock_();
  if (shown_ >= 0 && now - last_ < kIntervalMs) return;
  Show(entry_count, now);
}

void ProgressCount::Finished(int32_t entry_count) {
  if (entry_count != shown_) Show(entry_count, clock_());
  // Seven blanks wipe a count of up to seven digits.
  Print(screen_, "\r       ");
}

void ProgressCount::Show(int32_t entry_count, int64_t now) {
  PrintF(screen_, "\r%d", entry_count);
  shown_ = entry_count;
  last_ = now;
}

bool ScanWithCounts(Session& session, OpenLog& log) {
  Screen& screen = session.screen;
  // Checked before the scan, so a refused log leaves no index file.
  if (FileSize(log.log_path) >= kLogSizeLimit) {
    ShowMessage(screen, "エラー", "ログファイルが大きすぎます。", "4GB未満のログを指定して下さい。",
                Wait::kForKey);
    return false;
  }
  PrepareScreen(screen, PrepareMode::kNoRule);
  MoveCursor(screen, 0, 1);
  ProgressCount progress(screen, MonotonicMs);
  const std::string& index_path = session.paths.index_path;
  switch (ScanLog(log.log_path, index_path, session.settings.lm_writing, progress, log)) {
    case ScanResult::kDone:
      break;
    case ScanResult::kLogCutShort:
      // The counts are those of the log up to where it then ended.
      ShowMessage(screen, "", "ログファイルが読み込み中に変わりました。", log.log_path,
                  Wait::kForKey);
      PrepareScreen(screen, PrepareMode::kNoRule);
      break;
    case ScanResult::kLogMissing:
      ShowNotFound(screen, "ログファイル", log.log_path);
      return false;
    case ScanResult::kIndexNotCreated:
      ShowMessage(screen, "エラー", "テンポラリファイルが作成できません", index_path,
                  Wait::kForKey);
      // Must not return, or control would run on into the next case.
      AbortProgram(screen, AbortMode::kAfterBox);
    case ScanResult::kIndexNotWritten:
      ShowMessage(screen, "エラー", "テンポラリファイルに書き込めません", index_path,
                  Wait::kForKey);
      AbortProgram(screen, AbortMode::kAfterBox);
  }
  // The callback holds references to screen and log, so the layer has to end with this function.
  const ScreenLayer layer(screen, [&] {
    PrepareScreen(screen, PrepareMode::kNoRule);
    DrawEntryCounts(screen, log.counts);
  });
  DrawEntryCounts(screen, log.counts);
  ReadKeyByte(screen);
  return true;
}

void DrawEntryCounts(Screen& screen, const EntryCounts& counts) {
  // With max_line 25, m is 13: the counts stand on rows 9, 11, 13 and 15 and the prompt on row 17.
  const int m = (screen.options().max_line + 1) / 2;
  MoveCursor(screen, kCountColumn, m - 4);
  PrintF(screen, "Message  %5d", counts.message_count);
  MoveCursor(screen, kCountColumn, m - 2);
  PrintF(screen, "Mail     %5d", counts.mail_count);
  MoveCursor(screen, kCountColumn, m);
  PrintF(screen, "Telegram %5d", counts.telegram_count);
  MoveCursor(screen, kCountColumn, m + 2);
  PrintF(screen, "New File %5d", counts.newfile_count);
  MoveCursor(screen, kPromptColumn, m + 4);
  Print(screen, "Push any key.");
}

}  // namespace vope
