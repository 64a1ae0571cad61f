#include "browse/reader.h"

#include "app/text_utils.h"
#include "browse/help.h"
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
#include "log/templates.h"

namespace vope {

BodyLines LineTable;
int top_line = 0;
int page_state = 0;

namespace {

constexpr size_t kHeaderLineRead = 81;
constexpr size_t kNewFileLineRead = 83;
constexpr size_t kOneLineBoardPrefix = 48;

void PrintAt(int row, std::string_view text) {
  MoveCursor(0, row);
  PrintHighlighted(text);
}

void ShowEndMarker(int row) {
  MoveCursor(0, row);
  PrintReversed(kEndMarker);
}

void EmptyLineTable() {
  LineTable.count = 0;
  top_line = 0;
}

// Where a character split by the 80-byte reads leaves its second half: the
// walk goes on from one piece of a long line to the next.
class SplitTracker {
 public:
  // Returns whether the piece starts with a second half; then notes the piece.
  bool Next(const std::string& piece) {
    const bool split = carry_;
    size_t i = split ? 1 : 0;
    bool lead_at_end = false;
    while (i < piece.size()) {
      if (IsLeadByte(piece[i]) && i + 1 == piece.size()) {
        lead_at_end = true;
        break;
      }
      i += IsLeadByte(piece[i]) ? 2 : 1;
    }
    const bool continued =
        piece.size() == kBodyLineRead && piece.back() != '\r' && piece.back() != '\n';
    carry_ = continued && lead_at_end;
    return split;
  }

