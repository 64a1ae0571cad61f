#include "log/scan.h"

#include <string>

#include "app/text_utils.h"
#include "config/settings.h"
#include "console/dialogs.h"
#include "console/screen.h"
#include "log/index.h"
#include "log/templates.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace vope {

int scan_mode = 2;

namespace {

constexpr size_t kEntryLineRead = 82;
constexpr size_t kLookAheadRead = 81;
constexpr int kMessageDroppedLines = 4;
constexpr int kMailDroppedLines = 3;
constexpr int kDialogueTestedLines = 4;
constexpr int kTelegramSkippedLines = 3;
constexpr size_t kIndexBufferSize = 64 * 1024;
constexpr int64_t kProgressIntervalMs = 50;
constexpr int32_t kEntriesBetweenClockReads = 64;

// A line the scan must see itself: it ends the look-ahead behind a header.
bool EndsLookAhead(std::string_view line) {
  if (!MayMatchScanTemplates(line)) return false;
  return MatchEntryTemplates(line) != 0 || MatchReadSinceTemplates(line) != 0 ||
         MatchFileSinceTemplates(line) != 0 || MatchPromptTemplate(line) != 0 ||
         MatchBoardSearchTemplates(line) != 0 || MatchFileSearchTemplates(line) != 0;
}

// Follows the host's searches and notes where each board and file area is listed.
void NoteSearchLine(std::string_view line, int64_t line_pos) {
  if (MatchReadSinceTemplates(line) != 0) scan_mode = 0;
  if (MatchFileSinceTemplates(line) != 0) scan_mode = 1;
  if (scan_mode < 2 && MatchPromptTemplate(line) != 0) scan_mode = 2;
  auto number = [&] { return static_cast<int>(DecimalValue(line.substr(0, 4))); };
  if (scan_mode == 0 && MatchBoardSearchTemplates(line) != 0) {
    BoardTable.Add(number(), static_cast<int32_t>(line_pos));
  }
  if (scan_mode == 1 && MatchFileSearchTemplates(line) != 0) {
    current_area = static_cast<int16_t>(number());
    FileAreaTable.Add(number(), static_cast<int32_t>(line_pos));
  }
}

// The lines behind a message or mail header: true when they hold the host's
// entry dialogue, that is when the header belongs to the user's own writing
// typed online. A line that the scan must see ends the look-ahead unread.
bool IsOwnOnlineWriting(LogLines& lines, int dropped) {
  std::string_view line;
  for (int i = 0; i < dropped + kDialogueTestedLines; ++i) {
    if (!lines.Next(kLookAheadRead, line)) return false;
    if (EndsLookAhead(line)) {
      lines.Unread();
      return false;
    }
    if (i >= dropped && settings.lm_writing == 0 && MatchComposeTemplates(line) >= 2) return true;
  }
  return false;
}

class IndexWriter {
 public:
  explicit IndexWriter(OutFile& file) : file_(file) { buffer_.reserve(kIndexBufferSize); }
  void Write(int kind, int64_t position, int value) {
    AppendIndexRecord(buffer_, IndexRecord{static_cast<uint8_t>(kind),
                                           static_cast<int32_t>(static_cast<uint32_t>(position)),
                                           static_cast<int16_t>(value)});
    if (buffer_.size() >= kIndexBufferSize) Flush();
  }
  bool Flush() {
    ok_ = file_.Write(buffer_) && ok_;
    buffer_.clear();
    return ok_;
  }

 private:
  OutFile& file_;
  std::string buffer_;
  bool ok_ = true;
};

// The running count at the start of row 1, written when it changed, at most
// every 50 ms, so that the terminal does not set the scan's pace.
class ProgressCount {
 public:
  void Update() {
    if (entry_count == shown_) return;
    if (shown_ >= 0 && ++entries_since_clock_read_ < kEntriesBetweenClockReads) return;
    entries_since_clock_read_ = 0;
    const int64_t now = MonotonicMs();
    if (shown_ >= 0 && now - last_ < kProgressIntervalMs) return;
    Show(now);
  }
  void Finish() {
    if (entry_count != shown_) Show(MonotonicMs());
  }

