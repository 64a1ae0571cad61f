// What the writing side works on: the session's settings and paths (only
// read), the screen, the writing state and the open log; and the header of an
// entry as what is written takes it.
#pragma once

#include "config/session.h"
#include "log/current_entry.h"
#include "log/open_log.h"
#include "write/write_state.h"

namespace vope {

struct Writing {
  const Session& session;
  Screen& screen;
  WriteState& state;
  OpenLog& log;
};

// The entry's header with the member file's handle and honorific, where the
// log's rows name a member file and the entry's kind takes them.
EntryHeader WritersHeader(Writing& w, const CurrentEntry& entry);

}  // namespace vope