 private:
  bool carry_ = false;
};

void Append(uint32_t position, bool split) {
  LineTable.position[LineTable.count] = position;
  LineTable.split_start[LineTable.count] = split;
  ++LineTable.count;
}

// A status listing ends at its empty line, which is shown once above the
// lines and twice below them.
void FrameStatusListing(uint32_t empty_line) {
  const int collected = LineTable.count;
  for (int i = collected; i > 0; --i) {
    LineTable.position[i] = LineTable.position[i - 1];
    LineTable.split_start[i] = LineTable.split_start[i - 1];
  }
  LineTable.position[0] = empty_line;
  LineTable.split_start[0] = false;
  LineTable.count = collected + 1;
  Append(empty_line, false);
  Append(empty_line, false);
}

void BuildLineTable(int kind) {
  EmptyLineTable();
  SplitTracker splits;
  std::string line;
  for (;;) {
    const uint32_t position = static_cast<uint32_t>(LogFile->Tell());
    if (!LogFile->ReadLine(line, kBodyLineRead)) break;
    const bool split = splits.Next(line);
    if ((kind == kMailStatus || kind == kDownloadStatus) && line.compare(0, 2, "\r\n") == 0) {
      FrameStatusListing(position);
      break;
    }
    if (line.size() == kBodyLineRead && line.back() == '\r') LogFile->ReadByte();
    if (MatchEndTemplates(line, kind) != 0) break;
    if (MatchComposeTemplates(line) != 0) continue;
    Append(position, split);
    if (LineTable.count == kMaxBodyLines) break;
  }
}

// Rows 1 to 3 of a message or mail: its first three lines, the third underlined.
void ShowSenderRows() {
  PrintAt(1, LogFile->ReadLine(kHeaderLineRead));
  PrintAt(2, LogFile->ReadLine(kHeaderLineRead));
  std::string third = LogFile->ReadLine(kHeaderLineRead);
  const int blanks = std::max(0, kScreenColumns - static_cast<int>(third.size()));
  third.resize(third.size() >= 2 ? third.size() - 2 : 0);
  SendEscape(settings.under_line);
  MoveCursor(0, 3);
  PrintNeutralised(third + std::string(static_cast<size_t>(blanks), ' '));
  SendEscape(settings.default_color);
}

void ShowTelegramRows() {
  LogFile->ReadLine(kHeaderLineRead);
  PrintAt(1, LogFile->ReadLine(kHeaderLineRead));
  PrintAt(2, LogFile->ReadLine(kHeaderLineRead));
  SendEscape(settings.under_line);
  MoveCursor(0, 3);
  Print(BlankLine);
  SendEscape(settings.default_color);
}

void ShowNewFileRows() {
  SendEscape(settings.under_line);
  MoveCursor(0, 3);
  PrintNeutralised(LogFile->ReadLine(kNewFileLineRead));
  SendEscape(settings.default_color);
  MoveCursor(0, 2);
  Print(BlankLine);
  PrintAt(1, ReadTableField(FileAreaTable, 48, 0, FileAreaTable.Row(current_area)));
  ReadIndexRecord();
  SkipLine(*LogFile);
}

void ShowOneLineBoardRow() {
  std::string board = LogFile->Read(kOneLineBoardPrefix);
  CutAtLastBlank(board);
  PrintAt(2, board);
  SkipLine(*LogFile);
}

void ShowStatusTitle(const char* title, int skipped_lines) {
  PrintCentered(2, title, 1);
  for (int i = 0; i < skipped_lines; ++i) SkipLine(*LogFile);
}

}  // namespace

std::string ReadBodyLine(int i) {
  LogFile->Seek(LineTable.position[i]);
  std::string line;
  LogFile->ReadLine(line, kBodyLineRead);
  if (line.size() == kBodyLineRead && line.back() == '\r') {
    const int lf = LogFile->ReadByte();
    if (lf >= 0) line += static_cast<char>(lf);
  }
  if (LineTable.split_start[i] && !line.empty()) line[0] = ' ';
  return line;
}

void ShowEntryHeader() {
  PrepareScreen(3);
  const int kind = ReadIndexRecord();
  switch (kind) {
    case kBoardMessage:
    case kPrivateMail:
      ShowSenderRows();
      break;
    case kTelegram:
      ShowTelegramRows();
      EmptyLineTable();
      return;
    case kNewFileNotice:
      ShowNewFileRows();
      break;
    case kOneLineBoard:
      ShowOneLineBoardRow();
      break;
    case kMailStatus:
      ShowStatusTitle("☆メール送付状況☆", 1);
      break;
    case kDownloadStatus:
      ShowStatusTitle("☆ファイルダウン状況☆", 1);
      break;
    case kAccessLog:
      ShowStatusTitle("☆アクセスログリスト☆", 2);
      break;
    default:
      EmptyLineTable();
      return;
  }
  BuildLineTable(kind);
}

void ShowFirstPage() {
  page_state = kEndMarkerShown | kFirstLineShown;
  if (LineTable.count == 0) {
    ShowEndMarker(4);
    return;
  }
  const int rows = settings.max_line - 5;
  for (int i = 0; i < rows; ++i) {
    if (i == LineTable.count) {
      ShowEndMarker(4 + i);
      return;
    }
    PrintAt(4 + i, ReadBodyLine(i));
  }
  page_state = kFirstLineShown;
}

namespace {

// One line forward; returns false when the end was already in view. With
// mark_first the end marker is looked for before the row above it is printed
// again (the half-page step), else after.
bool ForwardOneLine(bool mark_first) {
  const int last_row = settings.max_line - 2;
  const int last_top = LineTable.count - settings.max_line + 6;
  if (top_line + 1 > last_top) {
    page_state = kEndMarkerShown;
    return false;
  }
  ++top_line;
  MoveCursor(0, 4);
  SendEscape(settings.del_a_line);
  auto reprint_row_above = [&] {
    const std::string above = ReadBodyLine(top_line + settings.max_line - 7);
    if (above.size() == kBodyLineRead) PrintAt(last_row - 1, above);
  };
  if (!mark_first) reprint_row_above();
  if (top_line == last_top) {
    ShowEndMarker(last_row);
    page_state = kEndMarkerShown;
    return false;
  }
  if (mark_first) reprint_row_above();
  PrintAt(last_row, ReadBodyLine(top_line + settings.max_line - 6));
  page_state = 0;
  return true;
}

// One line back; returns false at the first line.
bool BackOneLine() {
  if (top_line - 1 < 0) {
    top_line = 0;
    page_state = kFirstLineShown;
    return false;
  }
  --top_line;
  MoveCursor(0, settings.max_line - 2);
  SendEscape(settings.clr_line);
  MoveCursor(0, 4);
  SendEscape(settings.ins_a_line);
  const std::string line = ReadBodyLine(top_line);
  PrintAt(4, line);
  // An 80-byte piece goes on in the next row's text.
  if (line.size() == kBodyLineRead && top_line + 1 < LineTable.count) {
    PrintHighlighted(ReadBodyLine(top_line + 1));
  }
  page_state = top_line == 0 ? kFirstLineShown : 0;
  return true;
}

}  // namespace

void ScrollBody(int step) {
  const int half_page = settings.max_line - 10;
  switch (step) {
    case 1:
      ForwardOneLine(false);
      break;
    case -1:
      BackOneLine();
      break;
    case 2:
      for (int i = 0; i < half_page; ++i) {
        if (!ForwardOneLine(true)) return;
      }
      page_state = 0;
      break;
    case -2:
      for (int i = 0; i < half_page; ++i) {
        if (!BackOneLine()) return;
      }
      page_state = top_line == 0 ? kFirstLineShown : 0;
      break;
    default:
      break;
  }
}

void ShowTelegram() {
  PrepareScreen(1);
  PrintCentered(2, "☆ 電報 ☆", 1);
  for (int row = 4; row <= 7; ++row) PrintAt(row, LogFile->ReadLine(kHeaderLineRead));
}

int ShowEntry() {
  PrepareScreen(1);
  const int kind = ReadIndexRecord();
  if (kind == kTelegram) {
    PrepareScreen(2);
    ShowTelegram();
    page_state = kEndMarkerShown | kFirstLineShown;
    EmptyLineTable();
  } else if (kind >= kBoardMessage && kind <= kAccessLog) {
    ShowEntryHeader();
    ShowFirstPage();
  } else {
    ShowMessage("シークエラー", "テンポラリファイルが壊れています", "強制終了します", true);
    AbortProgram(2);
  }
  return kind;
}

namespace {

// What the reader does after a command: read the next one, draw the entry
// (maybe another one) anew, or leave with a result.
enum class After { kStay, kAgain, kToList, kQuit, kToChooser };

After StepEntry(int delta) {
  const int32_t next = current_entry + delta;
  if (next < 0 || next >= entry_count) return After::kStay;
  current_entry = next;
  return After::kAgain;
}

After Again(void (*action)()) {
  action();
  return After::kAgain;
}

After Scroll(int step) {
  ScrollBody(step);
  return After::kStay;
}

After NextKeywordFile(int) {
  if (settings.ayanami == 0) return After::kStay;
  LoadKeywords(0);
  return After::kAgain;
}

template <int kDirection>
After Seek(int) {
  SeekBoard(kDirection);
  return After::kAgain;
}

After AnsweredMessage(int kind) {
  if (kind != kBoardMessage) return After::kStay;
  SearchAnsweredMessage();
  return After::kAgain;
}

After Answers(int kind) {
  if (kind != kBoardMessage) return After::kStay;
  FollowAnswers([] { ShowEntry(); });
  return After::kAgain;
}

struct ReaderCommand {
  int command;
  After (*action)(int kind);
};

const ReaderCommand kReaderCommands[] = {
    {CmdUp, [](int) { return Scroll(-1); }},
    {CmdDown, [](int) { return Scroll(1); }},
    {CmdRight, [](int) { return StepEntry(1); }},
    {CmdLeft, [](int) { return StepEntry(-1); }},
    {CmdEnter, [](int) { return page_state & kEndMarkerShown ? StepEntry(1) : Scroll(2); }},
    {CmdSpace, [](int) { return page_state & kFirstLineShown ? StepEntry(-1) : Scroll(-2); }},
    {CmdQuit, [](int) { return ConfirmQuit() == 0 ? After::kQuit : After::kAgain; }},
    {CmdEscape, [](int) { return After::kToList; }},
    {CmdView, [](int) { return After::kToList; }},
    {CmdFiles, [](int) { return After::kToChooser; }},
    {CmdAbout, [](int) { return Again(ShowCredits); }},
    {CmdOneLiner, [](int) { return Again(ShowOneLiner); }},
    {CmdShell, [](int) { return Again(ShellEscape); }},
    {CmdHelp, [](int) { return Again(ShowHelp); }},
    {CmdYes, NextKeywordFile},
    {CmdSeekBack, Seek<-1>},
    {CmdSeekBackAlt, Seek<-1>},
    {CmdSeekForward, Seek<1>},
    {CmdSeekForwardAlt, Seek<1>},
    {CmdThreadBack, AnsweredMessage},
    {CmdThreadForward, Answers},
};

After Dispatch(int command, int kind) {
  for (const ReaderCommand& c : kReaderCommands) {
    if (c.command == command) return c.action(kind);
  }
  return After::kStay;
}

}  // namespace

int RunReader() {
  for (;;) {
    const int kind = ShowEntry();
    MoveCursor(0, 0);
    After after = After::kStay;
    while (after == After::kStay) after = Dispatch(ReadCommand(), kind);
    switch (after) {
      case After::kToList:
        return kReaderToList;
      case After::kQuit:
        return kReaderQuit;
      case After::kToChooser:
        return kReaderToChooser;
      default:
        break;
    }
  }
}

}  // namespace vope
