#include "log/scan.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/text_utils.h"
#include "log/header_numbers.h"
#include "log/templates.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "platform/windowed_file.h"

namespace vope {

namespace {

constexpr size_t kEntryLineRead = 82;
constexpr size_t kLookAheadRead = 81;
constexpr int kMessageDroppedLines = 4;
constexpr int kMailDroppedLines = 3;
constexpr int kDialogueTestedLines = 4;
constexpr int kTelegramSkippedLines = 3;
constexpr size_t kIndexBufferSize = 64 * 1024;
constexpr int64_t kNowhere = INT64_MAX;  // a line that never surfaces

static_assert(LogLines::kLookBytes >= LineFilter::kReach);

// Which search the host is in (scan_mode).
constexpr int kReadingSince = 0;  // reading messages since a date
constexpr int kFileSearch = 1;    // a new-file search
constexpr int kNoSearch = 2;

// The lists whose lines can change something in the search: the result
// lines of the search the host is in only.
unsigned ListsOfSearch(int scan_mode) {
  return kEntryList | kReadSinceList | kFileSinceList | kPromptList |
         (scan_mode == kReadingSince ? kBoardSearchList : 0u) |
         (scan_mode == kFileSearch ? kFileSearchList : 0u);
}

// The records, kept in a buffer that goes to the index file when it is full;
// it grows as records come, so that a short log's scan takes no more.
class IndexWriter {
 public:
  explicit IndexWriter(OutFile& file) : file_(file) {}
  void Write(const IndexRecord& record) {
    if (buffer_.size() + kIndexRecordSize > kIndexBufferSize) Flush();
    const size_t used = buffer_.size();
    buffer_.resize(used + kIndexRecordSize);
    EncodeIndexRecord(record, buffer_.data() + used);
  }
  bool Flush() {
    ok_ = file_.Write(buffer_) && ok_;
    buffer_.clear();
    return ok_;
  }

 private:
  OutFile& file_;
  std::string buffer_;  // never more than kIndexBufferSize
  bool ok_ = true;
};

// ----- what the scan tells --------------------------------------------------
//
// The scan tells a sink, in the order of the log, the host's search lines and
// the entry lines it reads. TableScan follows the searches and makes the
// tables, the counts, the index and the running count at once; PartEvents
// keeps what a part of the log told, to be given to a TableScan when the part
// is joined.

// The search as a line that sets it leaves it, whatever it was before.
class Search {
 public:
  int mode() const { return scan_mode_; }
  unsigned Lists() const { return ListsOfSearch(scan_mode_); }
  void ReadSince() { scan_mode_ = kReadingSince; }
  void FileSince() { scan_mode_ = kFileSearch; }
  void Prompt() { scan_mode_ = kNoSearch; }

 private:
  int scan_mode_ = kNoSearch;
};

class TableScan {
 public:
  TableScan(LogTables& tables, IndexWriter& index, ScanProgress& progress)
      : tables_(tables), index_(index), progress_(progress) {}

  // The lists whose lines can change something now.
  unsigned Lists() const { return search_.Lists(); }
  void ReadSince() { search_.ReadSince(); }
  void FileSince() { search_.FileSince(); }
  void Prompt() { search_.Prompt(); }
  // A line of BoardSearchTemplates (board) or FileSearchTemplates (area), or both.
  void Result(const AreaRow& row, bool board, bool area) {
    if (search_.mode() == kReadingSince && board) {
      tables_.boards.Add(row.number, row.position, row.one_line);
    }
    if (search_.mode() == kFileSearch && area) {
      current_area_ = row.number;
      tables_.file_areas.Add(row.number, row.position, row.one_line);
    }
  }
  void Entry(int kind, uint32_t position, const EntryNumbers& numbers = {}) {
    Record(IndexRecord{static_cast<uint8_t>(kind), static_cast<int32_t>(position), numbers.board,
                       numbers.number});
  }
  void NewFile(uint32_t position, int32_t number) {
    if (search_.mode() == kFileSearch) {
      Record(IndexRecord{kNewFileNotice, static_cast<int32_t>(position), current_area_, number});
    } else {
      Told();
    }
  }
  // A header dropped as the user's own online writing.
  void Dropped() { Told(); }

