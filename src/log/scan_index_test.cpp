// The index, the counts and the board and file-area tables that the scan gives
// for a table of logs, pinned to what the scan gave before its line finder was
// made fast (the line-by-line scan of one memchr per line). Every log of the
// table is scanned with lm_writing 0 and 1; the result is a digest of the index
// file's bytes, the counts, the running counts told and both tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/paths.h"
#include "log/scan.h"
#include "support/log/log_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::LogWorld;
using testing::MessageFields;
using testing::Separator;

constexpr size_t kMiB = 1 << 20;
const std::string kEquals(60, '=');

// ----- the logs -------------------------------------------------------------

// Replaces every CR LF by a bare LF.
std::string LfOnly(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Lines of filler until the log is exactly at position, so that what follows
// starts a line there.
void FillTo(std::string& log, size_t position, char c = 'y') {
  while (log.size() + 82 < position) log += std::string(78, c) + "\r\n";
  const size_t rest = position - log.size();
  if (rest >= 2) {
    log += std::string(rest - 2, c) + "\r\n";
  } else {
    log += std::string(rest, '\n');
  }
}

std::string EveryKind() {
  return testing::EntriesOfEveryKind().str();
}

// A call of short lines: menus, prompts, short bodies, result lines.
std::string ShortLines() {
  LogBuilder log;
  for (int call = 0; call < 40; ++call) {
    log.Line("CONNECT 9600").Line("").Line(" 1) 掲示板  2) メール  3) ファイル").Line("");
    log.Prompt("R").ReadSince();
    for (int board = 1; board <= 6; ++board) {
      log.BoardResult(board + call % 3, 3, "ボード", board % 2 ? "検索中" : "未読なし");
      for (int m = 0; m < 3; ++m) {
        log.Message({call * 10 + m,
                     "A01",
                     "ね",
                     board,
                     "ボ",
                     m ? "Re:9)題" : "題",
                     {"短い", "", "まる", "0k", " a", "M"}});
        log.Line("[RET]").Line("READ 1").Line("*");
      }
    }
    log.SearchEnd().Prompt("M").Mail({"A1", "b", "A2", "c", "t", {"x", "y"}});
    log.Prompt("F").FileSince().BoardResult(4, 2, "エリア", "検索中");
    log.NewFile(call, "A.LZH", 3, "A1", "d").NewFile(call + 1, "B.LZH", 3, "A1", "e");
    log.SearchEnd().Prompt("G").Line("NO CARRIER");
  }
  return log.str();
}

// Bodies with long lines, some of them holding a template at a piece start.
std::string LongLines() {
  LogBuilder log;
  log.ReadSince().BoardResult(2, 9, "長い行", "検索中");
  for (int m = 0; m < 60; ++m) {
    MessageFields message;
    message.number = 500 + m;
    message.board = 2;
    message.body = {std::string(100 + m * 13, 'a' + m % 26), "短い行",
                    std::string(82 * (1 + m % 4), 'b'), std::string(300, ' ') + "x"};
    log.Message(message);
    if (m % 5 == 0) log.Raw(std::string(82 * (1 + m % 3), 'c')).Line("Message  #9 is from: A1 a");
    if (m % 7 == 0) log.Raw(std::string(1000 + m, 'd')).Line("");
  }
  log.SearchEnd().Prompt();
  return log.str();
}

// Templates at the start of the pieces of long lines, in the scan's 82-byte reads.
std::string PiecesAt82() {
  LogBuilder log;
  log.Raw(std::string(82, 'x')).Line("Message  #7 is from: A1 a").Line("Section   1: b");
  log.Line("1").Line("2").Line("3").Line("4");
  log.Raw(std::string(164, 'x')).Line("Private Message is from: A1 a to A2 b");
  log.Line("1").Line("2").Line("3").Line("4");
  log.Raw(std::string(81, 'x')).Line("Message  #8 is from: A1 a");  // inside a piece: no entry
  log.Raw(std::string(83, 'x')).Line("Message  #9 is from: A1 a");  // inside a piece: no entry
  log.Raw(std::string(82, 'x')).Line(kEquals);
  log.Line("1").Line("2").Line("3");
  log.Raw(std::string(82, 'x')).Raw("\x07" + kEquals + "\r\n").Line("1").Line("2").Line("3");
  log.Raw(std::string(246, 'x')).Line(kEquals + " ").Line("1").Line("2").Line("3");
  log.Raw(std::string(82, 'x')).ReadSince();
  log.Raw(std::string(82, 'x')).BoardResult(11, 1, "ボード11", "検索中");
  log.Raw(std::string(82, 'x')).BoardResult(12, 1, "ひとこと", "検索中", true);
  log.Raw(std::string(82, 'x')).Prompt();
  log.Raw(std::string(82, 'x')).BoardResult(13, 1, "外", "検索中");
  log.Raw(std::string(82, 'x')).FileSince();
  log.Raw(std::string(82, 'x')).BoardResult(14, 1, "エリア", "新着なし");
  log.Raw(std::string(82, 'x')).NewFile(3, "A.LZH", 1, "A1", "x");
  log.Raw(std::string(82, ':')).NewFile(4, "B.LZH", 1, "A1", "y");
  log.Raw(std::string(82, ' ')).AccessLog({"    1  A09999   96/07/12 22:10  01 28800  Y"});
  log.Raw(std::string(82, 'x')).MailStatus({"a"});
  log.Raw(std::string(82, 'x')).DownloadStatus({"b"});
  log.Raw(std::string(82, 'x')).Prompt();
  log.Raw(std::string(81, 'x') + "\r\n").Line("Message  #10 is from: A1 a");
  log.Raw(std::string(80, 'x') + "\r\n").Line("Message  #11 is from: A1 a");
  log.Raw(std::string(81, 'x') + "\n").Line("Message  #12 is from: A1 a");
  return log.str();
}

// Templates at the start of the look-ahead's 81-byte pieces.
std::string PiecesAt81() {
  LogBuilder log;
  log.ReadSince().BoardResult(5, 1, "五", "検索中");
  log.Message({1, "A1", "a", 5, "五", "t", {}});
  log.Raw(std::string(81, 'x')).Line("Message  #2 is from: A2 b");  // ends the look-ahead
  log.Line("Section    5: 五").Line("題名: t").Line("x").Line("y");
  log.Message({3, "A1", "a", 5, "五", "t", {"1"}});
  log.Raw(std::string(81, 'x')).Line("これでよろしいですか？");  // a dialogue line in a piece
  log.Line("z").Line("z").Line("z");
  log.Message({4, "A1", "a", 5, "五", "t", {}});
  log.Raw(std::string(82, 'x')).Line("Message  #5 is from: A2 b");  // not at a piece start
  log.Line("1").Line("2").Line("3").Line("4").Line("5");
  log.Mail({});
  log.Raw(std::string(81, 'x')).BoardResult(6, 1, "六", "検索中");
  log.Raw(std::string(162, 'x')).Prompt();
  log.Message({6, "A1", "a", 5, "五", "t", {}});
  log.Raw(std::string(81, 'x')).FileSince();
  log.Raw(std::string(81, 'x')).NewFile(1, "C.LZH", 2, "A1", "z");
  log.Message({7, "A1", "a", 5, "五", "t", {"1", "2", "3"}});
  log.Raw(std::string(81, 'x')).Line("自動署名を付加しますか？");
  log.Message({8, "A1", "a", 5, "五", "t", {"1", "2", "3", "4", "5"}});
  log.Raw(std::string(81, 'x')).Raw(std::string(81, 'x')).Line("//");
  return log.str();
}

// The look-ahead behind a message or mail header: what ends it and what drops the header.
std::string LookAhead() {
  LogBuilder log;
  log.ReadSince().BoardResult(12, 2, "雑談", "検索中");
  log.Message({1, "A1", "a", 12, "雑談", "t1", {"短い"}});
  log.Message({2, "A2", "b", 12, "雑談", "t2", {}});
  log.Mail({"A3", "c", "A9", "me", "m", {}});
  log.Message({3, "A4", "d", 12, "雑談", "t3", {}});
  log.BoardResult(13, 1, "次", "検索中");
  log.Message({4, "A4", "d", 13, "次", "t4", {}});
  log.Prompt("R");
  log.BoardResult(7, 1, "ほか", "検索中");
  log.ReadSinceAll().Message({5, "A4", "d", 13, "次", "t5", {}});
  log.BoardResult(14, 0, "なし", "未読なし");
  log.Message({6, "A4", "d", 14, "な", "t", {"1", "2", "これでよろしいですか？"}});
  log.Message({7, "A4", "d", 14, "な", "t", {"1", "2", "[RET]キーを押して下さい"}});
  log.Message({8, "A4", "d", 14, "な", "t", {"これでよろしいですか？"}});
  log.Message({9, "A4", "d", 14, "な", "t", {"1", "2", "3", "4", "5", "6", "//"}});
  log.Message({10, "A4", "d", 14, "な", "t", {"1", "2", "3", "4", "5", "／／"}});
  log.Message({11, "A4", "d", 14, "な", "t", {"1", "----+----1----+"}});
  log.Message({12, "A4", "d", 14, "な", "t", {"1", "2", "終了するには　／／　を行頭で"}});
  log.Message({13, "A4", "d", 14, "な", "t", {"1", "新しいメッセージが登録されました。"}});
  log.Message({14, "A4", "d", 14, "な", "t", {"メッセージを入力して下さい  各行７６文字"}});
  log.Message({15, "A4", "d", 14, "な", "t", {"1", "メッセージを入力して下さい  各行７６文字"}});
  log.Mail({"A3", "c", "A9", "me", "m", {"これでよろしいですか？"}});
  log.Mail({"A3", "c", "A9", "me", "m", {}}).Line("自動署名を付加しますか？");
  log.Message({16, "A4", "d", 14, "な", "t", {}}).Telegram("A5", "い", "や");
  log.Message({17, "A4", "d", 14, "な", "t", {}}).FileSince().NewFile(1, "A", 1, "A", "a");
  log.Prompt().Message({18, "A4", "d", 14, "な", "t", {}}).ReadSince();
  log.BoardResult(20, 1, "二十", "検索中").Message({19, "A4", "d", 20, "二十", "t", {}});
  log.Raw("\r\n\r\n").Line("これでよろしいですか？");
  log.Message({20, "A4", "d", 20, "二十", "t", {}}).Line(" - メール送付状況 -");
  log.Message({21, "A4", "d", 20, "二十", "t", {}}).Line("0012: #(  1件) ひとこと");
  log.Message({22, "A4", "d", 20, "二十", "t", {"1"}}).BoardResult(21, 1, "一行", "検索中", true);
  return log.str();
}

// Telegrams skip up to CR LF three times, whatever the lines hold.
std::string TelegramSkips() {
  LogBuilder log;
  log.Line(kEquals).Line("電報 From: A05678 いぬ (21:12)").Line(kEquals).Line(kEquals);
  log.Line("after");
  log.Line("\x07" + kEquals).Raw("a\nb\nc\n").Raw("d\re\r\r\n").Line("Message  #1 is from: A a");
  log.Line("1").Line("2").Line("3").Line("4");
  log.Line(kEquals + " ").Raw("Message  #2 is from: A a\n").Line("x").Line("y");
  log.Line("Message  #3 is from: A a");
  log.Raw("\r\n\r\n\r\n\r\n");
  log.Line(kEquals).Raw("\r\r\r\r\n").Raw(std::string(200, 'q') + "\r\n").Line(kEquals);
  log.Line(kEquals).Line("x");  // the log ends inside the three lines
  return log.str();
}

// The same lines with LF only and with mixed line ends.
std::string LineEnds(bool lf_only) {
  std::string log = EveryKind() + LookAhead() + PiecesAt82();
  if (lf_only) return LfOnly(log);
  std::string mixed;
  int n = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n' && ++n % 3 == 0) continue;
    mixed += log[i];
  }
  return mixed;
}

