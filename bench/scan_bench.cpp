// The scan as the user waits for it, against grep -c '^Message  #' on the same
// log in the same run: the real program started in a pseudo-terminal, from its
// start to its count screen, for a log of short lines (menus, prompts, short
// bodies, result lines: about 40 bytes a line, as a real call has them) and a
// log of long lines; the scan alone (scan_probe) beside it, on as many threads
// as the program uses and on one; and the program's peak memory for a 20 MB
// and a large log of each shape.
// Usage: scan_bench WORK_DIRECTORY (with vope and scan_probe beside this program)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/log_builder.h"
#include "support/test_world.h"

extern char** environ;

using vope::testing::LogBuilder;
using vope::testing::MailFields;
using vope::testing::MessageFields;

namespace {

constexpr long long kMiB = 1024 * 1024;
constexpr int kRuns = 9;
constexpr const char* kCountScreen = "Push any key.";

// One call of a busy user: boards of messages with bodies of varied length,
// telegrams, mails, a new-file search, long lines.
std::string LongLineCall(int call) {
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

// One call as most are: menus and prompts, boards without news, short
// messages with short bodies, [RET] prompts, a mail, a file search, a list of
// users.
std::string ShortLineCall(int call) {
  static const char* const kBody[] = {"了解です。また明日の夜に来ますね、ではまた。",
                                      "はい、そうですね〜。私もそう思っていました。",
                                      "それは知らなかった！教えてくれてありがとう。",
                                      "> 引用です。前の記事の一行目をここに書きます",
                                      "(^^; ではでは、今日はこのへんでおやすみなさい。",
                                      "今日は雨でしたね。駅で傘を忘れてしまいました",
                                      "",
                                      "模型の話の続きはまた今度にしましょう。"};
  static const char* const kMenu[] = {"＝＝＝＝＝＝＝＝ メインメニュー ＝＝＝＝＝＝＝＝",
                                      " R) 掲示板を読む        W) 掲示板に書く",
                                      " M) メールを読む        S) メールを出す",
                                      " F) ファイルの検索      D) ダウンロード",
                                      " T) 電報を打つ          U) ユーザ一覧",
                                      " G) さようなら          ?) ヘルプ"};
  LogBuilder log;
  log.Line("ATDT0312345678").Line("CONNECT 9600/ARQ").Line("ようこそ ○○ネットへ (24時間運用)");
  log.Line("ID: A01234").Line("パスワード: ********").Line("前回のアクセスは 96/07/12 22:10 です");
  int number = call * 50;
  for (int round = 0; round < 4; ++round) {
    for (const char* line : kMenu) log.Line(line);
    log.Prompt("R").Line("READ NEW").ReadSince();
    for (int board = 1; board <= 24; ++board) {
      const bool news = (board + call + round) % 4 == 0;
      log.BoardResult(board, news ? 2 : 0, "ボード" + std::to_string(board),
                      news ? "検索中" : "未読なし");
      if (!news) continue;
      for (int m = 0; m < 2; ++m) {
        MessageFields message;
        message.number = ++number % 30000;
        message.board = board;
        message.board_name = "ボード";
        message.title = m == 1 ? "Re:" + std::to_string(number - 1) + ")雑談です" : "雑談です";
        message.body.clear();
        for (int line = 0; line < 2 + (number % 5); ++line) {
          message.body.push_back(kBody[(number + line * 7) % 8]);
        }
        log.Message(message);
        log.Line("[RET]キーを押して下さい");
      }
    }
    log.SearchEnd().Prompt("M");
    if (round == 1) log.Mail(MailFields{"A05678", "いぬ", "A01234", "ねこ", "よう", {"元気？"}});
    log.Line("新しいメールはありません。").Prompt("F").FileSince();
    log.BoardResult(3, round == 2 ? 1 : 0, "フリーソフト", round == 2 ? "検索中" : "新着なし");
    if (round == 2) log.NewFile(7, "NEKO.LZH", 12, "A0123456", "ねこの画像です");
    log.SearchEnd().Prompt("U");
    for (int u = 0; u < 8; ++u) {
      log.Line(" A0" + std::to_string(1000 + u) + "  ねこ" + std::to_string(u) + "      96/07/1" +
               std::to_string(u) + " 22:10  9600");
    }
  }
  log.Prompt("G").Line("ご利用ありがとうございました。").Line("NO CARRIER");
  return log.str();
}

long long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Writes calls until the log holds at least megabytes MiB (kept when already there).
void MakeLog(const std::string& path, long long megabytes, std::string (*call)(int)) {
  if (FileSize(path) >= megabytes * kMiB && FileSize(path) < megabytes * kMiB + 2 * kMiB) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  long long written = 0;
  for (int i = 0; written < megabytes * kMiB; ++i) {
    const std::string text = call(i);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    written += static_cast<long long>(text.size());
  }
}

long long CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buf(1 << 20);
  long long lines = 0;
  while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
    lines += std::count(buf.data(), buf.data() + in.gcount(), '\n');
  }
  return lines;
}

double Seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct RunResult {
  double seconds = 0;
  long max_rss_kb = 0;
  bool ok = false;
};

// A command with its output to a file: GNU grep stops at the first match when
// it writes to /dev/null.
RunResult RunCommand(const std::vector<std::string>& argv, const std::string& output) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  RunResult result;
  const double start = Seconds();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  result.seconds = Seconds() - start;
  result.max_rss_kb = usage.ru_maxrss;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// The program in a pseudo-terminal of 80 x 25, as a user starts it in its
