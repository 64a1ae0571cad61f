#include "console/screen.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;
using testing::U8;

class ScreenTest : public ::testing::Test {
 protected:
  void FillScreen() {
    for (int row = 0; row < 25; ++row) {
      MoveCursor(0, row);
      Print(std::string(80, 'x'));
    }
  }
  TestWorld world;
};

TEST_F(ScreenTest, TitleBarIsAlways80Columns) {
  const std::pair<std::string, int> names[] = {
      {"a.you", 0}, {"123456789012", 0}, {"verylongname.you", 0}, {"a.you", 1}};
  for (const auto& [file, name] : names) {
    settings.youbun = {file};
    settings.name = name;
    EXPECT_EQ(TitleBarText().size(), 80u) << file;
  }
  settings.youbun = {"123456789012"};
  settings.name = 0;
  EXPECT_EQ(TitleBarText(), " ～ ＶＯＰＥ v1.96～" + std::string(22, ' ') +
                                "[H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：123456789012  ");
  settings.ayanami = 0;
  settings.name = 1;
  EXPECT_EQ(TitleBarText(), " ～  妖な観  v1.96～" + std::string(22, ' ') +
                                "[H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：～ ＯＦＦ ～  ");
}

TEST_F(ScreenTest, TitleBarIsReversed) {
  settings.youbun = {"key.you"};
  DrawTitleBar();
  EXPECT_EQ(world.screen().Row(0),
            U8(u8" ～ ＶＯＰＥ v1.96～                      [H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：key.you"));
  EXPECT_TRUE(world.screen().Attributes(0, 0).reverse);
  EXPECT_TRUE(world.screen().Attributes(0, 79).reverse);
}

TEST_F(ScreenTest, PrepareScreenModes) {
  FillScreen();
  PrepareScreen(1);
  for (int row : {1, 2, 4, 23}) EXPECT_EQ(world.screen().Row(row), "") << row;
  EXPECT_EQ(world.screen().Text(3, 0, 80), std::string(80, ' '));
  EXPECT_TRUE(world.screen().Attributes(3, 0).underline);
  EXPECT_TRUE(world.screen().Attributes(3, 79).underline);
  EXPECT_FALSE(world.screen().Attributes(4, 0).underline);
  EXPECT_EQ(world.screen().Row(24), std::string(80, 'x'));

  FillScreen();
  PrepareScreen(2);
  EXPECT_EQ(world.screen().Row(3), "");
  EXPECT_FALSE(world.screen().Attributes(3, 0).underline);
  EXPECT_EQ(world.screen().Row(24), std::string(80, 'x'));

  FillScreen();
  PrepareScreen(3);
  EXPECT_EQ(world.screen().Row(0), std::string(80, 'x'));
  EXPECT_EQ(world.screen().Row(1), "");
  EXPECT_EQ(world.screen().Row(2), "");
  EXPECT_TRUE(world.screen().Attributes(3, 40).underline);
  EXPECT_EQ(world.screen().Row(4), std::string(80, 'x'));

  world.console().ClearWritten();
  PrepareScreen(0);
  EXPECT_EQ(world.console().written(), "\x1b[2J");
  world.console().ClearWritten();
  PrepareScreen(4);
  EXPECT_EQ(world.console().written(), "");
}

TEST_F(ScreenTest, ClearsTheRowsOfALargerScreen) {
  TestWorld tall(30);
  settings.max_line = 30;
  for (int row = 0; row < 30; ++row) {
    MoveCursor(0, row);
    Print("x");
  }
  PrepareScreen(1);
  EXPECT_EQ(tall.screen().Row(28), "");
  EXPECT_EQ(tall.screen().Row(29), "x");
}

TEST_F(ScreenTest, EscapesAndCursor) {
  world.console().ClearWritten();
  MoveCursor(0, 0);
  MoveCursor(79, 24);
  SendEscape(std::string());
  PrintReversed("T");
  EXPECT_EQ(world.console().written(), "\x1b[1;1H\x1b[25;80H\x1b\x1b[7mT\x1b[0m");
}

TEST_F(ScreenTest, MarkSelectionBySelect) {
  const std::pair<int, std::string> cases[] = {{0, "\x1b[4m"}, {1, "\x1b[7m"}, {2, ""}, {-1, ""}};
  for (const auto& [select, sent] : cases) {
    settings.select = select;
    world.console().ClearWritten();
    MarkSelection();
    EXPECT_EQ(world.console().written(), sent) << select;
  }
}

}  // namespace
}  // namespace vope
