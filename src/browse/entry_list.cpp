#include "browse/entry_list.h"

#include <algorithm>

#include "app/text_utils.h"
#include "browse/help.h"
#include "browse/reader.h"
#include "browse/search.h"
#include "config/keywords.h"
#include "config/settings.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/screen.h"
#include "log/entry_header.h"
#include "log/index.h"

namespace vope {

namespace {

constexpr int kFirstListRow = 4;
constexpr size_t kListLineRead = 82;
constexpr size_t kListTitleLimit = 53;
constexpr size_t kDescriptionLimit = 53;
constexpr int kHandleWidth = 16;
constexpr int kFileNameWidth = 12;

// The rest of the entry's third line behind its 6-byte label, as the log has it.
std::string TitleTextFromLog() {
  ReadIndexRecord();
  std::string line;
  LogFile->ReadLine(line, kListLineRead);
  LogFile->ReadLine(line, kListLineRead);
  LogFile->Read(6);
  LogFile->ReadLine(line, kListLineRead);
  CutAtLineEnd(line);
  CutToLimit(line, kListTitleLimit);
  return line;
}

// A new-file notice's description from byte 44 of its line; a character cut by
// the limit leaves a blank.
std::string DescriptionFromLog() {
  ReadIndexRecord();
  LogFile->Read(44);
  std::string text;
  LogFile->ReadLine(text, kDescriptionLimit);
  CutAtLineEnd(text);
  std::string whole = text;
  CutToLimit(whole, kDescriptionLimit - 1);
  if (text.size() == kDescriptionLimit && whole.size() == kDescriptionLimit - 1 &&
      IsLeadByte(text.back())) {
    text.back() = ' ';
  }
  return text;
}

std::string PaddedHandle() {
  return Format("%-*s", kHandleWidth, entry_header.handle.c_str());
}

}  // namespace

std::string ListLineText(int& kind) {
  kind = ReadIndexRecord();
  const EntryHeader& h = entry_header;
  switch (kind) {
    case kBoardMessage:
      ReadEntryHeader(0);
      return Format("M%03d %04d %s ", h.sec, h.num, PaddedHandle().c_str()) + TitleTextFromLog();
    case kPrivateMail:
      ReadEntryHeader(0);
      return Format("メール    %s ", PaddedHandle().c_str()) + TitleTextFromLog();
    case kTelegram:
      return "電報";
    case kNewFileNotice: {
      ReadEntryHeader(0);
      const int fill = std::max(0, kFileNameWidth - static_cast<int>(h.title.size()));
      return Format("F%03d  %03d %s%*s     ", h.sec, h.num, h.title.c_str(), fill, "") +
             DescriptionFromLog();
    }
    case kOneLineBoard: {
      std::string line = LogFile->Read(48);
      CutAtLastBlank(line);
      return Format("M%03d １行ボード            ",
                    static_cast<int>(DecimalValue(line.substr(0, 4)))) +
             CopyFrom(line, 15);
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

void PrintPadded(std::string_view text) {
  // Columns are counted without the colour sequences that pass; the text ends
  // at column 80, never in the middle of a character.
  const std::string shown = NeutraliseControls(text);
  std::string out;
  int columns = 0;
  for (size_t i = 0; i < shown.size();) {
    if (const size_t sgr = SgrLengthAt(shown, i)) {
      out.append(shown, i, sgr);
      i += sgr;
      continue;
    }
    const size_t width = IsLeadByte(shown[i]) && i + 1 < shown.size() ? 2 : 1;
    if (columns + static_cast<int>(width) > kScreenColumns) break;
    out.append(shown, i, width);
    columns += static_cast<int>(width);
    i += width;
  }
  out.append(static_cast<size_t>(kScreenColumns - columns), ' ');
  Print(out);
}

int DrawListLine() {
  int kind = 0;
  const std::string line = ListLineText(kind);
  if (kind >= kBoardMessage && kind <= kAccessLog) PrintPadded(line);
  return kind;
}

void DrawListPage(int row) {
  PrepareScreen(1);
  const int32_t current = current_entry;
  for (int r = kFirstListRow; r <= settings.max_line - 2; ++r) {
    const int32_t entry = current - (row - kFirstListRow) + (r - kFirstListRow);
    if (entry > entry_count - 1) break;
    if (entry < 0) continue;
    current_entry = entry;
    MoveCursor(0, r);
    DrawListLine();
  }
  current_entry = current;
}

int ShowCurrentLine(int row) {
  ShowEntryHeader();
  MoveCursor(0, row);
  MarkSelection();
  const int kind = DrawListLine();
  SendEscape(settings.default_color);
  return kind;
}

namespace {

// Redraw levels between commands; kToChooser leaves the list for the file chooser.
constexpr int kReadNext = 0;
constexpr int kShowLine = 1;
constexpr int kRedrawPage = 2;
constexpr int kEndProgram = 3;
constexpr int kToChooser = 4;

struct ListState {
  int list_row = kFirstListRow;
};

int PageLines() {
  return settings.max_line - 5;
}

int MoveUp(ListState& s) {
  if (current_entry == 0) return kReadNext;
  MoveCursor(0, s.list_row);
  DrawListLine();
  --current_entry;
  if (--s.list_row < kFirstListRow) {
    s.list_row = kFirstListRow;
    MoveCursor(0, settings.max_line - 2);
    SendEscape(settings.clr_line);
    MoveCursor(0, kFirstListRow);
    SendEscape(settings.ins_a_line);
  }
  return kShowLine;
}

int MoveDown(ListState& s) {
  if (current_entry >= entry_count - 1) return kReadNext;
  MoveCursor(0, s.list_row);
  DrawListLine();
  ++current_entry;
  if (++s.list_row > settings.max_line - 2) {
    s.list_row = settings.max_line - 2;
    MoveCursor(0, kFirstListRow);
    SendEscape(settings.del_a_line);
  }
  return kShowLine;
}

int PageForward(ListState&) {
  current_entry = std::min(current_entry + PageLines(), entry_count - 1);
  return kRedrawPage;
}

int PageBack(ListState&) {
  current_entry = std::max(current_entry - PageLines(), 0);
  return kRedrawPage;
}

int OpenReader(ListState&) {
  const int result = RunReader();
  return result == kReaderToChooser ? kToChooser : result;
}

int Quit(ListState&) {
  return ConfirmQuit() == 0 ? kEndProgram : kRedrawPage;
}

template <void (*Action)()>
int ThenRedraw(ListState&) {
  Action();
  return kRedrawPage;
}

int NextKeywordFile(ListState&) {
  if (settings.ayanami == 0) return kReadNext;
  LoadKeywords(0);
  return kRedrawPage;
}

template <int kDirection>
int Seek(ListState&) {
  SeekBoard(kDirection);
  return kRedrawPage;
}

int AnsweredMessage(ListState&) {
  if (ReadIndexRecord() != kBoardMessage) return kReadNext;
  SearchAnsweredMessage();
  return kRedrawPage;
}

int Answers(ListState& s) {
  if (ReadIndexRecord() != kBoardMessage) return kReadNext;
  const bool taken = FollowAnswers([&] {
    DrawListPage(s.list_row);
    ShowCurrentLine(s.list_row);
  });
  return taken ? kRedrawPage : kReadNext;
}

struct ListCommand {
  int command;
  int (*action)(ListState&);
};

const ListCommand kListCommands[] = {
    {CmdUp, MoveUp},
    {CmdDown, MoveDown},
    {CmdRight, PageForward},
    {CmdLeft, PageBack},
    {CmdEnter, OpenReader},
    {CmdView, OpenReader},
    {CmdEscape, [](ListState&) { return kToChooser; }},
    {CmdFiles, [](ListState&) { return kToChooser; }},
    {CmdQuit, Quit},
    {CmdAbout, ThenRedraw<ShowCredits>},
    {CmdOneLiner, ThenRedraw<ShowOneLiner>},
    {CmdShell, ThenRedraw<ShellEscape>},
    {CmdHelp, ThenRedraw<ShowHelp>},
    {CmdYes, NextKeywordFile},
    {CmdSeekBack, Seek<-1>},
    {CmdSeekBackAlt, Seek<-1>},
    {CmdSeekForward, Seek<1>},
    {CmdSeekForwardAlt, Seek<1>},
    {CmdThreadBack, AnsweredMessage},
    {CmdThreadForward, Answers},
};

int Dispatch(int command, ListState& state) {
  for (const ListCommand& c : kListCommands) {
    if (c.command == command) return c.action(state);
  }
  return kReadNext;
}

}  // namespace

int RunEntryList() {
  ListState state;
  int level = kRedrawPage;
  for (;;) {
    if (level == kToChooser) return 0;
    if (level >= kEndProgram) return 1;
    if (level == kRedrawPage) DrawListPage(state.list_row);
    if (level >= kShowLine) ShowCurrentLine(state.list_row);
    FlushKeyboard();
    level = Dispatch(ReadCommand(), state);
  }
}

int RunNoEntries() {
  PrepareScreen(2);
  ShowMessage("", "メッセージが見つかりませんでした。", "", true);
  // Writing a new post to a board picked from the log's board list comes here.
  return 0;
}

}  // namespace vope
