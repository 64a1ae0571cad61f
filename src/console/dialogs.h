// Dialog boxes and prompts: one kind of five-row box, centred, holding up to
// three lines, and on it the message box (shown at once, or held until the
// screen is taken), the yes/no prompt in four word sets, the quit question,
// the missing-file error, line input and the fatal abort.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace vope {

enum class Wait { kNo, kForKey };
enum class CenterMode { kPlain, kHighlighted };
// How AbortProgram ends the program (always with exit code 255).
enum class AbortMode {
  kImmediate,  // while the configuration is read, after a plain message
  kAfterBox,   // clear the screen and give it back, after a box of the caller's
  kFatalBox,   // the fatal box first, then as kAfterBox
};
// The answers of AskYesNo.
enum class Answer { kYes, kNo };
// How InputLine was ended.
constexpr int kInputEnter = 1;
constexpr int kInputEscape = 2;

// Number of yes/no word sets; the valid values of the setting language.
int YesNoWordSetCount();
int DrawBox(Screen& screen, std::string_view line1, std::string_view line2, std::string_view line3);
std::string PadText(std::string_view text, size_t width);
// Returns kInputEnter or kInputEscape; the typed text is in result either way.
int InputLine(Screen& screen, std::string_view prompt1, std::string_view prompt2, int width,
              std::string& result);
void ShowMessage(Screen& screen, std::string_view line1, std::string_view line2,
                 std::string_view line3, Wait wait);
// A box said before the screen is taken (the warnings of start-up) is held,
// and shown, each waiting for a key, once the screen is taken.
void HoldMessage(Screen& screen, std::string_view line1, std::string_view line2,
                 std::string_view line3);
void ShowHeldMessages(Screen& screen);
// start: the answer selected when the prompt opens.
Answer AskYesNo(Screen& screen, std::string_view line1, std::string_view line2,
                Answer start = Answer::kYes);
Answer ConfirmQuit(Screen& screen);
// Moves to where a centred text starts on the row; returns the text, which a
// text wider than the screen starts at column 0 and is cut at its end.
std::string_view PlaceCentred(Screen& screen, int row, std::string_view text);
void PrintCentered(Screen& screen, int row, std::string_view text, CenterMode mode);
// Why a file cannot be opened for reading, as the host tells it now: its box
// line ("NAME が見つかりません", "NAME はディレクトリです", "NAME は通常の
// ファイルではありません。", or "NAME を読み込めません" with the host's reason).
struct CannotRead {
  int error;  // as errno says it; 0 or ENOENT when the file is not found
  std::string line;
  std::string reason;  // empty where the line says it
};
CannotRead WhyCannotRead(std::string_view file_name);
// The box of a file that cannot be opened for reading, saying why.
void ShowNotFound(Screen& screen, std::string_view context, std::string_view file_name);
[[noreturn]] void AbortProgram(Screen& screen, AbortMode mode);

}  // namespace vope
