#include "log/scan.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

#include "log/open_log.h"
#include "support/log/log_world.h"
#include "support/platform/one_processor.h"

namespace vope {
namespace {

using testing::FillTheDisk;
using testing::LogBuilder;
using testing::LogWorld;
using testing::MailFields;
using testing::MessageFields;
using testing::Separator;
using testing::U8;

// Notes what the scan tells.
class NoteProgress : public ScanProgress {
 public:
  void Counted(int32_t entry_count) override { counted.push_back(entry_count); }
  void Finished(int32_t entry_count) override { finished = entry_count; }
  std::vector<int32_t> counted;
  // -1 tells a scan that never reported its end from one that ended with 0 entries.
  int32_t finished = -1;
};

class ScanTest : public ::testing::Test {
 protected:
  // Scans the log; returns the records of the index file.
  std::vector<IndexRecord> Scan(const LogBuilder& log) {
    log.WriteTo(world.Path("test.log"));
    log_text = log.str();
    world.log().log_path = world.Path("test.log");
    // Assigns into the existing object, so the count references below stay bound to it. Without
    // the reset a second Scan in one test would start from the counts of the first.
    world.log().counts = EntryCounts{};
    progress = NoteProgress{};
    EXPECT_EQ(
        ScanLog(world.log().log_path, world.paths().index_path, lm_writing, progress, world.log()),
        ScanResult::kDone);
    EXPECT_EQ(progress.finished, entry_count);
    const std::string index = world.ReadFile(kIndexFileName);
    // The index has no room for a partial record: its size must be a whole multiple of the record
    // size. The loop below would pass over a cut-off tail in silence, so it is checked here.
    EXPECT_EQ(index.size() % kIndexRecordSize, 0u);
    std::vector<IndexRecord> records;
    for (size_t at = 0; at + kIndexRecordSize <= index.size(); at += kIndexRecordSize) {
      records.push_back(DecodeIndexRecord(std::string_view(index).substr(at, kIndexRecordSize)));
    }
    EXPECT_EQ(static_cast<int32_t>(records.size()), entry_count);
    return records;
  }
  // The log line at a record's position.
  std::string LineAt(const IndexRecord& r) const {
    // The position is a byte offset into the log. The length leaves out the byte before the
    // newline as well, since lines end in CR LF: for "AB\r\n" at position 0, end is 3 and the
    // length 2. Without a newline the length is huge and substr stops at the end of the text.
    const size_t end = log_text.find('\n', static_cast<size_t>(r.position));
    return log_text.substr(static_cast<size_t>(r.position), end - r.position - 1);
  }
  std::vector<int> Kinds(const std::vector<IndexRecord>& records) const {
    std::vector<int> kinds;
    for (const IndexRecord& r : records) kinds.push_back(r.kind);
    return kinds;
  }

