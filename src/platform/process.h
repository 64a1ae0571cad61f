// Running other programs: a command line through /bin/sh, waited for, and the
// user's own command shell.
#pragma once

#include <string>
#include <vector>

namespace vope {

struct CommandResult {
  bool started = false;
  bool out_of_memory = false;  // the shell could not be started for lack of memory
  int exit_status = 0;         // as the shell ended, when no signal ended it
  // The signal that ended the command: the shell itself, or the command it
  // ran as its status (128 and the signal's number) says; 0 when it exited.
  int signal = 0;
  // The signal was one the keyboard sends (Ctrl-C, Ctrl-\): a shell that
  // waited for an editor taking them may end by one after the editor exits.
  bool keyboard_signal = false;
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
