#include "write/board_chooser.h"

#include <algorithm>

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/screen_result.h"

namespace vope {

namespace {

constexpr int kBoardLineBytes = 48;
constexpr int kPromptRow = 2;

struct Chooser {
  Screen& screen_;
  OpenLog& log;
  std::string_view prompt;
  int index = 0;            // the highlighted row of the board table
  int row = kFirstBodyRow;  // its screen row
  int chosen = kBoardCancel;
  Screen& screen() { return screen_; }
  int last() const { return log.boards.RowCount() - 1; }
};

void DrawPrompt(Chooser& c) {
  PrepareScreen(c.screen(), PrepareMode::kStandard);
  PrintCentered(c.screen(), kPromptRow, c.prompt, CenterMode::kHighlighted);
}

void DrawPage(Chooser& c) {
  DrawPrompt(c);
  const int first = c.index - (c.row - kFirstBodyRow);
  for (int r = kFirstBodyRow; r <= c.screen().options.LastBodyRow(); ++r) {
    const int index = first + (r - kFirstBodyRow);
    if (index > c.last()) break;
    if (index < 0) continue;
    MoveCursor(c.screen(), 0, r);
    PrintBoardLine(c.screen(), c.log, index);
  }
}

void DrawLine(Chooser& c, bool marked) {
  Screen& screen = c.screen();
  if (marked) MarkSelection(screen);
  MoveCursor(screen, 0, c.row);
  PrintBoardLine(screen, c.log, c.index);
  if (marked) SendEscape(screen, screen.options.default_color);
}

ScreenResult Up(Chooser& c) {
  if (c.index == 0) return ScreenResult::kStay;
  Screen& screen = c.screen();
  DrawLine(c, false);
  --c.index;
  if (--c.row < kFirstBodyRow) {
    c.row = kFirstBodyRow;
    MoveCursor(screen, 0, kFirstBodyRow);
    SendEscape(screen, screen.options.ins_a_line);
    MoveCursor(screen, 0, screen.options.max_line - 1);
    SendEscape(screen, screen.options.clr_line);
  }
  return ScreenResult::kShowLine;
}

ScreenResult Down(Chooser& c) {
  if (c.index == c.last()) return ScreenResult::kStay;
  Screen& screen = c.screen();
  DrawLine(c, false);
  ++c.index;
  if (++c.row > screen.options.LastBodyRow()) {
    c.row = screen.options.LastBodyRow();
    MoveCursor(screen, 0, kFirstBodyRow);
    SendEscape(screen, screen.options.del_a_line);
  }
  return ScreenResult::kShowLine;
}

ScreenResult PageForward(Chooser& c) {
  c.index = std::min(c.index + c.screen().options.PageRows(), c.last());
  return ScreenResult::kRedraw;
}

ScreenResult PageBack(Chooser& c) {
  c.index = std::max(c.index - c.screen().options.PageRows(), 0);
  return ScreenResult::kRedraw;
}

// The board number stands in the first 4 bytes of its result line.
ScreenResult Choose(Chooser& c) {
  c.log.log->Seek(static_cast<uint32_t>(c.log.boards.Position(c.index)));
  c.chosen = static_cast<int>(DecimalValue(c.log.log->Read(4)));
  return ScreenResult::kBack;
}

ScreenResult Quit(Chooser& c) {
  c.chosen = kBoardQuit;
  return ScreenResult::kBack;
}

ScreenResult Cancel(Chooser& c) {
  c.chosen = kBoardCancel;
  return ScreenResult::kBack;
}

struct BoardCommand {
  int command;
  ScreenResult (*action)(Chooser& c);
};

const BoardCommand kBoardCommands[] = {
    {CmdUp, Up},        {CmdDown, Down}, {CmdRight, PageForward}, {CmdLeft, PageBack},
    {CmdEnter, Choose}, {CmdQuit, Quit}, {CmdEscape, Cancel},     {CmdFiles, Cancel},
};

// Any other key draws the highlighted line again.
ScreenResult Dispatch(Chooser& c, int command) {
  for (const BoardCommand& b : kBoardCommands) {
    if (b.command == command) return b.action(c);
  }
  return ScreenResult::kShowLine;
}

}  // namespace

void PrintBoardLine(Screen& screen, OpenLog& log, int row) {
  PrintPadded(screen, ReadTableField(log, log.boards, kBoardLineBytes, 0, row));
}

int ChooseBoard(Screen& screen, OpenLog& log, std::string_view prompt) {
  Chooser c{screen, log, prompt};
  DrawPrompt(c);
  if (log.boards.RowCount() == 0) {
    ShowMessage(screen, "ボード情報がログファイル中にありません。", "",
                "ボード情報はN@で得られます。", Wait::kForKey);
    return kNoBoardList;
  }
  DrawPage(c);
  const ScreenLayer layer(screen, [&] {
    DrawPage(c);
    DrawLine(c, true);
  });
  ScreenResult result = ScreenResult::kShowLine;
  for (;;) {
    // Up on the first line and Down on the last leave the line as it stands.
    if (result != ScreenResult::kStay) DrawLine(c, true);
    FlushKeyboard(screen);
    result = Dispatch(c, ReadCommand(screen));
    if (result == ScreenResult::kBack) return c.chosen;
    if (result == ScreenResult::kRedraw) DrawPage(c);
  }
}

}  // namespace vope
