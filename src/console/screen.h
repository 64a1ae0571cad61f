// Console output and the standard screen layout: every write goes to the
// console in one piece; colours, clearing, line insert and delete, cursor and
// console switches are the configured escape strings; only cursor positioning
// is fixed. The Screen owns the options it draws with, the keyword table that
// highlighting reads, and the title bar, the four ways of preparing the screen
// and the marking of a selected item.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keyword_table.h"
#include "platform/console.h"

namespace vope {

constexpr int kScreenColumns = 80;
constexpr int kMinScreenRows = 25;
constexpr int kCentreColumn = 40;
// Rows of the standard layout: the title bar, two header rows, the rule, the body.
constexpr int kTitleRow = 0;
constexpr int kRuleRow = 3;
constexpr int kFirstBodyRow = 4;

// What the console layer needs of the configuration; start-up fills it.
// Escape strings are stored without their leading ESC.
struct ScreenOptions {
  std::string cls;
  std::string clr_line;
  std::string ins_a_line;
  std::string del_a_line;
  std::string under_line;
  std::string reverse;
  std::string rev_col;
  std::string default_color;
  std::string cursol_on;
  std::string cursol_off;
  std::string console_on;
  std::string console_off;
  std::vector<std::string> youbun_color;
  int max_line = kMinScreenRows;
  int select = 0;            // 0 underline, 1 reverse, else no mark for the selected item
  int language = 0;          // the yes/no word set
  int name = 0;              // 0 or 1: the program name of the titles
  int ayanami = 1;           // 0: no keyword highlighting
  std::string keyword_file;  // the name of the keyword file in use, for the title bar
  bool status_line =
      true;  // the list, the reader and the chooser say on the last row where they are
  std::string unread_color;  // an unread entry's row in the list; empty: drawn as any other

  // The body rows 4 to max_line - 2, a page of max_line - 5 of them, and half a
  // page as the reader scrolls it.
  int LastBodyRow() const { return max_line - 2; }
  int PageRows() const { return max_line - 5; }
  int HalfPageRows() const { return max_line - 10; }
  // The row boxes are centred on.
  int MiddleRow() const { return max_line / 2; }
  // The last row, below the body: the status line's.
  int StatusRow() const { return max_line - 1; }
};

// The three lines of a box.
using BoxLines = std::array<std::string, 3>;

class Screen {
 public:
  explicit Screen(Console& console) : console_(&console) {}
  Console& console() { return *console_; }
  void set_console(Console& console) { console_ = &console; }

  const ScreenOptions& options() const { return options_; }
  // Start-up's options, taken once vope.cfg is read.
  void SetOptions(ScreenOptions options) { options_ = std::move(options); }
  // The keyword table highlighting reads, and the name of its file for the title bar.
  const KeywordTable& keywords() const { return keywords_; }
  void UseKeywords(KeywordTable keywords) { keywords_ = std::move(keywords); }
  void NameKeywordFile(std::string name) { options_.keyword_file = std::move(name); }
  // The colour of the next highlighted keyword, which then moves on; it goes
  // back to the first only for a new screen.
  size_t NextColorIndex(size_t colors) {
    const size_t index = color_index_ % colors;
    color_index_ = (index + 1) % colors;
    return index;
  }
  size_t color_index() const { return color_index_; }
  void RestartColors() { color_index_ = 0; }
  // A box said before the screen was taken is held until it is shown.
  void Hold(BoxLines lines) { held_.push_back(std::move(lines)); }
  const std::vector<BoxLines>& held() const { return held_; }
  std::vector<BoxLines> TakeHeld() { return std::exchange(held_, {}); }
  // The status line's text as it stands on the last row; empty when the row
  // holds none of it (cleared, or moved by a scroll).
  const std::string& status_shown() const { return status_shown_; }
  void NoteStatusShown(std::string text) { status_shown_ = std::move(text); }

 private:
  friend class ScreenLayer;
  friend void RedrawLayers(Screen& screen);

  Console* console_;
  ScreenOptions options_;
  KeywordTable keywords_;
  size_t color_index_ = 0;
  // What stands on the screen, from the bottom up: each screen and each box
  // that waits for a key draws itself again when the terminal's size changed.
  std::vector<std::function<void()>> layers_;
  std::vector<BoxLines> held_;
  std::string status_shown_;
};

// A layer for as long as the object lives.
class ScreenLayer {
 public:
  ScreenLayer(Screen& screen, std::function<void()> draw) : screen_(screen) {
    screen_.layers_.push_back(std::move(draw));
  }
  ~ScreenLayer() { screen_.layers_.pop_back(); }
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

 private:
  Screen& screen_;
};

// Draws every layer again, the bottom one first.
void RedrawLayers(Screen& screen);

enum class PrepareMode {
  kClear,       // cls, and the cursor to the top left: before the screen is handed
                // over or for a final message
  kStandard,    // title bar, rows 1 to max_line - 2 cleared (and the status line's row
                // while status_line is on), the rule on row 3
  kNoRule,      // as kStandard without the rule
  kHeaderRows,  // rows 1 and 2 blanked and the rule drawn again
};

// A row of 80 blanks, to blank a row or draw the rule.
extern const std::string BlankLine;

// Sends clr_line on each row from first to last (a status line among them is gone).
void ClearRows(Screen& screen, int first, int last);

void Print(Screen& screen, std::string_view text);
void PrintF(Screen& screen, const char* format, ...) __attribute__((format(printf, 2, 3)));
// ESC followed by the setting's text; nothing for an empty setting, as a lone
// ESC would make the terminal take the bytes after it for a sequence.
std::string EscapeText(const std::string& setting);
void SendEscape(Screen& screen, const std::string& setting);
// ESC [ row ; column H, both counted from 1 (the arguments from 0).
std::string CursorMoveText(int column, int row);
void MoveCursor(Screen& screen, int column, int row);
void PrintReversed(Screen& screen, std::string_view text);
// The program's name in the titles, picked by the setting name.
const char* TitleName(const ScreenOptions& options);
std::string TitleBarText(const ScreenOptions& options);
void DrawTitleBar(Screen& screen);
// A notice in place of the title bar's keyword file field (its label and the
// name), until the title bar is drawn again.
void DrawTitleNotice(Screen& screen, std::string_view notice);
void PrepareScreen(Screen& screen, PrepareMode mode);
void MarkSelection(Screen& screen);

// Sends console_off, taking the full screen, and console_on, giving it back; the
// terminal then knows whether every end of the program must give it back.
void TakeScreen(Screen& screen);
void GiveScreenBack(Screen& screen);
// What every end of the program and every stop sends while the screen is
// taken: the default colour, cursor on, console on; and what takes it again
// after a stop: console off, cursor off.
std::string RestoreText(const ScreenOptions& options);
std::string TakeAgainText(const ScreenOptions& options);
// The end of an abort once its box is read, and of a Ctrl-C wherever a key is
// read: the screen cleared and given back with the cursor on, the console's
// end note (what was written) said, status 255.
[[noreturn]] void EndAborted(Screen& screen);

}  // namespace vope
