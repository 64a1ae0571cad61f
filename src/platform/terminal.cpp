#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/charset.h"
#include "platform/clock.h"

namespace vope {

namespace {

constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;
constexpr size_t kRestoreCapacity = 128;
constexpr size_t kEndNoteCapacity = 4096;

// State the signal handlers read: plain data, written before the handlers can run.
char restore_text[kRestoreCapacity];
volatile sig_atomic_t restore_length = 0;
char retake_text[kRestoreCapacity];
volatile sig_atomic_t retake_length = 0;
char end_note[kEndNoteCapacity];
volatile sig_atomic_t end_note_length = 0;
volatile sig_atomic_t taken_over = 0;
volatile sig_atomic_t raw_mode = 0;
volatile sig_atomic_t terminal_open = 0;
volatile sig_atomic_t resized = 0;
// Whether Ctrl-Z and SIGTSTP stop the program: not where the shell that
// started it ignores SIGTSTP (a shell without job control).
volatile sig_atomic_t stops = 0;
// The size change handler writes a byte here, so that a key wait in poll()
// sees it whenever it comes.
int resize_pipe[2] = {-1, -1};
struct termios saved_mode;
struct termios raw_settings;
bool have_saved_mode = false;

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                   SIGBUS,  SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_actions[NSIG];

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Async-signal-safe, as everything the handlers call: write, tcsetattr and
// the signal calls only.
void SetMode(const struct termios& mode) {
  while (tcsetattr(kInputFd, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

void EnterRawMode() {
  if (!have_saved_mode) return;
  SetMode(raw_settings);
  raw_mode = 1;
}

void LeaveRawMode() {
  if (raw_mode && have_saved_mode) {
    SetMode(saved_mode);
    raw_mode = 0;
  }
}

void GiveTerminalBack() {
  if (taken_over && terminal_open) {
    WriteAll(kOutputFd, restore_text, static_cast<size_t>(restore_length));
    taken_over = 0;
  }
  LeaveRawMode();
}

// A key wait returns kResizedKey, whenever the wait began.
void NoteResize() {
  resized = 1;
  if (resize_pipe[1] >= 0) {
    const char byte = 1;
    const ssize_t ignored = write(resize_pipe[1], &byte, 1);
    (void)ignored;
  }
}

bool IsFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

// Ends asked for from outside say what was written; a hang-up has no terminal
// left, and a crash says nothing it could get wrong.
bool SaysEndNote(int sig) {
  return sig == SIGTERM || sig == SIGINT;
}

void WriteEndNote() {
  WriteAll(kOutputFd, end_note, static_cast<size_t>(end_note_length));
}

void OnSignal(int sig, siginfo_t* info, void*) {
  GiveTerminalBack();
  if (SaysEndNote(sig)) WriteEndNote();
  // Hand the signal to whoever had it before (the default action, or a sanitizer's
  // report). A real fault returns and happens again; a signal sent by a process,
  // a fault signal included, is raised anew.
  sigaction(sig, &previous_actions[sig], nullptr);
  const bool sent = info == nullptr || info->si_code <= 0;
  if (!IsFault(sig) || sent) raise(sig);
}

void OnResize(int) {
  const int saved_errno = errno;
  NoteResize();
  errno = saved_errno;
}

void InstallStopHandler();

// A stop (Ctrl-Z, or SIGTSTP from outside) gives the terminal back, stops, and
// once continued takes back what it gave (while an external command runs it
// gave nothing) and has the screen drawn anew.
void OnStop(int) {
  const int saved_errno = errno;
  const bool was_taken = taken_over && terminal_open;
  const bool was_raw = raw_mode;
  GiveTerminalBack();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // the program stops here until it is continued
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  InstallStopHandler();
  if (was_raw) EnterRawMode();
  if (was_taken) {
    WriteAll(kOutputFd, retake_text, static_cast<size_t>(retake_length));
    taken_over = 1;
  }
  NoteResize();
  errno = saved_errno;
}

// A handler's action; no other signal is held off while it runs.
struct sigaction HandlerAction(void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  return action;
}

void InstallStopHandler() {
  const struct sigaction action = HandlerAction(OnStop, SA_RESTART);
  sigaction(SIGTSTP, &action, nullptr);
}

void InstallHandlers() {
  struct sigaction action = HandlerAction(nullptr, SA_SIGINFO);
  action.sa_sigaction = OnSignal;
  for (int sig : kHandledSignals) sigaction(sig, &action, &previous_actions[sig]);
  if (pipe2(resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) resize_pipe[0] = resize_pipe[1] = -1;
  // A write beyond a file-size limit fails (and the piece is cut back) instead
  // of ending the program half-way.
  signal(SIGXFSZ, SIG_IGN);
  const struct sigaction resize = HandlerAction(OnResize, 0);
  sigaction(SIGWINCH, &resize, nullptr);
  struct sigaction stop_before;
  sigaction(SIGTSTP, nullptr, &stop_before);
  stops = stop_before.sa_handler != SIG_IGN;
  if (stops) InstallStopHandler();
}

}  // namespace

TerminalConsole::TerminalConsole()
    : encoder_(HostUsesShiftJis() ? OutputEncoder::Charset::kShiftJis
                                  : OutputEncoder::Charset::kUtf8),
      decoder_(!HostUsesShiftJis()) {}

void TerminalConsole::Open() {
  if (tcgetattr(kInputFd, &saved_mode) == 0) {
    have_saved_mode = true;
    raw_settings = saved_mode;
    cfmakeraw(&raw_settings);
    raw_settings.c_cc[VMIN] = 1;
    raw_settings.c_cc[VTIME] = 0;
  }
  terminal_open = 1;
  InstallHandlers();
  std::atexit(RestoreTerminal);
  EnterRawMode();
}

void TerminalConsole::Write(std::string_view text) {
  const std::string bytes = encoder_.Encode(text);
  WriteAll(kOutputFd, bytes.data(), bytes.size());
}

void TerminalConsole::Pump(int timeout_ms) {
  struct pollfd pfd[2] = {{kInputFd, POLLIN, 0}, {resize_pipe[0], POLLIN, 0}};
  const int ready = poll(pfd, resize_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && (pfd[1].revents & POLLIN) != 0) {
    char drained[64];
    while (read(resize_pipe[0], drained, sizeof(drained)) > 0) {
    }
  }
  if (ready > 0 && (pfd[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    unsigned char buf[256];
    const ssize_t n = read(kInputFd, buf, sizeof(buf));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      ExitProgram(255);  // the terminal is gone: no key can ever come
    }
    const int64_t now = MonotonicMs();
    for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i], now);
  }
  decoder_.Tick(MonotonicMs());
}

bool TerminalConsole::KeyWaiting() {
  if (!decoder_.HasKey()) Pump(0);
  return decoder_.HasKey();
}

int TerminalConsole::ReadKey() {
  while (!decoder_.HasKey()) {
    if (resized) {
      resized = 0;
      return kResizedKey;
    }
    int timeout = -1;
    if (auto deadline = decoder_.Deadline()) {
      timeout = static_cast<int>(std::max<int64_t>(0, *deadline - MonotonicMs()));
    }
    Pump(timeout);
  }
  return decoder_.NextKey();
}

bool TerminalConsole::Size(int& columns, int& rows) {
  struct winsize size;
  if (ioctl(kOutputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
    return Console::Size(columns, rows);
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

void TerminalConsole::Release() {
  LeaveRawMode();
}

void TerminalConsole::Reclaim() {
  EnterRawMode();
}

void TerminalConsole::Suspend() {
  // As the terminal sends SIGTSTP: to the whole process group, so that a make
  // or a script that started the program stops with it.
  if (stops) kill(0, SIGTSTP);
}

namespace {

void StoreText(std::string_view bytes, char* text, volatile sig_atomic_t& length) {
  const size_t n = std::min(bytes.size(), kRestoreCapacity);
  length = 0;
  std::memcpy(text, bytes.data(), n);
  length = static_cast<sig_atomic_t>(n);
}

}  // namespace

void TerminalConsole::SetScreenTexts(std::string_view give_back, std::string_view take_again) {
  StoreText(give_back, restore_text, restore_length);
  StoreText(take_again, retake_text, retake_length);
}

void TerminalConsole::SetTakenOver(bool taken) {
  taken_over = taken ? 1 : 0;
}

void TerminalConsole::SetEndNote(std::string_view text) {
  const std::string bytes = encoder_.Encode(text);
  end_note_length = 0;
  const size_t n = std::min(bytes.size(), kEndNoteCapacity);
  std::memcpy(end_note, bytes.data(), n);
  end_note_length = static_cast<sig_atomic_t>(n);
}

void TerminalConsole::SayEndNote() {
  WriteEndNote();
}

bool StandardStreamsAreTerminals() {
  return isatty(kInputFd) == 1 && isatty(kOutputFd) == 1;
}

void RestoreTerminal() {
  GiveTerminalBack();
}

void ExitProgram(int code) {
  RestoreTerminal();
  std::exit(code);
}

}  // namespace vope
