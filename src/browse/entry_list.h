// The entry list: one line per entry of the index, the current entry
// highlighted and its first log lines shown above the list; scrolling by line
// insert and delete, paging, and the list's commands.
#pragma once

#include <string>
#include <string_view>

namespace vope {

// Results: 0 to the file chooser, 1 end of the program.
int RunEntryList();
int RunNoEntries();
// Redraws the list so that current_entry stands on the row.
void DrawListPage(int row);
// Prints the line of current_entry at the cursor; returns its kind.
int DrawListLine();
// The header rows of current_entry and its line highlighted on the row.
int ShowCurrentLine(int row);
// Prints the text and blanks up to column 80 (never past it).
void PrintPadded(std::string_view text);
// The list line of current_entry, as DrawListLine prints it; kind receives its kind.
std::string ListLineText(int& kind);

}  // namespace vope