// Logs whose last line has no line end.
std::vector<std::string> LastLineWithoutEnd() {
  return {
      "Message  #9 is from: A1 a",
      "x\r\nMessage  #9 is from: A1 a",
      "x\r\nMessage  #9 is from: A1 a\r\nSection 1",
      kEquals + "\r",
      "\x07" + kEquals + "\r\n",
      kEquals + "\r\n" + "a\r\nb",
      std::string(82, 'x'),
      std::string(164, 'x') + "Message  #",
      std::string(82, 'x') + "Message  #1",
      std::string(81, 'x') + "Message  #1",
      "Private Message is from: A1 a to A2 b\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6",
      "Message  #",
      "Message  ",
      "M",
      "",
      "\n",
      "\r\n",
      "日付が 96/07/13 21:00:00 以降のものを読みます\r\n"
      "0012: #(  1件) ひとこと                          検索中",
      "日付が 96/07/10 00:00:00 以降のものを検索します\r\n"
      "0003:  (  1件) エリア                            検索中\r\n"
      "001:NEKO.LZH      12K     96/07/12 A0123456 ",
  };
}

// Templates across the 1 MiB blocks in which the scan read the log when the
// fixture was taken: at a line start, at a piece start, in the look-ahead.
std::string BlockBoundaries() {
  std::string log;
  FillTo(log, kMiB - 5);
  log += "Message  #1 is from: A1 a\r\nSection    1: b\r\n題名: t\r\n1\r\n2\r\n";
  FillTo(log, 2 * kMiB - 40);
  log += "Message  #2 is from: A1 a\r\nSection    1: b\r\n";
  log += "0\r\n0\r\n";  // the look-ahead goes on across 2 MiB
  log += "日付が 96/07/13 21:00:00 以降のものを読みます\r\n";  // at 2 MiB - 8 or so: ends it
  FillTo(log, 3 * kMiB - 20);
  log += std::string(82, 'z');  // a piece that starts 2 bytes before 3 MiB
  log += "0015: #(  1件) ひとこと                          検索中\r\n";
  FillTo(log, 4 * kMiB - 1);
  log += "Private Message is from: A1 a to A2 b\r\n";
  FillTo(log, 5 * kMiB);
  log += kEquals + "\r\n";  // at 5 MiB exactly
  FillTo(log, 6 * kMiB - 61);
  log += "\x07" + kEquals + "\r\n";  // its CR LF lies across 6 MiB
  return log;
}

