// The account, shown at exit, of what was added to the up file during the run.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"
#include "write/up_file_counts.h"

namespace vope {

// Gives the console back and prints the count of each kind of piece, the total
// and the up files added to (one line each): on a cleared screen, or below the
// user's shell screen when console_on brings that back (and then nothing when
// nothing was added).
void ShowUpFileSummary(Screen& screen, const UpFileCounts& counts,
                       const std::vector<std::string>& up_files);

}  // namespace vope
