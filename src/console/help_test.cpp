#include "console/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/console/console_world.h"

namespace vope {
namespace {

using testing::ConsoleWorld;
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
  ConsoleWorld world;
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

// Page Down, as a terminal sends it, shows the next page as any key does.
TEST_F(HelpTest, PageDownShowsTheNextPage) {
  world.WriteFile(kHelpFileName, HelpLines(50));
  world.console().Sent("\x1b[6~").Then(
      [&] { EXPECT_EQ(Row(1), std::string(34, ' ') + "help line 23"); });
  world.console().Sent("\x1b[6~").Then(
      [&] { EXPECT_EQ(Row(1), std::string(34, ' ') + "help line 45"); });
  world.console().Sent("\x1b");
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

// The columns at which a text begins after a gap of two or more blanks.
std::vector<int> ColumnsAfterGaps(const testing::VirtualScreen& screen, int row) {
  std::vector<int> columns;
  auto blank = [&](int c) { return screen.Text(row, c, 1) == " "; };
  for (int c = 2; c < screen.columns(); ++c) {
    if (!blank(c) && blank(c - 1) && blank(c - 2)) columns.push_back(c);
  }
  return columns;
}

// Every page of the demo's help file: every row of every page starts at one
// column, so that nothing moves from one page to the next, and where every
// row below a block's heading has columns, their last columns line up.
TEST_F(HelpTest, TheDemoHelpFileLinesUpEveryBlock) {
  std::ifstream in(std::string(VOPE_SOURCE_DIR) + "/demo/files/vopehelp.txt", std::ios::binary);
  std::stringstream utf8;
  utf8 << in.rdbuf();
  world.WriteFile(kHelpFileName, utf8.str());  // its UTF-8 source, as a user may save it
  int pages = 0;
  size_t start = std::string::npos;  // of the first row shown
  auto check_page = [&] {
    ++pages;
    const testing::VirtualScreen& screen = world.screen();
    std::vector<int> rows;  // of the block being read
    auto check_block = [&] {
      if (rows.empty()) return;
      if (start == std::string::npos) start = Row(rows[0]).find_first_not_of(' ');
      std::vector<int> last_columns;
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string text = Row(rows[i]);
        EXPECT_EQ(text.find_first_not_of(' '), start) << "row " << rows[i] << "\n" << screen.Dump();
        const std::vector<int> columns = ColumnsAfterGaps(screen, rows[i]);
        if (i > 0 && !columns.empty()) last_columns.push_back(columns.back());
      }
      if (last_columns.size() == rows.size() - 1) {
        for (int column : last_columns) {
          EXPECT_EQ(column, last_columns[0]) << "rows from " << rows[0] << "\n" << screen.Dump();
        }
      }
      rows.clear();
    };
    for (int r = 1; r <= 22; ++r) {
      if (Row(r).empty()) {
        check_block();
      } else {
        rows.push_back(r);
      }
    }
    check_block();
  };
  for (int page = 0; page < 4; ++page) world.console().Then(check_page).Key('x');
  ShowHelp();
  EXPECT_EQ(pages, 4);
  EXPECT_TRUE(world.console().ScriptDone());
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
