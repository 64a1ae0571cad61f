#include "browse/entry_list.h"

#include <algorithm>

#include "base/text_utils.h"
#include "browse/browse_commands.h"
#include "browse/reader.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"

namespace vope {

namespace {

constexpr size_t kListLineRead = 82;
constexpr size_t kTitleLabelBytes = 6;
constexpr size_t kListTitleLimit = 53;
constexpr size_t kDescriptionOffset = 44;
constexpr size_t kDescriptionLimit = 53;
constexpr size_t kOneLineBoardPrefix = 48;
constexpr size_t kBoardNameOffset = 15;
constexpr int kHandleWidth = 16;
constexpr int kFileNameWidth = 12;

// The rest of the entry's third line behind its 6-byte label, as the log has it.
std::string TitleTextFromLog(OpenLog& log, int32_t entry) {
  ReadIndexRecordAt(log, entry);
  std::string line;
  log.log->ReadLine(line, kListLineRead);
  log.log->ReadLine(line, kListLineRead);
  log.log->Read(kTitleLabelBytes);
  log.log->ReadLine(line, kListLineRead);
  CutAtLineEnd(line);
  CutToLimit(line, kListTitleLimit);
  return line;
}

// A new-file notice's description from byte 44 of its line; a character cut by
// the limit leaves a blank.
std::string DescriptionFromLog(OpenLog& log, int32_t entry) {
  ReadIndexRecordAt(log, entry);
  log.log->Read(kDescriptionOffset);
  std::string text;
  log.log->ReadLine(text, kDescriptionLimit);
  CutAtLineEnd(text);
  std::string whole = text;
  CutToLimit(whole, kDescriptionLimit - 1);
  if (text.size() == kDescriptionLimit && whole.size() == kDescriptionLimit - 1 &&
      IsLeadByte(text.back())) {
    text.back() = ' ';
  }
  return text;
}

std::string PaddedHandle(const EntryHeader& h) {
  return Format("%-*s", kHandleWidth, h.handle.c_str());
}

}  // namespace

std::string ListLineText(Browsing& b, int32_t entry, int& kind) {
  OpenLog& log = b.log;
  kind = ReadIndexRecordAt(log, entry);
  const EntryHeader& h = log.entry_header;
  switch (kind) {
    case kBoardMessage:
      ReadHeaderAt(b, MemberLookup::kNone, entry);
      return Format("M%03d %04d %s ", h.sec, h.num, PaddedHandle(h).c_str()) +
             TitleTextFromLog(log, entry);
    case kPrivateMail:
      ReadHeaderAt(b, MemberLookup::kNone, entry);
      return Format("メール    %s ", PaddedHandle(h).c_str()) + TitleTextFromLog(log, entry);
    case kTelegram:
      return "電報";
    case kNewFileNotice: {
      ReadHeaderAt(b, MemberLookup::kNone, entry);
      const int fill = std::max(0, kFileNameWidth - static_cast<int>(h.title.size()));
      return Format("F%03d  %03d %s%*s     ", h.sec, h.num, h.title.c_str(), fill, "") +
             DescriptionFromLog(log, entry);
    }
    case kOneLineBoard: {
      std::string line = log.log->Read(kOneLineBoardPrefix);
      CutAtLastBlank(line);
      return Format("M%03d １行ボード            ",
                    static_cast<int>(DecimalValue(line.substr(0, 4)))) +
             CopyFrom(line, kBoardNameOffset);
    }
    case kMailStatus:
      return "メール送付状況";
    case kDownloadStatus:
      return "ファイルダウン状況";
    case kAccessLog:
      return "アクセスログリスト";
    default:
      return std::string();
  }
}

int DrawListLine(Browsing& b, int32_t entry) {
  int kind = 0;
  const std::string line = ListLineText(b, entry, kind);
  if (kind >= kBoardMessage && kind <= kAccessLog) PrintPadded(b.screen(), line);
  return kind;
}

void DrawListPage(Browsing& b, int row) {
  Screen& screen = b.screen();
  PrepareScreen(screen, PrepareMode::kStandard);
  const int32_t first = b.log.current_entry - (row - kFirstBodyRow);
  for (int r = kFirstBodyRow; r <= screen.options.LastBodyRow(); ++r) {
    const int32_t entry = first + (r - kFirstBodyRow);
    if (entry > b.log.counts.entry_count - 1) break;
    if (entry < 0) continue;
    MoveCursor(screen, 0, r);
    DrawListLine(b, entry);
  }
}

int ShowCurrentLine(Browsing& b, int row) {
  Screen& screen = b.screen();
  ShowEntryHeader(b);
  MoveCursor(screen, 0, row);
  MarkSelection(screen);
  const int kind = DrawListLine(b, b.log.current_entry);
  SendEscape(screen, screen.options.default_color);
  return kind;
}

namespace {

struct ListState {
  Browsing& b;
  int list_row = kFirstBodyRow;
};

ScreenResult MoveUp(ListState& s) {
  Screen& screen = s.b.screen();
  int32_t& current = s.b.log.current_entry;
  if (current == 0) return ScreenResult::kStay;
  MoveCursor(screen, 0, s.list_row);
  DrawListLine(s.b, current);
  --current;
  if (--s.list_row < kFirstBodyRow) {
    s.list_row = kFirstBodyRow;
    MoveCursor(screen, 0, screen.options.LastBodyRow());
    SendEscape(screen, screen.options.clr_line);
    MoveCursor(screen, 0, kFirstBodyRow);
    SendEscape(screen, screen.options.ins_a_line);
  }
  return ScreenResult::kShowLine;
}

ScreenResult MoveDown(ListState& s) {
  Screen& screen = s.b.screen();
  int32_t& current = s.b.log.current_entry;
  if (current >= s.b.log.counts.entry_count - 1) return ScreenResult::kStay;
  MoveCursor(screen, 0, s.list_row);
  DrawListLine(s.b, current);
  ++current;
  if (++s.list_row > screen.options.LastBodyRow()) {
    s.list_row = screen.options.LastBodyRow();
    MoveCursor(screen, 0, kFirstBodyRow);
    SendEscape(screen, screen.options.del_a_line);
  }
  return ScreenResult::kShowLine;
}

ScreenResult PageForward(ListState& s) {
  int32_t& current = s.b.log.current_entry;
  current = std::min(current + s.b.screen().options.PageRows(), s.b.log.counts.entry_count - 1);
  return ScreenResult::kRedraw;
}

ScreenResult PageBack(ListState& s) {
  int32_t& current = s.b.log.current_entry;
  current = std::max(current - s.b.screen().options.PageRows(), 0);
  return ScreenResult::kRedraw;
}

// The reader's way back to the list redraws it.
ScreenResult OpenReader(ListState& s) {
  const ScreenResult result = RunReader(s.b);
  return result == ScreenResult::kBack ? ScreenResult::kRedraw : result;
}

struct ListCommand {
  int command;
  ScreenResult (*action)(ListState& s);
};

// The list's own commands; those it shares with the reader are in browse_commands.
const ListCommand kListCommands[] = {
    {CmdUp, MoveUp},
    {CmdDown, MoveDown},
    {CmdRight, PageForward},
    {CmdLeft, PageBack},
    {CmdEnter, OpenReader},
    {CmdView, OpenReader},
    {CmdEscape, [](ListState&) { return ScreenResult::kToChooser; }},
    {CmdFiles, [](ListState&) { return ScreenResult::kToChooser; }},
};

ScreenResult Dispatch(ListState& s, int command) {
  for (const ListCommand& c : kListCommands) {
    if (c.command == command) return c.action(s);
  }
  const int kind = ReadIndexRecord(s.b.log);
  auto redraw = [&] {
    DrawListPage(s.b, s.list_row);
    ShowCurrentLine(s.b, s.list_row);
  };
  return RunBrowseCommand(s.b, command, kind, redraw).value_or(ScreenResult::kStay);
}

}  // namespace

ScreenResult RunEntryList(Browsing& b) {
  ListState state{b};
  const ScreenLayer layer(b.screen(), [&] {
    DrawListPage(b, state.list_row);
    ShowCurrentLine(b, state.list_row);
  });
  ScreenResult result = ScreenResult::kRedraw;
  for (;;) {
    if (result == ScreenResult::kToChooser || result == ScreenResult::kEndProgram) return result;
    if (result == ScreenResult::kRedraw) DrawListPage(b, state.list_row);
    if (result == ScreenResult::kRedraw || result == ScreenResult::kShowLine) {
      ShowCurrentLine(b, state.list_row);
    }
    FlushKeyboard(b.screen());
    result = Dispatch(state, ReadCommand(b.screen()));
  }
}

}  // namespace vope
