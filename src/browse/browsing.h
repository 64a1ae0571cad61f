// What the browsing screens work on: the run, the open log and the reader's
// page (the LineTable of the entry shown last, the first body line shown and
// what of the body is on the screen). The entry list makes the page; the
// reader, the searches and the writing flows use it.
#pragma once

#include "log/body_lines.h"
#include "log/entry_header.h"
#include "log/open_log.h"
#include "write/run.h"

namespace vope {

struct ReaderPage {
  static constexpr int kEndMarkerShown = 1;  // page_state flags
  static constexpr int kFirstLineShown = 2;
  LineTable lines;
  int top_line = 0;    // the body line on the first body row
  int page_state = 0;  // kEndMarkerShown and kFirstLineShown
};

struct Browsing {
  Run& run;
  OpenLog& log;
  ReaderPage& page;
  Screen& screen() { return run.screen; }
};

// ReadEntryHeader for current_entry (or the entry) of the log.
int ReadHeader(Browsing& b, MemberLookup lookup);
int ReadHeaderAt(Browsing& b, MemberLookup lookup, int32_t entry);

}  // namespace vope
