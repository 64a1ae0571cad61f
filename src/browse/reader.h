// The message reader: an entry's header rows, then its body page by page, read
// line by line from the log through the LineTable of body-line positions, with
// scrolling by line insert and delete, and the reader's commands.
#pragma once

#include "browse/browsing.h"
#include "console/screen_result.h"

namespace vope {

constexpr const char* kEndMarker = "End of Message.";

enum class ScrollStep { kLineBack, kLineForward, kHalfPageBack, kHalfPageForward };

// Returns kBack (to the entry list), kEndProgram (quit confirmed) or kToChooser.
ScreenResult RunReader(Browsing& b);
// Draws the current entry from its start; returns its kind.
int ShowEntry(Browsing& b);
// Rows 1 to 3 of the current entry, and its LineTable.
void ShowEntryHeader(Browsing& b);
void ShowFirstPage(Browsing& b);
void ScrollBody(Browsing& b, ScrollStep step);
void ShowTelegram(Browsing& b);
// Body line i of the current entry as it is shown.
std::string ReadBodyLine(Browsing& b, int i);

}  // namespace vope
