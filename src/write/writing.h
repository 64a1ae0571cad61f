// What the writing side works on: the session, the writing state, the open
// log (whose current entry and entry_header the flows read and set) and the
// LineTable of the current entry, which quoting and the keyword count read.
#pragma once

#include "config/session.h"
#include "log/body_lines.h"
#include "log/open_log.h"
#include "write/write_state.h"

namespace vope {

struct Writing {
  Session& session;
  WriteState& state;
  OpenLog& log;
  const LineTable& lines;
  Screen& screen() { return session.screen; }
  EntryHeader& header() { return log.entry_header; }
};

// ReadEntryHeader for current_entry into the log's entry_header; returns its kind.
int ReadHeader(Writing& w, MemberLookup lookup);

}  // namespace vope
