// The board chooser: the boards the host listed in the log while the user read
// messages since a date, one line each in the order of listing, as a scrolling
// list under a prompt; new posts and replies moved to another board take their
// board from it.
#pragma once

#include <string_view>

#include "console/screen.h"
#include "log/open_log.h"

namespace vope {

constexpr int kBoardQuit = -1;    // Q
constexpr int kBoardCancel = -2;  // ESC or F
constexpr int kNoBoardList = -3;  // the log holds no board list

// The chosen board's number (0 to 999), or kBoardQuit, kBoardCancel or kNoBoardList.
int ChooseBoard(Screen& screen, OpenLog& log, std::string_view prompt);
// The row's result line, its first 48 bytes cut at their last blank, then
// blanks up to column 80.
void PrintBoardLine(Screen& screen, OpenLog& log, int row);

}  // namespace vope
