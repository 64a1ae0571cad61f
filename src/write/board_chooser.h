// The board chooser: the boards the host listed in the log while the user read
// messages since a date, one line each in the order of listing, as a scrolling
// list under a prompt; new posts and replies moved to another board take their
// board from it.
#pragma once

#include <string_view>

#include "console/screen.h"
#include "log/open_log.h"

namespace vope {

// How the board chooser ended.
enum class BoardChoiceEnd {
  kChosen,
  kQuit,         // Q
  kCancel,       // ESC or F
  kNoBoardList,  // the log holds no board list
};

struct BoardChoice {
  BoardChoiceEnd end = BoardChoiceEnd::kCancel;
  int16_t board = 0;  // the chosen board's number, 0 to 999
  bool chosen() const { return end == BoardChoiceEnd::kChosen; }
};

BoardChoice ChooseBoard(Screen& screen, const OpenLog& log, std::string_view prompt);
// The row's result line, its first 48 bytes cut at their last blank, then
// blanks up to column 80.
void PrintBoardLine(Screen& screen, const OpenLog& log, int row);

}  // namespace vope