 private:
  void Record(const IndexRecord& record) {
    index_.Write(record);
    EntryCounts& counts = tables_.counts;
    switch (record.kind) {
      case kBoardMessage:
      case kOneLineBoard:
        ++counts.message_count;
        break;
      case kPrivateMail:
        ++counts.mail_count;
        break;
      case kTelegram:
        ++counts.telegram_count;
        break;
      case kNewFileNotice:
        ++counts.newfile_count;
        break;
      default:
        break;
    }
    ++counts.entry_count;
    Told();
  }
  void Told() { progress_.Counted(tables_.counts.entry_count); }

  LogTables& tables_;
  IndexWriter& index_;
  ScanProgress& progress_;
  Search search_;
  int16_t current_area_ = 0;  // the file area whose result line was read last
};

// 12 bytes: a part holds tens of thousands of them.
struct PartEvent {
  enum Type : uint8_t { kReadSince, kFileSince, kPrompt, kResult, kEntry, kNewFile, kDropped };
  static constexpr uint8_t kBoard = 1, kArea = 2, kOneLine = 4;  // flags of a result line
  uint32_t position;
  int32_t entry_number;  // a message's or a new-file notice's number
  int16_t number;        // a result line's number; an entry's board
  Type type;
  uint8_t flags;  // a result line's kBoard, kArea and kOneLine; an entry's kind
};
static_assert(sizeof(PartEvent) == 12);

// Until a part's scan has passed its checkpoints and then read a line that
// sets the search whatever it was, it does not know the search of the lines
// it tells: it matches the result lines of every search.
class PartEvents {
 public:
  explicit PartEvents(std::vector<PartEvent>& events) : events_(events) {}
  unsigned Lists() const { return known_ ? known_->Lists() : kEveryScanList; }
  // No checkpoint follows: a line that sets the search from here on sets it
  // for every join of the part, which replays the part from a checkpoint.
  void PassCheckpoints() {
    if (!known_) past_checkpoints_ = true;
  }
  void ReadSince() {
    Add(PartEvent::kReadSince);
    if (Known()) known_->ReadSince();
  }
  void FileSince() {
    Add(PartEvent::kFileSince);
    if (Known()) known_->FileSince();
  }
  void Prompt() {
    Add(PartEvent::kPrompt);
    if (Known()) known_->Prompt();
  }
  void Result(const AreaRow& row, bool board, bool area) {
    const uint8_t flags = (board ? PartEvent::kBoard : 0) | (area ? PartEvent::kArea : 0) |
                          (row.one_line ? PartEvent::kOneLine : 0);
    events_.push_back(
        {static_cast<uint32_t>(row.position), 0, row.number, PartEvent::kResult, flags});
  }
  void Entry(int kind, uint32_t position, const EntryNumbers& numbers = {}) {
    events_.push_back(
        {position, numbers.number, numbers.board, PartEvent::kEntry, static_cast<uint8_t>(kind)});
  }
  void NewFile(uint32_t position, int32_t number) {
    events_.push_back({position, number, 0, PartEvent::kNewFile, 0});
  }
  void Dropped() { Add(PartEvent::kDropped); }

 private:
  // Whether the search is known once this line has set it.
  bool Known() {
    if (past_checkpoints_ && !known_) known_.emplace();
    return known_.has_value();
  }
  void Add(PartEvent::Type type) { events_.push_back({0, 0, 0, type, 0}); }

