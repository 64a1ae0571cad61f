// The message reader: an entry's header rows, then its body page by page, read
// line by line from the log through the LineTable of body-line positions, with
// scrolling by line insert and delete, and the reader's commands.
#pragma once

#include <string>
#include <vector>

#include "browse/browsing.h"
#include "console/screen_result.h"
#include "console/status_line.h"

namespace vope {

constexpr const char* kEndMarker = "End of Message.";

enum class ScrollStep { kLineBack, kLineForward, kHalfPageBack, kHalfPageForward };

// Returns kBack (to the entry list), kEndProgram (quit confirmed) or kToChooser.
ScreenResult RunReader(Browsing& b);
// Draws the current entry from its start, or, when the page holds a match in
// it, with the match's line at the top of the body as close as the page
// allows; returns its kind.
int ShowEntry(Browsing& b);
// Draws the current entry with body line top_line on the first body row, as
// close as the page allows; returns its kind.
int ShowEntryAt(Browsing& b, int top_line);
// What the status line says in the reader: the log, the entry of the count,
// and (but for a telegram) the body lines shown of the entry's.
StatusLine ReaderStatus(Browsing& b);
// The top line of the entry's last page: the end marker on the last body row.
int LastTopLine(Browsing& b);
// The current entry's rows above the body (or above the list's page).
void ShowEntryHeader(Browsing& b, const HeaderRows& rows);
// The body from line top_line on.
void ShowPage(Browsing& b, int top_line);
void ScrollBody(Browsing& b, ScrollStep step);
void ShowTelegram(Browsing& b);
// Body line i of the current entry as it is shown.
std::string ReadBodyLine(Browsing& b, int i);

// A line of what the reader shows, as text, without its line end.
struct ShownLine {
  ShownPlace place;
  std::string text;
};
// What the reader shows of the entry, read from the log: the rows above the
// body in screen order (a telegram's label and lines), then the display lines
// of its body. The log's position moves; the page is not touched.
std::vector<ShownLine> ShownLines(const OpenLog& log, int32_t entry);
// Reads the rows above the body of the entry as ShownLines does (a
// telegram's lines too); the log is left at the first line of its body.
// Returns the kind.
int SkipRowsAboveBody(const OpenLog& log, int32_t entry);

}  // namespace vope
