// The run: what start-up makes and every turn of the log loop uses, for the
// whole life of the program: the settings as read from vope.cfg, the paths, the
// screen (with its options and the keyword table), the random generator and
// the clock, the up-file counters, and the few choices that live across logs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/paths.h"
#include "config/settings.h"
#include "console/screen.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "write/up_file_counts.h"

namespace vope {

// Where the header and footer lists stand: the position of the entry to use
// next in each; they survive the loading of another log's files.
struct HeaderFooterPositions {
  int header_pos = 0;
  int footer_pos = 0;
};

struct Run {
  explicit Run(Console& console) : screen(console) {}

  Settings settings;  // as read; what the run changes is held beside it
  Paths paths;
  Screen screen;
  Random random;
  std::function<LocalTime()> clock = Now;
  UpFileCounts counts = {};
  std::vector<std::string> up_files;  // the up files added to, each once, as full paths
  // updir, or the program directory once updir failed its test; without updir
  // the directory of the log being read
  std::string up_dir;
  HeaderFooterPositions positions;
  bool convert_drafts = false;  // the user's editor takes the terminal's charset, not Shift-JIS
  DraftConversion draft;        // the draft in the editor: what it was given, its characters' codes
  int youbun_index = 0;         // the keyword file in use, in the youbun list
  int last_one_liner = 0;       // the one-liner shown last
  std::string last_search;      // the text of the last text search
};

}  // namespace vope