  std::vector<PartEvent>& events_;
  bool past_checkpoints_ = false;
  std::optional<Search> known_;  // the search once it is known
};

void Replay(const std::vector<PartEvent>& events, size_t from, TableScan& table) {
  for (size_t i = from; i < events.size(); ++i) {
    const PartEvent& e = events[i];
    switch (e.type) {
      case PartEvent::kReadSince:
        table.ReadSince();
        break;
      case PartEvent::kFileSince:
        table.FileSince();
        break;
      case PartEvent::kPrompt:
        table.Prompt();
        break;
      case PartEvent::kResult:
        table.Result(AreaRow{static_cast<int32_t>(e.position), e.number,
                             (e.flags & PartEvent::kOneLine) != 0},
                     (e.flags & PartEvent::kBoard) != 0, (e.flags & PartEvent::kArea) != 0);
        break;
      case PartEvent::kEntry:
        table.Entry(e.flags, e.position, EntryNumbers{e.number, e.entry_number});
        break;
      case PartEvent::kNewFile:
        table.NewFile(e.position, e.entry_number);
        break;
      case PartEvent::kDropped:
        table.Dropped();
        break;
    }
  }
}

// ----- the scan of lines ----------------------------------------------------

// The scan from where lines stand, telling sink what it reads.
template <typename Sink>
class ScanPass {
 public:
  ScanPass(LogLines& lines, Sink& sink, int lm_writing)
      : lines_(lines),
        sink_(sink),
        lm_writing_(lm_writing),
        filter_(TheScanFilter()),
        scan_or_dialogue_filter_(TheScanOrDialogueFilter()) {}

  // Scans on to the first line at or after position surface that follows an
  // LF and that NextEntryLine is to read (not a line of a header's
  // look-ahead, nor one that a telegram skips); returns its position, with
  // the line unread, or -1 at the end of the log.
  int64_t ScanTo(int64_t surface) {
    int64_t position = 0;
    std::string_view line;
    for (;;) {
      const int number = NextEntryLine(position, line, surface);
      if (number == kEnd) return -1;
      if (number == kSurfaced) return position;
      HandleEntryLine(number, position, line);
    }
  }

 private:
  static constexpr int kEnd = -1;
  static constexpr int kSurfaced = 0;

  // Reads lines until one begins an entry; returns its entry template number
  // with line_pos at its start and line the line (valid until the next read),
  // kEnd at the end of the log, or kSurfaced with line_pos at the line where
  // the scan surfaces.
  int NextEntryLine(int64_t& line_pos, std::string_view& line, int64_t surface) {
    for (;;) {
      lines_.SkipTo(
          kEntryLineRead, [this](const char* start) { return filter_.MayBegin(start); }, surface);
      line_pos = lines_.Position();
      if (line_pos >= surface && !lines_.AtEnd() && lines_.AfterLineFeed()) return kSurfaced;
      if (!lines_.Next(kEntryLineRead, line)) return kEnd;
      // A line that ended a look-ahead matches in its piece of 81 bytes as in
      // this one: the templates are shorter.
      const ScanMatch match = line_pos == ended_at_ ? ended_match_.Within(sink_.Lists())
                                                    : MatchScanLists(line, sink_.Lists());
      NoteSearchLine(match, line, line_pos);
      if (match.entry() != 0) return match.entry();
    }
  }

  // The host's searches, and where each board and file area is listed.
  void NoteSearchLine(const ScanMatch& match, std::string_view line, int64_t line_pos) {
    if (match.read_since()) sink_.ReadSince();
    if (match.file_since()) sink_.FileSince();
    if (match.prompt()) sink_.Prompt();
    if (match.board() || match.area()) {
      const AreaRow row{static_cast<int32_t>(line_pos),
                        static_cast<int16_t>(DecimalValue(line.substr(0, 4))),
                        line.size() > kOneLineMarkOffset && line[kOneLineMarkOffset] == '#'};
      sink_.Result(row, match.board(), match.area());
    }
  }

  // The lines behind a message or mail header: true when they hold the host's
  // entry dialogue, that is when the header belongs to the user's own writing
  // typed online. A line that the scan must see (one of the lists that
  // NextEntryLine tries) ends the look-ahead unread. Lines that neither
  // filter lets through are passed many at a time.
  bool IsOwnOnlineWriting(int dropped) {
    const int lines = dropped + kDialogueTestedLines;
    const bool tests_dialogue = lm_writing_ == 0;
    // (A dropped line that only the dialogue filter lets through is read and
    // passed over.)
    const LineFilter& skip = tests_dialogue ? scan_or_dialogue_filter_ : filter_;
    std::string_view line;
    for (int i = 0; i < lines; ++i) {
      i += lines_.SkipLines(kLookAheadRead, lines - i,
                            [&skip](const char* start) { return skip.MayBegin(start); });
      if (i == lines) return false;
      const int64_t position = lines_.Position();
      if (!lines_.Next(kLookAheadRead, line)) return false;
      if (EndsLookAhead(line, position)) {
        lines_.Unread();
        return false;
      }
      if (tests_dialogue && i >= dropped && MatchComposeTemplates(line) >= 2) return true;
    }
    return false;
  }

