#include "console/dialogs.h"

#include <algorithm>
#include <array>

#include "app/text_utils.h"
#include "config/settings.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace vope {

namespace {

constexpr int kCentre = 40;
constexpr int kMaxInnerWidth = 78;
constexpr int kAnswerBlankWidth = 6;  // no word is longer

// Per set: yes while selected, no while not selected, yes while not selected, no while selected.
constexpr std::array<const char*, 16> kYesNoWords = {
    "はい",   "イイエ", "ハイ",   "いいえ",  //
    "ＹＥＳ", "ｎｏ",   "ｙｅｓ", "ＮＯ",    //
    "Ｊａ",   "nein",   "ｊａ",   "Nein",    //
    "採用",   "ｷﾔﾂｶ",   "ｻｲﾔｳ",   "却下",    //
};

constexpr int kGermanWords = 2;

int MiddleRow() {
  return settings.max_line / 2;
}

// Moves to where a centred text starts on the row; a text wider than the screen
// starts at column 0 and is cut at its end.
std::string_view PlaceCentred(int row, std::string_view text) {
  const int length = static_cast<int>(text.size());
  if (length > kScreenColumns) {
    std::string cut(text);
    CutToLimit(cut, kScreenColumns);
    MoveCursor(0, row);
    return text.substr(0, cut.size());
  }
  MoveCursor(kCentre - length / 2, row);
  return text;
}

void PrintAt(int column, int row, std::string_view text) {
  MoveCursor(column, row);
  Print(text);
}

}  // namespace

int YesNoWordSetCount() {
  return static_cast<int>(kYesNoWords.size() / 4);
}

int DrawBox(std::string_view line1, std::string_view line2, std::string_view line3) {
  const int mid = MiddleRow();
  const size_t longest = std::max({line1.size(), line2.size(), line3.size()});
  const int inner = std::min(static_cast<int>(longest) + 4, kMaxInnerWidth);
  const int left = kCentre - (inner + 2) / 2;
  const std::string border(static_cast<size_t>(inner), '-');
  const std::string blanks(static_cast<size_t>(inner), ' ');
  for (int row = mid - 2; row <= mid + 2; ++row) {
    const bool edge = row == mid - 2 || row == mid + 2;
    PrintAt(left, row, edge ? "*" + border + "*" : "|" + blanks + "|");
  }
  const std::array<std::string_view, 3> lines = {line1, line2, line3};
  for (int i = 0; i < 3; ++i) {
    if (lines[i].empty()) continue;
    PrintHighlighted(PlaceCentred(mid - 1 + i, lines[i]));
  }
  return left;
}

std::string PadText(std::string_view text, size_t width) {
  std::string padded(text.substr(0, std::min(text.size(), width)));
  padded.resize(width, ' ');
  return padded;
}

int InputLine(std::string_view prompt1, std::string_view prompt2, int width, std::string& result) {
  DrawBox(prompt1, prompt2, Format("[ %*s ]", width, ""));
  const int row = MiddleRow() + 1;
  const int field = kCentre - width / 2;
  std::string text;
  int cursor = 0;
  SendEscape(settings.cursol_on);
  Console& console = TheConsole();
  int ending = 0;
  while (ending == 0) {
    MoveCursor(field + cursor, row);
    FlushKeyboard();
    const int key = console.ReadKey();
    if (key == 0) {
      console.ReadKey();  // an extended key has no use in the field
      continue;
    }
    if (key == 0x0D) {
      ending = 1;
      continue;
    }
    if (key == 0x1B) {
      ending = 2;
      continue;
    }
    if (key == 0x08) {
      if (cursor == 0) continue;
      --cursor;
      text.erase(static_cast<size_t>(cursor), 1);
    } else {
      text.insert(static_cast<size_t>(cursor), 1, static_cast<char>(key));
      cursor = std::min(cursor + 1, width - 1);
      if (text.size() > static_cast<size_t>(width)) text.resize(static_cast<size_t>(width));
    }
    MoveCursor(field, row);
    PrintHighlighted(PadText(text, static_cast<size_t>(width)));
  }
  SendEscape(settings.cursol_off);
  result = text;
  return ending;
}

