// What the browsing screens work on: the session, the writing state (for the
// writing flows and the one random generator), the browse choices, the open
// log, the current entry (read once each time current_entry moves), the
// reader's page (the first body line shown, what of the body is on the
// screen, and the text search's match it shows) and the read marks.
#pragma once

#include "config/session.h"
#include "console/status_line.h"
#include "log/current_entry.h"
#include "log/open_log.h"
#include "marks/read_marks.h"
#include "write/write_state.h"

namespace vope {

// A line of what the reader shows of an entry: a row above the body (the
// header rows, or a telegram's rows), or a line of the body.
struct ShownPlace {
  int row = 0;        // the screen row of a row above the body; 0 for a body line
  int body_line = 0;  // the LineTable index of a body line
  bool operator==(const ShownPlace&) const = default;
};

// The text search's match in the entry the reader shows: its line comes to
// the top of the body and its bytes are shown reversed.
struct ReaderMatch {
  int32_t entry = -1;  // -1: no match
  ShownPlace place;
  size_t start = 0;  // the bytes of the line's text
  size_t length = 0;
};

// What the user chose while browsing, kept from one log to the next.
struct BrowseChoices {
  int youbun_index = 0;     // the keyword file in use, in the youbun list
  int last_one_liner = 0;   // the one-liner shown last
  std::string last_search;  // the text of the last text search
};

struct ReaderPage {
  static constexpr int kEndMarkerShown = 1;  // page_state flags
  static constexpr int kFirstLineShown = 2;
  int top_line = 0;    // the body line on the first body row
  int page_state = 0;  // kEndMarkerShown and kFirstLineShown
  ReaderMatch match;
};

struct Browsing {
  const Session& session;  // settings and paths, only read
  Screen& display;         // the session's screen
  WriteState& write_state;
  BrowseChoices& choices;
  OpenLog& log;
  ReaderPage& page;
  CurrentEntry& current;  // what Current reads
  ReadMarks& marks;
  Screen& screen() { return display; }
};

// The entry current_entry names, read the first time it is asked for after
// current_entry moved; the same value for whatever draws it and every command.
const CurrentEntry& Current(Browsing& b);
// The header of another entry, as the screens show it.
EntryHeader HeaderOf(const Browsing& b, int32_t entry);
// What the status line says in the list and the reader alike: the log, the
// current entry's marks and the log's unread count, and the entry of the count.
StatusLine EntryPlace(const Browsing& b);

}  // namespace vope
