/*
 * Checks the exact bytes that the drawing functions send and the picture they leave on an emulated
 * terminal. Tests that compare bytes clear the record of written output first; the others read
 * rows and attributes back. Rows are filled with x beforehand where a cleared row must be told
 * from an untouched one.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "support/console/console_world.h"

namespace vope {
namespace {

using testing::ConsoleWorld;
using testing::U8;

class ScreenTest : public ::testing::Test {
 protected:
  // Leaves no blank cell on the 25 rows, so that blanks found later must come from the call under
  // test.
  void FillScreen() {
    for (int row = 0; row < 25; ++row) {
      MoveCursor(s(), 0, row);
      Print(s(), std::string(80, 'x'));
    }
  }
  Screen& s() { return world.display(); }
  ConsoleWorld world;
};

// The size counts bytes, which equal columns here: two for a full-width character, one for a
// half-width one. The lead takes 52, the label 14, the file name's field 12 and the closing blanks
// 2, together 80. The 16 bytes of verylongname.you must therefore be cut to fit.
TEST_F(ScreenTest, TitleBarIsAlways80Columns) {
  const std::pair<std::string, int> names[] = {
      {"a.you", 0}, {"123456789012", 0}, {"verylongname.you", 0}, {"a.you", 1}};
  ScreenOptions o = world.options();
  for (const auto& [file, name] : names) {
    o.keyword_file = file;
    o.name = name;
    EXPECT_EQ(TitleBarText(o).size(), 80u) << file;
  }
  o.keyword_file = "123456789012";
  o.name = 0;
  EXPECT_EQ(TitleBarText(o), " ～ ＶＯＰＥ v1.96～" + std::string(22, ' ') +
                                 "[H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：123456789012  ");
  // With highlighting off, a fixed text of the same 14 columns replaces the name and closing
  // blanks.
  o.ayanami = 0;
  o.name = 1;
  EXPECT_EQ(TitleBarText(o), " ～  妖な観  v1.96～" + std::string(22, ' ') +
                                 "[H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：～ ＯＦＦ ～  ");
}

TEST_F(ScreenTest, TitleBarIsReversed) {
  world.ChangeOptions([](ScreenOptions& o) { o.keyword_file = "key.you"; });
  DrawTitleBar(s());
  EXPECT_EQ(world.screen().Row(0),
            U8(u8" ～ ＶＯＰＥ v1.96～                      [H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：key.you"));
  EXPECT_TRUE(world.screen().Attributes(0, 0).reverse);
  // Row() leaves out trailing blanks, so only the attribute shows that the padding after key.you
  // is reversed up to the last column.
  EXPECT_TRUE(world.screen().Attributes(0, 79).reverse);
}

// The last row is the status line's: cleared with the body while it is on,
// left alone with status_line = 0.
TEST_F(ScreenTest, PrepareScreenModes) {
  for (bool status_line : {false, true}) {
    world.ChangeOptions([&](ScreenOptions& o) { o.status_line = status_line; });
    const std::string last_row = status_line ? "" : std::string(80, 'x');
    FillScreen();
    PrepareScreen(s(), PrepareMode::kStandard);
    for (int row : {1, 2, 4, 23}) EXPECT_EQ(world.screen().Row(row), "") << row;
    // The rule is a row of underlined blanks, which Row() would return as empty, so the cells are
    // read with Text().
    EXPECT_EQ(world.screen().Text(3, 0, 80), std::string(80, ' '));
    EXPECT_TRUE(world.screen().Attributes(3, 0).underline);
    EXPECT_TRUE(world.screen().Attributes(3, 79).underline);
    EXPECT_FALSE(world.screen().Attributes(4, 0).underline);
    EXPECT_EQ(world.screen().Row(24), last_row) << status_line;

    FillScreen();
    PrepareScreen(s(), PrepareMode::kNoRule);
    EXPECT_EQ(world.screen().Row(3), "");
    EXPECT_FALSE(world.screen().Attributes(3, 0).underline);
    EXPECT_EQ(world.screen().Row(24), last_row) << status_line;
  }

  FillScreen();
  // The two header rows go out as one run of 160 blanks from row 1, so blanking row 2 relies on
  // the terminal wrapping after 80 columns.
  PrepareScreen(s(), PrepareMode::kHeaderRows);
  EXPECT_EQ(world.screen().Row(0), std::string(80, 'x'));
  EXPECT_EQ(world.screen().Row(1), "");
  EXPECT_EQ(world.screen().Row(2), "");
  EXPECT_TRUE(world.screen().Attributes(3, 40).underline);
  EXPECT_EQ(world.screen().Row(4), std::string(80, 'x'));

  world.console().ClearWritten();
  // The enumerators end at 3, so 4 reaches the default branch, which writes nothing.
  PrepareScreen(s(), static_cast<PrepareMode>(4));
  EXPECT_EQ(world.console().written(), "");
}

// The setting is one sequence: "[2J" clears without moving the cursor, and the
// next text must start at the top left, as after the console's clear.
TEST_F(ScreenTest, ClearingPutsTheCursorAtTheTopLeft) {
  for (const char* cls : {"[2J", ""}) {
    world.ChangeOptions([&](ScreenOptions& o) { o.cls = cls; });
    FillScreen();
    MoveCursor(s(), 30, 12);
    world.console().ClearWritten();
    PrepareScreen(s(), PrepareMode::kClear);
    EXPECT_EQ(world.console().written(), EscapeText(cls) + "\x1b[1;1H") << cls;
    EXPECT_EQ(world.screen().CursorRow(), 0) << cls;
    EXPECT_EQ(world.screen().CursorColumn(), 0) << cls;
    EXPECT_EQ(world.screen().Row(12), *cls ? "" : std::string(80, 'x')) << cls;
  }
}

// With max_line 30 the body ends on row 28 and the status line has row 29, whose x must outlast
// the first call to show that the second clears it.
TEST_F(ScreenTest, ClearsTheRowsOfALargerScreen) {
  ConsoleWorld tall(30);
  tall.ChangeOptions([&](ScreenOptions& o) { o.max_line = 30; });
  for (int row = 0; row < 30; ++row) {
    MoveCursor(tall.display(), 0, row);
    Print(tall.display(), "x");
  }
  tall.ChangeOptions([&](ScreenOptions& o) { o.status_line = false; });
  PrepareScreen(tall.display(), PrepareMode::kStandard);
  EXPECT_EQ(tall.screen().Row(28), "");
  EXPECT_EQ(tall.screen().Row(29), "x");
  tall.ChangeOptions([&](ScreenOptions& o) { o.status_line = true; });
  PrepareScreen(tall.display(), PrepareMode::kStandard);
  EXPECT_EQ(tall.screen().Row(29), "");
}

TEST_F(ScreenTest, EscapesAndCursor) {
  world.console().ClearWritten();
  MoveCursor(s(), 0, 0);
  // The arguments are column then row from 0, the sequence is row then column from 1, so 79 and 24
  // become 25;80.
  MoveCursor(s(), 79, 24);
  PrintReversed(s(), "T");
  EXPECT_EQ(world.console().written(), "\x1b[1;1H\x1b[25;80H\x1b[7mT\x1b[0m");
}

// A lone ESC would make the terminal read what follows it (the shell's prompt
// after the run, an editor's first bytes) as part of a sequence.
TEST_F(ScreenTest, AnEmptySettingSendsNoByte) {
  world.ChangeOptions([](ScreenOptions& o) {
    o.rev_col = "";
    o.cursol_on = "";
    o.console_off = "";
  });
  world.console().ClearWritten();
  SendEscape(s(), std::string());
  // An empty write would not show in written(), so the writes are counted.
  EXPECT_EQ(world.console().writes(), 0);
  PrintReversed(s(), "T");
  EXPECT_EQ(world.console().written(), "T\x1b[0m");
  ScreenOptions o = world.options();
  EXPECT_EQ(RestoreText(o), "\x1b[0m\x1b[?1049l");
  EXPECT_EQ(TakeAgainText(o), "\x1b[?25l");
  o.default_color = "";
  o.console_on = "";
  o.cursol_off = "";
  EXPECT_EQ(RestoreText(o), "");
  EXPECT_EQ(TakeAgainText(o), "");
}

TEST_F(ScreenTest, MarkSelectionBySelect) {
  const std::pair<int, std::string> cases[] = {{0, "\x1b[4m"}, {1, "\x1b[7m"}, {2, ""}, {-1, ""}};
  for (const auto& [select, sent] : cases) {
    world.ChangeOptions([&](ScreenOptions& o) { o.select = select; });
    world.console().ClearWritten();
    MarkSelection(s());
    EXPECT_EQ(world.console().written(), sent) << select;
  }
}

TEST_F(ScreenTest, TakingAndGivingBackTheScreenTellTheConsole) {
  world.console().ClearWritten();
  TakeScreen(s());
  EXPECT_TRUE(world.console().taken_over());
  GiveScreenBack(s());
  EXPECT_FALSE(world.console().taken_over());
  EXPECT_EQ(world.console().written(), "\x1b[?1049h\x1b[?1049l");
  // Colour and cursor are restored before the screen is given back; taking it again starts with
  // the screen and then hides the cursor.
  EXPECT_EQ(RestoreText(world.options()), "\x1b[0m\x1b[?25h\x1b[?1049l");
  EXPECT_EQ(TakeAgainText(world.options()), "\x1b[?1049h\x1b[?25l");
}

}  // namespace
}  // namespace vope
