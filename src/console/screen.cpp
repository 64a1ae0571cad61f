#include "console/screen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>

#include "base/text_utils.h"
#include "base/version.h"
#include "console/highlight.h"
#include "platform/terminal.h"

namespace vope {

namespace {

constexpr int kTitleFileBytes = 12;  // the keyword file's field in the title bar

// The body's rows, and the status line's row where a screen draws one: a
// screen without one leaves it empty.
int LastClearedRow(const ScreenOptions& options) {
  return options.status_line ? options.StatusRow() : options.LastBodyRow();
}

void DrawRule(Screen& screen) {
  MoveCursor(screen, 0, kRuleRow);
  SendEscape(screen, screen.options().under_line);
  Print(screen, BlankLine);
  SendEscape(screen, screen.options().default_color);
}

}  // namespace

const std::string BlankLine(kScreenColumns, ' ');

void ClearRows(Screen& screen, int first, int last) {
  const int status_row = screen.options().StatusRow();
  if (first <= status_row && status_row <= last) screen.NoteStatusShown("");
  // In one write: a row at a time would cost the terminal a write each.
  const std::string clear_line = EscapeText(screen.options().clr_line);
  std::string rows;
  rows.reserve(static_cast<size_t>(std::max(last - first + 1, 0)) * (8 + clear_line.size()));
  for (int row = first; row <= last; ++row) {
    rows += CursorMoveText(0, row);
    rows += clear_line;
  }
  Print(screen, rows);
}

void Print(Screen& screen, std::string_view text) {
  screen.console().Write(text);
}

void PrintF(Screen& screen, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  Print(screen, text);
}

std::string EscapeText(const std::string& setting) {
  if (setting.empty()) return std::string();
  return "\x1b" + setting;
}

void SendEscape(Screen& screen, const std::string& setting) {
  if (!setting.empty()) Print(screen, EscapeText(setting));
}

std::string CursorMoveText(int column, int row) {
  // The most frequent text of all: made without a format.
  // Each number in a field of 12, room for any int.
  std::array<char, 32> move{'\x1b', '['};
  char* end = std::to_chars(move.data() + 2, move.data() + 14, row + 1).ptr;
  *end++ = ';';
  end = std::to_chars(end, end + 12, column + 1).ptr;
  *end++ = 'H';
  return std::string(move.data(), static_cast<size_t>(end - move.data()));
}

void MoveCursor(Screen& screen, int column, int row) {
  Print(screen, CursorMoveText(column, row));
}

void PrintReversed(Screen& screen, std::string_view text) {
  SendEscape(screen, screen.options().rev_col);
  Print(screen, text);
  SendEscape(screen, screen.options().default_color);
}

const char* TitleName(const ScreenOptions& options) {
  return options.name == 0 ? "ＶＯＰＥ" : " 妖な観 ";
}

namespace {

// The title bar up to the keyword file's field.
std::string TitleBarLead(const ScreenOptions& options) {
  return Format(" ～ %s %s～%22s[H] ﾍﾙﾌﾟ  ", TitleName(options), kVersionText, "");
}

}  // namespace

std::string TitleBarText(const ScreenOptions& options) {
  std::string title = TitleBarLead(options) + "妖分設定ﾌｧｲﾙ：";
  if (options.ayanami == 0) return title + "～ ＯＦＦ ～  ";
  // A name from vope.cfg: it never drives the terminal, and a longer one would
  // push the title past 80 columns.
  std::string file = NeutraliseControls(options.keyword_file, Controls::kName);
  CutToLimit(file, kTitleFileBytes);
  return title +
         Format("%s%*s  ", file.c_str(), kTitleFileBytes - static_cast<int>(file.size()), "");
}

void DrawTitleBar(Screen& screen) {
  MoveCursor(screen, 0, kTitleRow);
  PrintReversed(screen, TitleBarText(screen.options()));
}

void DrawTitleNotice(Screen& screen, std::string_view notice) {
  const std::string lead = TitleBarLead(screen.options());
  const size_t width = TitleBarText(screen.options()).size() - lead.size();
  std::string text(notice);
  CutToLimit(text, width);
  text.resize(width, ' ');
  MoveCursor(screen, static_cast<int>(lead.size()), kTitleRow);
  PrintReversed(screen, text);
}

void PrepareScreen(Screen& screen, PrepareMode mode) {
  switch (mode) {
    case PrepareMode::kClear:
      // The console's clear put the cursor at the top left; the setting is one
      // sequence and may not move it.
      SendEscape(screen, screen.options().cls);
      MoveCursor(screen, 0, kTitleRow);
      screen.NoteStatusShown("");
      break;
    case PrepareMode::kStandard:
      DrawTitleBar(screen);
      ClearRows(screen, kTitleRow + 1, LastClearedRow(screen.options()));
      DrawRule(screen);
      break;
    case PrepareMode::kNoRule:
      DrawTitleBar(screen);
      ClearRows(screen, kTitleRow + 1, LastClearedRow(screen.options()));
      break;
    case PrepareMode::kHeaderRows:
      MoveCursor(screen, 0, 1);
      Print(screen, BlankLine + BlankLine);
      SendEscape(screen, screen.options().under_line);
      MoveCursor(screen, 0, kRuleRow);
      Print(screen, BlankLine);
      SendEscape(screen, screen.options().default_color);
      break;
    default:
      break;
  }
}

void MarkSelection(Screen& screen) {
  if (screen.options().select == 0) {
    SendEscape(screen, screen.options().under_line);
  } else if (screen.options().select == 1) {
    SendEscape(screen, screen.options().reverse);
  }
}

void TakeScreen(Screen& screen) {
  SendEscape(screen, screen.options().console_off);
  screen.console().SetTakenOver(true);
}

void GiveScreenBack(Screen& screen) {
  SendEscape(screen, screen.options().console_on);
  screen.console().SetTakenOver(false);
}

std::string RestoreText(const ScreenOptions& o) {
  return EscapeText(o.default_color) + EscapeText(o.cursol_on) + EscapeText(o.console_on);
}

std::string TakeAgainText(const ScreenOptions& o) {
  return EscapeText(o.console_off) + EscapeText(o.cursol_off);
}

void EndAborted(Screen& screen) {
  PrepareScreen(screen, PrepareMode::kClear);
  SendEscape(screen, screen.options().cursol_on);
  GiveScreenBack(screen);
  screen.console().SayEndNote();
  ExitProgram(255);
}

void RedrawLayers(Screen& screen) {
  // A layer may add one of its own while it draws; draw those that stand now.
  const std::vector<std::function<void()>> layers = screen.layers_;
  for (const std::function<void()>& draw : layers) draw();
}

}  // namespace vope
