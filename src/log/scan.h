// The scan pass: reads a log once, finds each entry's first line by the entry
// templates, notes where the host listed boards and file areas, writes the index
// file, and shows the entry counts.
#pragma once

#include <cstdint>

#include "log/log_lines.h"

namespace vope {

// Which search the host is in: 0 reading messages since a date, 1 a new-file
// search, 2 neither.
extern int scan_mode;

// Reads lines until one begins an entry; returns its entry template number with
// line_pos at its start, or -1 at the end of the log with line_pos there.
int NextEntryLine(LogLines& lines, int64_t& line_pos);

// Builds the index file, the tables and the counters for log_path, then shows
// the count screen and waits for a key. False when the log cannot be opened
// (the not-found box has been shown).
bool ScanLog(const std::string& log_path);

// The count screen alone.
void ShowEntryCounts();

}  // namespace vope
