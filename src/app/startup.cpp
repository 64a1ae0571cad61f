/*
 * Takes the program from its command line to its exit status. Main answers requests for help,
 * usage or version without touching the terminal, then opens the console, reads the configuration,
 * takes the screen and hands over to RunLogLoop. Session, WriteState and BrowseChoices live in
 * Main and are passed on by reference, so the screens share one state. The order matters: the
 * colours, the texts for restoring the screen and the draft charsets come from the settings, so
 * LoadConfiguration must run before they are used.
 */
#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/log_loop.h"
#include "base/text_utils.h"
#include "base/version.h"
#include "config/config_file.h"
#include "config/kept_texts.h"
#include "config/keywords.h"
#include "config/program_dir.h"
#include "config/settings.h"
#include "config/up_file_prep.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "write/summary.h"
#include "write/up_file.h"

namespace vope {

namespace {

constexpr int kUsageStatus = 1;
constexpr int kUnknownOptionStatus = 2;
constexpr const char* kEndOfOptions = "--";

constexpr const char* kNotATerminal =
    "ＶＯＰＥは端末の中で起動して下さい（標準入力か標準出力が端末ではありません）。";

// What ends the program before the screen is taken is said on one line.
void SayOnStandardError(const char* text) {
  // Texts are Shift-JIS inside the program and are converted to the host's charset on their way
  // out.
  std::fprintf(stderr, "%s\n", HostFromSjis(text).c_str());
}

void PrintLines(std::FILE* stream, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::fputs(HostFromSjis(line).c_str(), stream);
    std::fputc('\n', stream);
  }
  std::fflush(stream);
}

// A line on the console, as the screen is not taken yet; a missing vope.cfg
// is said as it always was.
void SayConfigCannotBeRead(Screen& screen, const std::string& path) {
  // An error of 0 means that no reason is known, and it is reported as a missing file just like
  // ENOENT.
  const CannotRead why = WhyCannotRead(path);
  // The path comes from outside the program, so control characters in it are neutralised before
  // they can reach the terminal.
  const std::string name = NeutraliseControls(path, Controls::kName);
  if (why.error == 0 || why.error == ENOENT) {
    PrintF(screen, "%sが見つかりません。_oﾛ=ﾊﾟﾀ\r\n", name.c_str());
  } else {
    const std::string reason = why.reason.empty() ? "" : "：" + why.reason;
    const std::string said = NeutraliseControls(why.line + reason, Controls::kName);
    PrintF(screen, "%s\r\n", said.c_str());
  }
}

// Finds program_dir (made on the first run of a user's own) and reads
// vope.cfg, the screen drawn by it from then on; ends the program when it is
// missing, or when another run holds the temporary directory.
void LoadConfiguration(Session& session, int youbun_index, const char* argv0) {
  Paths& paths = session.paths;
  const std::vector<std::string> environment = EnvironmentStrings();
  paths.program_dir = PrepareProgramDir(session.screen, HostProgramDirPlaces(argv0, environment));
  // Temporary files go beside vope.cfg to begin with; SetupTempDir below gets the environment and
  // the same paths to settle the final place.
  paths.SetTempDir(paths.program_dir);
  const std::string config_path = paths.program_dir + kConfigFileName;
  auto config = InFile::OpenResource(config_path);
  if (!config) {
    SayConfigCannotBeRead(session.screen, config_path);
    ExitProgram(255);
  }
  ReadConfig(*config, session.settings, session.screen, environment);
  // Until this line the screen works with the options it was constructed with.
  session.screen.SetOptions(ScreenOptionsFrom(session.settings, youbun_index));
  const std::string fatal = SetupTempDir(session.screen, environment, paths);
  if (!fatal.empty()) {
    // The terminal is restored first, so that the line on standard error lands on the user's
    // ordinary screen.
    RestoreTerminal();
    SayOnStandardError(fatal.c_str());
    ExitProgram(255);
  }
}

// The restore and take-again texts are built from the screen options, so this may run only after
// LoadConfiguration has set them. Both are registered before the screen is taken.
void TakeOverConsole(Screen& screen) {
  screen.console().SetScreenTexts(RestoreText(screen.options()), TakeAgainText(screen.options()));
  SendEscape(screen, screen.options().default_color);
  SendEscape(screen, screen.options().cursol_off);
  TakeScreen(screen);
}

}  // namespace

// Decides by the first argument alone, except that -- makes the second one the log. With -x, an
// existing file of that name is read as the log, and otherwise it is an unknown option. An empty
// argument passes all the tests and leaves an empty log name, which leads to the chooser as if no
// argument had been given.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::function<bool(const std::string&)>& exists) {
  CommandLine line;
  if (arguments.empty()) return line;
  const std::string& first = arguments[0];
  if (first == kEndOfOptions) {
    if (arguments.size() > 1) line.log = arguments[1];
  } else if (first == "--help") {
    line.request = CommandLineRequest::kHelp;
  } else if (first == "--version") {
    line.request = CommandLineRequest::kVersion;
  } else if (IsUsageRequest(first)) {
    // Comes before the check for an existing file, so a log named -h can be read only as -- -h or
    // with a directory in front, such as ./-h.
    line.request = CommandLineRequest::kUsage;
  } else if (first[0] == '-' && !exists(first)) {
    line.request = CommandLineRequest::kUnknownOption;
    line.option = first;
  } else {
    line.log = first;
  }
  return line;
}

