// The scan of a large log against grep -c '^Message  #' on the same file, and
// the scan's peak memory for a 20 MB and a 200 MB log.
// Usage: scan_bench WORK_DIRECTORY (with scan_probe beside this program)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/log_builder.h"

extern char** environ;

using vope::testing::LogBuilder;
using vope::testing::MailFields;
using vope::testing::MessageFields;
using vope::testing::Separator;

namespace {

constexpr long long kMiB = 1024 * 1024;

// One call of a busy user: boards of messages with bodies of varied length,
// telegrams, mails, a new-file search, long lines.
std::string OneCall(int call) {
  LogBuilder log;
  log.Line("ATDT0312345678").Line("CONNECT 28800/ARQ/V42BIS").Prompt("R").Line("READ NEW");
  log.ReadSince();
  int number = call * 400;
  for (int board = 1; board <= 20; ++board) {
    log.BoardResult(board, 20, "ボード名その" + std::to_string(board), "検索中");
    for (int m = 0; m < 20; ++m) {
      MessageFields message;
      message.number = ++number % 30000;
      message.board = board;
      message.board_name = "ボード名";
      message.title = m % 3 == 0 ? "Re:" + std::to_string(number - 1) + ")お題です" : "お題です";
      message.body.clear();
      for (int line = 0; line < 3 + (m * 7 + board) % 25; ++line) {
        message.body.push_back(line % 5 == 4 ? ""
                                             : "これは本文の行です。いろいろなことを書いています。"
                                               "ABCDEFG 12345");
      }
      if (m % 9 == 0) message.body.push_back(std::string(200, 'x'));  // a long line
      log.Message(message);
      if (m % 17 == 0) log.Telegram("A05678", "いぬ", "いまどこにいますか？");
    }
  }
  log.SearchEnd().Prompt("M");
  for (int i = 0; i < 5; ++i) log.Mail({});
  log.Prompt("F").FileSince().BoardResult(3, 10, "フリーソフト", "検索中");
  for (int i = 1; i <= 10; ++i) log.NewFile(i, "FILE.LZH", 120, "A0123456", "説明");
  log.SearchEnd().Prompt("G").Line("NO CARRIER");
  return log.str();
}

long long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Writes calls until the log holds at least megabytes MiB (kept when already there).
void MakeLog(const std::string& path, long long megabytes) {
  if (FileSize(path) >= megabytes * kMiB && FileSize(path) < (megabytes + 1) * kMiB) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  long long written = 0;
  for (int call = 0; written < megabytes * kMiB; ++call) {
    const std::string text = OneCall(call);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    written += static_cast<long long>(text.size());
  }
}

double Seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct RunResult {
  double seconds = 0;
  long max_rss_kb = 0;
  int status = -1;
};

// Output goes to a file: GNU grep stops at the first match when it writes to /dev/null.
RunResult Run(const std::vector<std::string>& argv, const std::string& output) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  RunResult result;
  const double start = Seconds();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return result;
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  result.seconds = Seconds() - start;
  result.max_rss_kb = usage.ru_maxrss;
  result.status = status;
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

// The best of several runs, with the file in the page cache.
RunResult Best(const std::vector<std::string>& argv, const std::string& output, int runs) {
  RunResult best;
  for (int i = 0; i < runs; ++i) {
    const RunResult r = Run(argv, output);
    if (i == 0 || r.seconds < best.seconds) best = r;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_bench WORK_DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::string self = argv[0];
  const std::string probe = self.substr(0, self.rfind('/') + 1) + "scan_probe";
  const std::string small = dir + "/bench_20mb.log";
  const std::string large = dir + "/bench_200mb.log";
  const std::string index = dir + "/bench_vopelog.tmp";
  const std::string output = dir + "/bench_output.txt";
  MakeLog(small, 20);
  MakeLog(large, 200);

  const RunResult grep = Best({"grep", "-c", "^Message  #", large}, output, 7);
  const RunResult scan = Best({probe, large, index}, output, 7);
  if (grep.status != 0 || scan.status != 0) {
    std::fprintf(stderr, "a run failed: grep status %d, scan status %d\n", grep.status,
                 scan.status);
    return 1;
  }
  std::printf("scan of %.0f MB log: %.3f s; grep -c '^Message  #': %.3f s; ratio %.2f\n",
              static_cast<double>(FileSize(large)) / kMiB, scan.seconds, grep.seconds,
              scan.seconds / grep.seconds);

  const RunResult small_scan = Run({probe, small, index}, output);
  const RunResult large_scan = Run({probe, large, index}, output);
  std::printf(
      "peak memory of the scan: %.1f MB for %.0f MB, %.1f MB for %.0f MB (difference %.2f MB)\n",
      small_scan.max_rss_kb / 1024.0, static_cast<double>(FileSize(small)) / kMiB,
      large_scan.max_rss_kb / 1024.0, static_cast<double>(FileSize(large)) / kMiB,
      (large_scan.max_rss_kb - small_scan.max_rss_kb) / 1024.0);
  unlink(index.c_str());
  unlink(output.c_str());
  return 0;
}
