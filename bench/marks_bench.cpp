// The read marks on a big log and an old database: a log of 200,000 board
// messages (20 boards of 10,000) whose entries are all read but the last, in a
// database of 1,000,000 marks of the log's host. What the list waits for at
// the log's open (the keys of every entry and their marks), Tab from the first
// entry to the last one, the drawing of a page of the list with its marks and
// without, and the peak memory of a run with marks beside one without.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_world.h"
#include "browse/entry_list.h"
#include "config/settings.h"
#include "log/scan.h"
#include "marks/log_keys.h"
#include "marks/mark_store.h"
#include "marks/read_marks.h"
#include "support/config/program_files.h"
#include "support/log/log_builder.h"
#include "timing_console.h"

namespace {

using vope::testing::LogBuilder;

constexpr int kEntries = 200000;
constexpr int kBoards = 20;
constexpr int kMarks = 1000000;
constexpr int kRuns = 5;
constexpr int64_t kNow = 1893456000;

using vope::bench::Seconds;
using vope::bench::TimingConsole;

// A world with the read marks of the directory's database, or none.
struct World : vope::bench::BrowsingWorld<TimingConsole> {
  World(bool marks_on, const std::string& dir)
      : BrowsingWorld(marks_on ? dir + vope::kMarksFileName : std::string()) {}
};

class NoProgress : public vope::ScanProgress {
 public:
  void Counted(int32_t) override {}
  void Finished(int32_t) override {}
};

void WriteLog(const std::string& path) {
  LogBuilder log;
  log.Prompt("R").ReadSince();
  const std::vector<std::string> body(6, "これは本文の行です。いろいろなことを書いています。");
  for (int b = 0; b < kBoards; ++b) {
    log.BoardResult(b + 1, kEntries / kBoards, "ボード" + std::to_string(b + 1), "検索中");
    for (int n = 0; n < kEntries / kBoards; ++n) {
      log.Message({10000 + n, "A01234", "ねこまた", b + 1, "ボード", "こんにちは", body});
    }
  }
  log.SearchEnd().Prompt("G");
  log.WriteTo(path);
}

// The log scanned and open, the screen's options those of an xterm.
void OpenLog(World& w, const std::string& dir) {
  vope::testing::UseTerminalEscapes(w.session.settings);
  w.session.screen.SetOptions(vope::ScreenOptionsFrom(w.session.settings, 0));
  w.session.paths.program_dir = dir;
  w.session.paths.SetTempDir(dir);
  w.log.log_path = dir + "marks.log";
  NoProgress progress;
  vope::ScanLog(w.log.log_path, w.session.paths.index_path, 0, progress, w.log);
  vope::OpenEntryFiles(w.log, w.session.paths.index_path);
}

// The database: every entry of the log read but the last, and 800,000 marks
// of messages that are not in it.
void WriteMarks(World& w, const std::string& dir) {
  std::vector<vope::EntryKey> keys = vope::EntryKeysOf(w.log);
  keys.pop_back();
  for (int i = 0; static_cast<int>(keys.size()) < kMarks; ++i) {
    keys.push_back(vope::EntryKey{vope::kBoardMessage, 100 + i % 500, 100000 + i});
  }
  vope::MarkStoreOpening opening = vope::MarkStore::Open(dir + vope::kMarksFileName, kNow);
  if (!opening.store || !opening.store->SetRead("", keys, kNow)) {
    std::fprintf(stderr, "the marks could not be written\n");
    exit(1);
  }
}

template <typename Step>
double Best(Step step) {
  double best = -1;
  for (int i = 0; i < kRuns; ++i) {
    const double start = Seconds();
    step();
    const double seconds = Seconds() - start;
    if (best < 0 || seconds < best) best = seconds;
  }
  return best;
}

// Runs the step in a child process; its peak memory in MB.
template <typename Step>
double PeakMbOf(Step step) {
  const pid_t child = fork();
  if (child == 0) {
    step();
    _exit(0);
  }
  struct rusage usage;
  int status = 0;
  wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/vope_marks_bench_XXXXXX";
  const std::string dir = std::string(mkdtemp(pattern)) + "/";
  WriteLog(dir + "marks.log");
  PeakMbOf([&] {
    World w(true, dir);
    OpenLog(w, dir);
    WriteMarks(w, dir);
  });
  // A run with marks and one without, from the log's open to Tab in the list.
  auto run = [&](bool marks_on) {
    World w(marks_on, dir);
    OpenLog(w, dir);
    w.marks.Open(w.session.screen, w.log, "");
    w.console.Play("\t");
    vope::RunEntryList(w.browsing);
  };
  const double peak_on = PeakMbOf([&] { run(true); });
  const double peak_off = PeakMbOf([&] { run(false); });

  World w(true, dir);
  OpenLog(w, dir);
  std::printf(
      "read marks on a log of %d entries (%.0f MB) and a database of %d marks (%.0f MB):\n",
      w.log.counts.entry_count,
      static_cast<double>(std::filesystem::file_size(w.log.log_path)) / (1 << 20), kMarks,
      static_cast<double>(std::filesystem::file_size(dir + vope::kMarksFileName)) / (1 << 20));
  const double open = Best([&] { w.marks.Open(w.session.screen, w.log, ""); });
  if (w.marks.unread() != 1) {
    std::fprintf(stderr, "%d unread, not 1\n", w.marks.unread());
    return 1;
  }
  std::printf("  the marks at the log's open (keys and lookup)    %.3f s\n", open);
  double tab = -1;
  for (int i = 0; i < kRuns; ++i) {
    w.log.current_entry = 0;
    w.console.Play("\t");
    vope::RunEntryList(w.browsing);
    const double seconds = w.console.SecondsForKey(0);
    if (w.log.current_entry != kEntries - 1) {
      std::fprintf(stderr, "Tab ended on %d\n", w.log.current_entry);
      return 1;
    }
    if (tab < 0 || seconds < tab) tab = seconds;
  }
  std::printf("  Tab across %d read entries to the last        %.4f s\n", kEntries - 1, tab);
  auto page = [&](World& world) {
    constexpr int kPages = 2000;
    const double start = Seconds();
    for (int i = 0; i < kPages; ++i) {
      world.log.current_entry = (i * 97) % (kEntries - 30);
      vope::DrawListPage(world.browsing, vope::kFirstBodyRow);
    }
    return (Seconds() - start) / kPages;
  };
  const double with_marks = page(w);
  World off(false, dir);
  OpenLog(off, dir);
  off.marks.Open(off.session.screen, off.log, "");
  const double without = page(off);
  std::printf("  a page of the list drawn, with marks / without   %.3f ms / %.3f ms\n",
              with_marks * 1000, without * 1000);
  std::printf("  peak memory of a run, with marks / without       %.1f MB / %.1f MB (+%.1f MB)\n",
              peak_on, peak_off, peak_on - peak_off);
  vope::CloseEntryFiles(off.log);
  vope::CloseEntryFiles(w.log);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
