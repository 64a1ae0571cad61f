#include "console/status_line.h"

#include <gtest/gtest.h>

#include <array>

#include "support/console/console_world.h"

namespace vope {
namespace {

using testing::ConsoleWorld;

// The name at the left, the places two blanks apart at the right, 79 columns
// in all; a name too long for its room keeps its end behind "…", never half
// a character.
std::string Repeat(const char* text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// The name at the left, the places two blanks apart at the right, 79 columns
// in all; a name too long for its room keeps its end behind "…", never half
// a character.
TEST(StatusLineText, NameLeftPlacesRightIn79Columns) {
  struct Case {
    StatusLine line;
    std::string text;
  };
  const Case cases[] = {
      {{"atl0713.log", {"12/200"}}, "atl0713.log" + std::string(62, ' ') + "12/200"},
      {{"a.log", {"1/3", "行 1-20/65 30%"}},
       "a.log" + std::string(55, ' ') + "1/3  行 1-20/65 30%"},
      {{"", {"1/1"}}, std::string(76, ' ') + "1/1"},
      {{"name", {}}, "name" + std::string(75, ' ')},
      // 74 columns are left for the name: "…" and its last 72 bytes.
      {{std::string(90, 'n'), {"1/2"}}, "…" + std::string(72, 'n') + "  1/2"},
      // 72 bytes from the end would begin in the middle of 日: 71 are taken.
      {{Repeat("日", 40) + "x", {"1/2"}}, "…" + Repeat("日", 35) + "x   1/2"},
      // Control bytes show as "?", in the name and in the places.
      {{"a\x1b[31mb\tc", {"1\n2"}}, "a?[31mb?c" + std::string(67, ' ') + "1?2"},
      // Places that fill the line leave no room for the name.
      {{"name", {std::string(85, 'p')}}, std::string(79, 'p')},
  };
  for (const Case& c : cases) {
    const std::string text = StatusLineText(c.line);
    EXPECT_EQ(text, c.text) << c.line.name;
    EXPECT_EQ(text.size(), kStatusColumns) << c.line.name;
  }
}

TEST(StatusLineText, PlacesAndShownLines) {
  EXPECT_EQ(PlaceText(12, 200), "12/200");
  EXPECT_EQ(PlaceText(1000000, 1000000), "1000000/1000000");
  const std::pair<std::array<int, 3>, std::string> cases[] = {
      {{21, 40, 65}, "行 21-40/65 61%"}, {{1, 20, 20}, "行 1-20/20 100%"},
      {{1, 3, 3}, "行 1-3/3 100%"},      {{1, 20, 1000}, "行 1-20/1000 2%"},
      {{1, 0, 0}, "行 0/0 100%"},
  };
  for (const auto& [lines, text] : cases) {
    EXPECT_EQ(ShownLinesText(lines[0], lines[1], lines[2]), text) << text;
  }
}

// The line is drawn on the last row, once while it stands there; cleared
// before a scroll, drawn again after it; nothing at all with status_line = 0.
TEST(StatusLine, DrawnOnTheLastRowOnceAndClearedBeforeAScroll) {
  for (int rows : {25, 40}) {
    ConsoleWorld world(rows);
    world.ChangeOptions([&](ScreenOptions& o) { o.max_line = rows; });
    Screen& screen = world.display();
    const StatusLine line{"a.log", {"1/2"}};
    EXPECT_TRUE(DrawStatusLine(screen, line));
    EXPECT_EQ(world.screen().Row(rows - 1), "a.log" + std::string(71, ' ') + "1/2");
    EXPECT_FALSE(world.screen().Attributes(rows - 1, 0).reverse);
    world.console().ClearWritten();
    EXPECT_FALSE(DrawStatusLine(screen, line));
    EXPECT_EQ(world.console().writes(), 0);
    ClearStatusRow(screen);
    EXPECT_EQ(world.screen().Row(rows - 1), "");
    world.console().ClearWritten();
    ClearStatusRow(screen);  // nothing stands there
    EXPECT_EQ(world.console().writes(), 0);
    EXPECT_TRUE(DrawStatusLine(screen, line));
    PrepareScreen(screen, PrepareMode::kStandard);
    EXPECT_EQ(world.screen().Row(rows - 1), "");
    EXPECT_TRUE(DrawStatusLine(screen, line));

    world.ChangeOptions([&](ScreenOptions& o) { o.status_line = false; });
    PrepareScreen(screen, PrepareMode::kClear);
    world.console().ClearWritten();
    EXPECT_FALSE(DrawStatusLine(screen, line));
    ClearStatusRow(screen);
    EXPECT_EQ(world.console().writes(), 0);
  }
}

}  // namespace
}  // namespace vope
