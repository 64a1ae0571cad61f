// The run: what start-up makes and every turn of the log loop uses, for the
// whole life of the program: the settings as read from vope.cfg, the paths, the
// screen (with its options and the keyword table), the random generator, the
// up-file counters, and the few choices that live across logs.
#pragma once

#include "base/paths.h"
#include "config/settings.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "write/up_file_counts.h"

namespace vope {

struct Run {
  explicit Run(Console& console) : screen(console) {}

  Settings settings;  // as read; nothing changes them afterwards
  Paths paths;
  Screen screen;
  Random random;
  UpFileCounts counts = {};
  int youbun_index = 0;    // the keyword file in use, in the youbun list
  int last_one_liner = 0;  // the one-liner shown last
};

}  // namespace vope
