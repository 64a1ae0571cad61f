/*
 * Gives the screen its terminal options and lets a test change its keywords or spoil its rows.
 */
#include "support/console/console_world.h"

#include <string>

namespace vope::testing {

ScreenOptions TerminalScreenOptions() {
  ScreenOptions o;
  o.cls = "[2J";
  o.clr_line = "[2K";
  o.ins_a_line = "[L";
  o.del_a_line = "[M";
  o.under_line = "[4m";
  o.reverse = "[7m";
  o.rev_col = "[7m";
  o.default_color = "[0m";
  o.cursol_on = "[?25h";
  o.cursol_off = "[?25l";
  o.console_on = "[?1049l";
  o.console_off = "[?1049h";
  o.youbun_color = {"[33m", "[36m"};
  o.keyword_file = "test.you";
  return o;
}

// Works on a copy and hands the whole table back through UseKeywords; words already there stay.
void ScreenWorld::AddKeywords(std::initializer_list<std::string_view> words) {
  KeywordTable table = display().keywords();
  for (std::string_view word : words) table.Add(std::string(word));
  display().UseKeywords(std::move(table));
}

// Covers the first kMinScreenRows rows only, however many the console was given.
void ScreenWorld::Garble() {
  for (int r = 0; r < kMinScreenRows; ++r) {
    MoveCursor(display(), 0, r);
    Print(display(), std::string(kScreenColumns, '#'));
  }
}

ConsoleWorld::ConsoleWorld(int rows) : ScreenWorld(rows) {
  screen_.SetOptions(TerminalScreenOptions());
}

}  // namespace vope::testing
