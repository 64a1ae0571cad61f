#include "console/dialogs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "base/text_utils.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "platform/files.h"
#include "platform/terminal.h"

namespace vope {

namespace {

constexpr int kCentre = kCentreColumn;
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

// What the box of a file that cannot be read says of it, by the reason; for
// others it says that the file cannot be read, and the host's reason.
struct ReadFailureLine {
  int error;
  const char* text;
};
constexpr ReadFailureLine kReadFailureLines[] = {
    {0, " が見つかりません"},  // gone again by the time the box is drawn
    {ENOENT, " が見つかりません"},
    {EISDIR, " はディレクトリです"},
    {kNotRegularFile, " は通常のファイルではありません。"},
};

void PrintAt(Screen& screen, int column, int row, std::string_view text) {
  MoveCursor(screen, column, row);
  Print(screen, text);
}

// The text of an input field, edited a character at a time: the cursor
// stands at a character's start, never past the field's last byte; a
// character goes in at the cursor, and the text is cut at the field's width
// without keeping half a character. A character that would not fit whole is
// not taken.
class FieldText {
 public:
  explicit FieldText(size_t width) : width_(width) {}
  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }

  void Insert(std::string_view character) {
    std::string edited = text_;
    edited.insert(cursor_, character);
    CutToLimit(edited, width_);
    if (edited.size() < cursor_ + character.size()) return;
    text_ = std::move(edited);
    cursor_ = StartAtOrBefore(std::min(cursor_ + character.size(), width_ - 1));
  }
  // Removes the character left of the cursor.
  void Backspace() {
    if (cursor_ == 0) return;
    const size_t start = StartAtOrBefore(cursor_ - 1);
    text_.erase(start, cursor_ - start);
    cursor_ = start;
  }

 private:
  // The start of the character that holds the byte at pos (or the text's end).
  size_t StartAtOrBefore(size_t pos) const {
    size_t i = 0;
    while (i < text_.size()) {
      const size_t next = i + (IsLeadByte(text_[i]) && i + 1 < text_.size() ? 2 : 1);
      if (next > pos) return i;
      i = next;
    }
    return i;
  }

  size_t width_;
  std::string text_;
  size_t cursor_ = 0;
};

}  // namespace

int YesNoWordSetCount() {
  return static_cast<int>(kYesNoWords.size() / 4);
}

int DrawBox(Screen& screen, std::string_view line1, std::string_view line2,
            std::string_view line3) {
  const int mid = screen.options().MiddleRow();
  const size_t longest = std::max({line1.size(), line2.size(), line3.size()});
  const int inner = std::min(static_cast<int>(longest) + 4, kMaxInnerWidth);
  const int left = kCentre - (inner + 2) / 2;
  const std::string border(static_cast<size_t>(inner), '-');
  const std::string blanks(static_cast<size_t>(inner), ' ');
  for (int row = mid - 2; row <= mid + 2; ++row) {
    const bool edge = row == mid - 2 || row == mid + 2;
    PrintAt(screen, left, row, edge ? "*" + border + "*" : "|" + blanks + "|");
  }
  const std::array<std::string_view, 3> lines = {line1, line2, line3};
  for (int i = 0; i < 3; ++i) {
    if (lines[i].empty()) continue;
    // A line names files and keywords: one row, within the borders.
    std::string line(lines[i]);
    CutToLimit(line, static_cast<size_t>(inner));
    PrintHighlighted(screen, PlaceCentred(screen, mid - 1 + i, line), Controls::kName);
  }
  return left;
}

std::string PadText(std::string_view text, size_t width) {
  std::string padded(text.substr(0, std::min(text.size(), width)));
  padded.resize(width, ' ');
  return padded;
}

