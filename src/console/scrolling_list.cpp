/*
 * Moves the highlight through a list that may be longer than the screen's body. Each move changes
 * index, row or both in the ScrollingList and returns what is left to draw. A one-row step redraws
 * the old row unmarked and scrolls only when row would leave the body; the page and end moves draw
 * nothing and ask for a redraw. MoveList picks the move for a command from kListMoves.
 */
#include "console/scrolling_list.h"

#include <algorithm>

#include "console/command_loop.h"
#include "console/keys.h"
#include "console/status_line.h"

namespace vope {

namespace {

void DrawUnmarked(ScrollingList& list) {
  MoveCursor(list.screen, 0, list.row);
  list.draw_row(list.index);
}

void MakeRoomAtTop(ScrollingList& list) {
  Screen& screen = list.screen;
  const ScreenOptions& o = screen.options();
  // The insert would push the status line down, below the screen.
  ClearStatusRow(screen);
  // Both orders leave the row below the body blank: clearing first pushes an empty row down, while
  // inserting first pushes the old last row down, where it is then wiped.
  if (list.make_room == MakeRoom::kClearThenInsert) {
    MoveCursor(screen, 0, o.LastBodyRow());
    SendEscape(screen, o.clr_line);
    MoveCursor(screen, 0, kFirstBodyRow);
    SendEscape(screen, o.ins_a_line);
  } else {
    MoveCursor(screen, 0, kFirstBodyRow);
    SendEscape(screen, o.ins_a_line);
    MoveCursor(screen, 0, o.LastBodyRow() + 1);
    SendEscape(screen, o.clr_line);
  }
}

}  // namespace

void DrawListRows(const ScrollingList& list) {
  Screen& screen = list.screen;
  // The index that belongs on the first body row: index 10 on row 6 gives 8 when the body begins
  // at row 4. PageUp leaves row as it is, so near the list's start this can be negative, and those
  // screen rows are passed over.
  const int32_t first = list.index - (list.row - kFirstBodyRow);
  for (int r = kFirstBodyRow; r <= screen.options().LastBodyRow(); ++r) {
    const int32_t index = first + (r - kFirstBodyRow);
    if (index > list.count - 1) break;
    if (index < 0) continue;
    MoveCursor(screen, 0, r);
    list.draw_row(index);
  }
}

ScreenResult StepUp(ScrollingList& list) {
  if (list.index == 0) return ScreenResult::kStay;
  // This draws with index and row, so it has to come before either changes.
  DrawUnmarked(list);
  --list.index;
  if (--list.row < kFirstBodyRow) {
    list.row = kFirstBodyRow;
    MakeRoomAtTop(list);
  }
  return ScreenResult::kShowLine;
}

ScreenResult StepDown(ScrollingList& list) {
  if (list.index >= list.count - 1) return ScreenResult::kStay;
  Screen& screen = list.screen;
  DrawUnmarked(list);
  ++list.index;
  if (++list.row > screen.options().LastBodyRow()) {
    list.row = screen.options().LastBodyRow();
    MoveCursor(screen, 0, kFirstBodyRow);
    SendEscape(screen, screen.options().del_a_line);
    StatusRowMoved(screen);
  }
  return ScreenResult::kShowLine;
}

ScreenResult PageUp(ScrollingList& list) {
  list.index = std::max(list.index - list.screen.options().PageRows(), 0);
  return ScreenResult::kRedraw;
}

ScreenResult PageDown(ScrollingList& list) {
  list.index = std::min(list.index + list.screen.options().PageRows(), list.count - 1);
  return ScreenResult::kRedraw;
}

ScreenResult FirstRow(ScrollingList& list) {
  list.index = 0;
  list.row = kFirstBodyRow;
  return ScreenResult::kRedraw;
}

ScreenResult LastRow(ScrollingList& list) {
  list.index = std::max(list.count - 1, 0);
  // With a body from row 4, a list of 3 puts index 2 on row 6; a longer list stops at the last
  // body row.
  list.row = std::min(list.screen.options().LastBodyRow(), kFirstBodyRow + list.index);
  return ScreenResult::kRedraw;
}

namespace {

const CommandRow<ScrollingList> kListMoves[] = {
    {CmdUp, StepUp},         {CmdDown, StepDown}, {CmdRight, PageDown}, {CmdLeft, PageUp},
    {CmdPageDown, PageDown}, {CmdPageUp, PageUp}, {CmdHome, FirstRow},  {CmdEnd, LastRow},
};

}  // namespace

std::optional<ScreenResult> MoveList(ScrollingList& list, int command) {
  return RunCommandRow<ScrollingList>(kListMoves, list, command);
}

}  // namespace vope
