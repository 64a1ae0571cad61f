/*
 * Hands the terminal to an editor or the user's shell and takes it back, and shows the credits and
 * a random one-line message in boxes. Both hand-overs keep one order: the screen is given back,
 * the console released, the command run, the console reclaimed and the screen taken again. Boxes
 * about a failed editor come after that, when they can be drawn and can wait for a key.
 */
#include "console/external.h"

#include <array>

#include "base/text_utils.h"
#include "base/version.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "platform/files.h"
#include "platform/process.h"

namespace vope {

namespace {

// ShowOneLiner needs at least two entries: with one, it would draw the same pick for ever on its
// second call.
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
CommandResult RunExternal(Screen& screen, Command run) {
  Console& console = screen.console();
  console.Release();
  const CommandResult result = run();
  console.Reclaim();
  return result;
}

}  // namespace

// The editor goes in as it stands, so "vi -R" keeps its option; only the path is quoted, so that
// one with a blank stays a single argument.
std::string EditorCommandLine(const std::string& editor, const std::string& path) {
  return editor + " " + QuoteForShell(path);
}

namespace {

// The shell's statuses for a command it did not find and one it could not run.
constexpr int kCommandNotRunnable = 126;
constexpr int kCommandNotFound = 127;
// In bytes; with the 4 columns DrawBox adds that makes 68, within its limit of 78.
constexpr size_t kShownCommandLimit = 64;

// A box when the editor did not run as an editor does; false then.
bool EditorRan(Screen& screen, const std::string& editor, const CommandResult& result) {
  const bool not_run =
      result.exit_status == kCommandNotFound || result.exit_status == kCommandNotRunnable;
  // Any other exit status counts as a run: an editor that ends with 1 brings no box.
  if (result.started && !not_run && (result.signal == 0 || result.keyboard_signal)) return true;
  const std::string why = result.signal != 0 ? Format("シグナル %d で終了しました。", result.signal)
                          : result.started ? Format("終了コード %d", result.exit_status)
                                           : std::string();
  std::string shown = NeutraliseControls(editor);
  // Cut last, so that the limit holds for the text as shown.
  CutToLimit(shown, kShownCommandLimit);
  ShowMessage(screen, "エディターを起動できませんでした。", shown, why, Wait::kForKey);
  return false;
}

}  // namespace

bool RunEditor(Screen& screen, const std::string& editor, const std::string& path) {
  const ScreenOptions& o = screen.options();
  SendEscape(screen, o.default_color);
  SendEscape(screen, o.cursol_on);
  // The standard screen stands behind the editor on the program's own screen;
  // what the user's screen shows is left as it is.
  PrepareScreen(screen, PrepareMode::kStandard);
  GiveScreenBack(screen);
  const std::string command_line = EditorCommandLine(editor, path);
  const CommandResult result = RunExternal(screen, [&] { return RunCommandLine(command_line); });
  // Set again because the editor may have left another colour or cursor state.
  SendEscape(screen, o.default_color);
  SendEscape(screen, o.cursol_off);
  TakeScreen(screen);
  PrepareScreen(screen, PrepareMode::kStandard);
  // Checked before EditorRan, so that lack of memory brings its own box and not a second one about
  // the editor.
  if (result.out_of_memory) {
    ShowMessage(screen, "エラー", "", "メモリーが足りません", Wait::kForKey);
    return false;
  }
  return EditorRan(screen, editor, result);
}

void ShellEscape(Screen& screen) {
  PrepareScreen(screen, PrepareMode::kClear);
  SendEscape(screen, screen.options().cursol_on);
  GiveScreenBack(screen);
  // Printed after the screen is given back, so it stands on the user's screen above the shell. The
  // terminal is still in raw mode here, hence the \r.
  PrintF(screen, "EXITで%sに戻ります。\r\n", TitleName(screen.options()));
  RunExternal(screen, RunUserShell);
  SendEscape(screen, screen.options().cursol_off);
  TakeScreen(screen);
  PrepareScreen(screen, PrepareMode::kStandard);
}

void ShowCredits(Screen& screen, const std::string& user_handle) {
  ShowMessage(
      screen, Format("QZ-BBS用OFF書きツール 「%s」 %s", TitleName(screen.options()), kVersionText),
      "POSIX端末版  Shift-JIS のまま読み書きします",
      Format("%s さん ご利用ありがとうございます。m(__)m", user_handle.c_str()), Wait::kForKey);
}

// Draws until the pick differs from the caller's last one, which is then updated; a start value
// outside 0 to 6, such as -1, lets the first pick stand.
void ShowOneLiner(Screen& screen, Random& random, int& last_one_liner) {
  int pick = 0;
  do {
    pick = random.Next() % static_cast<int>(kOneLiners.size());
  } while (pick == last_one_liner);
  ShowMessage(screen, "", kOneLiners[pick], "", Wait::kForKey);
  last_one_liner = pick;
}

}  // namespace vope