int InputLine(Screen& screen, std::string_view prompt1, std::string_view prompt2, int width,
              std::string& result) {
  DrawBox(screen, prompt1, prompt2, Format("[ %*s ]", width, ""));
  const int row = screen.options().MiddleRow() + 1;
  const int field = kCentre - width / 2;
  FieldText text(static_cast<size_t>(width));
  SendEscape(screen, screen.options().cursol_on);
  int ending = 0;
  // What was typed before the field showed is dropped; what is typed into it
  // is kept, a pasted text or the two bytes of a character alike.
  FlushKeyboard(screen);
  auto draw_text = [&] {
    MoveCursor(screen, field, row);
    PrintHighlighted(screen, PadText(text.text(), static_cast<size_t>(width)));
  };
  auto place_cursor = [&] { MoveCursor(screen, field + static_cast<int>(text.cursor()), row); };
  const ScreenLayer layer(screen, [&] {
    DrawBox(screen, prompt1, prompt2, Format("[ %*s ]", width, ""));
    draw_text();
    SendEscape(screen, screen.options().cursol_on);  // a stop took the screen back with it off
    place_cursor();
  });
  int next_key = -1;  // a key read behind a lead byte that it did not complete
  while (ending == 0) {
    place_cursor();
    const int key = next_key >= 0 ? std::exchange(next_key, -1) : ReadKeyByte(screen);
    if (key == 0) {
      ReadKeyByte(screen);  // an extended key has no use in the field
      continue;
    }
    if (key == 0x0D) {
      ending = kInputEnter;
      continue;
    }
    if (key == 0x1B) {
      ending = kInputEscape;
      continue;
    }
    if (key == 0x08) {
      text.Backspace();
    } else {
      std::string character(1, static_cast<char>(key));
      if (IsLeadByte(character[0])) {
        const int second = ReadKeyByte(screen);
        // A lead byte without its second byte is no character.
        if (!IsTrailByte(static_cast<char>(second))) {
          next_key = second;
          continue;
        }
        character += static_cast<char>(second);
      }
      text.Insert(character);
    }
    draw_text();
  }
  SendEscape(screen, screen.options().cursol_off);
  result = text.text();
  return ending;
}

void ShowMessage(Screen& screen, std::string_view line1, std::string_view line2,
                 std::string_view line3, Wait wait) {
  FlushKeyboard(screen);
  auto draw = [&] {
    DrawBox(screen, line1, line2, line3);
    MoveCursor(screen, 0, screen.options().LastBodyRow());
  };
  draw();
  if (wait == Wait::kForKey) {
    const ScreenLayer layer(screen, draw);
    ReadKeyByte(screen);
  }
  FlushKeyboard(screen);
}

void HoldMessage(Screen& screen, std::string_view line1, std::string_view line2,
                 std::string_view line3) {
  screen.Hold({std::string(line1), std::string(line2), std::string(line3)});
}

void ShowHeldMessages(Screen& screen) {
  const std::vector<BoxLines> held = screen.TakeHeld();
  for (const std::array<std::string, 3>& lines : held) {
    ShowMessage(screen, lines[0], lines[1], lines[2], Wait::kForKey);
  }
}

namespace {

// The two answers of the prompt as it lays them out: the words of the set,
// each selected and not, and where they stand on the row below the lines.
struct YesNoLayout {
  std::string_view yes_selected, no_unselected, yes_unselected, no_selected;
  int row = 0;
  int yes_column = 0;
  int no_column = 0;
};

YesNoLayout LayOutAnswers(const ScreenOptions& o, int left, size_t longest) {
  YesNoLayout l;
  const int set = std::clamp(o.language, 0, YesNoWordSetCount() - 1) * 4;
  l.yes_selected = kYesNoWords[set];
  l.no_unselected = kYesNoWords[set + 1];
  l.yes_unselected = kYesNoWords[set + 2];
  l.no_selected = kYesNoWords[set + 3];
  l.row = o.MiddleRow() + 1;
  l.yes_column = (left + kCentre) / 2 - static_cast<int>(l.yes_selected.size()) / 2;
  l.no_column = (left + kCentre + static_cast<int>(longest) + 4) / 2 -
                static_cast<int>(l.no_unselected.size()) / 2;
  return l;
}

// Both words, the selected one marked.
void DrawAnswers(Screen& screen, const YesNoLayout& l, bool yes) {
  const ScreenOptions& o = screen.options();
  MoveCursor(screen, l.yes_column, l.row);
  if (yes) {
    MarkSelection(screen);
  } else {
    SendEscape(screen, o.default_color);
  }
  Print(screen, yes ? l.yes_selected : l.yes_unselected);
  MoveCursor(screen, l.no_column, l.row);
  if (yes) {
    SendEscape(screen, o.default_color);
  } else {
    MarkSelection(screen);
  }
  Print(screen, yes ? l.no_unselected : l.no_selected);
}

// The answer a key gives (the German words take J for yes), or none; Left
// and Right move the selection.
std::optional<Answer> AnswerOfKey(int command, int language, bool& yes) {
  switch (command) {
    case CmdRight:
    case CmdLeft:
      yes = !yes;
      return std::nullopt;
    case CmdJump:
      if (language == kGermanWords) return Answer::kYes;
      return std::nullopt;
    case CmdYes:
      if (language != kGermanWords) return Answer::kYes;
      return std::nullopt;
    case CmdNo:
    case CmdEscape:
      return Answer::kNo;
    case CmdEnter:
      return yes ? Answer::kYes : Answer::kNo;
    default:
      return std::nullopt;
  }
}

// The answer given stays, marked; the other word is blanked.
void DrawGivenAnswer(Screen& screen, const YesNoLayout& l, Answer answer) {
  const ScreenOptions& o = screen.options();
  const std::string blanks(kAnswerBlankWidth, ' ');
  if (answer == Answer::kYes) {
    MoveCursor(screen, l.yes_column, l.row);
    MarkSelection(screen);
    Print(screen, l.yes_selected);
    SendEscape(screen, o.default_color);
    PrintAt(screen, l.no_column, l.row, blanks);
  } else {
    SendEscape(screen, o.default_color);
    PrintAt(screen, l.yes_column, l.row, blanks);
    MoveCursor(screen, l.no_column, l.row);
    MarkSelection(screen);
    Print(screen, l.no_selected);
  }
  SendEscape(screen, o.default_color);
}

}  // namespace

