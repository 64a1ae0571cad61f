#include "console/screen.h"

#include <cstdarg>
#include <cstdio>

#include "app/text_utils.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace vope {

namespace {

constexpr int kTitleNameBytes = 12;  // the keyword file's field in the title bar

std::string VFormat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

const std::string BlankLine(kScreenColumns, ' ');

void Print(std::string_view text) {
  TheConsole().Write(text);
}

void PrintF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  Print(text);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

void SendEscape(const std::string& setting) {
  // The terminal must know whether the full screen is held, to give it back at any end.
  if (&setting == &settings.console_off) SetConsoleTakenOver(true);
  if (&setting == &settings.console_on) SetConsoleTakenOver(false);
  std::string text = "\x1b";
  text += setting;
  Print(text);
}

void MoveCursor(int column, int row) {
  PrintF("\x1b[%d;%dH", row + 1, column + 1);
}

void PrintReversed(std::string_view text) {
  SendEscape(settings.rev_col);
  Print(text);
  SendEscape(settings.default_color);
}

const char* TitleName() {
  return settings.name == 0 ? "ＶＯＰＥ" : " 妖な観 ";
}

std::string TitleBarText() {
  std::string title =
      Format(" ～ %s %s～%22s[H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：", TitleName(), kVersionText, "");
  if (settings.ayanami == 0) return title + "～ ＯＦＦ ～  ";
  std::string file;
  if (settings.youbun_index >= 0 &&
      settings.youbun_index < static_cast<int>(settings.youbun.size())) {
    file = settings.youbun[settings.youbun_index];
  }
  CutToLimit(file, kTitleNameBytes);  // a longer name would push the title past 80 columns
  return title +
         Format("%s%*s  ", file.c_str(), kTitleNameBytes - static_cast<int>(file.size()), "");
}

void DrawTitleBar() {
  MoveCursor(0, 0);
  PrintReversed(TitleBarText());
}

namespace {

void ClearBodyRows() {
  for (int row = 1; row <= settings.max_line - 2; ++row) {
    MoveCursor(0, row);
    SendEscape(settings.clr_line);
  }
}

void DrawRule() {
  MoveCursor(0, 3);
  SendEscape(settings.under_line);
  Print(BlankLine);
  SendEscape(settings.default_color);
}

}  // namespace

void PrepareScreen(int mode) {
  switch (mode) {
    case 0:
      SendEscape(settings.cls);
      break;
    case 1:
      DrawTitleBar();
      ClearBodyRows();
      DrawRule();
      break;
    case 2:
      DrawTitleBar();
      ClearBodyRows();
      break;
    case 3:
      MoveCursor(0, 1);
      Print(BlankLine + BlankLine);
      SendEscape(settings.under_line);
      MoveCursor(0, 3);
      Print(BlankLine);
      SendEscape(settings.default_color);
      break;
    default:
      break;
  }
}

void MarkSelection() {
  if (settings.select == 0) {
    SendEscape(settings.under_line);
  } else if (settings.select == 1) {
    SendEscape(settings.reverse);
  }
}

}  // namespace vope
