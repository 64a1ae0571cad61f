// The scan as the user waits for it, side by side in one run: the real
// program started in a pseudo-terminal, from its start to its count screen,
// on 1 core, on 2 and on all the cores this process may use (its processor
// affinity set as taskset sets it), against grep -c '^Message  #' and cat on
// the same log, and the scan alone on one thread (scan_probe); for five
// shapes of log: short lines (menus, prompts, short bodies, result lines:
// about 40 bytes a line, as a real call has them), long lines, header lines
// without any prompt line, LF-only lines behind a telegram separator that
// ends in CR LF (its skip runs to the end of the log), and a heavy reader's
// calls of long Japanese bodies (a header every 650 bytes or so). Each is
// given as the best of several runs and the peak memory (VmHWM) of the
// program; grep and cat run on the first core, as the program does on one.
// Usage: scan_bench WORK_DIRECTORY (with vope and scan_probe beside this program)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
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

#include "log/scan.h"
#include "support/config/program_files.h"
#include "support/log/log_builder.h"

using vope::testing::LogBuilder;
using vope::testing::MailFields;
using vope::testing::MessageFields;

namespace {

constexpr long long kMiB = 1024 * 1024;
constexpr int kRuns = 10;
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

// Boards of messages with one-line bodies and nothing else: no prompt line
// at all, every few lines a header.
std::string HeaderLineCall(int call) {
  LogBuilder log;
  log.ReadSince();
  int number = call * 300;
  for (int board = 1; board <= 30; ++board) {
    log.BoardResult(board, 10, "ボード" + std::to_string(board), "検索中");
    for (int m = 0; m < 10; ++m) {
      MessageFields message;
      message.number = ++number % 30000;
      message.board = board;
      message.board_name = "ボード";
      message.title = "題";
      message.body = {"はい。"};
      log.Message(message);
    }
  }
  return log.str();
}

// Full-width text only, so that a line cut at an even byte ends on a character.
const std::string& JapaneseText() {
  static const std::string text =
      "きのうの夜は駅前の本屋で新しい模型の雑誌を買いました。表紙の写真がとても"
      "きれいで、思わず二冊も手に取ってしまいましたが、一冊は友人へのおみやげです。"
      "ところで先週のオフ会の件ですが、会場は市民会館の第三会議室に決まりました。"
      "参加される方は十九時までに受付を済ませて下さい。会費は当日集めます。"
      "パソコン通信を始めてもう三年になりますが、毎晩ここを読むのが楽しみです。"
      "掲示板の皆様、いつも丁寧なお返事をありがとうございます。今後ともよろしく。"
      "＞そういえば、例の通信ソフトの新版はもう出ましたか？　まだなら待ちます。"
      "はい、昨日から配布されています。設定ファイルの書き方が少し変わりました。"
      "漢字の変換表も直っているようで、以前の文字化けはもう起きないそうですね。";
  return text;
}

// A number from 0 to n - 1 that depends on seed only.
unsigned Pick(unsigned& seed, unsigned n) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 16) % n;
}

// A line of count double-byte characters from the text at a place of seed's.
std::string JapaneseLine(unsigned& seed, unsigned count) {
  const std::string& text = JapaneseText();
  const size_t characters = text.size() / 2;
  const size_t from = Pick(seed, static_cast<unsigned>(characters - count));
  return text.substr(from * 2, count * 2);
}

// A body of 10 to 16 lines: paragraphs of lines of 20 to 40 double-byte
// characters (some quoted), blank and short lines between them, and a
// signature.
std::vector<std::string> DenseBody(unsigned& seed) {
  std::vector<std::string> body;
  const unsigned lines = 10 + Pick(seed, 7);
  while (body.size() + 2 < lines) {
    switch (Pick(seed, 6)) {
      case 0:
        body.push_back("");
        break;
      case 1:
        body.push_back(JapaneseLine(seed, 3 + Pick(seed, 8)));
        break;
      case 2:
        body.push_back("＞" + JapaneseLine(seed, 19 + Pick(seed, 20)));
        break;
      default:
        body.push_back(JapaneseLine(seed, 20 + Pick(seed, 21)));
        break;
    }
  }
  body.push_back("");
  body.push_back("ねこまた（Ａ０１２３４）");
  return body;
}

