// The log loop: one turn per log, from the scan to leaving the log.
#pragma once

#include <string>

#include "console/screen_result.h"
#include "log/open_log.h"
#include "write/run.h"

namespace vope {

// Runs the turns, starting with the log named on the command line.
void RunLogLoop(Run& run, const std::string& first_log);
// One turn on the log; returns kToChooser or kEndProgram.
ScreenResult RunTurn(Run& run, OpenLog& log);

}  // namespace vope