// program directory: the time from its start until the count screen shows.
// Then it is ended with SIGTERM, which it handles as a terminal closing.
RunResult RunToCountScreen(const std::string& program_dir, const std::string& log) {
  RunResult result;
  struct winsize size = {25, 80, 0, 0};
  int master = -1;
  const std::string program = program_dir + "/vope";
  const double start = Seconds();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return result;
  if (pid == 0) {
    if (chdir(program_dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TMP", program_dir.c_str(), 1);
    setenv("TEMP", program_dir.c_str(), 1);
    execl(program.c_str(), program.c_str(), log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  char buf[4096];
  for (;;) {
    struct pollfd pfd = {master, POLLIN, 0};
    if (poll(&pfd, 1, 30000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof(buf));
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(kCountScreen) != std::string::npos) {
      result.seconds = Seconds() - start;
      result.ok = true;
      break;
    }
    if (seen.size() > 4096) seen.erase(0, seen.size() - 64);
  }
  kill(pid, SIGTERM);
  // Read what it writes on its way out, so that it never blocks on a full terminal.
  for (;;) {
    struct pollfd pfd = {master, POLLIN, 0};
    if (poll(&pfd, 1, 2000) <= 0 || read(master, buf, sizeof(buf)) <= 0) break;
  }
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  close(master);
  result.max_rss_kb = usage.ru_maxrss;
  return result;
}

struct Best {
  RunResult best;
  int runs = 0;
  void Add(const RunResult& r) {
    if (!r.ok) return;
    if (runs++ == 0 || r.seconds < best.seconds) best = r;
  }
};

struct Shape {
  const char* name;
  std::string (*call)(int);
  long long megabytes;
};

// The program directory: a copy of the program (it finds its files beside
// itself) with the files a user's program directory holds.
std::string MakeProgramDir(const std::string& dir, const std::string& program) {
  const std::string program_dir = dir + "/bench_program";
  std::filesystem::create_directories(program_dir);
  std::filesystem::copy_file(program, program_dir + "/vope",
                             std::filesystem::copy_options::overwrite_existing);
  vope::testing::WriteStandardProgramFiles(program_dir + "/");
  return program_dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_bench WORK_DIRECTORY\n");
    return 2;
  }
  const std::string dir = std::filesystem::absolute(argv[1]).string();
  const std::string self = argv[0];
  const std::string beside = self.substr(0, self.rfind('/') + 1);
  const std::string probe = beside + "scan_probe";
  const std::string program_dir = MakeProgramDir(dir, beside + "vope");
  const std::string index = dir + "/bench_vopelog.tmp";
  const std::string output = dir + "/bench_output.txt";
  const Shape shapes[] = {{"short", ShortLineCall, 500}, {"long", LongLineCall, 200}};

  bool ok = true;
  for (const Shape& shape : shapes) {
    const std::string small = dir + "/bench_" + shape.name + "_20mb.log";
    const std::string large =
        dir + "/bench_" + shape.name + "_" + std::to_string(shape.megabytes) + "mb.log";
    MakeLog(small, 20, shape.call);
    MakeLog(large, shape.megabytes, shape.call);
    const long long lines = CountLines(large);  // also puts the log into the page cache
    std::printf("log of %s lines: %.0f MB, %lld lines, %.1f bytes a line\n", shape.name,
                static_cast<double>(FileSize(large)) / kMiB, lines,
                static_cast<double>(FileSize(large)) / static_cast<double>(lines));

    Best grep, vope, scan, one_thread;
    for (int i = 0; i < kRuns; ++i) {  // the same run: one of each in turn
      grep.Add(RunCommand({"grep", "-c", "^Message  #", large}, output));
      vope.Add(RunToCountScreen(program_dir, large));
      scan.Add(RunCommand({probe, large, index}, output));
      one_thread.Add(RunCommand({probe, large, index, "1"}, output));
    }
    if (grep.runs == 0 || vope.runs == 0 || scan.runs == 0 || one_thread.runs == 0) {
      std::fprintf(stderr, "a run failed: grep %d, vope %d, scan_probe %d, %d of %d\n", grep.runs,
                   vope.runs, scan.runs, one_thread.runs, kRuns);
      ok = false;
      continue;
    }
    std::printf("  grep -c '^Message  #': %.3f s\n", grep.best.seconds);
    std::printf("  vope from its start to the count screen: %.3f s, ratio %.2f\n",
                vope.best.seconds, vope.best.seconds / grep.best.seconds);
    std::printf("  the scan alone (scan_probe): %.3f s, ratio %.2f\n", scan.best.seconds,
                scan.best.seconds / grep.best.seconds);
    std::printf("  the scan alone on one thread: %.3f s, ratio %.2f\n", one_thread.best.seconds,
                one_thread.best.seconds / grep.best.seconds);
    const RunResult small_run = RunToCountScreen(program_dir, small);
    const RunResult large_run = RunToCountScreen(program_dir, large);
    std::printf(
        "  peak memory of vope to the count screen: %.1f MB for 20 MB, %.1f MB for %lld MB "
        "(difference %.2f MB)\n",
        small_run.max_rss_kb / 1024.0, large_run.max_rss_kb / 1024.0, shape.megabytes,
        (large_run.max_rss_kb - small_run.max_rss_kb) / 1024.0);
  }
  unlink(index.c_str());
  unlink(output.c_str());
  std::filesystem::remove_all(program_dir);
  return ok ? 0 : 1;
}
