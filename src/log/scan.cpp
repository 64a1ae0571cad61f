#include "log/scan.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

// The records, kept in a buffer that goes to the index file when it is full,
// or, without a file, all kept (for a part of the log).
class IndexWriter {
 public:
  explicit IndexWriter(OutFile* file) : file_(file) {
    if (file_ != nullptr) buffer_.reserve(kIndexBufferSize);
  }
  void Write(int kind, int64_t position, int value) {
    AppendIndexRecord(buffer_, IndexRecord{static_cast<uint8_t>(kind),
                                           static_cast<int32_t>(static_cast<uint32_t>(position)),
                                           static_cast<int16_t>(value)});
    if (file_ != nullptr && buffer_.size() >= kIndexBufferSize) Flush();
  }
  // Records made elsewhere, in the order of the log.
  void WriteRecords(std::string_view records) {
    buffer_ += records;
    if (file_ != nullptr && buffer_.size() >= kIndexBufferSize) Flush();
  }
  bool Flush() {
    ok_ = file_->Write(buffer_) && ok_;
    buffer_.clear();
    return ok_;
  }
  std::string& records() { return buffer_; }

 private:
  OutFile* file_;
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

namespace {

// The scan from the place of lines to the end of its bytes; counted is told
// after every entry line, recorded or not.
template <typename Counted>
void ScanLines(Scan& scan, Counted counted) {
  int64_t position = 0;
  int number = 0;
  while ((number = NextEntryLine(scan.lines, position, scan.state)) != -1) {
    HandleEntryLine(scan, number, position);
    counted();
  }
}

// A large log is scanned in parts by several threads at once, and the parts
// are joined in their order. A part begins at a prompt line (or at the log's
// start): the scan of the whole reads that line with NextEntryLine, as the
// part's scan does (a prompt line ends a look-ahead unread), and after it
// scan_mode is 2 whatever it was before. The only other state that a part
// takes over, the file area of new-file notices before the part's first file
// area, is filled in when the part is joined. The tables, counts, records and
// running counts of a part are joined as the scan of the whole would have made
// them. A part ends where the next one begins; when a telegram's skipped lines
// run on past that, the part is scanned again together with the next.
constexpr int16_t kAreaOfPartBefore = -1;  // current_area at a part's start

struct LogPart {
  int64_t from = 0;
  int64_t to = -1;  // -1: the log's end
};

// What the scan of one part gives.
struct PartScan {
  OpenLog log;                 // its tables, counts and last file area
  std::string records;         // in the index's layout
  std::vector<bool> recorded;  // for each entry line, whether it gave a record
  bool skipped_past_end = false;
  bool log_missing = false;
};

PartScan ScanPart(const std::string& path, LogPart part, int lm_writing, size_t block_size) {
  PartScan result;
  auto file = SequentialFile::Open(path, part.from, part.to);
  if (!file) {
    result.log_missing = true;
    return result;
  }
  result.log.current_area = kAreaOfPartBefore;
  IndexWriter index(nullptr);
  LogLines lines(*file, block_size, part.from);
  Scan scan{ScanState{ScanState::kNoSearch, result.log}, lines, index, lm_writing};
  int32_t entries = 0;
  ScanLines(scan, [&] {
    result.recorded.push_back(result.log.counts.entry_count != entries);
    entries = result.log.counts.entry_count;
  });
  result.records = std::move(index.records());
  result.skipped_past_end = lines.SkipLineReachedEnd() && part.to >= 0;
  return result;
}

// The start of the first prompt line (a line that begins after an LF) at or
// after from, or -1.
int64_t FindPromptLine(InFile& log, int64_t from) {
  constexpr size_t kStep = 64 * 1024;
  constexpr std::string_view kLineStart = "\n*CH";  // PromptTemplate begins "*CH"
  for (int64_t at = from - 1;; at += kStep) {
    log.Seek(at);
    // The bytes after the step let a line that begins in it be matched whole.
    const std::string bytes = log.Read(kStep + kEntryLineRead + kLineStart.size());
    const std::string_view text = bytes;
    for (size_t i = text.find(kLineStart); i < std::min(text.size(), kStep);
         i = text.find(kLineStart, i + 1)) {
      std::string_view line = text.substr(i + 1, kEntryLineRead);  // as NextEntryLine reads it
      if (const size_t lf = line.find('\n'); lf != std::string_view::npos)
        line = line.substr(0, lf + 1);
      if (MatchPromptTemplate(line) != 0) return at + static_cast<int64_t>(i) + 1;
    }
    if (text.size() <= kStep) return -1;  // the end of the log
  }
}

// The parts of a log, found as they are asked for: each but the first begins
// at the first prompt line part_size bytes or more after the start of the
// part before (so each byte is searched once).
class LogSplitter {
 public:
  LogSplitter(const std::string& path, int64_t part_size)
      : log_(InFile::Open(path)), part_size_(part_size) {}
  // Part k, or nothing when the log has fewer parts.
  std::optional<LogPart> Part(size_t k) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!complete_ && starts_.size() < k + 2) {
      const int64_t prompt = log_ ? FindPromptLine(*log_, starts_.back() + part_size_) : -1;
      if (prompt < 0) {
        complete_ = true;
      } else {
        starts_.push_back(prompt);
      }
    }
    if (k >= starts_.size()) return std::nullopt;
    return LogPart{starts_[k], k + 1 < starts_.size() ? starts_[k + 1] : -1};
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<InFile> log_;
  int64_t part_size_;
  std::vector<int64_t> starts_{0};  // of the parts found so far
  bool complete_ = false;           // no part after these
};

// Runs ScanPart for the parts on threads of their own, a bounded number of
// parts ahead of the one taken last, and gives the results in order.
class PartScanner {
 public:
  PartScanner(const std::string& path, LogSplitter& parts, int lm_writing, size_t block_size,
              int threads)
      : path_(path), parts_(parts), lm_writing_(lm_writing), block_size_(block_size) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~PartScanner() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  // The scan of part k, or nullptr when the log has fewer parts.
  std::unique_ptr<PartScan> Take(size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return results_.count(k) != 0 || k >= part_count_; });
    taken_ = k + 1;
    changed_.notify_all();
    if (k >= part_count_) return nullptr;
    std::unique_ptr<PartScan> result = std::move(results_[k]);
    results_.erase(k);
    return result;
  }

 private:
  void Work() {
    for (;;) {
      const size_t k = next_.fetch_add(1);
      const std::optional<LogPart> part = parts_.Part(k);
      std::unique_lock<std::mutex> lock(mutex_);
      if (!part) {
        part_count_ = std::min(part_count_, k);
        changed_.notify_all();
        return;
      }
      changed_.wait(lock, [&] { return stop_ || k < taken_ + kAhead; });
      if (stop_) return;
      lock.unlock();
      auto result = std::make_unique<PartScan>(ScanPart(path_, *part, lm_writing_, block_size_));
      lock.lock();
      results_[k] = std::move(result);
      changed_.notify_all();
    }
  }

  static constexpr size_t kAhead = 4;  // parts scanned but not yet taken, at most
  const std::string& path_;
  LogSplitter& parts_;
  int lm_writing_;
  size_t block_size_;
  std::atomic<size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<size_t, std::unique_ptr<PartScan>> results_;
  size_t taken_ = 0;
  size_t part_count_ = SIZE_MAX;  // known when a thread has asked past the last part
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// Adds the part's scan to the whole's: what the scan of the whole would have
// made of the part's lines.
void JoinPart(PartScan& part, OpenLog& log, IndexWriter& index, ScanProgress& progress) {
  // New-file notices before the part's first file area belong to the area before.
  for (size_t at = 0; at + kIndexRecordSize <= part.records.size(); at += kIndexRecordSize) {
    if (part.records[at] != kNewFileNotice) continue;
    IndexRecord record =
        DecodeIndexRecord(std::string_view(part.records).substr(at, kIndexRecordSize));
    if (record.value != kAreaOfPartBefore) continue;
    record.value = log.current_area;
    std::string bytes;
    AppendIndexRecord(bytes, record);
    part.records.replace(at, kIndexRecordSize, bytes);
  }
  index.WriteRecords(part.records);
  int32_t entries = log.counts.entry_count;
  for (const bool recorded : part.recorded) progress.Counted(entries += recorded ? 1 : 0);
  EntryCounts& counts = log.counts;
  const EntryCounts& add = part.log.counts;
  counts.entry_count += add.entry_count;
  counts.message_count += add.message_count;
  counts.mail_count += add.mail_count;
  counts.telegram_count += add.telegram_count;
  counts.newfile_count += add.newfile_count;
  for (auto [table, part_table] : {std::pair{&log.boards, &part.log.boards},
                                   std::pair{&log.file_areas, &part.log.file_areas}}) {
    std::vector<int> number_of_row(static_cast<size_t>(part_table->RowCount()));
    for (int n = 0; n < AreaTable::kNumbers; ++n) {
      if (part_table->Row(n) >= 0) number_of_row[static_cast<size_t>(part_table->Row(n))] = n;
    }
    for (int r = 0; r < part_table->RowCount(); ++r) {
      table->Add(number_of_row[static_cast<size_t>(r)], part_table->Position(r));
    }
  }
  if (part.log.current_area != kAreaOfPartBefore) log.current_area = part.log.current_area;
}

