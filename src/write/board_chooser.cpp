#include "write/board_chooser.h"

#include "base/text_utils.h"
#include "console/command_loop.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/screen_result.h"
#include "console/scrolling_list.h"

namespace vope {

namespace {

constexpr int kBoardLineBytes = 48;
constexpr int kPromptRow = 2;

// The boards of the log as a scrolling list under the prompt.
struct Chooser {
  Screen& screen;
  OpenLog& log;
  std::string_view prompt;
  int32_t index = 0;  // the highlighted row of the board table
  ScrollingList list{screen, index, log.boards.RowCount(),
                     [this](int32_t row) { PrintBoardLine(screen, log, row); },
                     MakeRoom::kInsertThenClear};
  int chosen = kBoardCancel;
};

void DrawPrompt(Chooser& c) {
  PrepareScreen(c.screen, PrepareMode::kStandard);
  PrintCentered(c.screen, kPromptRow, c.prompt, CenterMode::kHighlighted);
}

void DrawPage(Chooser& c) {
  DrawPrompt(c);
  DrawListRows(c.list);
}

void DrawMarked(Chooser& c) {
  Screen& screen = c.screen;
  MarkSelection(screen);
  MoveCursor(screen, 0, c.list.row);
  PrintBoardLine(screen, c.log, c.index);
  SendEscape(screen, screen.options.default_color);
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

// The chooser's own commands; it moves as a scrolling list does.
const CommandRow<Chooser> kBoardCommands[] = {
    {CmdEnter, Choose},
    {CmdQuit, Quit},
    {CmdEscape, Cancel},
    {CmdFiles, Cancel},
};

// Any other key draws the highlighted line again.
ScreenResult MoveOrShowLine(Chooser& c, int command) {
  return MoveList(c.list, command).value_or(ScreenResult::kShowLine);
}

const CommandScreen<Chooser> kBoardScreen = {kBoardCommands, MoveOrShowLine, DrawPage, DrawMarked};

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
  // Up on the first line and Down on the last leave the line as it stands.
  RunCommandLoop(screen, c, kBoardScreen);
  return c.chosen;
}

}  // namespace vope
