#include "write/board_chooser.h"

#include "base/text_utils.h"
#include "console/command_loop.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/screen_result.h"
#include "console/scrolling_list.h"
#include "log/host_layout.h"

namespace vope {

namespace {

constexpr int kPromptRow = 2;

// The boards of the log as a scrolling list under the prompt.
struct Chooser {
  Screen& screen;
  const OpenLog& log;
  std::string_view prompt;
  int32_t index = 0;  // the highlighted row of the board table
  ScrollingList list{screen, index, log.boards.RowCount(),
                     [this](int32_t row) { PrintBoardLine(screen, log, row); },
                     MakeRoom::kInsertThenClear};
  BoardChoice choice{};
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
  SendEscape(screen, screen.options().default_color);
}

ScreenResult Choose(Chooser& c) {
  c.choice =
      BoardChoice{BoardChoiceEnd::kChosen, static_cast<int16_t>(c.log.boards.Number(c.index))};
  return ScreenResult::kBack;
}

ScreenResult Quit(Chooser& c) {
  c.choice.end = BoardChoiceEnd::kQuit;
  return ScreenResult::kBack;
}

ScreenResult Cancel(Chooser& c) {
  c.choice.end = BoardChoiceEnd::kCancel;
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

void PrintBoardLine(Screen& screen, const OpenLog& log, int row) {
  PrintPadded(screen, ReadTableField(log, log.boards, host::kResultLineBytes, 0, row));
}

BoardChoice ChooseBoard(Screen& screen, const OpenLog& log, std::string_view prompt) {
  Chooser c{screen, log, prompt};
  DrawPrompt(c);
  if (log.boards.RowCount() == 0) {
    ShowMessage(screen, "ボード情報がログファイル中にありません。", "",
                "ボード情報はN@で得られます。", Wait::kForKey);
    return BoardChoice{BoardChoiceEnd::kNoBoardList};
  }
  // Up on the first line and Down on the last leave the line as it stands.
  RunCommandLoop(screen, c, kBoardScreen);
  return c.choice;
}

}  // namespace vope