ScanResult ScanInParts(OpenLog& log, LogSplitter& parts, IndexWriter& index, int lm_writing,
                       ScanProgress& progress, size_t block_size, int threads) {
  PartScanner scanner(log.log_path, parts, lm_writing, block_size, threads);
  for (size_t k = 0;;) {
    std::unique_ptr<PartScan> part = scanner.Take(k);
    if (!part) return ScanResult::kDone;
    size_t next = k + 1;
    // A telegram's skipped lines ran on into the next part: scan both again as one.
    while (part->skipped_past_end && scanner.Take(next)) {
      ++next;
      *part = ScanPart(log.log_path, LogPart{parts.Part(k)->from, parts.Part(next - 1)->to},
                       lm_writing, block_size);
    }
    if (part->log_missing) return ScanResult::kLogMissing;
    JoinPart(*part, log, index, progress);
    k = next;
  }
}

}  // namespace

ScanResult ScanLog(OpenLog& log, const std::string& index_path, int lm_writing,
                   ScanProgress& progress, const ScanSizes& sizes) {
  log.boards.Clear();
  log.file_areas.Clear();
  auto file = SequentialFile::Open(log.log_path);
  if (!file) return ScanResult::kLogMissing;
  auto index_file = OutFile::CreateTemporary(index_path);
  if (!index_file) return ScanResult::kIndexNotCreated;
  IndexWriter index(index_file.get());
  const int threads =
      sizes.threads > 0
          ? sizes.threads
          : static_cast<int>(std::min(ScanSizes::kMaxThreads, std::thread::hardware_concurrency()));
  if (threads > 1 && file->FileSize() > sizes.part_size) {
    LogSplitter parts(log.log_path, sizes.part_size);
    const ScanResult result =
        ScanInParts(log, parts, index, lm_writing, progress, sizes.block_size, threads);
    if (result != ScanResult::kDone) return result;
  } else {
    LogLines lines(*file, sizes.block_size);
    Scan scan{ScanState{ScanState::kNoSearch, log}, lines, index, lm_writing};
    ScanLines(scan, [&] { progress.Counted(log.counts.entry_count); });
  }
  progress.Finished(log.counts.entry_count);
  if (!index.Flush() || !index_file->Close()) return ScanResult::kIndexNotWritten;
  return ScanResult::kDone;
}

}  // namespace vope