  // A line the scan must see itself: it ends the look-ahead behind a header,
  // and NextEntryLine reads it next (its match is kept for that).
  // (A line of LogLines has kLookBytes readable from its start.)
  bool EndsLookAhead(std::string_view line, int64_t position) {
    if (!filter_.MayBegin(line.data())) return false;
    const ScanMatch match = MatchScanLists(line);
    if (!match.any()) return false;
    ended_at_ = position;
    ended_match_ = match;
    return true;
  }

  // A message's number in its header line, and its board in the line behind,
  // read where it stands without reading the line.
  EntryNumbers MessageNumbers(std::string_view header_line) {
    const int32_t number = MessageNumberIn(header_line);
    return EntryNumbers{SectionIn(lines_.Ahead(kLookAheadRead)), number};
  }

  void HandleEntryLine(int number, int64_t position, std::string_view line) {
    const uint32_t at = static_cast<uint32_t>(position);
    switch (number) {
      case kMessageLine: {
        const EntryNumbers numbers = MessageNumbers(line);
        if (IsOwnOnlineWriting(kMessageDroppedLines)) {
          sink_.Dropped();
        } else {
          sink_.Entry(kBoardMessage, at, numbers);
        }
        break;
      }
      case kMailLine:
        if (IsOwnOnlineWriting(kMailDroppedLines)) {
          sink_.Dropped();
        } else {
          sink_.Entry(kPrivateMail, at);
        }
        break;
      case kTelegramBellLine:
      case kTelegramLine:
      case kTelegramBlankLine:
        sink_.Entry(kTelegram, at);
        for (int i = 0; i < kTelegramSkippedLines; ++i) lines_.SkipLine();
        break;
      case kNewFileLine:
        sink_.NewFile(at, FileNumberIn(line));
        break;
      case kOneLineBoardLine:
        sink_.Entry(kOneLineBoard, at);
        break;
      case kMailStatusLine:
      case kDownloadStatusLine:
      case kAccessLogLine:
        sink_.Entry(number - 1, at);
        break;
      default:
        break;
    }
  }

  LogLines& lines_;
  Sink& sink_;
  int lm_writing_;
  const LineFilter filter_;
  const LineFilter scan_or_dialogue_filter_;
  int64_t ended_at_ = -1;  // the line that ended the last look-ahead
  ScanMatch ended_match_;
};

// ----- a large log in parts -------------------------------------------------
//
// A large log is cut into parts of part_size bytes, scanned by several
// threads at once and joined in their order. A part's scan begins at the
// first line of the part that follows an LF, reading it as the scan of the
// whole reads a line that it is to read next (outside a header's look-ahead
// and a telegram's skipped lines), in whatever search the host is in: it
// does not follow the searches itself but tells them, with the entry lines,
// as PartEvents, which the join gives to the whole's TableScan. It goes on
// past the part's end to the first such line there; that is where the next
// part's scan began when the whole's scan reads that line next too.
//
// Near its start, a part's scan notes each such line (its checkpoints). Where
// the scan before stopped at one of them, the two agree from there on, and
// the part is joined from that checkpoint. Elsewhere (a telegram's skip or a
// look-ahead that ran across the cut read those lines otherwise), the join
// scans on itself from where the part before stopped, until it meets a
// checkpoint of a later part. So no part is scanned more than twice, and the
// scan is linear in the log whatever the log holds; and a part holds no more
// than its own events.

constexpr int64_t kCheckpointReach = 4096;  // from a part's start
// What a part's scan reads at first past its end: enough for the few lines
// it usually reads there.
constexpr int64_t kOverrunRead = 4096;
// The windows of the threads: small, so that they stay in the processor's
// cache; smaller with more threads, so that memory stays small.
constexpr size_t kPartWindowSize = 128 * 1024;
constexpr size_t kManyThreadsPartWindowSize = 64 * 1024;
constexpr int kManyThreads = 4;  // more than this
// Parts scanned but not joined yet, beside one for each thread: enough that
// a thread seldom waits for the join (waking a thread takes long), and more
// when they are small; but no more while they hold many events (a part of
// entry lines only holds tens of thousands), so that memory stays small.
constexpr size_t kPartsAhead = 4;
constexpr int64_t kBytesAhead = 256 * 1024;
constexpr size_t kEventsAhead = 32 * 1024;

struct Checkpoint {
  int64_t position;
  size_t event;  // the first event of the lines from there
};

struct PartScan {
  int64_t start = 0;  // its first line
  int64_t end = -1;   // the line where its scan stopped, unread; -1: the end of the log
  int64_t reach = 0;  // its checkpoints lie before this
  std::vector<Checkpoint> checkpoints;
  std::vector<PartEvent> events;