  LogWorld world;
  std::string log_text;
  int lm_writing = 0;
  NoteProgress progress;
  OpenLog& open = world.log();
  const AreaTable& BoardTable = open.boards;
  const AreaTable& FileAreaTable = open.file_areas;
  const int32_t& entry_count = open.counts.entry_count;
  const int32_t& message_count = open.counts.message_count;
  const int32_t& mail_count = open.counts.mail_count;
  const int32_t& telegram_count = open.counts.telegram_count;
  const int32_t& newfile_count = open.counts.newfile_count;
};

TEST_F(ScanTest, EveryKindInLogOrderWithItsFirstLine) {
  const LogBuilder log = testing::EntriesOfEveryKind();
  const auto records = Scan(log);
  EXPECT_EQ(Kinds(records), (std::vector<int>{1, 3, 5, 4, 2, 3, 3, 6, 7, 8}));
  EXPECT_EQ(LineAt(records[0]), "Message  #101 is from: A01234 ねこまた");
  EXPECT_EQ(LineAt(records[1]), "\x07" + std::string(60, '='));
  EXPECT_EQ(LineAt(records[3]).substr(0, 12), "001:NEKO.LZH");
  // A message's board and number, a notice's file area and number; none for the rest.
  auto numbers = [&](size_t i) {
    return std::to_string(records[i].value) + "/" + std::to_string(records[i].number);
  };
  EXPECT_EQ(numbers(0), "3/101");
  EXPECT_EQ(numbers(3), "7/1");
  for (size_t i : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(numbers(i), "0/0") << i;
  EXPECT_EQ(LineAt(records[9]).substr(0, 6), "ACCESS");
  EXPECT_EQ(message_count, 2);
  EXPECT_EQ(mail_count, 1);
  EXPECT_EQ(telegram_count, 3);
  EXPECT_EQ(newfile_count, 1);
  EXPECT_EQ(entry_count, 10);
  EXPECT_EQ(BoardTable.RowCount(), 2);
  EXPECT_EQ(LineAt({0, BoardTable.Position(BoardTable.Row(15)), 0}).substr(0, 8), "0015: #(");
  EXPECT_EQ(FileAreaTable.RowCount(), 1);
  EXPECT_EQ(FileAreaTable.Row(7), 0);
}

// With a body of one line or none, the next header comes close behind the last one, where the scan
// is still looking ahead. It must give its own record there, whether a message or a mail follows.
TEST_F(ScanTest, OneLineBodyFollowedAtOnceByTheNextHeaderGivesTwoRecords) {
  LogBuilder log;
  log.ReadSince().BoardResult(12, 2, "雑談", "検索中");
  log.Message({1, "A1", "a", 12, "雑談", "t1", {"短い"}});
  log.Message({2, "A2", "b", 12, "雑談", "t2", {}});
  log.Mail({"A3", "c", "A9", "me", "m", {}});
  log.Message({3, "A4", "d", 12, "雑談", "t3", {}});
  const auto records = Scan(log);
  ASSERT_EQ(Kinds(records), (std::vector<int>{1, 1, 2, 1}));
  EXPECT_EQ(LineAt(records[1]).substr(0, 12), "Message  #2 ");
  EXPECT_EQ(LineAt(records[3]).substr(0, 12), "Message  #3 ");
}

// Here a board's result line, not a header, follows the short message. If it were lost in the
// look-ahead, board 12 would be missing from the table although its message was indexed.
TEST_F(ScanTest, ShortLastMessageOfABoardKeepsTheNextBoardInTheTable) {
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "ホビー", "検索中");
  log.Message({101, "A1", "a", 3, "ホビー", "t", {"一行"}});
  log.BoardResult(12, 1, "雑談", "検索中");
  log.Message({5, "A2", "b", 12, "雑談", "t", {"x"}});
  log.SearchEnd().Prompt();
  const auto records = Scan(log);
  EXPECT_EQ(records.size(), 2u);
  EXPECT_EQ(BoardTable.RowCount(), 2);
  // Row gives -1 for a board that is not in the table, so the test stops here before handing that
  // to Position.
  ASSERT_GE(BoardTable.Row(12), 0);
  EXPECT_EQ(LineAt({0, BoardTable.Position(BoardTable.Row(12)), 0}).substr(0, 4), "0012");
}

// If the prompt went unnoticed, the search would still seem open and the result line of board 7
// would add a second row.
TEST_F(ScanTest, PromptInsideTheLookAheadEndsTheSearch) {
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "ホビー", "検索中");
  log.Message({101, "A1", "a", 3, "ホビー", "t", {}});
  log.Prompt("R");
  log.BoardResult(7, 1, "ほか", "検索中");  // outside any search: not a board of this log
  Scan(log);
  EXPECT_EQ(BoardTable.RowCount(), 1);
  EXPECT_EQ(BoardTable.Row(7), -1);
}

// A log with message 1234 followed by the dialogue of entering a message, then message 1235 with
// an ordinary body. The dialogue behind the header is what marks a message as the user's own; the
// author id is not needed, as the look-ahead test below drops a message of A1 by a dialogue line
// alone.
LogBuilder OwnOnlineWriting() {
  LogBuilder log;
  log.ReadSince().BoardResult(12, 1, "雑談", "検索中");
  log.Message({1234, "A09999", "じぶん", 12, "雑談", "テスト書き込み", {}});
  log.Line("").Line("メッセージを入力して下さい  各行７６文字以内です。");
  log.Line("終了するには　／／　を行頭で入力して下さい。");
  log.Line("----+----1----+----2----+----3").Line("テストです。").Line("//");
  log.Line("これでよろしいですか？ (Y/N) Y");
  log.Line("新しいメッセージが登録されました。");
  log.Message({1235, "A01234", "ねこまた", 12, "雑談", "ほか", {"x"}});
  return log;
}

// With lm_writing at 0 one of the two messages remains; with 1 both do, and the first record is
// #1234 again.
TEST_F(ScanTest, OwnOnlineWritingIsLeftOutUnlessLmWriting) {
  EXPECT_EQ(Scan(OwnOnlineWriting()).size(), 1u);
  lm_writing = 1;
  const auto records = Scan(OwnOnlineWriting());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(LineAt(records[0]).substr(0, 14), "Message  #1234");
}

TEST_F(ScanTest, DialogueLineOnlyCountsInTheLastFourLinesOfTheLookAhead) {
  LogBuilder late;
  late.Message(
      {1, "A1", "a", 1, "b", "t", {"1", "2", "3", "4", "5", "6", "これでよろしいですか？"}});
  EXPECT_EQ(Scan(late).size(), 1u);  // the ninth line after the header lies beyond the look-ahead
  LogBuilder in_reach;
  in_reach.Message({1, "A1", "a", 1, "b", "t", {"1", "2", "これでよろしいですか？"}});
  EXPECT_EQ(Scan(in_reach).size(), 0u);
  LogBuilder more_prompt;
  more_prompt.Message({1, "A1", "a", 1, "b", "t", {"1", "2", "[RET]キーを押して下さい"}});
  EXPECT_EQ(Scan(more_prompt).size(), 1u);
  LogBuilder dropped;
  dropped.Message({1, "A1", "a", 1, "b", "t", {"これでよろしいですか？"}});
  EXPECT_EQ(Scan(dropped).size(), 1u);  // the first four lines are dropped unseen
}

// A separator line opens the telegram, and two more follow its sender line. Those must be skipped
// with it, or they could be taken for the start of another telegram. The record points at the
// opening separator.
TEST_F(ScanTest, TelegramSkipsItsThreeLines) {
  LogBuilder log;
  log.Line(std::string(60, '='));
  log.Line("電報 From: A05678 いぬ (21:12)").Line(std::string(60, '=')).Line(std::string(60, '='));
  log.Line("after");
  const auto records = Scan(log);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].position, 0);
}

