// The state the benchmarks browse with, as start-up and the log loop make it,
// on a console of the benchmark's own: the session, the writing state, the
// browse choices, the open log, the reader's page, the current entry and the
// read marks (off unless a database is named).
#pragma once

#include <cstdint>
#include <string>

#include "browse/browsing.h"

namespace vope::bench {

template <typename BenchConsole>
struct BrowsingWorld {
  // marks_path: the read marks' database; empty: marks off.
  explicit BrowsingWorld(const std::string& marks_path = std::string())
      : marks(!marks_path.empty(), marks_path, [] { return int64_t{1893456000}; }) {}
  BenchConsole console;
  Session session{console};
  Random random;
  WriteState write_state{random};
  BrowseChoices choices;
  OpenLog log;
  ReaderPage page;
  CurrentEntry current;
  ReadMarks marks;
  Browsing browsing{session, session.screen, write_state, choices, log, page, current, marks};
  std::string work_dir;
};

}  // namespace vope::bench
