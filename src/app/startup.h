// Start-up and end of the program: the command line, the program directory,
// vope.cfg, taking over the console, the log loop, and the exit summary.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/session.h"
#include "write/write_state.h"

namespace vope {

// What the first argument asks for before anything else happens: the usage
// text ("?" or "/?" and their kin, "-h", "-H", "-help", ending with status 1);
// as POSIX programs take them, "--help" and "--version" (status 0), "--"
// before a log whose name begins with "-", and any other argument that begins
// with "-" and names nothing there an unknown option (status 2).
enum class CommandLineRequest { kRun, kUsage, kHelp, kVersion, kUnknownOption };
struct CommandLine {
  CommandLineRequest request = CommandLineRequest::kRun;
  std::string log;     // the log to read; empty: the file chooser first
  std::string option;  // the unknown option
};
// The arguments behind the program's name; exists tells whether something
// stands at a path.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::function<bool(const std::string&)>& exists);
bool IsUsageRequest(std::string_view argument);
// The program's name as it was run: the file name of argument 0.
std::string ProgramName(const char* argv0);
std::vector<std::string> UsageLines(const std::string& program);
// What --help prints: the usage, the options, the first keys, and the
// program directory (the order it is chosen in, and the one of this run).
std::vector<std::string> HelpLines(const std::string& program, const std::string& program_dir);
// The program's name and version, one line on standard output.
void ShowVersion();
// The normal end: the default colour, as every end sends it, then the exit summary.
void EndRun(Session& session, const WriteState& state);
// The whole program; returns its exit status.
int Main(int argc, char** argv);

}  // namespace vope