// Prompt lines, where the parts of a log scanned on several threads begin,
// with what may lie around them: telegrams whose skipped lines hold prompt
// lines (the skip runs on into the next parts), new-file notices after a
// prompt and before any area line, boards listed again in later parts,
// headers just before a prompt, result lines after a prompt outside any
// search, a prompt line at a piece's start and a long one.
std::string PromptsAtPartStarts() {
  LogBuilder log;
  for (int round = 0; round < 3; ++round) {
    log.Prompt("R").ReadSince().BoardResult(3 + round, 1, "三", "検索中");
    log.Message({1 + round, "A1", "a", 3 + round, "三", "t", {"x"}});
    log.Prompt("F").FileSince().BoardResult(7 + round, 2, "エリア七", "検索中");
    log.NewFile(1, "A.LZH", 1, "A1", "a");
    log.Prompt("F").FileSince();  // the notices below are still of the area above
    log.NewFile(2, "B.LZH", 1, "A1", "b").NewFile(3, "C.LZH", 1, "A1", "c");
    log.Prompt("T").Line(kEquals).Prompt("1").Prompt("2").Prompt("3").Line("after");
    log.Line(kEquals).Raw("a\n*CH01* LF only\nb\n").Prompt("4").Line("c");
    log.Line("\x07" + kEquals).Line("電報 From: A05678 いぬ (21:12)").Prompt("5").Prompt("6");
    log.Message({10 + round, "A1", "a", 3, "三", "t", {}}).Prompt("R");
    log.BoardResult(9, 1, "外", "検索中");  // outside any search
    log.ReadSince().BoardResult(3, 1, "三", "検索中").BoardResult(4 + round, 1, "四", "検索中");
    log.Raw(std::string(82, 'x')).Prompt("P");  // at a piece's start: no part begins there
    log.Raw("*CH01*" + std::string(100, 'y') + "\r\n").BoardResult(12, 1, "十二", "検索中");
    log.Mail({}).Prompt("M").Message({20 + round, "A1", "a", 12, "十二", "t", {"1", "2"}});
    log.Line("これでよろしいですか？").Prompt("G");
  }
  log.Line(kEquals).Prompt("E");  // the log ends inside a telegram's skip
  return log.str();
}

