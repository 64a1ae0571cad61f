// What the writing side works on: the run, the open log (whose current entry
// and entry_header the flows read and set) and the LineTable of the current
// entry, which quoting and the keyword count read.
#pragma once

#include "log/body_lines.h"
#include "log/open_log.h"
#include "write/run.h"

namespace vope {

struct Writing {
  Run& run;
  OpenLog& log;
  const LineTable& lines;
  Screen& screen() { return run.screen; }
  EntryHeader& header() { return log.entry_header; }
};

}  // namespace vope