// Looks at the first two characters only: ?, /? and -help all ask for the usage, while --help does
// not match because its second character is a dash.
bool IsUsageRequest(std::string_view argument) {
  if (argument.empty()) return false;
  if (argument[0] == '?' || (argument.size() > 1 && argument[1] == '?')) return true;
  return argument.size() > 1 && argument[0] == '-' && (argument[1] == 'h' || argument[1] == 'H');
}

// A null or empty argv0, or one that ends in a separator, gives the name vope.
std::string ProgramName(const char* argv0) {
  const std::string name = argv0 != nullptr ? BaseNameOf(SjisFromHost(argv0)) : std::string();
  return name.empty() ? "vope" : name;
}

std::vector<std::string> UsageLines(const std::string& program) {
  return {
      Format("QZ-BBS用OFF書きﾂｰﾙ 「ＶＯＰＥ」 %s    POSIX端末版", kVersionText),
      "",
      Format("Usage : %s [file_name]", program.c_str()),
      "",
      "        file_name                読み込みログファイル名",
      "                                 省略時：簡易ファイラー起動",
      "",
      Format("example : %s atl0713.log", program.c_str()),
  };
}

// The directory is printed directly in front of the config file's name, so it must end with a
// separator.
std::vector<std::string> HelpLines(const std::string& program, const std::string& program_dir) {
  const char* p = program.c_str();
  return {
      Format("Usage: %s [OPTION]... [LOG]", p),
      "Read the entries of a QZ-BBS log and write replies offline; without a LOG,",
      "pick one in the file chooser.",
      "",
      "  --help       print this help and exit",
      "  --version    print the version and exit",
      Format("  --           end the options: %s -- -v reads the log named -v", p),
      "",
      "The keys of a first run:",
      "  Enter        open the entry; in the reader, 15 lines on (at 25 rows)",
      "  arrow keys   up, down: a line; left, right: a page (list), an entry (reader)",
      "  R            reply to the entry",
      "  Q            quit (asks first)",
      "  H            the help file: every key",
      "",
      "The program directory holds vope.cfg and the template, keyword and help files:",
      "$VOPE_DIR when set; else the executable's directory when it holds vope.cfg",
      "and can be written to; else $XDG_CONFIG_HOME/vope (~/.config/vope), made from",
      "the files installed with the program on the first run.",
      Format("This run's vope.cfg: %s%s", program_dir.c_str(), kConfigFileName),
      "",
      "See vope(1).",
  };
}

void ShowVersion() {
  std::printf("vope %s\n", kVersionNumber);
  std::fflush(stdout);
}

// Must run before RestoreTerminal, since the colour reset and the summary go through the screen.
void EndRun(Session& session, const WriteState& state) {
  SendEscape(session.screen, session.screen.options().default_color);
  ShowUpFileSummary(session.screen, state.counts, state.up_files);
}

int Main(int argc, char** argv) {
  // Has to come before the first SjisFromHost, as the conversion depends on the host's charset.
  TakeHostLocale();
  const std::string program = ProgramName(argv[0]);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(SjisFromHost(argv[i]));
  const CommandLine line = ParseCommandLine(arguments, PathExists);
  switch (line.request) {
    case CommandLineRequest::kUsage:
      PrintLines(stdout, UsageLines(program));
      return kUsageStatus;
    case CommandLineRequest::kHelp:
      // Works out the directory for display only; this path returns without opening a console or
      // reading vope.cfg.
      PrintLines(
          stdout,
          HelpLines(program,
                    ChooseProgramDir(HostProgramDirPlaces(argv[0], EnvironmentStrings())).dir));
      return 0;
    case CommandLineRequest::kVersion:
      ShowVersion();
      return 0;
    case CommandLineRequest::kUnknownOption:
      PrintLines(stderr, {Format("%s: unknown option %s; try %s --help", program.c_str(),
                                 line.option.c_str(), program.c_str())});
      return kUnknownOptionStatus;
    case CommandLineRequest::kRun:
      break;
  }
  // Tested only after the requests above are answered, so help and version can be piped or sent to
  // a file.
  if (!StandardStreamsAreTerminals()) {
    SayOnStandardError(kNotATerminal);
    return 255;
  }
  TerminalConsole console;
  console.Open();
  // The state of the run, each part made here and handed to the screens.
  Session session(console);
  // Declared before state, which is constructed from it, and therefore destroyed after it.
  Random random(ClockSeed());
  WriteState state(random);
  BrowseChoices choices;
  LoadConfiguration(session, choices.youbun_index, argv[0]);
  // Needs the editor charset from vope.cfg, so it cannot move above LoadConfiguration. The same
  // holds for up_dir, which is a copy: a later change to the setting does not reach it.
  state.drafts = DraftCharsetsFor(session.settings.editor_charset, HostUsesShiftJis());
  state.up_dir = session.settings.updir;
  Screen& screen = session.screen;
  TakeOverConsole(screen);
  WaitForRoom(screen);
  // Comes after the screen is taken and has room, so that the held messages can be shown on it.
  ShowHeldMessages(screen);
  // A draft left by a run that ended during a compose is kept; an empty one goes.
  KeepLeftoverDraft(screen, session.paths.text_file, KeptTextsOf(session.paths, state),
                    KeepReason::kRunEnded);
  if (session.settings.ayanami != 0) {
    UseKeywordFile(screen, session.settings, session.paths.program_dir, choices.youbun_index,
                   KeywordFile::kInUse);
  }
  // An empty log name starts in the chooser. The call returns when the user quits, and the summary
  // of the up files follows.
  RunLogLoop(session, state, choices, line.log);
  EndRun(session, state);
  RestoreTerminal();
  return 0;
}

}  // namespace vope