Answer AskYesNo(Screen& screen, std::string_view line1, std::string_view line2, Answer start) {
  FlushKeyboard(screen);
  const int left = DrawBox(screen, line1, line2, "");
  const YesNoLayout layout =
      LayOutAnswers(screen.options(), left, std::max(line1.size(), line2.size()));
  FlushKeyboard(screen);
  bool yes = start == Answer::kYes;
  const ScreenLayer layer(screen, [&] {
    DrawBox(screen, line1, line2, "");
    DrawAnswers(screen, layout, yes);
  });
  std::optional<Answer> answer;
  while (!answer) {
    DrawAnswers(screen, layout, yes);
    answer = AnswerOfKey(ReadCommand(screen), screen.options().language, yes);
  }
  DrawGivenAnswer(screen, layout, *answer);
  FlushKeyboard(screen);
  return *answer;
}

Answer ConfirmQuit(Screen& screen) {
  return AskYesNo(screen, "終了してよろしいですか？", "");
}

std::string_view PlaceCentred(Screen& screen, int row, std::string_view text) {
  const int length = static_cast<int>(text.size());
  if (length > kScreenColumns) {
    std::string cut(text);
    CutToLimit(cut, kScreenColumns);
    MoveCursor(screen, 0, row);
    return text.substr(0, cut.size());
  }
  MoveCursor(screen, kCentre - length / 2, row);
  return text;
}

void PrintCentered(Screen& screen, int row, std::string_view text, CenterMode mode) {
  if (mode != CenterMode::kPlain && mode != CenterMode::kHighlighted) return;
  const std::string_view placed = PlaceCentred(screen, row, text);
  if (mode == CenterMode::kPlain) {
    Print(screen, placed);
  } else {
    PrintHighlighted(screen, placed);
  }
}

CannotRead WhyCannotRead(std::string_view file_name) {
  const std::string name(file_name);
  const int error = ReadFailureOf(name);
  for (const ReadFailureLine& line : kReadFailureLines) {
    if (line.error == error) return CannotRead{error, name + line.text, ""};
  }
  return CannotRead{error, name + " を読み込めません", ReadErrorText(error)};
}

void ShowNotFound(Screen& screen, std::string_view context, std::string_view file_name) {
  const CannotRead why = WhyCannotRead(file_name);
  const std::string heading = why.reason.empty() ? "エラー" : "エラー：" + why.reason;
  ShowMessage(screen, heading, context, why.line, Wait::kForKey);
}

void AbortProgram(Screen& screen, AbortMode mode) {
  if (mode == AbortMode::kFatalBox) {
    FlushKeyboard(screen);
    ShowMessage(screen, "", "致命的なエラーにより強制終了されます", "", Wait::kForKey);
  }
  if (mode == AbortMode::kAfterBox || mode == AbortMode::kFatalBox) EndAborted(screen);
  ExitProgram(255);
}

}  // namespace vope
