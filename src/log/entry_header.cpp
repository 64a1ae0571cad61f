/*
 * Turns the printed header of a log entry into an EntryHeader. ReadEntryHeader chooses the layout
 * by the record's kind; the readers below it then consume the log strictly forwards, so each read
 * depends on the one before having stopped at the right byte. ReadToken does the splitting for
 * both the sender line and the member file. LookupMember is a separate step that callers run on a
 * finished header, matching by its id.
 */
#include "log/entry_header.h"

#include <algorithm>

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "log/host_layout.h"
#include "log/open_log.h"

namespace vope {

namespace {

constexpr int kMemberIdCount = 8;
constexpr int kMemberHandleCount = 32;
constexpr int kMemberKeisyoCount = 6;

std::string Cut(std::string text, size_t limit) {
  CutToLimit(text, limit);
  return text;
}

// A new-file notice: "NNN:" the file name in bytes 4 to 15, the uploader's ID in 35 to 42.
// Its file area and number are those of its index record.
void ReadNewFileHeader(const OpenLog& open, const IndexRecord& record, EntryHeader& h) {
  // Nothing here seeks: the log has to stand at the notice's first byte, and the reads run in the
  // order of the columns.
  InFile& log = *open.log;
  h.sec = record.value;
  h.num = static_cast<int16_t>(record.number);
  log.Read(host::kFileNumberBytes);
  std::string name = log.Read(host::kFileNameBytes);
  CutAtFirstBlank(name);
  h.title = Cut(name, kTitleLimit);
  // Passes over the columns between name and ID: 35 - 4 - 12 = 19 bytes by the layout above.
  log.Read(host::kUploaderIdOffset - host::kFileNumberBytes - host::kFileNameBytes);
  std::string id = log.Read(host::kUploaderIdBytes);
  CutAtFirstBlank(id);
  h.id = Cut(id, kIdLimit);
  // The row is found by h.sec, so sec has to be set first.
  h.brd_name = Cut(ReadTableField(open, open.file_areas, host::kFileAreaNameBytes,
                                  host::kAreaNameOffset, open.file_areas.Row(h.sec)),
                   kBoardNameLimit);
}

// The sender line "... #num is from: ID handle" (and for mail " to ..."),
// then the board number of a message, then the title line. A message's
// number and board are those of its index record.
void ReadSenderHeader(InFile& log, const IndexRecord& record, EntryHeader& h) {
  const int kind = record.kind;
  std::string token;
  // For "#1230 is from: A01234 ..." the three tokens stop behind "#", behind the "i" of "is" with
  // "1230" read, and behind the colon. The single byte read after them is the blank before the ID.
  ReadToken(token, host::kSenderLabelBytes, '#', TokenMode::kPlain, log);
  ReadToken(token, host::kMessageNumberBytes, 'i', TokenMode::kPlain, log);
  h.num = static_cast<int16_t>(kind == kBoardMessage ? record.number : DecimalValue(token));
  ReadToken(token, host::kSenderWordsBytes, ':', TokenMode::kPlain, log);
  log.ReadByte();
  std::string id;
  // An overlong ID is read up to its blank so that the handle begins in the right place, but only
  // 13 bytes are kept, one over the limit, so that Cut still finds it too long.
  for (int c = log.ReadByte(); c >= 0 && c != ' '; c = log.ReadByte()) {
    if (id.size() < kIdLimit + 1) id += static_cast<char>(c);
  }
  h.id = Cut(id, kIdLimit);
  std::string rest = log.ReadLine(host::kSenderRestRead);
  // Drops the last two bytes whatever they are: the CR LF of a line that fitted the read, or two
  // bytes of the handle when it did not.
  rest.resize(rest.size() >= 2 ? rest.size() - 2 : 0);
  if (kind == kPrivateMail) {
    const size_t to = rest.find(" to");
    if (to != std::string::npos) rest.resize(to);
  }
  h.handle = Cut(rest, kHandleLimit);
  if (kind == kBoardMessage) {
    ReadToken(token, host::kSectionLabelBytes, 'n', TokenMode::kPlain, log);
    ReadToken(token, host::kSectionNumberBytes, ':', TokenMode::kPlain, log);
    h.sec = record.value;
  } else if (kind == kPrivateMail) {
    // Mail has one more line to pass over before its title than a message, whose section line is
    // already partly read.
    log.ReadLine(host::kHeaderLineRead);
  }
  log.ReadLine(host::kHeaderLineRead);
  std::string title = CopyFrom(log.ReadLine(host::kHeaderLineRead), host::kTitleLabelBytes);
  CutAtLineEnd(title);
  ApplyReplyRule(title, h.title, h.re_num);
}

}  // namespace

int ReadToken(std::string& token, int count, char stop, TokenMode mode, InFile& stream,
              char* terminator) {
  token.clear();
  if (terminator != nullptr) *terminator = 0;
  for (;;) {
    const int c = stream.ReadByte();
    // The end of the stream gives -1 even when bytes were collected, but they stay in token.
    // LookupMember ignores the result for the honorific, so a last line without a line end still
    // supplies it.
    if (c < 0) return -1;
    if (mode == TokenMode::kComments && c == ';') {
      SkipLine(stream);
      continue;
    }
    if ((stop != '\0' && c == static_cast<unsigned char>(stop)) || c == '\r' || c == '\n') {
      if (terminator != nullptr) *terminator = static_cast<char>(c);
      break;
    }
    // Blanks are dropped inside a token too, not only around it.
    if (c == ' ' || c == '\t') continue;
    token += static_cast<char>(c);
    // Tested after the byte is added, so a token cut by its length holds count + 1 bytes. With
    // count 8, an ID of 8 bytes still reaches its "=", and a ninth byte ends the token with
    // terminator left at 0.
    if (token.size() > static_cast<size_t>(count)) break;
  }
  if (mode == TokenMode::kRestOfLine) SkipLine(stream);
  return static_cast<int>(token.size());
}

void ApplyReplyRule(const std::string& text, std::string& title, int16_t& re_num) {
  re_num = 0;
  if (text.size() <= 3 || text.compare(0, 3, "Re:") != 0) {
    title = Cut(text, kTitleLimit);
    return;
  }
  const std::string rest = text.substr(3);
  const size_t paren = rest.find(')');
  // One to four bytes may stand before the parenthesis, so a number is at most 9999 and fits
  // int16_t. Otherwise everything behind "Re:" is the title.
  if (paren != std::string::npos && paren > 0 && paren < 5) {
    title = Cut(rest.substr(paren + 1), kTitleLimit);
    re_num = static_cast<int16_t>(DecimalValue(rest.substr(0, paren)));
  } else {
    title = Cut(rest, kTitleLimit);
  }
}

bool NamesItsBoard(int kind) {
  return kind == kBoardMessage || kind == kPrivateMail || kind == kNewFileNotice ||
         kind == kOneLineBoard;
}

bool TakesMemberNames(int kind) {
  return kind != kNewFileNotice && kind != kOneLineBoard;
}

EntryHeader ReadEntryHeader(const OpenLog& log, int32_t entry, const std::string& default_keisyo) {
  EntryHeader h;
  h.keisyo = default_keisyo;
  const IndexRecord record = ReadIndexRecordAt(log, entry);
  if (!log.log || record.kind == 0) return h;
  if (record.kind == kNewFileNotice) {
    ReadNewFileHeader(log, record, h);
    return h;
  }
  if (record.kind == kOneLineBoard) {
    // A one-line board has no sender line; its entry begins with the board's number.
    h.sec = static_cast<int16_t>(DecimalValue(log.log->Read(host::kAreaNumberBytes)));
  } else {
    ReadSenderHeader(*log.log, record, h);
  }
  h.brd_name = Cut(BoardName(log, h.sec), kBoardNameLimit);
  if (record.kind == kOneLineBoard) h.title = h.brd_name;
  return h;
}

void LookupMember(EntryHeader& h, Screen& screen, const std::string& path) {
  auto file = InFile::OpenResource(path);
  if (!file) {
    ShowNotFound(screen, "メンバーファイル", path);
    return;
  }
  std::string member_id, handle, keisyo;
  char ended_by = 0;
  while (ReadToken(member_id, kMemberIdCount, '=', TokenMode::kComments, *file, &ended_by) >= 0) {
    // Only the file's ID is raised to upper case, so a header ID with lower-case letters finds no
    // match.
    ToUpperAscii(member_id);
    if (member_id == h.id) {
      ReadToken(handle, kMemberHandleCount, '>', TokenMode::kPlain, *file);
      ReadToken(keisyo, kMemberKeisyoCount, '\0', TokenMode::kRestOfLine, *file);
      if (!handle.empty()) h.handle = Cut(handle, kHandleLimit);
      // Three outcomes: nothing behind the ">" keeps the honorific already in h, a leading "*"
      // empties it, and other text replaces it.
      if (!keisyo.empty())
        h.keisyo = keisyo[0] == '*' ? std::string() : Cut(keisyo, kKeisyoFieldLimit);
      return;
    }
    // A line without "=" has already been read to its end.
    if (ended_by != '\r' && ended_by != '\n') SkipLine(*file);
  }
}

}  // namespace vope
