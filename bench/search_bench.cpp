// The seek by board (X, C, 1, 3), the thread searches ("," and ".") and the
// text search ("/" and "?") in the entry list of a log of 200,000 board
// messages, each searching the whole log: every message stands on one board,
// no message answers another, and the texts looked for stand nowhere, in
// lines the reader does not show, or in the last (first) entry only. The time is that from the key
// that starts the search (Enter, for the text search) to the program's next wait for a key (the
// not-found box), the best of several runs.
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scan_screen.h"
#include "bench_world.h"
#include "browse/entry_list.h"
#include "config/settings.h"
#include "support/config/program_files.h"
#include "support/log/log_builder.h"
#include "timing_console.h"

namespace {

using vope::testing::LogBuilder;

constexpr int kEntries = 200000;
constexpr int kRuns = 5;

using vope::bench::Seconds;
using vope::bench::TimingConsole;

using World = vope::bench::BrowsingWorld<TimingConsole>;

void SetUp(World& w) {
  char pattern[] = "/tmp/vope_search_bench_XXXXXX";
  w.work_dir = std::string(mkdtemp(pattern)) + "/";
  LogBuilder log;
  log.Prompt("R").ReadSince().BoardResult(3, 9999, "ホビー", "検索中");
  // Bodies of 2 to 24 lines, about 1 KB an entry, as a busy board has them.
  const std::string body_line = "これは本文の行です。いろいろなことを書いています。ABCDEFG 12345";
  for (int i = 0; i < kEntries; ++i) {
    std::vector<std::string> body(2 + (i * 7) % 23, body_line);
    if (i == kEntries - 1) body.back() = "最後に一度だけ書く言葉 Zanzibar";
    log.Message({10000 + i % 20000, "A01234", "ねこまた", 3, "ホビー", "Re:5000)こんにちは", body});
    if (i % 20 == 19) log.Line("[RET]").Line("");
  }
  log.SearchEnd().Prompt("G");
  log.WriteTo(w.work_dir + "search.log");
  vope::testing::UseTerminalEscapes(w.session.settings);
  w.session.screen.SetOptions(vope::ScreenOptionsFrom(w.session.settings, 0));
  w.session.paths.program_dir = w.work_dir;
  w.session.paths.SetTempDir(w.work_dir);
  w.log.log_path = w.work_dir + "search.log";
  w.console.Play("x");  // the count screen's key
  vope::ScanWithCounts(w.session, w.log);
  vope::OpenEntryFiles(w.log, w.session.paths.index_path);
}

// The best time of the key at timed of the keys, played in the entry list from the entry.
double Measure(World& w, int32_t from, const std::string& keys, size_t timed, int32_t want_entry) {
  double best = -1;
  for (int i = 0; i < kRuns; ++i) {
    w.log.current_entry = from;
    w.console.Play(keys);
    vope::RunEntryList(w.browsing);
    const double seconds = w.console.SecondsForKey(timed);
    if (w.log.current_entry != want_entry) {
      std::fprintf(stderr, "%s from %d ended on %d, not %d\n", keys.c_str(), from,
                   w.log.current_entry, want_entry);
      return -1;
    }
    if (best < 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main() {
  World w;
  SetUp(w);
  const int32_t last = w.log.counts.entry_count - 1;
  std::printf("searches over a log of %d entries (%.0f MB), each through the whole log:\n",
              w.log.counts.entry_count,
              static_cast<double>(std::filesystem::file_size(w.log.log_path)) / (1 << 20));
  struct Case {
    const char* what;
    int32_t from;
    std::string keys;
    int32_t to;
    size_t timed = 0;  // the key that starts the search
  };
  const Case cases[] = {
      {"seek by board forwards (C)", 0, "C", last},
      {"seek by board forwards (3)", 0, "3", last},
      {"seek by board backwards (X)", last, "X", 0},
      {"seek by board backwards (1)", last, "1", 0},
      {"thread search forwards (.), nothing found", 0, ".x", 0},
      {"thread search backwards (,), nothing found", last, ",x", last},
      {"text search forwards (/), nothing found", 0, "/Timbuktu\rx", 0, 9},
      {"text search backwards (?), nothing found", last, "?Timbuktu\rx", last, 9},
      {"text search (/) of a word, nothing found", 0, "/見つからない\rx", 0, 13},
      {"text search (/) of a kana, nothing found", 0, "/ぬ\rx", 0, 3},
      // "[RET]" stands after every 20th message, in a line the reader drops.
      {"text search (/) of a dropped line's text", 0, "/[RET]\rx", 0, 6},
      {"text search forwards (/), in the last entry", 0, "/zanzibar\r", last, 9},
      {"text search backwards (?), in the last entry", 0, "?zanzibar\r", last, 9},
  };
  bool ok = true;
  for (const Case& c : cases) {
    const double seconds = Measure(w, c.from, c.keys, c.timed, c.to);
    if (seconds < 0) ok = false;
    std::printf("  %-46s %.3f s\n", c.what, seconds);
  }
  vope::CloseEntryFiles(w.log);
  std::error_code ec;
  std::filesystem::remove_all(w.work_dir, ec);
  return ok ? 0 : 1;
}
