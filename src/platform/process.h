// Running other programs: a command line through /bin/sh, waited for, and the
// user's own command shell.
#pragma once

#include <string>
#include <vector>

namespace vope {

struct CommandResult {
  bool started = false;
  bool out_of_memory = false;  // the shell could not be started for lack of memory
};

// Runs a Shift-JIS command line with /bin/sh -c and waits for it to end.
CommandResult RunCommandLine(const std::string& command_line);
// Runs the user's shell ($SHELL, else /bin/sh) and waits until the user leaves it.
CommandResult RunUserShell();
// The process's environment strings (name=value) in Shift-JIS.
std::vector<std::string> EnvironmentStrings();
// The command line quoting of a path for /bin/sh: unchanged when it holds only
// letters, digits and "/._-", else in single quotes.
std::string QuoteForShell(const std::string& path);

}  // namespace vope
