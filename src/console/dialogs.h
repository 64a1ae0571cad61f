// Dialog boxes and prompts: one kind of five-row box, centred, holding up to
// three lines, and on it the message box, the yes/no prompt in four word sets,
// the quit question, the missing-file error, line input and the fatal abort.
#pragma once

#include <string>
#include <string_view>

namespace vope {

// Number of yes/no word sets; the valid values of the setting language.
int YesNoWordSetCount();

int DrawBox(std::string_view line1, std::string_view line2, std::string_view line3);
std::string PadText(std::string_view text, size_t width);
// Returns 1 when ended with Enter, 2 with ESC; the typed text is in result either way.
int InputLine(std::string_view prompt1, std::string_view prompt2, int width, std::string& result);
void ShowMessage(std::string_view line1, std::string_view line2, std::string_view line3, bool wait);
// 0 for yes, 1 for no.
int AskYesNo(std::string_view line1, std::string_view line2);
int ConfirmQuit();
void PrintCentered(int row, std::string_view text, int mode);
void ShowNotFound(std::string_view context, std::string_view file_name);
[[noreturn]] void AbortProgram(int mode);

}  // namespace vope
