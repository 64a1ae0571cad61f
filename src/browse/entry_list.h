// The entry list: one line per entry of the index, the current entry
// highlighted and its first log lines shown above the list; scrolling by line
// insert and delete, paging, and the list's commands.
#pragma once

#include <string>
#include <string_view>

#include "browse/browsing.h"
#include "console/screen_result.h"
#include "console/status_line.h"

namespace vope {

// Returns kToChooser (leave the log for the file chooser) or kEndProgram.
ScreenResult RunEntryList(Browsing& b);
// Redraws the list so that current_entry stands on the row; current_entry stays.
void DrawListPage(Browsing& b, int row);
// Prints the line of the entry at the cursor; returns its kind.
int DrawListLine(Browsing& b, int32_t entry);
// The rows of the current entry above the page and its line highlighted on the row.
void ShowCurrentLine(Browsing& b, int row);
// What the status line says in the list: the log, the marks, and the entry of the count.
StatusLine ListStatus(const Browsing& b);
// The list line of the entry, as DrawListLine prints it; kind receives its kind.
std::string ListLineText(const Browsing& b, int32_t entry, int& kind);

}  // namespace vope