 private:
  void Show(int64_t now) {
    PrintF("\r%d", entry_count);
    shown_ = entry_count;
    last_ = now;
  }
  int32_t shown_ = -1;
  int32_t entries_since_clock_read_ = 0;
  int64_t last_ = 0;
};

void Record(IndexWriter& index, int kind, int64_t position, int value, int32_t* kind_count) {
  index.Write(kind, position, value);
  if (kind_count != nullptr) ++*kind_count;
  ++entry_count;
}

void HandleEntryLine(int number, int64_t position, LogLines& lines, IndexWriter& index) {
  switch (number) {
    case kMessageLine:
      if (!IsOwnOnlineWriting(lines, kMessageDroppedLines)) {
        Record(index, kBoardMessage, position, 0, &message_count);
      }
      break;
    case kMailLine:
      if (!IsOwnOnlineWriting(lines, kMailDroppedLines)) {
        Record(index, kPrivateMail, position, 0, &mail_count);
      }
      break;
    case kTelegramBellLine:
    case kTelegramLine:
    case kTelegramBlankLine:
      Record(index, kTelegram, position, 0, &telegram_count);
      for (int i = 0; i < kTelegramSkippedLines; ++i) lines.SkipLine();
      break;
    case kNewFileLine:
      if (scan_mode == 1) Record(index, kNewFileNotice, position, current_area, &newfile_count);
      break;
    case kOneLineBoardLine:
      Record(index, kOneLineBoard, position, 0, &message_count);
      break;
    case kMailStatusLine:
    case kDownloadStatusLine:
    case kAccessLogLine:
      Record(index, number - 1, position, 0, nullptr);
      break;
    default:
      break;
  }
}

}  // namespace

int NextEntryLine(LogLines& lines, int64_t& line_pos) {
  std::string_view line;
  for (;;) {
    line_pos = lines.Position();
    if (!lines.Next(kEntryLineRead, line)) return -1;
    if (!MayMatchScanTemplates(line)) continue;
    NoteSearchLine(line, line_pos);
    if (const int number = MatchEntryTemplates(line)) return number;
  }
}

bool ScanLog(const std::string& log_path) {
  BoardTable.Clear();
  FileAreaTable.Clear();
  scan_mode = 2;
  PrepareScreen(2);
  MoveCursor(0, 1);
  auto log = SequentialFile::Open(log_path);
  if (!log) {
    ShowNotFound("ログファイル", log_path);
    return false;
  }
  auto index_file = OutFile::CreateTemporary(index_path);
  if (!index_file) {
    ShowMessage("エラー", "テンポラリファイルが作成できません", index_path, true);
    AbortProgram(2);
  }
  IndexWriter index(*index_file);
  LogLines lines(*log);
  ProgressCount progress;
  int64_t position = 0;
  int number = 0;
  while ((number = NextEntryLine(lines, position)) != -1) {
    HandleEntryLine(number, position, lines, index);
    progress.Update();
  }
  progress.Finish();
  Print("\r       ");
  if (!index.Flush() || !index_file->Close()) {
    ShowMessage("エラー", "テンポラリファイルに書き込めません", index_path, true);
    AbortProgram(2);
  }
  ShowEntryCounts();
  return true;
}

void ShowEntryCounts() {
  const int m = (settings.max_line + 1) / 2;
  MoveCursor(33, m - 4);
  PrintF("Message  %5d", message_count);
  MoveCursor(33, m - 2);
  PrintF("Mail     %5d", mail_count);
  MoveCursor(33, m);
  PrintF("Telegram %5d", telegram_count);
  MoveCursor(33, m + 2);
  PrintF("New File %5d", newfile_count);
  MoveCursor(34, m + 4);
  Print("Push any key.");
  TheConsole().ReadKey();
}

}  // namespace vope
