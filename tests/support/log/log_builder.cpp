/*
 * Builds a captured log by appending text to one string, log_, in the order of the calls. Each
 * method for an entry or a screen adds its lines through Line, which supplies the CR LF, and
 * returns the builder so that calls chain. Nothing checks the order: a test puts the search line
 * and board row before the entries itself. The functions at the end make whole logs this way.
 */
#include "support/log/log_builder.h"

#include <cstdio>
#include <fstream>

namespace vope::testing {

namespace {

const std::string kSeparatorLine(60, '=');

// The arguments go straight to snprintf, so a std::string must be passed as its c_str().
std::string Printf(const char* format, auto... args) {
  char buf[512];
  const int n = std::snprintf(buf, sizeof(buf), format, args...);
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

// Width counts bytes, not characters: ホビー is 6 bytes in Shift-JIS, so a width of 33 adds 27
// blanks. A cut may fall inside a two-byte character.
std::string LogBuilder::Pad(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

LogBuilder& LogBuilder::Line(std::string_view text) {
  log_ += text;
  log_ += "\r\n";
  return *this;
}

// Adds no line end, so a test can leave a line unfinished or use other line ends.
LogBuilder& LogBuilder::Raw(std::string_view bytes) {
  log_ += bytes;
  return *this;
}

LogBuilder& LogBuilder::Lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Line(line);
  return *this;
}

LogBuilder& LogBuilder::Prompt(std::string_view command) {
  return Line("*CH01* メインメニュー > " + std::string(command));
}

LogBuilder& LogBuilder::ReadSince() {
  return Line("日付が 96/07/13 21:00:00 以降のものを読みます");
}

LogBuilder& LogBuilder::ReadSinceAll() {
  return Line("日付が 1996/07/13 21:00:00 以降のものを一括して読みます");
}

LogBuilder& LogBuilder::FileSince() {
  return Line("日付が 96/07/10 00:00:00 以降のものを検索します");
}

LogBuilder& LogBuilder::SearchEnd() {
  return Line("検索終了");
}

// Number 15 with count 1 and one_line set starts "0015: #(  1件) "; an ordinary board has a blank
// in place of the #. The name fills 33 bytes, which keeps the status in its column.
LogBuilder& LogBuilder::BoardResult(int number, int count, std::string_view name,
                                    std::string_view status, bool one_line) {
  return Line(Printf("%04d: %c(%3d件) ", number, one_line ? '#' : ' ', count) + Pad(name, 33) +
              " " + std::string(status));
}

// The date is fixed at 21:30, after the 21:00 that ReadSince names.
LogBuilder& LogBuilder::Message(const MessageFields& m) {
  Line(Printf("Message  #%d is from: %s %s", m.number, m.id.c_str(), m.handle.c_str()));
  Line(Printf("Section %4d: %s   Date: 96/07/13 21:30:00", m.board, m.board_name.c_str()));
  Line("題名: " + m.title);
  return Lines(m.body);
}

// The delete question, already answered N, is the last line of each mail.
LogBuilder& LogBuilder::Mail(const MailFields& m) {
  Line(Printf("Private Message is from: %s %s to %s %s", m.id.c_str(), m.handle.c_str(),
              m.to_id.c_str(), m.to_handle.c_str()));
  Line("Date: 96/07/13 21:10:05");
  Line("題名: " + m.title);
  Lines(m.body);
  return Line("削除しますか？ (Y/N) N");
}

// Only the opening line varies with the separator: a bell before it, nothing, or a blank after it.
// The closing line is plain in all three cases.
LogBuilder& LogBuilder::Telegram(std::string_view id, std::string_view handle,
                                 std::string_view text, Separator separator) {
  switch (separator) {
    case Separator::kBell:
      Line("\x07" + kSeparatorLine);
      break;
    case Separator::kPlain:
      Line(kSeparatorLine);
      break;
    case Separator::kBlank:
      Line(kSeparatorLine + " ");
      break;
  }
  Line("電報 From: " + std::string(id) + " " + std::string(handle) + " (21:12)");
  Line(text);
  return Line(kSeparatorLine);
}

// File 1, NEKO.LZH, 12 KB from A0123456 gives "001:NEKO.LZH      12K     96/07/12 A0123456 " and
// then the description. A name over 12 bytes or an id over 8 is cut to keep the columns.
LogBuilder& LogBuilder::NewFile(int number, std::string_view name, int size_kb, std::string_view id,
                                std::string_view description) {
  return Line(Printf("%03d:", number) + Pad(name, 12) + Printf("%4dK     ", size_kb) + "96/07/12 " +
              Pad(id, 8) + " " + std::string(description));
}

// The empty line closes the screen, as in DownloadStatus; AccessLog adds none.
LogBuilder& LogBuilder::MailStatus(const std::vector<std::string>& rows) {
  Line(" - メール送付状況 -");
  Line("  宛先      題名                          状態");
  Lines(rows);
  return Line("");
}

LogBuilder& LogBuilder::DownloadStatus(const std::vector<std::string>& rows) {
  Line(" - ファイルダウン状況 -");
  Line("  ファイル名    サイズ    状態");
  Lines(rows);
  return Line("");
}

LogBuilder& LogBuilder::AccessLog(const std::vector<std::string>& rows) {
  Line("ACCESS   ID / DATE      CH SPEED MNP");
  Line(std::string(50, '-'));
  return Lines(rows);
}

// Binary mode keeps the CR LF and Shift-JIS bytes as built; an earlier file at the path is
// replaced.
void LogBuilder::WriteTo(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(log_.data(), static_cast<std::streamsize>(log_.size()));
}

LogBuilder EntriesOfEveryKind() {
  LogBuilder log;
  log.Line("ATDT0312345678").Prompt("R").ReadSince();
  log.BoardResult(3, 1, "ホビー", "検索中");
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型", {"一行目", "二行目"}});
  log.Telegram("A05678", "いぬ", "いまどこ？", Separator::kBell);
  log.BoardResult(15, 1, "ひとこと", "検索中", true).Line("  1 A01234 ねこまた : やあ");
  log.SearchEnd().Prompt("F").FileSince();
  log.BoardResult(7, 1, "フリーソフト", "検索中");
  log.NewFile(1, "NEKO.LZH", 12, "A0123456", "ねこ");
  log.SearchEnd().Prompt("M");
  // Empty braces take the defaults of MailFields, a mail from A01234 to A09999.
  log.Mail({});
  log.Telegram("A05678", "いぬ", "まだ？", Separator::kPlain);
  log.Telegram("A05678", "いぬ", "おーい", Separator::kBlank);
  log.MailStatus({"  A01234    件名     未読"});
  log.DownloadStatus({"  NEKO.LZH   12K   済"});
  log.AccessLog({"    1  A09999   96/07/12 22:10  01 28800  Y"});
  return log;
}

// The order of the entries must match the values of WritableEntry, from kMessageEntry = 0 to
// kNewFileEntry = 3. The log stops after the file notice, with no search end.
LogBuilder EntriesToWriteFor(const std::vector<std::string>& message_body) {
  LogBuilder log;
  log.ReadSince().BoardResult(12, 2, "雑談ボード", "検索中");
  log.Message({1230, "A01234", "ねこまた", 12, "雑談ボード", "Re:1229)こんにちは", message_body});
  log.BoardResult(15, 1, "ひとことボード", "検索中", true).Line("  1 A1 a : やあ");
  log.SearchEnd().Prompt().Mail({"B05678", "いぬ", "A09999", "じぶん", "お元気ですか", {"x"}});
  log.Prompt().FileSince().BoardResult(3, 1, "フリーソフト", "検索中");
  log.NewFile(7, "NEKO.LZH", 12, "A0123456", "ねこの写真集");
  return log;
}

// Board number and name go into both the search row and the message, so the two agree.
LogBuilder OneMessage(const MessageFields& message) {
  LogBuilder log;
  log.ReadSince().BoardResult(message.board, 1, message.board_name, "検索中");
  log.Message(message);
  return log.SearchEnd();
}

}  // namespace vope::testing
