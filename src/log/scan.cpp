#include "log/scan.h"

#include "base/text_utils.h"
#include "log/templates.h"

namespace vope {

namespace {

constexpr size_t kEntryLineRead = 82;
constexpr size_t kLookAheadRead = 81;
constexpr int kMessageDroppedLines = 4;
constexpr int kMailDroppedLines = 3;
constexpr int kDialogueTestedLines = 4;
constexpr int kTelegramSkippedLines = 3;
constexpr size_t kIndexBufferSize = 64 * 1024;

static_assert(LogLines::kLookBytes >= LineFilter::kReach);

// Passes over the lines that cannot begin with a template of the lists tried
// by NextEntryLine, many at a time; stops at the start of one that may.
void SkipToScanLine(LogLines& lines, size_t max) {
  lines.SkipTo(max,
               [filter = TheScanFilter()](const char* start) { return filter.MayBegin(start); });
}

// A line the scan must see itself: it ends the look-ahead behind a header.
// (A line of LogLines has kLookBytes readable from its start.)
bool EndsLookAhead(const LineFilter& filter, std::string_view line) {
  if (!filter.MayBegin(line.data())) return false;
  return MatchEntryTemplates(line) != 0 || MatchReadSinceTemplates(line) != 0 ||
         MatchFileSinceTemplates(line) != 0 || MatchPromptTemplate(line) != 0 ||
         MatchBoardSearchTemplates(line) != 0 || MatchFileSearchTemplates(line) != 0;
}

// Follows the host's searches and notes where each board and file area is listed.
void NoteSearchLine(std::string_view line, int64_t line_pos, ScanState& state) {
  int& mode = state.scan_mode;
  if (MatchReadSinceTemplates(line) != 0) mode = ScanState::kReadingSince;
  if (MatchFileSinceTemplates(line) != 0) mode = ScanState::kFileSearch;
  if (mode < ScanState::kNoSearch && MatchPromptTemplate(line) != 0) mode = ScanState::kNoSearch;
  auto number = [&] { return static_cast<int>(DecimalValue(line.substr(0, 4))); };
  if (mode == ScanState::kReadingSince && MatchBoardSearchTemplates(line) != 0) {
    state.log.boards.Add(number(), static_cast<int32_t>(line_pos));
  }
  if (mode == ScanState::kFileSearch && MatchFileSearchTemplates(line) != 0) {
    state.log.current_area = static_cast<int16_t>(number());
    state.log.file_areas.Add(number(), static_cast<int32_t>(line_pos));
  }
}

// The lines behind a message or mail header: true when they hold the host's
// entry dialogue, that is when the header belongs to the user's own writing
// typed online. A line that the scan must see ends the look-ahead unread.
bool IsOwnOnlineWriting(LogLines& lines, int dropped, int lm_writing) {
  const LineFilter& filter = TheScanFilter();
  std::string_view line;
  for (int i = 0; i < dropped + kDialogueTestedLines; ++i) {
    if (!lines.Next(kLookAheadRead, line)) return false;
    if (EndsLookAhead(filter, line)) {
      lines.Unread();
      return false;
    }
    if (i >= dropped && lm_writing == 0 && MatchComposeTemplates(line) >= 2) return true;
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

// The scan's own state besides the search context.
struct Scan {
  ScanState state;
  LogLines& lines;
  IndexWriter& index;
  int lm_writing;
};

void Record(Scan& scan, int kind, int64_t position, int value, int32_t* kind_count) {
  scan.index.Write(kind, position, value);
  if (kind_count != nullptr) ++*kind_count;
  ++scan.state.log.counts.entry_count;
}

void HandleEntryLine(Scan& scan, int number, int64_t position) {
  EntryCounts& counts = scan.state.log.counts;
  switch (number) {
    case kMessageLine:
      if (!IsOwnOnlineWriting(scan.lines, kMessageDroppedLines, scan.lm_writing)) {
        Record(scan, kBoardMessage, position, 0, &counts.message_count);
      }
      break;
    case kMailLine:
      if (!IsOwnOnlineWriting(scan.lines, kMailDroppedLines, scan.lm_writing)) {
        Record(scan, kPrivateMail, position, 0, &counts.mail_count);
      }
      break;
    case kTelegramBellLine:
    case kTelegramLine:
    case kTelegramBlankLine:
      Record(scan, kTelegram, position, 0, &counts.telegram_count);
      for (int i = 0; i < kTelegramSkippedLines; ++i) scan.lines.SkipLine();
      break;
    case kNewFileLine:
      if (scan.state.scan_mode == ScanState::kFileSearch) {
        Record(scan, kNewFileNotice, position, scan.state.log.current_area, &counts.newfile_count);
      }
      break;
    case kOneLineBoardLine:
      Record(scan, kOneLineBoard, position, 0, &counts.message_count);
      break;
    case kMailStatusLine:
    case kDownloadStatusLine:
    case kAccessLogLine:
      Record(scan, number - 1, position, 0, nullptr);
      break;
    default:
      break;
  }
}

}  // namespace

int NextEntryLine(LogLines& lines, int64_t& line_pos, ScanState& state) {
  std::string_view line;
  for (;;) {
    SkipToScanLine(lines, kEntryLineRead);
    line_pos = lines.Position();
    if (!lines.Next(kEntryLineRead, line)) return -1;
    NoteSearchLine(line, line_pos, state);
    if (const int number = MatchEntryTemplates(line)) return number;
  }
}

ScanResult ScanLog(OpenLog& log, const std::string& index_path, int lm_writing,
                   ScanProgress& progress, size_t block_size) {
  log.boards.Clear();
  log.file_areas.Clear();
  auto file = SequentialFile::Open(log.log_path);
  if (!file) return ScanResult::kLogMissing;
  auto index_file = OutFile::CreateTemporary(index_path);
  if (!index_file) return ScanResult::kIndexNotCreated;
  IndexWriter index(*index_file);
  LogLines lines(*file, block_size);
  Scan scan{ScanState{ScanState::kNoSearch, log}, lines, index, lm_writing};
  int64_t position = 0;
  int number = 0;
  while ((number = NextEntryLine(lines, position, scan.state)) != -1) {
    HandleEntryLine(scan, number, position);
    progress.Counted(log.counts.entry_count);
  }
  progress.Finished(log.counts.entry_count);
  if (!index.Flush() || !index_file->Close()) return ScanResult::kIndexNotWritten;
  return ScanResult::kDone;
}

}  // namespace vope