  // As new, keeping the memory of its vectors.
  void Clear() {
    start = reach = 0;
    end = -1;
    checkpoints.clear();
    events.clear();
  }
  const Checkpoint* CheckpointAt(int64_t position) const {
    const auto it = std::lower_bound(checkpoints.begin(), checkpoints.end(), position,
                                     [](const Checkpoint& c, int64_t p) { return c.position < p; });
    return it != checkpoints.end() && it->position == position ? &*it : nullptr;
  }
};

struct ScanPlan {
  const WindowedFile& log;  // the log as the scan opened it
  int64_t part_size = 0;
  size_t block_size = 0;
  int lm_writing = 0;

  // A reader of the log of its own, for one thread.
  std::unique_ptr<WindowedFile> Open() const { return log.Another(block_size); }

  size_t PartCount() const { return static_cast<size_t>((log.Size() + part_size - 1) / part_size); }
};

// The first position at or after from that follows an LF (0 for 0), or the
// end of the file.
int64_t LineStartFrom(WindowedFile& file, int64_t from) {
  if (from == 0) return 0;
  for (int64_t at = from - 1;;) {
    const WindowedFile::Window window = file.Read(at, 1);
    if (const void* lf = std::memchr(window.data, '\n', window.size)) {
      return at + (static_cast<const char*>(lf) - window.data) + 1;
    }
    at += static_cast<int64_t>(window.size);
    if (window.at_end) return at;
  }
}

void ScanPart(WindowedFile& file, const ScanPlan& plan, size_t k, PartScan& part) {
  const int64_t cut = static_cast<int64_t>(k) * plan.part_size;
  const int64_t next_cut = k + 1 < plan.PartCount() ? cut + plan.part_size : kNowhere;
  file.StopWindowsAt(next_cut == kNowhere ? kNowhere : next_cut + kOverrunRead);
  part.start = LineStartFrom(file, cut);
  part.reach = part.start + kCheckpointReach;
  LogLines lines(file, part.start);
  PartEvents sink(part.events);
  ScanPass<PartEvents> pass(lines, sink, plan.lm_writing);
  for (int64_t surface = part.start;;) {
    const int64_t at = pass.ScanTo(surface);
    if (at < 0) return;  // the end of the log
    if (at < part.reach) part.checkpoints.push_back({at, part.events.size()});
    if (at >= next_cut) {
      part.end = at;
      return;
    }
    surface = at + 1 < part.reach ? at + 1 : std::max(at + 1, next_cut);
    if (surface >= part.reach) sink.PassCheckpoints();
  }
}

// Scans the parts on threads of their own, a bounded number of parts ahead
// of the one the join waits for, and gives them in order.
class PartScanner {
 public:
  // The calling thread scans parts too, while the part it is to join is not
  // there yet: threads - 1 threads are started.
  PartScanner(const ScanPlan& plan, int threads)
      : plan_(plan), count_(plan.PartCount()), results_(count_) {
    // The readers are made here, so that their buffers are the calling
    // thread's memory, which the threads' parts share.
    for (int i = 0; i < threads; ++i) files_.push_back(plan.Open());
    for (size_t i = 1; i < files_.size(); ++i) {
      if (!threads_.Start([this, f = files_[i].get()] { Work(f); }))
        break;  // as many as the host gives
    }
    // The threads read these under the lock, from their start.
    std::lock_guard<std::mutex> lock(mutex_);
    lanes_ = threads_.size() + 1;
    ahead_ = lanes_ + kPartsAhead + static_cast<size_t>(kBytesAhead / plan.part_size);
    may_work_.notify_all();
  }
  ~PartScanner() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    may_work_.notify_all();
    threads_.Join();
  }
  bool Started() const { return threads_.size() > 0; }

