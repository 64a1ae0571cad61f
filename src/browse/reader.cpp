#include "browse/reader.h"

#include "base/text_utils.h"
#include "browse/browse_commands.h"
#include "console/command_loop.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"

namespace vope {

namespace {

constexpr size_t kHeaderLineRead = 81;
constexpr size_t kTitleRowWidth = 78;
constexpr size_t kNewFileLineRead = 83;
constexpr size_t kOneLineBoardPrefix = 48;
constexpr int kTelegramFirstRow = kFirstBodyRow;
constexpr int kTelegramLastRow = 7;

constexpr int kEndMarkerShown = ReaderPage::kEndMarkerShown;
constexpr int kFirstLineShown = ReaderPage::kFirstLineShown;

void PrintAt(Screen& screen, int row, std::string_view text) {
  MoveCursor(screen, 0, row);
  PrintHighlighted(screen, text);
}

void ShowEndMarker(Screen& screen, int row) {
  MoveCursor(screen, 0, row);
  PrintReversed(screen, kEndMarker);
}

void EmptyLineTable(ReaderPage& page) {
  page.lines.count = 0;
  page.top_line = 0;
}

// The title row: the third line up to its line end, underlined 78 columns wide
// or as wide as its text. A line longer than the read fills the row; what the
// read took beyond the row's last whole character goes back to the log, so the
// body goes on with the first character not shown and none is cut between them.
void ShowTitleRow(Screen& screen, InFile& log) {
  const int64_t start = log.Tell();
  std::string title = log.ReadLine(kHeaderLineRead);
  if (title.find_first_of("\r\n") == std::string::npos) {
    CutToLimit(title, kScreenColumns);
    log.Seek(start + static_cast<int64_t>(title.size()));
  } else {
    if (title.size() == kHeaderLineRead && title.back() == '\r') {
      const int64_t lf_at = log.Tell();
      if (log.ReadByte() != '\n') log.Seek(lf_at);  // the LF that did not fit the read
    }
    CutAtLineEnd(title);
  }
  if (title.size() < kTitleRowWidth) title.resize(kTitleRowWidth, ' ');
  SendEscape(screen, screen.options.under_line);
  MoveCursor(screen, 0, kRuleRow);
  PrintNeutralised(screen, title);
  SendEscape(screen, screen.options.default_color);
}

// Rows 1 to 3 of a message or mail: its first three lines, the third underlined.
void ShowSenderRows(Browsing& b) {
  Screen& screen = b.screen();
  InFile& log = *b.log.log;
  PrintAt(screen, 1, log.ReadLine(kHeaderLineRead));
  PrintAt(screen, 2, log.ReadLine(kHeaderLineRead));
  ShowTitleRow(screen, log);
}

void ShowTelegramRows(Browsing& b) {
  Screen& screen = b.screen();
  InFile& log = *b.log.log;
  log.ReadLine(kHeaderLineRead);
  PrintAt(screen, 1, log.ReadLine(kHeaderLineRead));
  PrintAt(screen, 2, log.ReadLine(kHeaderLineRead));
  SendEscape(screen, screen.options.under_line);
  MoveCursor(screen, 0, kRuleRow);
  Print(screen, BlankLine);
  SendEscape(screen, screen.options.default_color);
}

void ShowNewFileRows(Browsing& b) {
  Screen& screen = b.screen();
  OpenLog& log = b.log;
  SendEscape(screen, screen.options.under_line);
  MoveCursor(screen, 0, kRuleRow);
  PrintNeutralised(screen, log.log->ReadLine(kNewFileLineRead));
  SendEscape(screen, screen.options.default_color);
  MoveCursor(screen, 0, 2);
  Print(screen, BlankLine);
  PrintAt(screen, 1,
          ReadTableField(log, log.file_areas, 48, 0, log.file_areas.Row(log.current_area)));
  ReadIndexRecord(log);
  SkipLine(*log.log);
}

void ShowOneLineBoardRow(Browsing& b) {
  std::string board = b.log.log->Read(kOneLineBoardPrefix);
  CutAtLastBlank(board);
  PrintAt(b.screen(), 2, board);
  SkipLine(*b.log.log);
}

void ShowStatusTitle(Browsing& b, const char* title, int skipped_lines) {
  PrintCentered(b.screen(), 2, title, CenterMode::kHighlighted);
  for (int i = 0; i < skipped_lines; ++i) SkipLine(*b.log.log);
}

}  // namespace

std::string ReadBodyLine(Browsing& b, int i) {
  return vope::ReadBodyLine(*b.log.log, b.page.lines, i);
}

void ShowEntryHeader(Browsing& b) {
  PrepareScreen(b.screen(), PrepareMode::kHeaderRows);
  const int kind = ReadIndexRecord(b.log);
  switch (kind) {
    case kBoardMessage:
    case kPrivateMail:
      ShowSenderRows(b);
      break;
    case kTelegram:
      ShowTelegramRows(b);
      EmptyLineTable(b.page);
      return;
    case kNewFileNotice:
      ShowNewFileRows(b);
      break;
    case kOneLineBoard:
      ShowOneLineBoardRow(b);
      break;
    case kMailStatus:
      ShowStatusTitle(b, "☆メール送付状況☆", 1);
      break;
    case kDownloadStatus:
      ShowStatusTitle(b, "☆ファイルダウン状況☆", 1);
      break;
    case kAccessLog:
      ShowStatusTitle(b, "☆アクセスログリスト☆", 2);
      break;
    default:
      EmptyLineTable(b.page);
      return;
  }
  b.page.top_line = 0;
  BuildLineTable(*b.log.log, kind, b.page.lines);
}

void ShowFirstPage(Browsing& b) {
  Screen& screen = b.screen();
  ReaderPage& page = b.page;
  page.page_state = kEndMarkerShown | kFirstLineShown;
  if (page.lines.count == 0) {
    ShowEndMarker(screen, kFirstBodyRow);
    return;
  }
  const int rows = screen.options.PageRows();
  for (int i = 0; i < rows; ++i) {
    if (i == page.lines.count) {
      ShowEndMarker(screen, kFirstBodyRow + i);
      return;
    }
    PrintAt(screen, kFirstBodyRow + i, ReadBodyLine(b, i));
  }
  page.page_state = kFirstLineShown;
}

namespace {

// One line forward; returns false when the end was already in view. With
// mark_first the end marker is looked for before the row above it is printed
// again (the half-page step), else after.
bool ForwardOneLine(Browsing& b, bool mark_first) {
  Screen& screen = b.screen();
  ReaderPage& page = b.page;
  const int last_row = screen.options.LastBodyRow();
  // The top line at which the end marker stands on the last body row.
  const int last_top = page.lines.count - screen.options.PageRows() + 1;
  if (page.top_line + 1 > last_top) {
    page.page_state = kEndMarkerShown;
    return false;
  }
  ++page.top_line;
  MoveCursor(screen, 0, kFirstBodyRow);
  SendEscape(screen, screen.options.del_a_line);
  // The lines now on the last two body rows.
  const int above_last = page.top_line + screen.options.PageRows() - 2;
  auto reprint_row_above = [&] {
    const std::string above = ReadBodyLine(b, above_last);
    if (!HasLineEnd(above)) PrintAt(screen, last_row - 1, above);
  };
  if (!mark_first) reprint_row_above();
  if (page.top_line == last_top) {
    ShowEndMarker(screen, last_row);
    page.page_state = kEndMarkerShown;
    return false;
  }
  if (mark_first) reprint_row_above();
  PrintAt(screen, last_row, ReadBodyLine(b, above_last + 1));
  page.page_state = 0;
  return true;
}

// One line back; returns false at the first line.
bool BackOneLine(Browsing& b) {
  Screen& screen = b.screen();
  ReaderPage& page = b.page;
  if (page.top_line - 1 < 0) {
    page.top_line = 0;
    page.page_state = kFirstLineShown;
    return false;
  }
  --page.top_line;
  MoveCursor(screen, 0, screen.options.LastBodyRow());
  SendEscape(screen, screen.options.clr_line);
  MoveCursor(screen, 0, kFirstBodyRow);
  SendEscape(screen, screen.options.ins_a_line);
  const std::string line = ReadBodyLine(b, page.top_line);
  PrintAt(screen, kFirstBodyRow, line);
  // A long log line goes on in the next row's display line; a display line of
  // 79 bytes leaves the cursor on the row, so that row is addressed.
  if (!HasLineEnd(line) && page.top_line + 1 < page.lines.count) {
    PrintAt(screen, kFirstBodyRow + 1, ReadBodyLine(b, page.top_line + 1));
  }
  page.page_state = page.top_line == 0 ? kFirstLineShown : 0;
  return true;
}

}  // namespace

void ScrollBody(Browsing& b, ScrollStep step) {
  ReaderPage& page = b.page;
  const int half_page = b.screen().options.HalfPageRows();
  switch (step) {
    case ScrollStep::kLineForward:
      ForwardOneLine(b, false);
      break;
    case ScrollStep::kLineBack:
      BackOneLine(b);
      break;
    case ScrollStep::kHalfPageForward:
      for (int i = 0; i < half_page; ++i) {
        if (!ForwardOneLine(b, true)) return;
      }
      page.page_state = 0;
      break;
    case ScrollStep::kHalfPageBack:
      for (int i = 0; i < half_page; ++i) {
        if (!BackOneLine(b)) return;
      }
      page.page_state = page.top_line == 0 ? kFirstLineShown : 0;
      break;
  }
}

void ShowTelegram(Browsing& b) {
  Screen& screen = b.screen();
  PrepareScreen(screen, PrepareMode::kStandard);
  PrintCentered(screen, 2, "☆ 電報 ☆", CenterMode::kHighlighted);
  for (int row = kTelegramFirstRow; row <= kTelegramLastRow; ++row) {
    PrintAt(screen, row, b.log.log->ReadLine(kHeaderLineRead));
  }
}

int ShowEntry(Browsing& b) {
  Screen& screen = b.screen();
  PrepareScreen(screen, PrepareMode::kStandard);
  const int kind = ReadIndexRecord(b.log);
  if (kind == kTelegram) {
    PrepareScreen(screen, PrepareMode::kNoRule);
    ShowTelegram(b);
    b.page.page_state = kEndMarkerShown | kFirstLineShown;
    EmptyLineTable(b.page);
  } else if (kind >= kBoardMessage && kind <= kAccessLog) {
    ShowEntryHeader(b);
    ShowFirstPage(b);
  } else {
    ShowMessage(screen, "シークエラー", "テンポラリファイルが壊れています", "強制終了します",
                Wait::kForKey);
    AbortProgram(screen, AbortMode::kAfterBox);
  }
  return kind;
}

namespace {

// The reader as its commands see it: the entry shown, of the kind ShowEntry read.
struct ReaderState {
  Browsing& b;
  int kind = 0;
};

ScreenResult StepEntry(ReaderState& s, int delta) {
  Browsing& b = s.b;
  const int32_t next = b.log.current_entry + delta;
  if (next < 0 || next >= b.log.counts.entry_count) return ScreenResult::kStay;
  b.log.current_entry = next;
  return ScreenResult::kRedraw;
}

ScreenResult Scroll(ReaderState& s, ScrollStep step) {
  ScrollBody(s.b, step);
  return ScreenResult::kStay;
}

bool Shown(const ReaderState& s, int flag) {
  return (s.b.page.page_state & flag) != 0;
}

// The reader's own commands; those it shares with the list are in browse_commands.
const CommandRow<ReaderState> kReaderCommands[] = {
    {CmdUp, [](ReaderState& s) { return Scroll(s, ScrollStep::kLineBack); }},
    {CmdDown, [](ReaderState& s) { return Scroll(s, ScrollStep::kLineForward); }},
    {CmdRight, [](ReaderState& s) { return StepEntry(s, 1); }},
    {CmdLeft, [](ReaderState& s) { return StepEntry(s, -1); }},
    {CmdEnter,
     [](ReaderState& s) {
       return Shown(s, kEndMarkerShown) ? StepEntry(s, 1) : Scroll(s, ScrollStep::kHalfPageForward);
     }},
    {CmdSpace,
     [](ReaderState& s) {
       return Shown(s, kFirstLineShown) ? StepEntry(s, -1) : Scroll(s, ScrollStep::kHalfPageBack);
     }},
    {CmdEscape, [](ReaderState&) { return ScreenResult::kBack; }},
    {CmdView, [](ReaderState&) { return ScreenResult::kBack; }},
    {CmdFiles, [](ReaderState&) { return ScreenResult::kToChooser; }},
};

void DrawEntry(ReaderState& s) {
  s.kind = ShowEntry(s.b);
  MoveCursor(s.b.screen(), 0, 0);
}

// The reader has no line of its own to mark.
void NoCurrentLine(ReaderState&) {}

// The answers of a message are shown one after the other, each drawn anew.
ScreenResult SharedCommand(ReaderState& s, int command) {
  return RunBrowseCommand(s.b, command, s.kind, [&] { DrawEntry(s); })
      .value_or(ScreenResult::kStay);
}

const CommandScreen<ReaderState> kReaderScreen = {kReaderCommands, SharedCommand, DrawEntry,
                                                  NoCurrentLine};

}  // namespace

ScreenResult RunReader(Browsing& b) {
  ReaderState state{b};
  return RunCommandLoop(b.screen(), state, kReaderScreen);
}

}  // namespace vope
