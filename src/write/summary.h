// The account, shown at exit, of what was added to the up file during the run,
// and the same account for the ends that do not pass the normal one.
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
// The count lines, the total and the up files; empty when nothing was added.
std::string UpFileSummaryLines(const UpFileCounts& counts,
                               const std::vector<std::string>& up_files);
// What an end by Ctrl-C, an abort or SIGTERM prints once the terminal is given
// back, as the summary at the end would: the lines below the shell screen, or
// on a cleared screen; empty when nothing was added.
std::string EndNoteText(const ScreenOptions& options, const UpFileCounts& counts,
                        const std::vector<std::string>& up_files);

}  // namespace vope