  // The scan of part k, or nullptr when the log has fewer parts. Given back
  // with Recycle when joined, so that its memory serves again.
  std::unique_ptr<PartScan> Take(size_t k) {
    if (k >= count_) return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    taken_ = k;
    if (idle_ > 0) may_work_.notify_one();  // one part more may be scanned
    while (results_[k] == nullptr) {
      if (MayScanMore()) {
        ScanNext(files_[0].get(), lock);
      } else {
        scanned_.wait(lock);
      }
    }
    events_ahead_ -= results_[k]->events.size();
    return std::move(results_[k]);
  }
  void Recycle(std::unique_ptr<PartScan> part) {
    part->Clear();
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(part));
  }

 private:
  void Work(WindowedFile* file) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      may_work_.wait(lock, [&] { return stop_ || MayScanMore() || next_ >= count_; });
      --idle_;
      if (stop_ || next_ >= count_) return;
      ScanNext(file, lock);
    }
  }
  bool MayScanMore() const {
    if (next_ >= count_) return false;
    return next_ < taken_ + lanes_ || (next_ < taken_ + ahead_ && events_ahead_ < kEventsAhead);
  }
  // Scans the next part with the lock let go meanwhile.
  void ScanNext(WindowedFile* file, std::unique_lock<std::mutex>& lock) {
    const size_t k = next_++;
    std::unique_ptr<PartScan> part = Free();
    lock.unlock();
    ScanPart(*file, plan_, k, *part);
    lock.lock();
    events_ahead_ += part->events.size();
    results_[k] = std::move(part);
    if (k == taken_) scanned_.notify_one();
  }

  // A part's scan to fill, with the memory of one joined before.
  std::unique_ptr<PartScan> Free() {
    if (free_.empty()) return std::make_unique<PartScan>();
    std::unique_ptr<PartScan> part = std::move(free_.back());
    free_.pop_back();
    return part;
  }

  const ScanPlan& plan_;
  const size_t count_;
  size_t lanes_ = 0;  // the threads that scan, with the calling one; 0 until they are started
  size_t ahead_ = 0;
  size_t events_ahead_ = 0;  // of the parts scanned and not taken
  std::mutex mutex_;
  std::condition_variable may_work_;  // a part more may be scanned, or the scan stops
  std::condition_variable scanned_;   // the part the join waits for is there
  std::vector<std::unique_ptr<PartScan>> results_;
  std::vector<std::unique_ptr<PartScan>> free_;
  size_t next_ = 0;   // the part to be scanned next
  size_t taken_ = 0;  // the part the join waits for
  size_t idle_ = 0;   // threads waiting for the join to catch up
  bool stop_ = false;
  std::vector<std::unique_ptr<WindowedFile>> files_;  // of the calling thread, then of each thread
  SpreadThreads threads_;
};

// The join's own scan, in the whole's search: from where the part before
// stopped to a checkpoint of a later part.
class JoinScan {
 public:
  JoinScan(const ScanPlan& plan, TableScan& table, ScanProgress& progress)
      : plan_(plan), table_(table), progress_(progress) {}

  // Scans from at, where the joined scan stands, to the first line that is a
  // checkpoint of the part or lies at or after its checkpoints' reach; -1 at
  // the end of the log.
  int64_t ScanTo(int64_t at, const PartScan& part) {
    StandAt(at);
    for (int64_t surface = std::max(at, part.start);;) {
      position_ = pass_->ScanTo(surface);
      if (position_ < 0 || position_ >= part.reach || part.CheckpointAt(position_)) {
        progress_.ScannedAgain(at, position_);
        return position_;
      }
      surface = position_ + 1;
    }
  }
  void ScanToEnd(int64_t at) {
    StandAt(at);
    position_ = pass_->ScanTo(kNowhere);
    progress_.ScannedAgain(at, position_);
  }