// A mixture of every kind of line, near misses, long lines, pieces and line
// ends, from a seeded generator.
class Mixture {
 public:
  explicit Mixture(uint64_t seed) : state_(seed) {}

  std::string Log(size_t size, int lf_percent) {
    std::string log;
    while (log.size() < size) {
      const uint32_t what = Below(100);
      if (what < 45) {
        log += Filler();
      } else if (what < 52) {
        static const size_t kPieces[] = {80, 81, 82, 83, 162, 163, 164, 246, 81 + 82};
        log += std::string(kPieces[Below(9)], "xq :0M"[Below(6)]);
        log += Template();
      } else {
        log += Template();
      }
      const uint32_t end = Below(100);
      if (end < static_cast<uint32_t>(lf_percent)) {
        log += '\n';
      } else if (end < 95) {
        log += "\r\n";
      } else if (end < 98) {
        log += '\r';
      }  // else no line end: the next line is glued on
    }
    return log;
  }

 private:
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }

  std::string Filler() {
    static const char* const kPieces[] = {"a", "Z",    " ",    "0",  ":",  "=", "M", "P", "*",
                                          "K", "\x07", "日本", "メ", "　", "1", "#", "?", "\x1a"};
    const uint32_t kind = Below(10);
    const size_t length = kind < 2 ? Below(8) : kind < 8 ? 8 + Below(60) : 60 + Below(300);
    std::string text;
    while (text.size() < length) text += kPieces[Below(18)];
    return text;
  }

  std::string Template() {
    LogBuilder b;
    switch (Below(34)) {
      case 0:
        return "Message  #" + std::to_string(Below(30000)) + " is from: A1 ねこ";
      case 1:
        return "Message #1 is from: A1 a";
      case 2:
        return "Private Message is from: A1 a to A2 b";
      case 3:
        return "\x07" + kEquals;
      case 4:
        return kEquals;
      case 5:
        return kEquals + " ";
      case 6:
        return std::string(59, '=');
      case 7:
        b.NewFile(Below(999), "X.LZH", Below(9999), "A0123456", "説明");
        break;
      case 8:
        b.NewFile(Below(999), "X.LZH", 1, "A01", "");
        break;
      case 9:
        b.BoardResult(Below(1000), 1, "ボード", "検索中");
        break;
      case 10:
        b.BoardResult(Below(1000), 1, "ボード", "検索中", true);
        break;
      case 11:
        b.BoardResult(Below(1000), 0, "ボード", "未読なし");
        break;
      case 12:
        b.BoardResult(Below(1000), 0, "ボード", "No messages.");
        break;
      case 13:
        b.BoardResult(Below(1000), 0, "エリア", "新着なし");
        break;
      case 14:
        b.BoardResult(Below(1000), 0, "エリア", "No files.");
        break;
      case 15:
        b.BoardResult(Below(100), 0, "エリア", "検索");
        break;
      case 16:
        b.MailStatus({});
        break;
      case 17:
        b.DownloadStatus({});
        break;
      case 18:
        b.AccessLog({});
        break;
      case 19:
        b.ReadSince();
        break;
      case 20:
        b.ReadSinceAll();
        break;
      case 21:
        b.FileSince();
        break;
      case 22:
        b.Prompt();
        break;
      case 23:
        b.SearchEnd();
        break;
      case 24:
        return "メッセージを入力して下さい  各行７６文字以内です。";
      case 25:
        return "これでよろしいですか？ (Y/N) Y";
      case 26:
        return "終了するには　／／　を行頭で入力して下さい。";
      case 27:
        return "----+----1----+----2";
      case 28:
        return "自動署名を付加しますか？";
      case 29:
        return "//";
      case 30:
        return "／／";
      case 31:
        return "新しいメッセージが登録されました。";
      case 32:
        return "[RET]キーを押して下さい";
      default: {
        MessageFields m;
        m.number = static_cast<int>(Below(30000));
        m.board = static_cast<int>(Below(1000));
        m.body.clear();
        b.Message(m);
        break;
      }
    }
    std::string text = b.str();
    text.resize(text.size() - 2);  // the caller chooses the line end
    return text;
  }

  uint64_t state_;
};