// Only A, B and C lie within the file search. Each takes as its value the area of the latest
// result line before it: 3, 9, then 3 again. The repeated area 3 adds no row, so the table has
// two, and BoardTable stays empty because results of a file search go to the other table.
TEST_F(ScanTest, NewFileLinesCountOnlyDuringAFileSearch) {
  LogBuilder log;
  log.NewFile(1, "OUT.LZH", 1, "A1", "before any search");
  log.ReadSince().NewFile(2, "READ.LZH", 1, "A1", "in a message search");
  log.FileSince().BoardResult(3, 1, "エリア3", "検索中").NewFile(3, "A.LZH", 1, "A1", "x");
  log.BoardResult(9, 1, "エリア9", "検索中").NewFile(4, "B.LZH", 1, "A1", "y");
  log.BoardResult(3, 1, "エリア3", "検索中").NewFile(5, "C.LZH", 1, "A1", "z");
  log.Prompt().NewFile(6, "D.LZH", 1, "A1", "after the prompt");
  const auto records = Scan(log);
  ASSERT_EQ(Kinds(records), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(records[0].value, 3);
  EXPECT_EQ(records[1].value, 9);
  EXPECT_EQ(records[2].value, 3);
  EXPECT_EQ(FileAreaTable.RowCount(), 2);
  EXPECT_EQ(BoardTable.RowCount(), 0);
}

TEST_F(ScanTest, ResultLinesCountOnlyInTheirSearchAndTheFirstListingStays) {
  LogBuilder log;
  log.BoardResult(5, 1, "前", "検索中");
  log.ReadSinceAll().BoardResult(12, 0, "雑談", "未読なし");
  // The log size here is the offset just past the first listing of board 12. A position below it
  // shows that the second listing did not replace the first.
  const size_t first = log.size();
  log.BoardResult(3, 0, "ホビー", "No messages.").BoardResult(12, 0, "雑談", "未読なし");
  log.Prompt().FileSince().BoardResult(12, 0, "エリア", "新着なし");
  Scan(log);
  EXPECT_EQ(BoardTable.RowCount(), 2);
  EXPECT_EQ(BoardTable.Row(5), -1);
  // Rows are numbered from 0 in order of first listing: board 12 has row 0, board 3 row 1. Board 5
  // came before any search and has none.
  EXPECT_EQ(BoardTable.Row(3), 1);
  EXPECT_LT(static_cast<size_t>(BoardTable.Position(BoardTable.Row(12))), first);
  EXPECT_EQ(FileAreaTable.Row(12), 0);
}

// The 82 bytes carry no line end, so the header stands in the middle of a physical line. It is
// still found, because the second piece begins exactly there, at offset 82.
TEST_F(ScanTest, LongLineIsMatchedInPiecesOf82Bytes) {
  LogBuilder log;
  log.Raw(std::string(82, 'x')).Line("Message  #7 is from: A1 a").Line("Section   1: b");
  const auto records = Scan(log);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].position, 82);
}