// A call of a heavy reader: many boards of many messages with long
// Japanese bodies, a header every 650 bytes or so, and now and then a
// telegram, a mail or a one-line board, with the host's dialogue around them.
std::string DenseJapaneseCall(int call) {
  unsigned seed = static_cast<unsigned>(call) * 2654435761u + 1;
  LogBuilder log;
  log.Line("ATDT0312345678").Line("CONNECT 28800/ARQ/V42BIS").Line("ようこそ ○○ネットへ");
  log.Prompt("R").Line("READ NEW").ReadSince();
  int number = call * 1000;
  for (int board = 1; board <= 40; ++board) {
    const bool news = board % 8 != 0;
    log.BoardResult(board, news ? 40 : 0, "ボード" + std::to_string(board),
                    news ? "検索中" : "未読なし");
    if (!news) continue;
    for (int m = 0; m < 40; ++m) {
      MessageFields message;
      message.number = ++number % 30000;
      message.board = board;
      message.board_name = "雑談ボード";
      message.handle = m % 3 == 0 ? "ねこまた" : "いぬのしっぽ";
      message.title =
          m % 2 == 0 ? "Re:" + std::to_string(number - 1) + ")オフ会の件" : "模型の雑誌について";
      message.body = DenseBody(seed);
      log.Message(message);
      if (Pick(seed, 60) == 0) log.Telegram("A05678", "いぬ", "いまどこにいますか？");
      if (Pick(seed, 25) == 0) log.Line("[RET]キーを押して下さい");
    }
  }
  log.BoardResult(41, 1, "ひとことボード", "検索中", true).Line("  1 A01234   ねこまた : やあ");
  log.SearchEnd().Prompt("M");
  for (int i = 0; i < 3; ++i) {
    MailFields mail;
    mail.body = DenseBody(seed);
    log.Mail(mail);
  }
  log.Prompt("G").Line("ご利用ありがとうございました。").Line("NO CARRIER");
  return log.str();
}

// A telegram separator that ends in CR LF, then calls captured with LF line
// ends: the telegram's three skipped lines end at the log's end.
std::string TelegramSkipCall(int call) {
  std::string text;
  if (call == 0) text = LogBuilder().Line(std::string(60, '=')).str();
  for (const char c : ShortLineCall(call)) {
    if (c != '\r') text += c;
  }
  return text;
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

// Reads the log once, so that every run finds it in the page cache.
void Warm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buf(1 << 20);
  while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
  }
}

double Seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The processors this process may run on.
std::vector<int> Processors() {
  cpu_set_t set;
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  return cpus;
}

// Runs the calling process on the first count of the processors (all when
// count is 0), as taskset does.
void PinTo(const std::vector<int>& cpus, size_t count) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (size_t i = 0; i < cpus.size() && (count == 0 || i < count); ++i) CPU_SET(cpus[i], &set);
  sched_setaffinity(0, sizeof(set), &set);
}

// The peak resident set of a running process, in kB.
long PeakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct RunResult {
  double seconds = 0;
  long peak_kb = 0;
  bool ok = false;
};

