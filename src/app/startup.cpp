#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/log_loop.h"
#include "base/text_utils.h"
#include "base/version.h"
#include "config/config_file.h"
#include "config/kept_texts.h"
#include "config/keywords.h"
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

constexpr const char* kConfigFileName = "vope.cfg";

std::vector<std::string> UsageLines() {
  return {
      Format("QZ-BBS用OFF書きﾂｰﾙ 「ＶＯＰＥ」 %s    POSIX端末版", kVersionText),
      "",
      "Usage : vope.exe [file_name]",
      "",
      "        file_name                読み込みログファイル名",
      "                                 省略時：簡易ファイラー起動",
      "",
      "example : vope.exe atl0713.log",
  };
}

constexpr const char* kNotATerminal =
    "ＶＯＰＥは端末の中で起動して下さい（標準入力か標準出力が端末ではありません）。";

// What ends the program before the screen is taken is said on one line.
void SayOnStandardError(const char* text) {
  std::fprintf(stderr, "%s\n", HostFromSjis(text).c_str());
}

// A line on the console, as the screen is not taken yet; a missing vope.cfg
// is said as it always was.
void SayConfigCannotBeRead(Screen& screen, const std::string& path) {
  const CannotRead why = WhyCannotRead(path);
  const std::string name = NeutraliseControls(path, Controls::kName);
  if (why.error == 0 || why.error == ENOENT) {
    PrintF(screen, "%sが見つかりません。_oﾛ=ﾊﾟﾀ\r\n", name.c_str());
  } else {
    const std::string reason = why.reason.empty() ? "" : "：" + why.reason;
    const std::string said = NeutraliseControls(why.line + reason, Controls::kName);
    PrintF(screen, "%s\r\n", said.c_str());
  }
}

// Finds program_dir and reads vope.cfg, the screen drawn by it from then on;
// ends the program when it is missing, or when another run holds the
// temporary directory.
void LoadConfiguration(Session& session, int youbun_index, const char* argv0) {
  Paths& paths = session.paths;
  paths.program_dir = ProgramDirectory(argv0);
  paths.SetTempDir(paths.program_dir);
  const std::string config_path = paths.program_dir + kConfigFileName;
  auto config = InFile::OpenResource(config_path);
  if (!config) {
    SayConfigCannotBeRead(session.screen, config_path);
    ExitProgram(255);
  }
  const std::vector<std::string> environment = EnvironmentStrings();
  ReadConfig(*config, session.settings, session.screen, environment);
  session.screen.options = ScreenOptionsFrom(session.settings, youbun_index);
  const std::string fatal = SetupTempDir(session.screen, environment, paths);
  if (!fatal.empty()) {
    RestoreTerminal();
    SayOnStandardError(fatal.c_str());
    ExitProgram(255);
  }
}

void TakeOverConsole(Screen& screen) {
  screen.console().SetScreenTexts(RestoreText(screen.options), TakeAgainText(screen.options));
  SendEscape(screen, screen.options.default_color);
  SendEscape(screen, screen.options.cursol_off);
  TakeScreen(screen);
}

}  // namespace

CommandLineRequest RequestOf(std::string_view argument) {
  if (argument == "--help") return CommandLineRequest::kHelp;
  if (argument == "--version") return CommandLineRequest::kVersion;
  return IsUsageRequest(argument) ? CommandLineRequest::kUsage : CommandLineRequest::kNone;
}

bool IsUsageRequest(std::string_view argument) {
  if (argument.empty()) return false;
  if (argument[0] == '?' || (argument.size() > 1 && argument[1] == '?')) return true;
  return argument.size() > 1 && argument[0] == '-' && (argument[1] == 'h' || argument[1] == 'H');
}

void ShowUsage() {
  for (const std::string& line : UsageLines()) {
    std::fputs(HostFromSjis(line).c_str(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

void ShowVersion() {
  std::printf("vope %s\n", kVersionNumber);
  std::fflush(stdout);
}

void EndRun(Session& session, const WriteState& state) {
  SendEscape(session.screen, session.screen.options.default_color);
  ShowUpFileSummary(session.screen, state.counts, state.up_files);
}

int Main(int argc, char** argv) {
  TakeHostLocale();
  const std::string argument = argc > 1 ? SjisFromHost(argv[1]) : std::string();
  switch (RequestOf(argument)) {
    case CommandLineRequest::kUsage:
      ShowUsage();
      return 1;
    case CommandLineRequest::kHelp:
      ShowUsage();
      return 0;
    case CommandLineRequest::kVersion:
      ShowVersion();
      return 0;
    case CommandLineRequest::kNone:
      break;
  }
  if (!StandardStreamsAreTerminals()) {
    SayOnStandardError(kNotATerminal);
    return 255;
  }
  TerminalConsole console;
  console.Open();
  // The state of the run, each part made here and handed to the screens.
  Session session(console);
  Random random(ClockSeed());
  WriteState state(random);
  BrowseChoices choices;
  state.convert_drafts = !HostUsesShiftJis();
  LoadConfiguration(session, choices.youbun_index, argv[0]);
  state.up_dir = session.settings.updir;
  Screen& screen = session.screen;
  TakeOverConsole(screen);
  WaitForRoom(screen);
  ShowHeldMessages(screen);
  // A draft left by a run that ended during a compose is kept; an empty one goes.
  KeepLeftoverDraft(screen, session.paths.text_file, KeptTextsOf(session.paths, state),
                    KeepReason::kRunEnded);
  if (session.settings.ayanami != 0) {
    LoadKeywords(screen, session.settings, session.paths.program_dir, choices.youbun_index,
                 KeywordFile::kInUse);
  }
  RunLogLoop(session, state, choices, argument);
  EndRun(session, state);
  RestoreTerminal();
  return 0;
}

}  // namespace vope
