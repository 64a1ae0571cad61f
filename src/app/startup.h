// Start-up and end of the program: the command line, the program directory,
// vope.cfg, taking over the console, the log loop, and the exit summary.
#pragma once

#include <string_view>

#include "write/run.h"

namespace vope {

// "?" or "/?" and their kin, "-h", "-H", "-help".
bool IsUsageRequest(std::string_view argument);
void ShowUsage();
// The normal end: the default colour, as every end sends it, then the exit summary.
void EndRun(Run& run);
// The whole program; returns its exit status.
int Main(int argc, char** argv);

}  // namespace vope