struct FixtureLog {
  std::string name;
  std::function<std::string()> bytes;
};

std::vector<FixtureLog> Logs() {
  std::vector<FixtureLog> logs = {
      {"every_kind", EveryKind},
      {"short_lines", ShortLines},
      {"long_lines", LongLines},
      {"pieces_at_82", PiecesAt82},
      {"pieces_at_81", PiecesAt81},
      {"look_ahead", LookAhead},
      {"telegram_skips", TelegramSkips},
      {"lf_only", [] { return LineEnds(true); }},
      {"mixed_line_ends", [] { return LineEnds(false); }},
      {"block_boundaries", BlockBoundaries},
      {"mixture_crlf", [] { return Mixture(1).Log(3 * kMiB, 10); }},
      {"mixture_lf", [] { return Mixture(2).Log(kMiB + kMiB / 2, 70); }},
      {"mixture_small", [] { return Mixture(3).Log(20000, 30); }},
  };
  const std::vector<std::string> ends = LastLineWithoutEnd();
  for (size_t i = 0; i < ends.size(); ++i) {
    logs.push_back({"no_last_line_end_" + std::to_string(i), [=] { return ends[i]; }});
  }
  logs.push_back({"prompts_at_part_starts", PromptsAtPartStarts});
  logs.push_back({"prompts_lf_only", [] { return LfOnly(PromptsAtPartStarts()); }});
  return logs;
}

// ----- the digest -----------------------------------------------------------

class Fnv {
 public:
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) hash_ = (hash_ ^ c) * 1099511628211ULL;
  }
  void Add(int64_t n) { Add(std::to_string(n) + ";"); }
  uint64_t hash() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ULL;
};

class NoteProgress : public ScanProgress {
 public:
  void Counted(int32_t entry_count) override {
    ++calls;
    digest.Add(entry_count);
  }
  void Finished(int32_t entry_count) override { finished = entry_count; }
  Fnv digest;
  int64_t calls = 0;
  int32_t finished = -1;
};

void AddTable(Fnv& digest, const AreaTable& table) {
  digest.Add(table.RowCount());
  for (int n = 0; n < AreaTable::kNumbers; ++n) digest.Add(table.Row(n));
  for (int r = 0; r < table.RowCount(); ++r) digest.Add(table.Position(r));
}

// The rows of a table that are one-line boards' (their numbers).
std::string OneLineRows(const AreaTable& table) {
  std::string rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    if (table.IsOneLine(r)) rows += std::to_string(table.Number(r)) + " ";
  }
  return rows;
}

// One row of the fixture: what the scan of one log gives. (The one-line
// boards of its tables and the boards and numbers of its records, which the
// fixture's scan did not note, are compared with the one pass's.)
struct Outcome {
  std::string name;
  int lm_writing = 0;
  int32_t entries = 0, messages = 0, mails = 0, telegrams = 0, newfiles = 0;
  int boards = 0, areas = 0;
  uint64_t digest = 0;
  std::string one_line = {};  // the one-line boards of the board table, then of the area table
  uint64_t numbers = 0;       // a digest of every record's board (or area) and number

  std::string Row() const {
    char buf[256];
    std::snprintf(buf, sizeof(buf), "{\"%s\", %d, %d, %d, %d, %d, %d, %d, %d, 0x%016llxULL},",
                  name.c_str(), lm_writing, entries, messages, mails, telegrams, newfiles, boards,
                  areas, static_cast<unsigned long long>(digest));
    return buf;
  }
};

std::vector<IndexRecord> Records(const std::string& index) {
  std::vector<IndexRecord> records;
  for (size_t at = 0; at + kIndexRecordSize <= index.size(); at += kIndexRecordSize) {
    records.push_back(DecodeIndexRecord(std::string_view(index).substr(at, kIndexRecordSize)));
  }
  return records;
}

// The index in the layout the fixture was taken in: 7 bytes a record (the
// kind, the position, a new-file notice's file area), without the board and
// number of the layout since.
std::string FirstLayout(const std::vector<IndexRecord>& records) {
  std::string first;
  for (IndexRecord r : records) {
    if (r.kind != kNewFileNotice) r.value = 0;
    char bytes[kIndexRecordSize];
    EncodeIndexRecord(r, bytes);
    first.append(bytes, 7);
  }
  return first;
}

