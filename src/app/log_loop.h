// The log loop: one turn per log, from the scan to leaving the log.
#pragma once

#include <string>

namespace vope {

// Runs the turns, starting with the log named on the command line.
void RunLogLoop(const std::string& first_log);
// One turn on log_path; returns the browse result (0 file chooser, 1 end).
int RunTurn();

}  // namespace vope
