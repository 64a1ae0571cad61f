// Drawing figures: the time to draw a full list page and a full reader page of
// a log of 100,000 entries, and the bytes written to the terminal for one line
// of scrolling in the reader and in the list.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <vector>

#include "app/scan_screen.h"
#include "bench_world.h"
#include "browse/entry_list.h"
#include "browse/reader.h"
#include "config/settings.h"
#include "console/highlight.h"
#include "platform/console.h"
#include "platform/output_encoder.h"
#include "support/config/program_files.h"
#include "support/log/log_builder.h"

namespace {

using vope::testing::LogBuilder;

// Encodes every write as the terminal would and counts the bytes; plays keys
// and notes the bytes written for each.
class CountingConsole : public vope::Console {
 public:
  // Only the encoded size is kept, so bytes_ grows by what the terminal would receive, not by the
  // length of the text handed in.
  void Write(std::string_view text) override { bytes_ += encoder_.Encode(text).size(); }
  bool KeyWaiting() override { return false; }
  int ReadKey() override {
    // Each call closes the count for the key before it: all that was written since the previous
    // ReadKey belongs to that key's handling.
    per_key_.push_back(bytes_ - at_last_key_);
    at_last_key_ = bytes_;
    // An empty queue gives Escape, which the runs below count on to bring RunReader and
    // RunEntryList to an end.
    if (keys_.empty()) return 0x1B;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void Release() override {}
  void Reclaim() override {}
  void Keys(std::string_view keys) {
    // The cast keeps bytes above 0x7F positive as key codes.
    for (char c : keys) keys_.push_back(static_cast<unsigned char>(c));
  }
  // Bytes written while the program handled the n-th key (from 0).
  size_t BytesForKey(size_t n) const { return n + 1 < per_key_.size() ? per_key_[n + 1] : 0; }
  // Starts a new measurement. bytes_ runs on, so at_last_key_ must move up to it, or the first
  // count would include earlier drawing. Keys still queued stay and would be played first.
  void Reset() {
    per_key_.clear();
    at_last_key_ = bytes_;
  }

 private:
  vope::OutputEncoder encoder_{vope::OutputEncoder::Charset::kUtf8};
  size_t bytes_ = 0;
  size_t at_last_key_ = 0;
  // Element 0 holds the bytes written before the first key arrived, usually the opening page, so
  // key n is found at n + 1.
  std::vector<size_t> per_key_;
  std::deque<int> keys_;
};

using World = vope::bench::BrowsingWorld<CountingConsole>;

// Benchmark functions receive only their State, so they reach the shared world through this
// pointer to main's local.
World* world = nullptr;

void SetUpLog() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/vope_bench_XXXXXX";
  const std::string work_dir = std::string(mkdtemp(pattern)) + "/";
  world->work_dir = work_dir;
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "ホビー", "検索中");
  std::vector<std::string> long_body;
  // Entry 0 gets sixty lines; the reader benchmarks and the scroll count all use this entry.
  for (int i = 0; i < 60; ++i)
    long_body.push_back("長い本文の行です。模型とねこの話をしています。" + std::to_string(i));
  log.Message({1, "A01234", "ねこまた", 3, "ホビー", "長い記事", long_body});
  // With the long message this makes 100,000 entries. Numbers wrap at 30000, so message 30000 is
  // numbered 0 again.
  for (int i = 0; i < 99999; ++i) {
    log.Message({i % 30000,
                 "A01234",
                 "ねこまた",
                 3,
                 "ホビー",
                 "Re:12)こんにちは",
                 {"本文の一行目です。", "二行目です。"}});
  }
  log.WriteTo(work_dir + "big.log");
  vope::Session& session = world->session;
  vope::testing::UseTerminalEscapes(session.settings);
  session.settings.youbun_color = {"[1;33m", "[1;36m", "[1;35m"};
  session.settings.youbun = {"a.you"};
  session.settings.select = 1;
  // The options are made from the settings, so the changes above have to come first.
  session.screen.SetOptions(vope::ScreenOptionsFrom(session.settings, 0));
  session.paths.program_dir = work_dir;
  session.paths.SetTempDir(work_dir);
  world->log.log_path = work_dir + "big.log";
  // The scan fills world->log before the entry files are opened on it; main closes them at the
  // end.
  vope::ScanWithCounts(session, world->log);
  vope::OpenEntryFiles(world->log, session.paths.index_path);
}

