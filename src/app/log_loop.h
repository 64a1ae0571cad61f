// The log loop: one turn per log, from the scan to leaving the log, and the
// file chooser between the turns.
#pragma once

#include <string>

#include "chooser/file_chooser.h"
#include "console/screen_result.h"
#include "log/open_log.h"
#include "write/run.h"

namespace vope {

// Runs the turns, starting with the log named on the command line, or without
// one with the file chooser; every log left goes back to the chooser, and the
// chooser's quit ends the loop.
void RunLogLoop(Run& run, const std::string& first_log);
// The chooser as the run starts it, with the configured masks: in logdir as
// configured; without it, in the directory of the log named on the command
// line, or in the directory the program was started in.
FileChooser StartChooser(const Run& run, const std::string& first_log);
// U in the chooser: the up file of the rows of the log in the directory (of
// the default row for an empty name), beside the log unless updir names its
// directory, held by its lock while the editor runs.
void ReviewUpFileOf(Run& run, const std::string& log_dir, const std::string& log_name);
// One turn on the log; returns kToChooser or kEndProgram. Without updir the
// up file lies in the log's directory; an up file that something was added to
// is noted for the exit summary.
ScreenResult RunTurn(Run& run, OpenLog& log);

}  // namespace vope
