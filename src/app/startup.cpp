#include "app/startup.h"

#include <cstdio>
#include <string>

#include "app/log_loop.h"
#include "app/program_state.h"
#include "config/config_file.h"
#include "config/keywords.h"
#include "config/settings.h"
#include "console/screen.h"
#include "log/index.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "write/summary.h"

namespace vope {

namespace {

constexpr const char* kConfigFileName = "vope.cfg";

const char* const kUsageLines[] = {
    "QZ-BBS用OFF書きﾂｰﾙ 「ＶＯＰＥ」 v1.96    POSIX端末版",
    "",
    "Usage : vope.exe [file_name]",
    "",
    "        file_name                読み込みログファイル名",
    "                                 省略時：簡易ファイラー起動",
    "",
    "example : vope.exe atl0713.log",
};

std::string RestoreText() {
  return "\x1b" + settings.default_color + "\x1b" + settings.cursol_on + "\x1b" +
         settings.console_on;
}

// Finds program_dir and reads vope.cfg; ends the program when it is missing.
void LoadConfiguration(const char* argv0) {
  program_dir = ProgramDirectory(argv0);
  temp_dir = program_dir;
  SetCaseFoldingDirectory(program_dir);
  const std::string config_path = program_dir + kConfigFileName;
  auto config = InFile::Open(config_path);
  if (!config) {
    PrintF("%sが見つかりません。_oﾛ=ﾊﾟﾀ\r\n", config_path.c_str());
    ExitProgram(255);
  }
  ReadConfig(*config);
  index_path = temp_dir + kIndexFileName;
}

void TakeOverConsole() {
  SetRestoreText(RestoreText());
  SendEscape(settings.default_color);
  SendEscape(settings.cursol_off);
  SendEscape(settings.console_off);
}

}  // namespace

bool IsUsageRequest(std::string_view argument) {
  if (argument.empty()) return false;
  if (argument[0] == '?' || (argument.size() > 1 && argument[1] == '?')) return true;
  return argument.size() > 1 && argument[0] == '-' && (argument[1] == 'h' || argument[1] == 'H');
}

void ShowUsage() {
  for (const char* line : kUsageLines) {
    std::fputs(HostFromSjis(line).c_str(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

int Main(int argc, char** argv) {
  const std::string argument = argc > 1 ? SjisFromHost(argv[1]) : std::string();
  // Without a log name the file chooser would open; it is not part of the program yet.
  if (argc < 2 || IsUsageRequest(argument)) {
    ShowUsage();
    return 1;
  }
  SeedRandomFromClock();
  static TerminalConsole console;
  console.Open();
  SetConsole(&console);
  LoadConfiguration(argv[0]);
  TakeOverConsole();
  if (settings.ayanami != 0) LoadKeywords(1);
  RunLogLoop(argument);
  ShowUpFileSummary();
  RestoreTerminal();
  return 0;
}

}  // namespace vope
