/*
 * Starts a program, waits for it to end and turns its wait status into a CommandResult.
 * RunCommandLine and RunUserShell choose the arguments, and Run does the rest, with the keyboard
 * signals ignored here from before the start until after the wait. Those signal settings belong to
 * the whole process, so runs must not overlap. QuoteForShell makes a path fit to stand as one word
 * in a command line.
 */
#include "platform/process.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/charset.h"

extern char** environ;

namespace vope {

namespace {

// A shell's status for a command that a signal ended: this and the signal's number.
constexpr int kSignalStatus = 128;

CommandResult Run(std::vector<std::string> argv) {
  // The pointers lead into argv's own strings, so argv must not change until the spawn is done.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  // As system() does: the program waits, the child takes the keyboard signals.
  struct sigaction ignore = {}, old_int = {}, old_quit = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  // An ignored signal stays ignored across exec, so without this set the child would inherit the
  // SIG_IGN installed above and Ctrl-C would not end it.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGXFSZ);  // the program ignores it; its children need not
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  CommandResult result;
  pid_t pid = 0;
  // No search of PATH takes place, so the first argument must be a path. The error number is the
  // return value, not errno.
  const int err = posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (err == 0) {
    result.started = true;
    int status = 0;
    // A signal handled during the wait can interrupt it; giving up then would leave status unset
    // and the child unreaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    // A shell whose command died of SIGINT exits with 130, and 130 - 128 gives signal 2. A status
    // of exactly 128 names no signal. exit_status keeps the 130.
    if (result.exit_status > kSignalStatus && result.exit_status < kSignalStatus + NSIG) {
      result.signal = result.exit_status - kSignalStatus;
    }
    result.keyboard_signal = result.signal == SIGINT || result.signal == SIGQUIT;
  } else {
    result.out_of_memory = err == ENOMEM || err == EAGAIN;
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace

CommandResult RunCommandLine(const std::string& command_line) {
  return Run({"/bin/sh", "-c", HostFromSjis(command_line)});
}

CommandResult RunUserShell() {
  const char* shell = std::getenv("SHELL");
  return Run({shell != nullptr && *shell != '\0' ? shell : "/bin/sh"});
}

std::vector<std::string> EnvironmentStrings() {
  std::vector<std::string> strings;
  for (char** e = environ; *e != nullptr; ++e) strings.push_back(SjisFromHost(*e));
  return strings;
}

std::string QuoteForShell(const std::string& path) {
  // An empty path counts as not plain and comes out as '', since unquoted it would vanish from the
  // command line.
  bool plain = !path.empty();
  for (unsigned char c : path) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-';
    plain = plain && safe;
  }
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace vope