 private:
  void StandAt(int64_t at) {
    if (pass_ && position_ == at) return;
    if (!file_) file_ = plan_.Open();
    pass_.reset();
    lines_ = std::make_unique<LogLines>(*file_, at);
    pass_ = std::make_unique<ScanPass<TableScan>>(*lines_, table_, plan_.lm_writing);
    position_ = at;
  }

  const ScanPlan& plan_;
  TableScan& table_;
  ScanProgress& progress_;
  std::unique_ptr<WindowedFile> file_;
  std::unique_ptr<LogLines> lines_;
  std::unique_ptr<ScanPass<TableScan>> pass_;
  int64_t position_ = -1;
};

void JoinParts(const ScanPlan& plan, PartScanner& parts, TableScan& table, ScanProgress& progress) {
  JoinScan join(plan, table, progress);
  int64_t at = 0;  // the joined scan reads the line there next; -1: at the end
  for (size_t k = 0; at >= 0; ++k) {
    std::unique_ptr<PartScan> part = parts.Take(k);
    if (!part) {
      join.ScanToEnd(at);
      return;
    }
    // A part whose scan stopped where the joined scan stands, or before,
    // adds nothing (it lay in a header's look-ahead or a telegram's skip).
    if (part->end >= 0 && at >= part->end) {
      parts.Recycle(std::move(part));
      continue;
    }
    // Up to a checkpoint of the part, or past them: then the join's own scan
    // reads the part's lines.
    while (at >= 0 && at < part->reach && !part->CheckpointAt(at)) at = join.ScanTo(at, *part);
    if (const Checkpoint* checkpoint = at >= 0 ? part->CheckpointAt(at) : nullptr) {
      Replay(part->events, checkpoint->event, table);
      at = part->end;
    }
    parts.Recycle(std::move(part));
  }
}

// More threads than kManyThreads scan parts of half the usual size: a part
// holds its events until it is joined, and each thread holds one. Other sizes
// are taken as asked for (by tests).
int64_t PartSize(const ScanSizes& sizes, int threads) {
  const bool usual = sizes.part_size == ScanSizes{}.part_size;
  return usual && threads > kManyThreads ? sizes.part_size / 2 : sizes.part_size;
}

// Windows smaller than the usual ones are taken as asked for (by tests).
size_t PartWindowSize(const ScanSizes& sizes, int threads) {
  if (sizes.block_size < LogLines::kBlockSize) return sizes.block_size;
  return threads > kManyThreads ? kManyThreadsPartWindowSize : kPartWindowSize;
}

int ThreadsFor(const ScanSizes& sizes) {
  if (sizes.threads > 0) return sizes.threads;
  return std::min(ScanSizes::kMaxThreads, UsableProcessors());
}

}  // namespace

ScanResult ScanLog(const std::string& log_path, const std::string& index_path, int lm_writing,
                   ScanProgress& progress, LogTables& tables, const ScanSizes& sizes) {
  tables = LogTables{};
  const auto file = WindowedFile::Open(log_path, sizes.block_size);
  if (!file) return ScanResult::kLogMissing;
  tables.log_end = file->Size();
  auto index_file = OutFile::CreateTemporary(index_path);
  if (!index_file) return ScanResult::kIndexNotCreated;
  IndexWriter index(*index_file);
  TableScan table(tables, index, progress);
  bool scanned = false;
  const bool in_parts = sizes.part_size > 0 && file->Size() > sizes.part_size;
  if (const int threads = in_parts ? ThreadsFor(sizes) : 1; threads > 1) {
    ScanPlan plan{*file, PartSize(sizes, threads), 0, lm_writing};
    const int part_threads =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), plan.PartCount()));
    plan.block_size = PartWindowSize(sizes, part_threads);
    PartScanner parts(plan, part_threads);
    if (parts.Started()) {
      JoinParts(plan, parts, table, progress);
      scanned = true;
    }
  }
  if (!scanned) {
    LogLines lines(*file);
    ScanPass<TableScan> pass(lines, table, lm_writing);
    pass.ScanTo(kNowhere);
  }
  progress.Finished(tables.counts.entry_count);
  if (!index.Flush() || !index_file->Close()) return ScanResult::kIndexNotWritten;
  return file->CutShort() ? ScanResult::kLogCutShort : ScanResult::kDone;
}

}  // namespace vope