void ShowMessage(std::string_view line1, std::string_view line2, std::string_view line3,
                 bool wait) {
  FlushKeyboard();
  DrawBox(line1, line2, line3);
  MoveCursor(0, settings.max_line - 2);
  if (wait) TheConsole().ReadKey();
  FlushKeyboard();
}

int AskYesNo(std::string_view line1, std::string_view line2) {
  FlushKeyboard();
  const int left = DrawBox(line1, line2, "");
  const int longest = static_cast<int>(std::max(line1.size(), line2.size()));
  const int set = std::clamp(settings.language, 0, YesNoWordSetCount() - 1) * 4;
  const std::string_view yes_selected = kYesNoWords[set];
  const std::string_view no_unselected = kYesNoWords[set + 1];
  const std::string_view yes_unselected = kYesNoWords[set + 2];
  const std::string_view no_selected = kYesNoWords[set + 3];
  const int row = MiddleRow() + 1;
  const int yes_column = (left + kCentre) / 2 - static_cast<int>(yes_selected.size()) / 2;
  const int no_column =
      (left + kCentre + longest + 4) / 2 - static_cast<int>(no_unselected.size()) / 2;
  FlushKeyboard();
  bool yes = true;
  int answer = -1;
  while (answer < 0) {
    MoveCursor(yes_column, row);
    if (yes) {
      MarkSelection();
    } else {
      SendEscape(settings.default_color);
    }
    Print(yes ? yes_selected : yes_unselected);
    MoveCursor(no_column, row);
    if (yes) {
      SendEscape(settings.default_color);
    } else {
      MarkSelection();
    }
    Print(yes ? no_unselected : no_selected);
    switch (ReadCommand()) {
      case CmdRight:
      case CmdLeft:
        yes = !yes;
        break;
      case CmdJump:
        if (settings.language == kGermanWords) answer = 0;
        break;
      case CmdYes:
        if (settings.language != kGermanWords) answer = 0;
        break;
      case CmdNo:
      case CmdEscape:
        answer = 1;
        break;
      case CmdEnter:
        answer = yes ? 0 : 1;
        break;
      default:
        break;
    }
  }
  const std::string blanks(kAnswerBlankWidth, ' ');
  if (answer == 0) {
    MoveCursor(yes_column, row);
    MarkSelection();
    Print(yes_selected);
    SendEscape(settings.default_color);
    PrintAt(no_column, row, blanks);
  } else {
    SendEscape(settings.default_color);
    PrintAt(yes_column, row, blanks);
    MoveCursor(no_column, row);
    MarkSelection();
    Print(no_selected);
  }
  SendEscape(settings.default_color);
  FlushKeyboard();
  return answer;
}

int ConfirmQuit() {
  return AskYesNo("終了してよろしいですか？", "");
}

void PrintCentered(int row, std::string_view text, int mode) {
  if (mode != 0 && mode != 1) return;
  const std::string_view placed = PlaceCentred(row, text);
  if (mode == 0) {
    Print(placed);
  } else {
    PrintHighlighted(placed);
  }
}

void ShowNotFound(std::string_view context, std::string_view file_name) {
  const std::string line =
      Format("%.*s が見つかりません", static_cast<int>(file_name.size()), file_name.data());
  ShowMessage("エラー", context, line, true);
}

void AbortProgram(int mode) {
  if (mode == 3) {
    FlushKeyboard();
    ShowMessage("", "致命的なエラーにより強制終了されます", "", true);
  }
  if (mode == 2 || mode == 3) {
    PrepareScreen(0);
    SendEscape(settings.cursol_on);
    SendEscape(settings.console_on);
  }
  ExitProgram(255);
}

}  // namespace vope
