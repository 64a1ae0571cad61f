/*
 * Runs a program on a pseudo-terminal and acts as the person in front of it. The constructor
 * forks; the child prepares directory, environment and identity and then becomes the program,
 * while the parent keeps the master side. Output comes in through Pump, which adds it to output_
 * and feeds the virtual screen, so the screen moves on only while some method is pumping. A
 * negative status_ means that the child has not been reaped, which decides whether the destructor
 * still has a process to kill.
 */
#include "support/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/clock.h"

extern char** environ;

namespace vope::testing {

namespace {

// The child of forkpty becomes the shell: the program runs in a process group
// of its own in the foreground; the shell ends with the program's status.
void RunAsJob() {
  const pid_t job = fork();
  if (job < 0) _exit(126);
  // The shell's side ends in here; only the job returns, and goes on to exec in the constructor.
  if (job > 0) {
    // Parent and child both set the group, so it exists whichever of them runs first.
    setpgid(job, job);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  setpgid(0, 0);
  // Taking the foreground from the background needs SIGTTOU held off.
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetpgrp(0, getpid());
  // The signal mask survives exec, so the program would otherwise start with SIGTTOU blocked.
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args,
                       const std::string& directory, const std::vector<std::string>& env,
                       const PtyOptions& options)
    : screen_(options.rows, 80) {
  struct winsize size = {static_cast<unsigned short>(options.rows), 80, 0, 0};
  struct termios mode;
  std::memset(&mode, 0, sizeof(mode));
  cfmakeraw(&mode);
  // A cooked terminal, as a shell leaves it.
  mode.c_iflag = ICRNL | IXON;
  mode.c_oflag = OPOST | ONLCR;
  mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  mode.c_cflag = CS8 | CREAD;
  cfsetispeed(&mode, B38400);
  cfsetospeed(&mode, B38400);
  mode.c_cc[VINTR] = 3;
  mode.c_cc[VEOF] = 4;
  mode.c_cc[VMIN] = 1;
  // Kept for ModeGivenBack to compare with once the program has ended or stopped.
  initial_mode_ = mode;
  pid_ = forkpty(&master_, nullptr, &mode, &size);
  if (pid_ == 0) {
    if (options.job_control) RunAsJob();
    // An ignored signal stays ignored across exec, so the program starts out that way.
    if (options.stop_ignored) signal(SIGTSTP, SIG_IGN);
    if (chdir(directory.c_str()) != 0) _exit(126);
    // The temporary directory is the program directory unless a test names one.
    std::vector<std::string> temp_names;
    // The names are collected first, because unsetenv changes the very array being walked. The
    // match is by prefix, so TMPDIR goes as well.
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("TEMP", 0) == 0 || entry.rfind("TMP", 0) == 0) {
        temp_names.push_back(entry.substr(0, entry.find('=')));
      }
    }
    for (const std::string& name : temp_names) unsetenv(name.c_str());
    unsetenv("VOPE_DIR");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", directory.c_str(), 1);
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // putenv keeps the pointer it is given, hence the copy. Coming last, the test's values win
    // over the defaults above.
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    // The group goes first: once setuid has given up root, setgid would be refused.
    if (options.group >= 0 && setgid(static_cast<gid_t>(options.group)) != 0) _exit(126);
    if (options.user >= 0 && setuid(static_cast<uid_t>(options.user)) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // 127 tells a failed exec from the 126 of a failed preparation, as shells do.
    _exit(127);
  }
  // A full terminal then gives Send an EAGAIN instead of blocking it.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (pid_ > 0 && status_ < 0) {
    const pid_t foreground = tcgetpgrp(master_);
    // Under job control the program has a group of its own, which killing the shell would not
    // reach. Without it the foreground group is normally pid_ itself.
    if (foreground > 0 && foreground != pid_) kill(-foreground, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        // The program may be stuck writing output that nobody has read; taking some in lets it get
        // back to reading keys.
        Pump(10);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// True only when bytes arrived: a timeout, a closed terminal and an error all give false.
bool PtySession::Pump(int timeout_ms) {
  struct pollfd pfd = {master_, POLLIN, 0};
  if (poll(&pfd, 1, timeout_ms) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof(buf));
  if (n <= 0) return false;
  output_.append(buf, static_cast<size_t>(n));
  screen_.Feed(std::string_view(buf, static_cast<size_t>(n)));
  return true;
}

bool PtySession::WaitFor(const std::function<bool(const VirtualScreen&)>& check, int timeout_ms) {
  const int64_t deadline = MonotonicMs() + timeout_ms;
  // Checked before any waiting, so a condition that already holds succeeds at once, and checked
  // again after the last slice.
  while (!check(screen_)) {
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    Pump(static_cast<int>(std::min<int64_t>(left, 50)));
  }
  return true;
}

bool PtySession::WaitForText(std::string_view utf8, int timeout_ms) {
  return WaitFor(
      [&](const VirtualScreen& s) {
        for (int r = 0; r < s.rows(); ++r) {
          // The text has to lie within one row; a wrapped one is not found.
          if (s.Row(r).find(utf8) != std::string::npos) return true;
        }
        return false;
      },
      timeout_ms);
}

bool PtySession::Press(std::string_view keys, std::string_view utf8) {
  Send(keys);
  // Text already on the screen satisfies this at once, so a caller should name something that the
  // keys bring up.
  if (!WaitForText(utf8)) return false;
  WaitQuiet();
  return true;
}

void PtySession::WaitQuiet(int quiet_ms, int timeout_ms) {
  const int64_t deadline = MonotonicMs() + timeout_ms;
  while (MonotonicMs() < deadline) {
    // Each arrival starts the quiet period anew; only a full quiet_ms without output, or the
    // deadline, ends the wait.
    if (!Pump(quiet_ms)) return;
  }
}

int PtySession::WaitExit(int timeout_ms) {
  if (status_ >= 0) return status_;
  const int64_t deadline = MonotonicMs() + timeout_ms;
  while (MonotonicMs() < deadline) {
    // Pumped while waiting, since a program blocked on a full terminal would not get to its exit.
    Pump(20);
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Takes in what the program wrote just before it ended.
      while (Pump(20)) {
      }
      // Death by a signal is reported as a shell does it: SIGTERM, 15, gives 143.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
  }
  return -1;
}

void PtySession::Resize(int rows, int columns) {
  struct winsize size = {static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0,
                         0};
  // The kernel tells the foreground group with SIGWINCH; screen_ keeps the size it was built with.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Kill(int signal) {
  // Under job control this reaches the shell and not the program; SignalForeground reaches the
  // program's group.
  kill(pid_, signal);
}

void PtySession::SignalForeground(int signal) {
  const pid_t foreground = tcgetpgrp(master_);
  if (foreground > 0) kill(-foreground, signal);
}

bool PtySession::WaitStopped(bool stopped, int timeout_ms) {
  const int64_t deadline = MonotonicMs() + timeout_ms;
  for (;;) {
    // The state is the first field after the command's name in parentheses.
    std::ifstream stat("/proc/" + std::to_string(tcgetpgrp(master_)) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Searched from the end, as the name may hold a parenthesis itself. In "412 (vope) T 411" it
    // ends at index 9 and the state is at 11. A file that cannot be read counts as not stopped.
    const size_t name_end = line.rfind(')');
    const bool is_stopped =
        name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'T';
    if (is_stopped == stopped) return true;
    if (MonotonicMs() >= deadline) return false;
    Pump(20);
  }
}

struct termios PtySession::Mode() const {
  struct termios mode;
  std::memset(&mode, 0, sizeof(mode));
  // On Linux the master side reports the mode of the terminal the program uses.
  tcgetattr(master_, &mode);
  return mode;
}

bool PtySession::ModeGivenBack() const {
  const struct termios now = Mode();
  // Input, output and local flags are compared; control characters and speeds are not.
  return now.c_iflag == initial_mode_.c_iflag && now.c_oflag == initial_mode_.c_oflag &&
         now.c_lflag == initial_mode_.c_lflag;
}

}  // namespace vope::testing
