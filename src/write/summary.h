// The account, shown at exit, of what was added to the up file during the run.
#pragma once

#include "console/screen.h"
#include "write/up_file_counts.h"

namespace vope {

// Gives the console back and prints the count of each kind of piece and the total.
void ShowUpFileSummary(Screen& screen, const UpFileCounts& counts);

}  // namespace vope