// Without entries Counted is not called, yet Finished still reports 0.
TEST_F(ScanTest, EmptyLogGivesNoRecord) {
  EXPECT_TRUE(Scan(LogBuilder().Line("ATDT").Line("NO CARRIER")).empty());
  EXPECT_TRUE(progress.counted.empty());
  EXPECT_EQ(progress.finished, 0);
}

// 33000 entries are more than a signed 16-bit counter can hold. They all name board 15, so it is
// the entry count that grows, not the number of boards.
TEST_F(ScanTest, CountsGoBeyond32767) {
  LogBuilder log;
  log.ReadSince();
  for (int i = 0; i < 33000; ++i) log.BoardResult(15, 1, "ひとこと", "検索中", true);
  EXPECT_EQ(Scan(log).size(), 33000u);
  EXPECT_EQ(message_count, 33000);
  ASSERT_EQ(progress.counted.size(), 33000u);
  EXPECT_EQ(progress.counted.back(), 33000);
}

// The new file line outside a file search is told but not recorded, so the count of 1 is repeated
// before the mail raises it to 2.
TEST_F(ScanTest, TellsTheCountAfterEveryEntryLineRecordedOrNot) {
  LogBuilder log;
  log.Message({}).NewFile(1, "OUT.LZH", 1, "A1", "outside a file search").Mail({});
  Scan(log);
  EXPECT_EQ(progress.counted, (std::vector<int32_t>{1, 1, 2}));
}

// The threads of this process now.
int ThreadsNow() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // 8 is the length of "Threads:"; atoi skips the blank space after it, so "Threads:\t5" gives
    // 5.
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

// The most threads seen while the scan told its counts.
class ThreadsSeen : public ScanProgress {
 public:
  // The count is taken during the callbacks because the scan's threads can be seen only while it
  // runs.
  void Counted(int32_t) override { most = std::max(most, ThreadsNow()); }
  void Finished(int32_t) override {}
  int most = 0;
};

