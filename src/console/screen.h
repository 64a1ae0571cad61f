// Console output and the standard screen layout: every write goes to the
// console in one piece; colours, clearing, line insert and delete, cursor and
// console switches are the configured escape strings; only cursor positioning
// is fixed. Also the title bar, the four ways of preparing the screen, and the
// marking of a selected item.
#pragma once

#include <string>
#include <string_view>

namespace vope {

constexpr int kScreenColumns = 80;
constexpr const char* kVersionText = "v1.96";
// A row of 80 blanks, to blank a row or draw the rule.
extern const std::string BlankLine;

void Print(std::string_view text);
void PrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ESC followed by the setting's text (ESC alone for an empty setting).
void SendEscape(const std::string& setting);
void MoveCursor(int column, int row);
void PrintReversed(std::string_view text);
// The program's name in the titles, picked by the setting name.
const char* TitleName();
std::string TitleBarText();
void DrawTitleBar();
void PrepareScreen(int mode);
void MarkSelection();

}  // namespace vope
