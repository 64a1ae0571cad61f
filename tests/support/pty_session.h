// The real program in a pseudo-terminal of 80 x 25: its output goes into a
// virtual screen, keys are written as a terminal sends them, and its exit
// status and the terminal's mode can be read afterwards. Its home is the
// directory it runs in unless the test names one, and no program directory
// comes from the environment of the tests.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/platform/virtual_screen.h"

namespace vope::testing {

// How the program is started in the pseudo-terminal.
struct PtyOptions {
  int rows = 25;
  // As a shell with job control starts a command: in a process group of its
  // own, in the terminal's foreground, the shell waiting for it. Only then does
  // a stop stop it: the system drops a stop sent to an orphaned process group.
  bool job_control = false;
  // Started with SIGTSTP ignored, as a shell without job control starts a command.
  bool stop_ignored = false;
  // Run as this user (and its group), as a test run by root runs an ordinary user's program.
  int user = -1;
  int group = -1;
};

class PtySession {
 public:
  PtySession(const std::string& program, const std::vector<std::string>& args,
             const std::string& directory, const std::vector<std::string>& env = {},
             const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(std::string_view bytes);
  // Reads output until the check holds; false on timeout.
  bool WaitFor(const std::function<bool(const VirtualScreen&)>& check, int timeout_ms = 10000);
  bool WaitForText(std::string_view utf8, int timeout_ms = 10000);
  // Sends the keys, waits for the text to show and for the program to wait again.
  bool Press(std::string_view keys, std::string_view utf8);
  // Reads output until none has come for quiet_ms: the program then waits for a key.
  void WaitQuiet(int quiet_ms = 150, int timeout_ms = 10000);
  // The exit status, 128 + the signal for a killed program, or -1 on timeout.
  int WaitExit(int timeout_ms = 20000);
  void Kill(int signal);
  // Sends the signal to the terminal's foreground process group, as the
  // terminal sends SIGTSTP for Ctrl-Z and a shell SIGCONT for fg.
  void SignalForeground(int signal);
  // Reads output until the foreground process group's leader is stopped (or
  // runs again); false on timeout.
  bool WaitStopped(bool stopped, int timeout_ms = 10000);
  // Gives the terminal another size, as a window does when it is resized.
  void Resize(int rows, int columns);

  VirtualScreen& screen() { return screen_; }
  const std::string& output() const { return output_; }
  // The pseudo-terminal's mode as the program left it.
  struct termios Mode() const;
  // Whether the terminal's input, output and local modes are those it had
  // before the program started.
  bool ModeGivenBack() const;

 private:
  // Reads what is there within timeout_ms; false when nothing came.
  bool Pump(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  struct termios initial_mode_ {};
  VirtualScreen screen_;
  std::string output_;
};

}  // namespace vope::testing
