// Reading an entry's header fields afresh from the log into the one
// EntryHeader record, by the fixed layouts in which the host prints each kind,
// with the member file's handle and honorific where asked for.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace vope {

struct OpenLog;
struct Settings;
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

// Whether the member file of the log, if one is named, gives the sender's
// handle and honorific: for what is written, not for what is shown.
enum class MemberLookup { kNone, kUse };

// Reads the header of entry current_entry (or the given entry) into
// entry_header; returns its kind. The member file lies in program_dir.
int ReadEntryHeader(OpenLog& log, Screen& screen, const Settings& settings,
                    const std::string& program_dir, MemberLookup lookup);
int ReadEntryHeaderAt(OpenLog& log, Screen& screen, const Settings& settings,
                      const std::string& program_dir, MemberLookup lookup, int32_t entry);
// Replaces handle and keisyo from the member file for the current id; the
// missing-file box when it cannot be opened.
void LookupMember(EntryHeader& header, Screen& screen, const std::string& member_path);
// Reads one token from the stream (see the member file and header layouts);
// returns its length, or -1 at the end of the stream. terminator, when given,
// receives the byte that ended the token (0 when its length ended it).
int ReadToken(std::string& token, int count, char stop, int mode, InFile& stream,
              char* terminator = nullptr);
// The "Re:" rule: the title without "Re:" and the number it names.
void ApplyReplyRule(const std::string& text, std::string& title, int16_t& re_num);

}  // namespace vope
