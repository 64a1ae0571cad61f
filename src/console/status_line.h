// The status line: on the last row, which the standard layout leaves empty,
// the list, the reader and the chooser say where the user is. Its text is
// made from the fields a screen hands over, so that a field can join them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace vope {

// Columns of the status line: the 80th would make the terminal scroll.
constexpr size_t kStatusColumns = 79;

struct StatusLine {
  // The whole name of the log or the file, at the left; cut from its left,
  // behind "…", where the line is too short for it.
  std::string name;
  // Where in it, each kept whole, at the right: "12/200", "行 21-40/65 61%".
  std::vector<std::string> places;
};

// The line in exactly kStatusColumns columns: the name, blanks, the places
// two blanks apart; a control byte shows as "?".
std::string StatusLineText(const StatusLine& line);
// "12/200": a number counted from 1 and the count.
std::string PlaceText(int64_t number, int64_t count);
// "行 21-40/65 61%": the first and the last line shown, counted from 1, of
// count lines, and how much of them is above the last one shown's end.
std::string ShownLinesText(int first, int last, int count);
// Draws the line on the last row in the default colour, unless it stands
// there already; nothing while status_line is off. Returns whether it drew.
bool DrawStatusLine(Screen& screen, const StatusLine& line);
// Empties the last row of its status line before the body scrolls: a line
// insert would push it below the screen, a delete pull it into the body.
void ClearStatusRow(Screen& screen);
// A line delete at the body's top pulled the status line into the last body
// row, where the row drawn next covers it whole.
void StatusRowMoved(Screen& screen);

}  // namespace vope