Outcome ScanOutcome(LogWorld& world, const std::string& name, const std::string& bytes,
                    int lm_writing, const ScanSizes& sizes) {
  testing::WriteBytes(world.Path("fixture.log"), bytes);
  OpenLog& log = world.log();
  log = OpenLog{};
  log.log_path = world.Path("fixture.log");
  NoteProgress progress;
  const ScanResult result =
      ScanLog(log.log_path, world.paths().index_path, lm_writing, progress, log, sizes);
  EXPECT_EQ(result, ScanResult::kDone) << name;
  Outcome o{name, lm_writing};
  o.entries = log.counts.entry_count;
  o.messages = log.counts.message_count;
  o.mails = log.counts.mail_count;
  o.telegrams = log.counts.telegram_count;
  o.newfiles = log.counts.newfile_count;
  o.boards = log.boards.RowCount();
  o.areas = log.file_areas.RowCount();
  const std::vector<IndexRecord> records = Records(world.ReadFile(kIndexFileName));
  Fnv numbers;
  for (const IndexRecord& r : records) {
    numbers.Add(r.value);
    numbers.Add(r.number);
  }
  o.numbers = numbers.hash();
  Fnv digest;
  digest.Add(FirstLayout(records));
  digest.Add(o.entries);
  digest.Add(o.messages);
  digest.Add(o.mails);
  digest.Add(o.telegrams);
  digest.Add(o.newfiles);
  digest.Add(static_cast<int64_t>(progress.digest.hash() >> 1));
  digest.Add(progress.calls);
  digest.Add(progress.finished);
  AddTable(digest, log.boards);
  AddTable(digest, log.file_areas);
  o.digest = digest.hash();
  o.one_line = "boards " + OneLineRows(log.boards) + "areas " + OneLineRows(log.file_areas);
  return o;
}

