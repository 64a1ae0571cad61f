/*
 * Fills the log's entry_header from the text at the start of an entry. The index record is read
 * first and gives the kind, which decides how the log is then read: fixed byte fields for a
 * new-file notice, a board number for a one-line board, a sender line and a title line for the
 * others. The fields are taken strictly in sequence from the log's position, so a read left out or
 * added shifts all that follow. The member file may then replace the sender's handle and keisyo.
 */
#include "log/entry_header.h"

#include "base/text_utils.h"
#include "config/settings.h"
#include "console/dialogs.h"
#include "log/open_log.h"

namespace vope {

namespace {

constexpr size_t kHeaderLineRead = 81;
constexpr size_t kSenderRestRead = 19;
constexpr int kMemberIdCount = 8;
constexpr int kMemberHandleCount = 32;
constexpr int kMemberKeisyoCount = 6;

std::string Cut(std::string text, size_t limit) {
  CutToLimit(text, limit);
  return text;
}

// A new-file notice: "NNN:" the file name in bytes 4 to 15, the uploader's ID in 35 to 42.
void ReadNewFileHeader(OpenLog& open) {
  InFile& log = *open.log;
  EntryHeader& h = open.entry_header;
  h.sec = open.current_area;
  h.num = static_cast<int16_t>(DecimalValue(log.Read(4).substr(0, 3)));
  std::string name = log.Read(12);
  CutAtFirstBlank(name);
  h.title = Cut(name, kTitleLimit);
  // Passes over bytes 16 to 34: 4 + 12 + 19 = 35, where the ID starts.
  log.Read(19);
  std::string id = log.Read(8);
  CutAtFirstBlank(id);
  h.id = Cut(id, kIdLimit);
  // The header is used again from entry to entry, so the handle of the one before must go.
  h.handle.clear();
  h.brd_name = Cut(ReadTableField(open, open.file_areas, 48, 15, open.file_areas.Row(h.sec)),
                   kBoardNameLimit);
}

// The sender line "... #num is from: ID handle" (and for mail " to ..."),
// then the board number of a message, then the title line.
// member_path is empty when the member file is not to be consulted.
void ReadSenderHeader(InFile& log, EntryHeader& h, int kind, Screen& screen,
                      const std::string& member_path) {
  std::string token;
  ReadToken(token, 12, '#', 0, log);
  // Stops at the "i" of "is"; as blanks are dropped, "12 is from:" leaves "12".
  ReadToken(token, 5, 'i', 0, log);
  h.num = static_cast<int16_t>(DecimalValue(token));
  ReadToken(token, 12, ':', 0, log);
  log.ReadByte();
  std::string id;
  // Reads on to the blank even when the ID is full, so that the handle starts at the right byte.
  for (int c = log.ReadByte(); c >= 0 && c != ' '; c = log.ReadByte()) {
    if (id.size() < kIdLimit + 1) id += static_cast<char>(c);
  }
  h.id = Cut(id, kIdLimit);
  std::string rest = log.ReadLine(kSenderRestRead);
  // Drops the last two bytes read, the CR LF of a line that fits; a shorter rest becomes empty.
  rest.resize(rest.size() >= 2 ? rest.size() - 2 : 0);
  if (kind == kPrivateMail) {
    const size_t to = rest.find(" to");
    if (to != std::string::npos) rest.resize(to);
  }
  h.handle = Cut(rest, kHandleLimit);
  // Needs h.id, and comes after the handle from the log so that the member file's one wins.
  if (!member_path.empty()) LookupMember(h, screen, member_path);
  if (kind == kBoardMessage) {
    ReadToken(token, 40, 'n', 0, log);
    ReadToken(token, 4, ':', 0, log);
    h.sec = static_cast<int16_t>(DecimalValue(token));
  } else if (kind == kPrivateMail) {
    // Mail has no board number; a line is passed over instead.
    h.sec = 0;
    log.ReadLine(kHeaderLineRead);
  }
  log.ReadLine(kHeaderLineRead);
  std::string title = CopyFrom(log.ReadLine(kHeaderLineRead), 6);
  CutAtLineEnd(title);
  ApplyReplyRule(title, h.title, h.re_num);
}

}  // namespace

// Collects bytes up to stop or a line end, which is consumed but not stored, and drops blanks and
// tabs even inside the token. An overlong token ends at count + 1 bytes with the terminator left 0
// and the rest unread. Mode 1 skips from a ";" to the next line, mode 2 skips the rest of the line
// after the token. Returns the length, which may be 0, or -1 at the end of the stream, even if
// bytes were collected.
int ReadToken(std::string& token, int count, char stop, int mode, InFile& stream,
              char* terminator) {
  token.clear();
  if (terminator != nullptr) *terminator = 0;
  for (;;) {
    const int c = stream.ReadByte();
    if (c < 0) return -1;
    if (mode == 1 && c == ';') {
      SkipLine(stream);
      continue;
    }
    // ReadByte gives a byte as a non-negative number, while a plain char may be negative, hence
    // the cast. A stop of '\0' leaves only the line end to stop at.
    if ((stop != '\0' && c == static_cast<unsigned char>(stop)) || c == '\r' || c == '\n') {
      if (terminator != nullptr) *terminator = static_cast<char>(c);
      break;
    }
    if (c == ' ' || c == '\t') continue;
    token += static_cast<char>(c);
    if (token.size() > static_cast<size_t>(count)) break;
  }
  if (mode == 2) SkipLine(stream);
  return static_cast<int>(token.size());
}

// "Re:12)Hello" gives re_num 12 and the title "Hello". Without a ")" behind one to four
// characters, the title is all that follows "Re:" and re_num stays 0; a bare "Re:" is kept as a
// title.
void ApplyReplyRule(const std::string& text, std::string& title, int16_t& re_num) {
  re_num = 0;
  if (text.size() <= 3 || text.compare(0, 3, "Re:") != 0) {
    title = Cut(text, kTitleLimit);
    return;
  }
  const std::string rest = text.substr(3);
  const size_t paren = rest.find(')');
  if (paren != std::string::npos && paren > 0 && paren < 5) {
    title = Cut(rest.substr(paren + 1), kTitleLimit);
    re_num = static_cast<int16_t>(DecimalValue(rest.substr(0, paren)));
  } else {
    title = Cut(rest, kTitleLimit);
  }
}

int ReadEntryHeader(OpenLog& log, Screen& screen, const Settings& settings,
                    const std::string& program_dir, MemberLookup lookup) {
  return ReadEntryHeaderAt(log, screen, settings, program_dir, lookup, log.current_entry);
}

int ReadEntryHeaderAt(OpenLog& log, Screen& screen, const Settings& settings,
                      const std::string& program_dir, MemberLookup lookup, int32_t entry) {
  const int kind = ReadIndexRecordAt(log, entry);
  EntryHeader& h = log.entry_header;
  // Set before the member lookup, which replaces it only where the file has a value.
  h.keisyo = settings.default_keisyo;
  if (!log.log) return kind;
  if (kind == kNewFileNotice) {
    ReadNewFileHeader(log);
    return kind;
  }
  if (kind == kOneLineBoard) {
    h.handle.clear();
    h.id.clear();
    h.num = 0;
    h.sec = static_cast<int16_t>(DecimalValue(log.log->Read(4)));
  } else {
    // An empty path is what tells ReadSenderHeader to leave the member file alone.
    const bool members = lookup == MemberLookup::kUse && !log.rows.member_file.empty();
    ReadSenderHeader(*log.log, h, kind, screen,
                     members ? program_dir + log.rows.member_file : std::string());
  }
  // The row comes from h.sec, so the board number must have been read by now.
  h.brd_name = Cut(ReadTableField(log, log.boards, 33, 15, log.boards.Row(h.sec)), kBoardNameLimit);
  if (kind == kOneLineBoard) h.title = h.brd_name;
  return kind;
}

// Lines have the form ID=handle>keisyo, and the first one that matches wins. Only the file's ID is
// put in capitals; h.id is compared as it stands.
void LookupMember(EntryHeader& h, Screen& screen, const std::string& path) {
  auto file = InFile::OpenResource(path);
  if (!file) {
    ShowNotFound(screen, "メンバーファイル", path);
    return;
  }
  std::string member_id, handle, keisyo;
  char ended_by = 0;
  while (ReadToken(member_id, kMemberIdCount, '=', 1, *file, &ended_by) >= 0) {
    ToUpperAscii(member_id);
    if (member_id == h.id) {
      ReadToken(handle, kMemberHandleCount, '>', 0, *file);
      ReadToken(keisyo, kMemberKeisyoCount, '\0', 2, *file);
      if (!handle.empty()) h.handle = Cut(handle, kHandleLimit);
      if (!keisyo.empty())
        h.keisyo = keisyo[0] == '*' ? std::string() : Cut(keisyo, kKeisyoFieldLimit);
      return;
    }
    // A line without "=" has already been read to its end.
    if (ended_by != '\r' && ended_by != '\n') SkipLine(*file);
  }
}

}  // namespace vope