// A log of several parts runs on threads, one for each processor the
// process may use (up to a limit); on one processor, with a part size of 0
// or less, or when the log is smaller than a part, it is scanned in one pass
// on the calling thread, and no thread is started. The index is the same.
TEST_F(ScanTest, ThreadsFollowTheProcessorsAndThePartSize) {
  // Parts enough that the threads wait for the join while it tells the
  // counts: it joins a few parts ahead at most.
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "ホビー", "検索中");
  // At more than 20 bytes a message, the log exceeds 240,000 bytes, which makes at least 14 parts
  // of 16384.
  for (int i = 0; i < 12000; ++i) log.Message({i, "A1", "a", 3, "ホビー", "t", {"x"}});
  log.WriteTo(world.Path("parts.log"));
  // Read before any case pins the process. On a machine with one usable processor the first case
  // must expect no threads.
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  const bool several = CPU_COUNT(&all) > 1;
  struct Case {
    const char* why;
    // With threads at 0 the number follows the processors; a positive number asks for that many. A
    // part size of 0 or less, or one larger than the log, leads to one pass even when 4 threads
    // are asked for.
    int64_t part_size;
    int threads;
    bool on_one_processor;
    bool threads_started;
  };
  const Case cases[] = {
      {"parts on the processors", 16384, 0, false, several},
      {"parts on threads asked for", 16384, 3, false, true},
      {"one processor", 16384, 0, true, false},
      {"a part size of 0", 0, 4, false, false},
      {"a part size below 0", -1, 4, false, false},
      {"a log smaller than a part", 1 << 30, 4, false, false},
  };
  // Filled by the first case, whichever way that was scanned; the index of each later case must
  // match it byte for byte.
  std::string one_pass_index;
  for (const Case& c : cases) {
    // Optional, so that the pin exists only in the case that wants it and only from emplace to
    // reset, around the scan.
    std::optional<testing::OnOneProcessor> one;
    if (c.on_one_processor) {
      ASSERT_TRUE(one.emplace().pinned());
    }
    // The process may already have other threads, so a case looks for a rise above this number
    // rather than for a fixed one.
    const int before = ThreadsNow();
    ThreadsSeen seen;
    // Fresh tables for each case, so that the 12000 messages of one case do not add to those of
    // the next.
    LogTables tables;
    ScanSizes sizes;
    sizes.part_size = c.part_size;
    sizes.threads = c.threads;
    const ScanResult result =
        ScanLog(world.Path("parts.log"), world.paths().index_path, 0, seen, tables, sizes);
    one.reset();
    EXPECT_EQ(result, ScanResult::kDone) << c.why;
    EXPECT_EQ(tables.counts.message_count, 12000) << c.why;
    EXPECT_EQ(seen.most > before, c.threads_started) << c.why;
    const std::string index = world.ReadFile(kIndexFileName);
    if (one_pass_index.empty()) one_pass_index = index;
    EXPECT_EQ(index, one_pass_index) << c.why;
  }
}

// Notes where the join of a scan in parts read lines itself.
class NoteScannedAgain : public ScanProgress {
 public:
  void Counted(int32_t) override {}
  void Finished(int32_t) override {}
  void ScannedAgain(int64_t from, int64_t to) override { spans.emplace_back(from, to); }
  std::vector<std::pair<int64_t, int64_t>> spans;
};

// Where every cut between parts falls at a line start, the scan of each part
// begins where the scan before it goes on (on the cut's line, or on the first
// line after a header's look-ahead that it stands in), and the join reads no
// line itself: messages of lines of 64 bytes, in parts of whole lines. Where
// telegrams' skips run over the cuts, the scans of the parts begin in
// another step of them than the whole's, and the join reads on itself until
// they meet.
TEST_F(ScanTest, TheJoinReadsNoLineItselfWhereEveryCutFallsAtALineStart) {
  constexpr size_t kLine = 64;
  LogBuilder whole_lines;
  auto line = [&](const std::string& text) { whole_lines.Line(LogBuilder::Pad(text, kLine - 2)); };
  line("日付が 96/07/13 21:00:00 以降のものを読みます");
  line("0003:  (300件) ホビー                            検索中");
  for (int i = 0; i < 300; ++i) {
    line("Message  #" + std::to_string(1000 + i) + " is from: A01234 ねこまた");
    line("Section   3: ホビー   Date: 96/07/13 21:30:00");
    line("題名: 模型");
    for (int body = 0; body < i % 5; ++body) line("本文です。");
  }
  ASSERT_EQ(whole_lines.size() % kLine, 0u);
  LogBuilder separators;
  for (int i = 0; i < 2000; ++i)
    separators.Raw((i % 7 == 0 ? "\x07" : "") + std::string(60, '=') + "\r\n");
  struct Case {
    const char* why;
    const LogBuilder& log;
    int64_t part_size;
    bool join_reads;
  };
  const Case cases[] = {
      {"a part a line", whole_lines, kLine, false},
      {"parts of 3 lines", whole_lines, 3 * kLine, false},
      {"parts of 16 lines", whole_lines, 16 * kLine, false},
      {"parts of 64 lines", whole_lines, 64 * kLine, false},
      {"telegrams' skips over the cuts", separators, 1000, true},
  };
  for (const Case& c : cases) {
    c.log.WriteTo(world.Path("cuts.log"));
    auto scan = [&](const ScanSizes& sizes, NoteScannedAgain& noted) {
      LogTables tables;
      EXPECT_EQ(ScanLog(world.Path("cuts.log"), world.paths().index_path, 0, noted, tables, sizes),
                ScanResult::kDone);
      return world.ReadFile(kIndexFileName);
    };
    NoteScannedAgain one_pass;
    const std::string index = scan({LogLines::kBlockSize, 0, 1}, one_pass);
    for (const int threads : {2, 3}) {
      NoteScannedAgain noted;
      EXPECT_EQ(scan({LogLines::kBlockSize, c.part_size, threads}, noted), index) << c.why;
      EXPECT_EQ(!noted.spans.empty(), c.join_reads)
          << c.why << ", " << threads << " threads; the join read from "
          << (noted.spans.empty() ? -1 : noted.spans[0].first);
    }
  }
}