// Taken from the scan as it was before the fast line finder (commit c3f81cd, one
// memchr per line; the prompts_ rows from the same scan with its block size a
// parameter, commit ce2bb1b), with every block size below; kept as that scan
// gave it.
const Outcome kFixture[] = {
    {"every_kind", 0, 10, 2, 1, 3, 1, 2, 1, 0xd1121dd84eae9cc8ULL},
    {"every_kind", 1, 10, 2, 1, 3, 1, 2, 1, 0xd1121dd84eae9cc8ULL},
    {"short_lines", 0, 840, 720, 40, 0, 80, 8, 1, 0xdfc0442533ddcfc8ULL},
    {"short_lines", 1, 840, 720, 40, 0, 80, 8, 1, 0xdfc0442533ddcfc8ULL},
    {"long_lines", 0, 72, 72, 0, 0, 0, 1, 0, 0x594838d8641b2717ULL},
    {"long_lines", 1, 72, 72, 0, 0, 0, 1, 0, 0x594838d8641b2717ULL},
    {"pieces_at_82", 0, 13, 5, 0, 3, 2, 2, 1, 0xa1cd642df7726f22ULL},
    {"pieces_at_82", 1, 13, 5, 0, 3, 2, 2, 1, 0xa1cd642df7726f22ULL},
    {"pieces_at_81", 0, 6, 5, 1, 0, 0, 2, 0, 0xc316ff0ffd296103ULL},
    {"pieces_at_81", 1, 8, 7, 1, 0, 0, 2, 0, 0xc92a34090274cf73ULL},
    {"look_ahead", 0, 24, 19, 2, 1, 1, 5, 0, 0x798edfd957e680e7ULL},
    {"look_ahead", 1, 29, 23, 3, 1, 1, 5, 0, 0xc10d05afcfaf4dfbULL},
    {"telegram_skips", 0, 5, 0, 0, 5, 0, 0, 0, 0xd265ff99461b58e3ULL},
    {"telegram_skips", 1, 5, 0, 0, 5, 0, 0, 0, 0xd265ff99461b58e3ULL},
    {"lf_only", 0, 41, 27, 3, 0, 4, 8, 2, 0x7b841cadb248464eULL},
    {"lf_only", 1, 45, 30, 4, 0, 4, 8, 2, 0x4066f2243acba7abULL},
    {"mixed_line_ends", 0, 43, 26, 3, 5, 4, 7, 2, 0xa264840d6ccf4e05ULL},
    {"mixed_line_ends", 1, 47, 29, 4, 5, 4, 7, 2, 0xcce52101fd05d332ULL},
    {"block_boundaries", 0, 6, 3, 1, 2, 0, 1, 0, 0x159a4cb7e4639e5eULL},
    {"block_boundaries", 1, 6, 3, 1, 2, 0, 1, 0, 0x159a4cb7e4639e5eULL},
    {"mixture_crlf", 0, 5908, 1695, 559, 1504, 246, 692, 455, 0xd55b4c14a9e4ecfdULL},
    {"mixture_crlf", 1, 6065, 1803, 609, 1503, 246, 692, 455, 0xed48e89d15167515ULL},
    {"mixture_lf", 0, 2512, 890, 295, 231, 176, 450, 283, 0xf3643a7e16c79953ULL},
    {"mixture_lf", 1, 2595, 945, 321, 232, 177, 448, 284, 0xa2eb1828d97f4262ULL},
    {"mixture_small", 0, 34, 13, 4, 6, 2, 6, 5, 0x8a18ec523a9c362aULL},
    {"mixture_small", 1, 34, 13, 4, 6, 2, 6, 5, 0x8a18ec523a9c362aULL},
    {"no_last_line_end_0", 0, 1, 1, 0, 0, 0, 0, 0, 0x49cac80fe803a794ULL},
    {"no_last_line_end_0", 1, 1, 1, 0, 0, 0, 0, 0, 0x49cac80fe803a794ULL},
    {"no_last_line_end_1", 0, 1, 1, 0, 0, 0, 0, 0, 0x0f54440af019b2e5ULL},
    {"no_last_line_end_1", 1, 1, 1, 0, 0, 0, 0, 0, 0x0f54440af019b2e5ULL},
    {"no_last_line_end_2", 0, 1, 1, 0, 0, 0, 0, 0, 0x0f54440af019b2e5ULL},
    {"no_last_line_end_2", 1, 1, 1, 0, 0, 0, 0, 0, 0x0f54440af019b2e5ULL},
    {"no_last_line_end_3", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_3", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_4", 0, 1, 0, 0, 1, 0, 0, 0, 0x660aedd7277d888eULL},
    {"no_last_line_end_4", 1, 1, 0, 0, 1, 0, 0, 0, 0x660aedd7277d888eULL},
    {"no_last_line_end_5", 0, 1, 0, 0, 1, 0, 0, 0, 0x660aedd7277d888eULL},
    {"no_last_line_end_5", 1, 1, 0, 0, 1, 0, 0, 0, 0x660aedd7277d888eULL},
    {"no_last_line_end_6", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_6", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_7", 0, 1, 1, 0, 0, 0, 0, 0, 0x7b9d2037c3ba9370ULL},
    {"no_last_line_end_7", 1, 1, 1, 0, 0, 0, 0, 0, 0x7b9d2037c3ba9370ULL},
    {"no_last_line_end_8", 0, 1, 1, 0, 0, 0, 0, 0, 0x5eb7ae8d1f8db0baULL},
    {"no_last_line_end_8", 1, 1, 1, 0, 0, 0, 0, 0, 0x5eb7ae8d1f8db0baULL},
    {"no_last_line_end_9", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_9", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_10", 0, 1, 0, 1, 0, 0, 0, 0, 0xbd55d267911f5917ULL},
    {"no_last_line_end_10", 1, 1, 0, 1, 0, 0, 0, 0, 0xbd55d267911f5917ULL},
    {"no_last_line_end_11", 0, 1, 1, 0, 0, 0, 0, 0, 0x49cac80fe803a794ULL},
    {"no_last_line_end_11", 1, 1, 1, 0, 0, 0, 0, 0, 0x49cac80fe803a794ULL},
    {"no_last_line_end_12", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_12", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_13", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_13", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_14", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_14", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_15", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_15", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_16", 0, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_16", 1, 0, 0, 0, 0, 0, 0, 0, 0xa3c5dba586cf63e1ULL},
    {"no_last_line_end_17", 0, 1, 1, 0, 0, 0, 1, 0, 0x1c039b84002743a8ULL},
    {"no_last_line_end_17", 1, 1, 1, 0, 0, 0, 1, 0, 0x1c039b84002743a8ULL},
    {"no_last_line_end_18", 0, 1, 0, 0, 0, 1, 0, 1, 0x48cb424e433d7d07ULL},
    {"no_last_line_end_18", 1, 1, 0, 0, 0, 1, 0, 1, 0x48cb424e433d7d07ULL},
    {"prompts_at_part_starts", 0, 25, 6, 3, 7, 9, 4, 3, 0xf2ceb2bab369d86dULL},
    {"prompts_at_part_starts", 1, 28, 9, 3, 7, 9, 4, 3, 0x1ec072a755c952d0ULL},
    {"prompts_lf_only", 0, 18, 6, 3, 0, 9, 4, 3, 0x74cf52af5d7ae522ULL},
    {"prompts_lf_only", 1, 21, 9, 3, 0, 9, 4, 3, 0x34d20b4071e1863dULL},
};

// Every log with the reader's usual window and with small ones, so that
// templates, pieces and the look-ahead fall across window boundaries
// everywhere; in one pass, and in parts of many sizes on several threads, so
// that parts are cut at every kind of place: in a header's look-ahead, in a
// telegram's skipped lines, in pieces of long lines, before the first line of
// a search.
TEST(ScanIndexTest, EveryLogGivesTheIndexCountsAndTablesOfTheFixture) {
  LogWorld world;
  const std::vector<FixtureLog> logs = Logs();
  const ScanSizes sizes[] = {{},
                             {LogLines::kBlockSize, 1 << 20, 1},  // one thread
                             {LogLines::kBlockSize, 0, 4},        // one pass whatever the threads
                             {LogLines::kBlockSize, 4096, 2},     // a part a window
                             {4096, 0, 0},                        // one pass in windows of a page
                             {4096, 4096, 0},
                             {8192, 65536, 2},
                             {100, 300, 2},
                             {64, 97, 0},
                             {1000, 1, 3},
                             {200, 2, 2},
                             {4096, 7, 4},
                             {81, 82, 3}};
  size_t row = 0;
  for (const FixtureLog& log : logs) {
    const std::string bytes = log.bytes();
    for (int lm_writing = 0; lm_writing <= 1; ++lm_writing) {
      const Outcome& want = kFixture[std::min(row++, std::size(kFixture) - 1)];
      const Outcome one_pass =
          ScanOutcome(world, log.name, bytes, lm_writing, {LogLines::kBlockSize, 0, 1});
      for (const ScanSizes& s : sizes) {
        // Slow under the sanitizers.
        if (s.block_size < 4096 && bytes.size() > 2 * kMiB) continue;
        if (s.part_size > 0 && bytes.size() / static_cast<size_t>(s.part_size) > 200000) continue;
        const Outcome got = ScanOutcome(world, log.name, bytes, lm_writing, s);
        EXPECT_EQ(got.Row(), want.Row())
            << "block " << s.block_size << ", part " << s.part_size << ", threads " << s.threads;
        EXPECT_EQ(got.one_line, one_pass.one_line)
            << log.name << ", block " << s.block_size << ", part " << s.part_size << ", threads "
            << s.threads;
        EXPECT_EQ(got.numbers, one_pass.numbers)
            << log.name << ", block " << s.block_size << ", part " << s.part_size << ", threads "
            << s.threads;
      }
    }
  }
  EXPECT_EQ(row, std::size(kFixture));
}

// Logs where a telegram's skip or a header's look-ahead runs across part
// starts (the skip of a separator that ends in CR LF, over LF-only lines to
// the log's end; separators only, where a scan that began elsewhere never
// meets the scan of the whole; headers only), and a log without any prompt
// line.
std::vector<FixtureLog> CrossingLogs() {
  return {
      {"skip_to_the_end", [] { return kEquals + "\r\n" + LfOnly(ShortLines()); }},
      {"lf_capture_appended",
       [] { return ShortLines() + "\x07" + kEquals + "\r\n" + LfOnly(ShortLines()); }},
      {"long_skip_to_the_end",
       [] {
         std::string log = kEquals + "\r\n";
         for (int i = 0; i < 16; ++i) log += LfOnly(ShortLines());
         return log;
       }},
      {"separators_only",
       [] {
         std::string log;
         for (int i = 0; i < 3000; ++i) log += (i % 7 == 0 ? "\x07" : "") + kEquals + "\r\n";
         return log;
       }},
      {"headers_only",
       [] {
         std::string log;
         for (int i = 0; i < 4000; ++i)
           log += "Message  #" + std::to_string(i) + " is from: A1 a\r\n";
         return log;
       }},
      {"no_prompt",
       [] {
         std::string log = Mixture(4).Log(300000, 20);
         for (size_t at = log.find("*CH"); at != std::string::npos; at = log.find("*CH", at)) {
           log[at] = '+';
         }
         return log;
       }},
  };
}

// Those logs in parts of many sizes on several threads give what their one
// pass gives; the skip to the end of a 2 MB log is scanned once, not again
// from each of the thousands of parts it crosses.
TEST(ScanIndexTest, PartsGiveWhatOnePassGivesWhereSkipsAndLookAheadsCrossThem) {
  LogWorld world;
  const ScanSizes one_pass{LogLines::kBlockSize, 0, 1};
  const ScanSizes sizes[] = {
      {1000, 1, 2},   {100, 7, 4},     {4096, 61, 3},    {64, 300, 2},
      {4096, 512, 4}, {4096, 4096, 3}, {8192, 65536, 2}, {LogLines::kBlockSize, 65536, 2}};
  for (const FixtureLog& log : CrossingLogs()) {
    const std::string bytes = log.bytes();
    for (int lm_writing = 0; lm_writing <= 1; ++lm_writing) {
      const Outcome want = ScanOutcome(world, log.name, bytes, lm_writing, one_pass);
      for (const ScanSizes& s : sizes) {
        if (bytes.size() / static_cast<size_t>(s.part_size) > 200000) continue;
        const Outcome got = ScanOutcome(world, log.name, bytes, lm_writing, s);
        EXPECT_EQ(got.Row(), want.Row())
            << "block " << s.block_size << ", part " << s.part_size << ", threads " << s.threads;
        EXPECT_EQ(got.one_line, want.one_line)
            << log.name << ", block " << s.block_size << ", part " << s.part_size;
        EXPECT_EQ(got.numbers, want.numbers)
            << log.name << ", block " << s.block_size << ", part " << s.part_size;
      }
    }
  }
}

}  // namespace
}  // namespace vope
