// Reading an entry's header fields afresh from the log, by the fixed layouts
// in which the host prints each kind, into a value of their own; and the
// member file's handle and honorific for what is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vope {

struct OpenLog;
class Screen;

constexpr size_t kIdLimit = 12;
constexpr size_t kHandleLimit = 32;
constexpr size_t kTitleLimit = 64;
constexpr size_t kKeisyoFieldLimit = 6;
constexpr size_t kBoardNameLimit = 47;

struct EntryHeader {
  int16_t sec = 0;     // board (kinds 1, 5), file area (4), 0 for mail
  int16_t num = 0;     // message number (1), file number (4)
  std::string id;      // sender, or uploader of a file
  std::string handle;  // sender's handle
  std::string title;   // title, file name (4), board name (5)
  std::string keisyo;  // honorific after the handle
  std::string brd_name;
  int16_t re_num = 0;  // the message this one answers, 0 for none
};

// The header of the entry, read from its first line; keisyo is the default
// honorific. Every field the entry's kind does not give stays empty or 0. A
// board message's board and number, and a new-file notice's number, are those
// the index holds.
EntryHeader ReadEntryHeader(const OpenLog& log, int32_t entry, const std::string& default_keisyo);
// Whether a header of the kind names its board (or file area) in sec; the
// other kinds belong to the board of the entry before them.
bool NamesItsBoard(int kind);
// Whether the member file may give a header of the kind its handle and
// honorific (not a new-file notice's, not a one-line board's).
bool TakesMemberNames(int kind);
// Replaces handle and keisyo from the member file for the header's id; the
// missing-file box when it cannot be opened.
void LookupMember(EntryHeader& header, Screen& screen, const std::string& member_path);
// How ReadToken goes on around a token: as it stands, with a ";" passing over
// the rest of its line (a comment), or passing over the rest of the line
// behind the token.
enum class TokenMode { kPlain, kComments, kRestOfLine };
// Reads one token from the stream (see the member file and header layouts);
// returns its length, or -1 at the end of the stream. terminator, when given,
// receives the byte that ended the token (0 when its length ended it).
int ReadToken(std::string& token, int count, char stop, TokenMode mode, InFile& stream,
              char* terminator = nullptr);
// The "Re:" rule: the title without "Re:" and the number it names.
void ApplyReplyRule(const std::string& text, std::string& title, int16_t& re_num);

}  // namespace vope
