#include "console/external.h"

#include <array>

#include "config/settings.h"
#include "console/dialogs.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace vope {

namespace {

constexpr std::array<const char*, 7> kOneLiners = {
    "見つかってしまった。(笑)",
    "メモリーのムダ遣いしてます。(ｫ",
    "http://vope.example.jp/",
    "実はここも妖分に反応するのです。(爆)",
    "ここはランダムです。",
    "虹色電脳館は閉局致しました、ご了承下さいませ。",
    "CFGに「name = 1」を記述すると・・・。(謎)",
};

// Runs the command with the terminal out of raw mode.
template <typename Command>
CommandResult RunExternal(Command run) {
  Console& console = TheConsole();
  console.Release();
  const CommandResult result = run();
  console.Reclaim();
  return result;
}

}  // namespace

int last_one_liner = 0;

std::string EditorCommandLine(const std::string& path) {
  return settings.editor + " " + QuoteForShell(path);
}

void RunEditor(const std::string& path) {
  SendEscape(settings.default_color);
  SendEscape(settings.cursol_on);
  SendEscape(settings.console_on);
  PrepareScreen(1);
  const std::string command_line = EditorCommandLine(path);
  const CommandResult result = RunExternal([&] { return RunCommandLine(command_line); });
  PrepareScreen(1);
  SendEscape(settings.default_color);
  SendEscape(settings.cursol_off);
  SendEscape(settings.console_off);
  if (result.out_of_memory) ShowMessage("エラー", "", "メモリーが足りません", true);
}

void DeleteFile(const std::string& path) {
  if (!FileExists(path)) return;
  RemoveFile(path);
}

void ShellEscape() {
  PrepareScreen(0);
  SendEscape(settings.cursol_on);
  SendEscape(settings.console_on);
  PrintF("EXITで%sに戻ります。", TitleName());
  RunExternal(RunUserShell);
  SendEscape(settings.cursol_off);
  SendEscape(settings.console_off);
  PrepareScreen(1);
}

void ShowCredits() {
  const std::string handle = settings.bbs.empty() ? std::string() : settings.bbs[0].user_handle;
  ShowMessage(Format("QZ-BBS用OFF書きツール 「%s」 v1.96", TitleName()),
              "POSIX端末版  Shift-JIS のまま読み書きします",
              Format("%s さん ご利用ありがとうございます。m(__)m", handle.c_str()), true);
}

void ShowOneLiner() {
  int pick = 0;
  do {
    pick = Random() % static_cast<int>(kOneLiners.size());
  } while (pick == last_one_liner);
  ShowMessage("", kOneLiners[pick], "", true);
  last_one_liner = pick;
}

}  // namespace vope
