// A scrolling list: rows shown one to a body row (4 to max_line - 2), the
// highlighted row's index and the screen row it stands on. A step of one row
// scrolls the body by line insert and delete, so that only the row that comes
// into view is drawn; a step of a page moves the index and asks for the page
// to be drawn anew. The entry list and the board chooser are such lists.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "console/screen.h"
#include "console/screen_result.h"

namespace vope {

// How a step up brings a row in at the top of the body.
enum class MakeRoom {
  kClearThenInsert,  // the last body row is cleared, then a row inserted at the top
  kInsertThenClear,  // a row is inserted at the top, then the row below the body cleared
};

struct ScrollingList {
  Screen& screen;
  int32_t& index;  // the highlighted row
  int32_t count;
  std::function<void(int32_t index)> draw_row;  // prints the row's line at the cursor, unmarked
  MakeRoom make_room = MakeRoom::kClearThenInsert;
  int row = kFirstBodyRow;  // the screen row of the highlighted row
};

// The rows of the page, the highlighted one on its screen row, all unmarked.
void DrawListRows(const ScrollingList& list);
// Up and Down: kStay on the first (last) row; else the highlighted row is
// drawn unmarked, the index moves by one, the body scrolls where the screen
// row would leave it, and the result is kShowLine.
ScreenResult StepUp(ScrollingList& list);
ScreenResult StepDown(ScrollingList& list);
// Left and Right, Page Up and Page Down: the index a page back (forward),
// within the list; kRedraw.
ScreenResult PageUp(ScrollingList& list);
ScreenResult PageDown(ScrollingList& list);
// Home: the first row on the first body row; End: the last row on the last
// body row, or lower on the body when the list is shorter than a page; kRedraw.
ScreenResult FirstRow(ScrollingList& list);
ScreenResult LastRow(ScrollingList& list);
// The list's own commands, the cursor and paging keys; nothing for another command.
std::optional<ScreenResult> MoveList(ScrollingList& list, int command);

}  // namespace vope
