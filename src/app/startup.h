// Start-up and end of the program: the command line, the program directory,
// vope.cfg, taking over the console, the log loop, and the exit summary.
#pragma once

#include <string_view>

#include "config/session.h"
#include "write/write_state.h"

namespace vope {

// What the first argument asks for before anything else happens: the usage
// text ("?" or "/?" and their kin, "-h", "-H", "-help", ending with status 1),
// or, as POSIX programs take them, "--help" and "--version" (status 0).
enum class CommandLineRequest { kNone, kUsage, kHelp, kVersion };
CommandLineRequest RequestOf(std::string_view argument);
bool IsUsageRequest(std::string_view argument);
void ShowUsage();
// The program's name and version, one line on standard output.
void ShowVersion();
// The normal end: the default colour, as every end sends it, then the exit summary.
void EndRun(Session& session, const WriteState& state);
// The whole program; returns its exit status.
int Main(int argc, char** argv);

}  // namespace vope
