// Builds captured logs in the host's layouts, byte for byte: Shift-JIS text,
// CR LF line ends, fixed columns. Texts are given as Shift-JIS bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vope::testing {

enum class Separator { kBell, kPlain, kBlank };

struct MessageFields {
  int number = 1;
  std::string id = "A01234";
  std::string handle = "ねこまた";
  int board = 1;
  std::string board_name = "雑談ボード";
  std::string title = "こんにちは";
  std::vector<std::string> body = {"本文です。"};
};

struct MailFields {
  std::string id = "A01234";
  std::string handle = "ねこまた";
  std::string to_id = "A09999";
  std::string to_handle = "じぶん";
  std::string title = "お元気ですか";
  std::vector<std::string> body = {"本文です。"};
};

class LogBuilder {
 public:
  LogBuilder& Line(std::string_view text);
  LogBuilder& Raw(std::string_view bytes);
  LogBuilder& Lines(const std::vector<std::string>& lines);

  LogBuilder& Prompt(std::string_view command = "R");
  LogBuilder& ReadSince();
  LogBuilder& ReadSinceAll();
  LogBuilder& FileSince();
  LogBuilder& SearchEnd();
  LogBuilder& BoardResult(int number, int count, std::string_view name, std::string_view status,
                          bool one_line = false);
  LogBuilder& Message(const MessageFields& message);
  LogBuilder& Mail(const MailFields& mail);
  LogBuilder& Telegram(std::string_view id, std::string_view handle, std::string_view text,
                       Separator separator = Separator::kBell);
  LogBuilder& NewFile(int number, std::string_view name, int size_kb, std::string_view id,
                      std::string_view description);
  LogBuilder& MailStatus(const std::vector<std::string>& rows);
  LogBuilder& DownloadStatus(const std::vector<std::string>& rows);
  LogBuilder& AccessLog(const std::vector<std::string>& rows);

  const std::string& str() const { return log_; }
  size_t size() const { return log_.size(); }
  void WriteTo(const std::string& path) const;

  // The text padded with blanks (or cut) to width bytes.
  static std::string Pad(std::string_view text, size_t width);

 private:
  std::string log_;
};

// A call with an entry of every kind, in this order: a message, a telegram, a
// one-line-board entry, a new-file notice, a mail, two telegrams (plain and
// blank separators), the mail and download status screens, the access log.
LogBuilder EntriesOfEveryKind();

// A read-since search of the message's board that finds the one message.
LogBuilder OneMessage(const MessageFields& message = {
                          101, "A01234", "ねこまた", 3, "ホビー", "模型", {"本文"}});
// A log with one entry of each kind that is written for, in this order: a
// board message (#1230 of board 12, from A01234 ねこまた, answering 1229, with
// the body lines given), a one-line-board entry (board 15), a mail (from
// B05678 いぬ) and a new-file notice (file 7 of area 3).
LogBuilder EntriesToWriteFor(const std::vector<std::string>& message_body);
enum WritableEntry { kMessageEntry = 0, kOneLineEntry = 1, kMailEntry = 2, kNewFileEntry = 3 };

}  // namespace vope::testing