// Changes the log as its terminal program does while the scan reads it: at
// the first entry the scan tells, the log, a real file, grows or is cut short
// (on one thread the scan has read a window and goes on; on several, parts
// are being read).
class ChangeAtFirstEntry : public ScanProgress {
 public:
  explicit ChangeAtFirstEntry(std::function<void()> change) : change_(std::move(change)) {}
  void Counted(int32_t) override {
    if (change_) std::exchange(change_, nullptr)();
  }
  void Finished(int32_t entry_count) override { finished = entry_count; }
  int32_t finished = -1;

 private:
  std::function<void()> change_;
};

// The scan's ways of reading: the usual window in one pass, small windows in
// one pass, parts on 2 threads and on 8 in the usual windows and in small
// ones; each with more to read after its first entry.
const ScanSizes kEveryWayOfReading[] = {{LogLines::kBlockSize, 0, 1},
                                        {1000, 0, 1},
                                        {100, 0, 1},
                                        {LogLines::kBlockSize, 16384, 2},
                                        {LogLines::kBlockSize, 65536, 8},
                                        {1000, 4096, 8},
                                        {64, 4096, 4}};

std::string WayOfReading(const ScanSizes& s) {
  return "block " + std::to_string(s.block_size) + ", part " + std::to_string(s.part_size) +
         ", threads " + std::to_string(s.threads);
}

// A log of many windows and parts: each message a header and a line.
LogBuilder ManyMessages() {
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "ホビー", "検索中");
  for (int i = 0; i < 20000; ++i) log.Message({i, "A1", "a", 3, "ホビー", "t", {"x"}});
  return log;
}