void BM_DrawListPage(benchmark::State& state) {
  for (auto _ : state) {
    world->log.current_entry = 50000;
    vope::DrawListPage(world->browsing, 4);
    vope::ShowCurrentLine(world->browsing, 4);
  }
}
BENCHMARK(BM_DrawListPage)->Unit(benchmark::kMillisecond);

void BM_DrawReaderPage(benchmark::State& state) {
  for (auto _ : state) {
    world->log.current_entry = 0;
    vope::ShowEntry(world->browsing);
  }
}
BENCHMARK(BM_DrawReaderPage)->Unit(benchmark::kMillisecond);

// 512 keywords of two and three kana and kanji, as a keyword file may hold them.
void Load512Keywords() {
  static const char* kKana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ",
                                "し", "す", "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に",
                                "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", "模", "型"};
  vope::KeywordTable table;
  // The first 1,024 values of i give distinct pairs: 32 gives あい, 33 gives いい. Beyond them a third
  // character is added, so 1030 gives きあさ. The loop ends only when the table is full.
  for (int i = 0; table.count() < vope::kMaxKeywords; ++i) {
    std::string word = std::string(kKana[i % 32]) + kKana[(i / 32) % 32];
    if (i >= 1024) word += kKana[(i * 7) % 32];
    table.Add(word);
  }
  world->session.screen.UseKeywords(std::move(table));
}

// A reader page of 20 rows of Japanese text, with the keywords in use.
void BM_HighlightReaderPage(benchmark::State& state) {
  // Loaded outside the timed loop, so that building the table is not measured.
  Load512Keywords();
  const std::string row = "長い本文の行です。模型とねこの話をしています。かきくけこ、さしすせそ。";
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      benchmark::DoNotOptimize(vope::ComposeHighlighted(world->session.screen, row));
    }
  }
  // An empty table goes back in, so that benchmarks run later draw without keywords.
  world->session.screen.UseKeywords(vope::KeywordTable{});
}
BENCHMARK(BM_HighlightReaderPage)->Unit(benchmark::kMicrosecond);

void BM_DrawReaderPageWith512Keywords(benchmark::State& state) {
  Load512Keywords();
  for (auto _ : state) {
    world->log.current_entry = 0;
    vope::ShowEntry(world->browsing);
  }
  world->session.screen.UseKeywords(vope::KeywordTable{});
}
BENCHMARK(BM_DrawReaderPageWith512Keywords)->Unit(benchmark::kMillisecond);

void ReportScrollBytes() {
  CountingConsole& console = world->console;
  world->log.current_entry = 0;
  console.Reset();
  console.Keys("2");
  vope::RunReader(world->browsing);
  const size_t reader_bytes = console.BytesForKey(0);

  // Plays twenty keys but reports only the last. Its count, per_key_[20], is filled by the 21st
  // ReadKey, the one that returns Escape.
  auto list_bytes = [&](vope::Browsing& browsing) {
    world->log.current_entry = 50000;
    console.Reset();
    console.Keys(std::string(20, '2'));
    vope::RunEntryList(browsing);
    return console.BytesForKey(19);
  };
  const size_t list = list_bytes(world->browsing);
  std::printf("bytes to the terminal for one line of scrolling: reader %zu, list %zu\n",
              reader_bytes, list);
  // With read marks, every entry unread and drawn in unread_color.
  vope::ReadMarks marks(true, world->work_dir + vope::kMarksFileName, [] { return int64_t{0}; });
  // The same parts as the world's own browsing except for the marks, which are off there because
  // the world is built without a path.
  vope::Browsing& b = world->browsing;
  vope::Browsing with_marks{b.session, b.display, b.write_state, b.choices,
                            b.log,     b.page,    b.current,     marks};
  // The database lies in the fresh work directory, so no entry has been marked read in it.
  marks.Open(world->session.screen, world->log, "");
  vope::ScreenOptions options = world->session.screen.options();
  options.unread_color = "[1m";
  world->session.screen.SetOptions(options);
  std::printf("  the list with read marks, every entry unread in unread_color: %zu\n",
              list_bytes(with_marks));
  // Cleared again because the benchmarks run after this report on the same screen.
  options.unread_color.clear();
  world->session.screen.SetOptions(options);
}

}  // namespace

int main(int argc, char** argv) {
  World state;
  // Must be set before SetUpLog, which already works through the pointer.
  world = &state;
  SetUpLog();
  std::printf("log of %d entries\n", state.log.counts.entry_count);
  ReportScrollBytes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  vope::CloseEntryFiles(state.log);
  std::error_code ec;
  // With ec given, a failed removal is ignored instead of thrown.
  std::filesystem::remove_all(state.work_dir, ec);
  return 0;
}