// A command on the first processor, with its output to a file: GNU grep
// stops at the first match when it writes to /dev/null.
RunResult RunCommand(const std::vector<std::string>& argv, const std::string& output,
                     const std::vector<int>& cpus, size_t on) {
  RunResult result;
  const double start = Seconds();
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    PinTo(cpus, on);
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  result.seconds = Seconds() - start;
  result.peak_kb = usage.ru_maxrss;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// The program in a pseudo-terminal of 80 x 25 on the first count of the
// processors (0: all), as a user starts it in its program directory: the
// time from its start until the count screen shows, and its peak memory
// then. Then it is ended with SIGTERM, which it handles as a terminal closing.
RunResult RunToCountScreen(const std::string& program_dir, const std::string& log,
                           const std::vector<int>& cpus, size_t on) {
  RunResult result;
  struct winsize size = {25, 80, 0, 0};
  int master = -1;
  const std::string program = program_dir + "/vope";
  const double start = Seconds();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return result;
  if (pid == 0) {
    PinTo(cpus, on);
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
    if (poll(&pfd, 1, 60000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof(buf));
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(kCountScreen) != std::string::npos) {
      result.seconds = Seconds() - start;
      result.peak_kb = PeakMemoryKb(pid);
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
  waitpid(pid, &status, 0);
  close(master);
  return result;
}

// The best time of the runs, and the highest peak memory.
struct Best {
  double seconds = 0;
  long peak_kb = 0;
  int runs = 0;
  void Add(const RunResult& r) {
    if (!r.ok) return;
    if (runs++ == 0 || r.seconds < seconds) seconds = r.seconds;
    peak_kb = std::max(peak_kb, r.peak_kb);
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

// Seconds, the ratio to grep and the peak memory in MB.
std::string Cell(const Best& b, const Best& grep) {
  if (b.runs == 0) return "failed";
  char text[64];
  std::snprintf(text, sizeof(text), "%.3f %4.2f %4.1f", b.seconds, b.seconds / grep.seconds,
                b.peak_kb / 1024.0);
  return text;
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
  const std::vector<int> cpus = Processors();
  const Shape shapes[] = {{"short lines", ShortLineCall, 500},
                          {"long lines", LongLineCall, 200},
                          {"headers, no prompt", HeaderLineCall, 1024},
                          {"telegram skip to end", TelegramSkipCall, 1024},
                          {"dense Japanese", DenseJapaneseCall, 500}};

  std::vector<std::string> paths;
  for (const Shape& shape : shapes) {
    std::string name = shape.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == ' ' || c == ','; }, '_');
    paths.push_back(dir + "/bench_" + name + "_" + std::to_string(shape.megabytes) + "mb.log");
    MakeLog(paths.back(), shape.megabytes, shape.call);
  }
  const std::string empty_log = dir + "/bench_empty.log";
  std::ofstream(empty_log, std::ios::binary | std::ios::trunc) << "NO CARRIER\r\n";
  // On one core, as the first column runs it: the program's own start.
  Best empty;
  for (int i = 0; i < kRuns; ++i) empty.Add(RunToCountScreen(program_dir, empty_log, cpus, 1));

  std::printf("Processors this process may use: %zu (the scan runs on at most %d threads)\n",
              cpus.size(), vope::ScanSizes::kMaxThreads);
  std::printf("Load average at the start: %s\n", LoadAverage().c_str());
  std::printf(
      "Each cell: the best of %d runs in seconds, its ratio to grep, and for vope "
      "the peak memory (VmHWM, MB);\nvope on a log without entries takes %.3f s to its "
      "count screen on one core, and %.1f MB.\n\n",
      kRuns, empty.seconds, empty.peak_kb / 1024.0);
  std::printf("%-21s %5s %6s %6s | %-16s | %-16s | %-16s | %-16s\n", "log", "MB", "cat", "grep",
              "vope 1 core", "vope 2 cores", "vope all cores", "scan, 1 thread");
  bool ok = empty.runs > 0;
  for (size_t s = 0; s < std::size(shapes); ++s) {
    const std::string& log = paths[s];
    Warm(log);
    Best cat, grep, one, two, all, thread;
    for (int i = 0; i < kRuns; ++i) {  // the same run: one of each in turn
      cat.Add(RunCommand({"cat", log}, "/dev/null", cpus, 1));
      grep.Add(RunCommand({"grep", "-c", "^Message  #", log}, output, cpus, 1));
      one.Add(RunToCountScreen(program_dir, log, cpus, 1));
      two.Add(RunToCountScreen(program_dir, log, cpus, 2));
      all.Add(RunToCountScreen(program_dir, log, cpus, 0));
      thread.Add(RunCommand({probe, log, index, "1"}, output, cpus, 0));
    }
    ok = ok && cat.runs > 0 && grep.runs > 0 && one.runs > 0 && two.runs > 0 && all.runs > 0 &&
         thread.runs > 0;
    std::printf("%-21s %5.0f %6.3f %6.3f | %-16s | %-16s | %-16s | %-16s\n", shapes[s].name,
                static_cast<double>(FileSize(log)) / 1e6, cat.seconds, grep.seconds,
                Cell(one, grep).c_str(), Cell(two, grep).c_str(), Cell(all, grep).c_str(),
                Cell(thread, grep).c_str());
    std::fflush(stdout);
  }
  std::printf("\nLoad average at the end: %s\n", LoadAverage().c_str());
  unlink(index.c_str());
  unlink(output.c_str());
  unlink(empty_log.c_str());
  std::filesystem::remove_all(program_dir);
  if (!ok) std::fprintf(stderr, "a run failed\n");
  return ok ? 0 : 1;
}
