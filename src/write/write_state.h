// The writing state: what writing changes during the run and keeps from one
// log to the next: the up-file counts and the up files added to, the up
// directory, where the header and footer lists stand, how drafts travel to
// the editor and back, the random generator (the one of the program) and the clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/draft_conversion.h"
#include "platform/clock.h"
#include "write/up_file_counts.h"

namespace vope {

// Where the header and footer lists stand: the position of the entry to use
// next in each; they survive the loading of another log's files.
struct HeaderFooterPositions {
  int header_pos = 0;
  int footer_pos = 0;
};

struct WriteState {
  explicit WriteState(Random& generator) : random(generator) {}

  UpFileCounts counts = {};
  std::vector<std::string> up_files;  // the up files added to, each once, as full paths
  // updir, or the program directory once updir failed its test; without updir
  // the directory of the log being read
  std::string up_dir;
  HeaderFooterPositions positions;
  DraftCharsets drafts;  // the editor's charset, and the one the last decided draft came back in
  Random& random;
  std::function<LocalTime()> clock = Now;
  // Told after each piece counted, so that every end of the run can say it.
  std::function<void()> counted;
};

}  // namespace vope
