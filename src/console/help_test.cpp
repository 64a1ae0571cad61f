#include "console/help.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;
using testing::U8;

std::string HelpLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "help line " + std::to_string(i) + "\r\n";
  return text;
}

class HelpTest : public ::testing::Test {
 protected:
  std::string Row(int r) { return world.screen().Row(r); }
  void ShowHelp() { vope::ShowHelp(world.display(), world.dir()); }
  TestWorld world;
};

TEST_F(HelpTest, TwentyTwoLinesAreOnePage) {
  world.WriteFile(kHelpFileName, HelpLines(22));
  world.console().Then([&] {
    EXPECT_EQ(Row(1), std::string(35, ' ') + "help line 1");
    EXPECT_EQ(Row(22), std::string(34, ' ') + "help line 22");
  });
  world.console().Key('x');
  ShowHelp();
  EXPECT_TRUE(world.console().ScriptDone());
  EXPECT_EQ(Row(1), "");  // the next page found the end at once
}

TEST_F(HelpTest, TwentyThreeLinesAreTwoPages) {
  world.WriteFile(kHelpFileName, HelpLines(23));
  world.console().Key('x').Then([&] {
    EXPECT_EQ(Row(1), std::string(34, ' ') + "help line 23");
    EXPECT_EQ(Row(2), "");
  });
  world.console().Key('x');
  ShowHelp();
  EXPECT_TRUE(world.console().ScriptDone());
}

TEST_F(HelpTest, EscapeLeavesAndAnEmptyFileWaitsForNothing) {
  world.WriteFile(kHelpFileName, HelpLines(60));
  world.console().Key(0x1B);
  ShowHelp();
  EXPECT_TRUE(world.console().ScriptDone());
  world.WriteFile(kHelpFileName, "");
  ShowHelp();
  EXPECT_TRUE(world.console().ScriptDone());
}

TEST_F(HelpTest, LinesAreCentredAndEmptyLinesLeaveTheirRowEmpty) {
  world.WriteFile(kHelpFileName, "ヘルプ\r\n\r\n" + std::string(90, 'x') + "\n");
  world.console().Then([&] {
    EXPECT_EQ(Row(1), std::string(37, ' ') + U8(u8"ヘルプ"));
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), std::string(80, 'x'));  // the first 81 bytes, from column 0
    EXPECT_EQ(Row(4), std::string(36, ' ') + std::string(9, 'x'));
  });
  world.console().Key('x');
  ShowHelp();
}

TEST_F(HelpTest, MissingFile) {
  world.console().Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"エラー")), std::string::npos);
    EXPECT_NE(Row(12).find(U8(u8"ヘルプファイル")), std::string::npos);
  });
  world.console().Key('x');
  ShowHelp();
  EXPECT_TRUE(world.console().ScriptDone());
}

}  // namespace
}  // namespace vope