// Runs the scan in a child process that a hang ends with SIGALRM; the child's
// status is the test's: 0 when check held, and no signal.
void ExpectScanEnds(const std::function<bool()>& scan_and_check) {
  EXPECT_EXIT(
      {
        alarm(60);
        _exit(scan_and_check() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A log that its terminal program still captures into is scanned as it was
// when the scan opened it: what is appended meanwhile is left for the next
// scan. (A grown log's last window was neither long enough nor the end, and
// the scan read it again for ever.)
TEST_F(ScanTest, BytesAppendedWhileTheLogIsScannedAreLeftForTheNextScan) {
  const LogBuilder log = ManyMessages();
  const std::string path = world.Path("live.log");
  const std::string index_path = world.paths().index_path;
  std::string appended;
  for (int i = 0; i < 40; ++i) appended += "Message  #77 is from: A2 b\r\nSection   3: x\r\n";
  for (const ScanSizes& sizes : kEveryWayOfReading) {
    log.WriteTo(path);
    ExpectScanEnds([&] {
      ChangeAtFirstEntry grows([&] { AppendWhole(path, appended, FileOwner::kUser); });
      LogTables tables;
      const ScanResult result = ScanLog(path, index_path, 0, grows, tables, sizes);
      const bool ok = result == ScanResult::kDone && tables.counts.message_count == 20000 &&
                      grows.finished == 20000 &&
                      tables.log_end == static_cast<int64_t>(log.str().size()) &&
                      FileSize(index_path) == 20000 * static_cast<int64_t>(kIndexRecordSize);
      if (!ok)
        std::fprintf(stderr, "%s: %d messages\n", WayOfReading(sizes).c_str(),
                     tables.counts.message_count);
      return ok;
    });
  }
  // The next scan reads them.
  LogTables tables;
  NoteProgress none;
  ASSERT_EQ(ScanLog(path, index_path, 0, none, tables), ScanResult::kDone);
  EXPECT_EQ(tables.counts.message_count, 20040);
}

// A log cut short while it is scanned ends where it then ends: the scan stops
// there with what it has counted, and says that the log changed. Cut below
// where the scan reads, a window of the scan in one pass was a mapping whose
// pages were gone (SIGBUS), and one of the threads' read past its buffer
// (SIGSEGV).
TEST_F(ScanTest, ALogCutShortWhileItIsScannedEndsWhereItThenEnds) {
  const LogBuilder log = ManyMessages();
  const std::string bytes = log.str();
  const std::string path = world.Path("live.log");
  const std::string index_path = world.paths().index_path;
  for (const int64_t cut : {int64_t{0}, int64_t{100}, static_cast<int64_t>(bytes.size() / 3)}) {
    for (const ScanSizes& sizes : kEveryWayOfReading) {
      log.WriteTo(path);
      ExpectScanEnds([&] {
        ChangeAtFirstEntry cuts([&] { [[maybe_unused]] int r = truncate(path.c_str(), cut); });
        LogTables tables;
        const ScanResult result = ScanLog(path, index_path, 0, cuts, tables, sizes);
        const int32_t count = tables.counts.message_count;
        std::string index;
        ReadWholeFile(index_path, index);
        // Every record is a header of the log as it was.
        bool records_are_headers = index.size() == static_cast<size_t>(count) * kIndexRecordSize;
        for (size_t at = 0; records_are_headers && at < index.size(); at += kIndexRecordSize) {
          const IndexRecord r = DecodeIndexRecord(std::string_view(index).substr(at, 7));
          records_are_headers =
              bytes.compare(static_cast<size_t>(r.position), 10, "Message  #") == 0;
        }
        const bool ok = result == ScanResult::kLogCutShort && count >= 1 && count < 20000 &&
                        cuts.finished == count && records_are_headers;
        if (!ok)
          std::fprintf(stderr, "%s, cut at %lld: %d messages\n", WayOfReading(sizes).c_str(),
                       static_cast<long long>(cut), count);
        return ok;
      });
    }
  }
}

// First the log itself is missing; then the log exists but the index path lies in a directory that
// does not. The two failures must give different results.
TEST_F(ScanTest, MissingLogAndIndexThatCannotBeCreated) {
  world.log().log_path = world.Path("missing.log");
  NoteProgress none;
  EXPECT_EQ(ScanLog(world.log().log_path, world.paths().index_path, 0, none, world.log()),
            ScanResult::kLogMissing);
  world.WriteFile("a.log", "x\r\n");
  world.log().log_path = world.Path("a.log");
  EXPECT_EQ(
      ScanLog(world.log().log_path, world.Path("no/such/dir/vopelog.tmp"), 0, none, world.log()),
      ScanResult::kIndexNotCreated);
}

// The limit on file size is set inside EXPECT_EXIT, which runs its statement in a child process,
// so the test program itself keeps writing freely. The child hands its verdict back as the exit
// code: 0 only for kIndexNotWritten.
TEST_F(ScanTest, IndexThatCannotBeWritten) {
  LogBuilder log;
  // Even at one byte a record, 20000 records pass the 1024-byte limit, so writing the index must
  // fail. The log is written here, before the limit applies.
  for (int i = 0; i < 20000; ++i) log.Message({});
  log.WriteTo(world.Path("a.log"));
  world.log().log_path = world.Path("a.log");
  const std::string index_path = world.paths().index_path;
  OpenLog& open = world.log();
  // A full disk: no file of this process may grow beyond 1 KB.
  EXPECT_EXIT(
      {
        FillTheDisk(1024);
        NoteProgress none;
        const ScanResult result = ScanLog(open.log_path, index_path, 0, none, open);
        _exit(result == ScanResult::kIndexNotWritten ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vope
