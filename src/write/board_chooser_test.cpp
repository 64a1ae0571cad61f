/*
 * Runs ChooseBoard over logs built with chosen board numbers and checks the rows drawn, the
 * highlight, the bytes written and how the chooser ended. Each test queues its keys and checks on
 * the console first; they take effect only once Choose or Chosen at its end starts the chooser, so
 * a check sees the screen as the keys queued before it left it.
 */
#include "write/board_chooser.h"

#include <gtest/gtest.h>

#include "support/write/write_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::U8;
using testing::WriteWorld;

// Gives one result line per number, repeats included, so that a test can list a board twice.
LogBuilder Boards(const std::vector<int>& numbers) {
  LogBuilder log;
  log.ReadSince();
  for (int n : numbers) log.BoardResult(n, 1, "ボード" + std::to_string(n), "未読なし");
  return log.SearchEnd();
}

class BoardChooserTest : public ::testing::Test {
 protected:
  BoardChoice Choose() {
    return ChooseBoard(world.display(), world.log(), "書き込むボードを選んで下さい。");
  }
  // The board chosen, or -1 when the chooser ended otherwise.
  int Chosen() {
    // -1 cannot be mistaken for a board, whose numbers run from 0 to 999.
    const BoardChoice choice = Choose();
    return choice.chosen() ? choice.board : -1;
  }
  std::string Row(int r) { return world.screen().Row(r); }
  // The row expected for a board of Boards: 3 gives 0003, the count of 1 and the title ending in
  // 3. The last text passed to BoardResult is not part of it.
  std::string BoardRow(int n) {
    char number[8];
    std::snprintf(number, sizeof(number), "%04d", n);
    return std::string(number) + ":  (  1" + U8(u8"件) ボード") + std::to_string(n);
  }
  WriteWorld world;
};

TEST_F(BoardChooserTest, BoardsInTheOrderOfListingEachOnce) {
  world.ScanAndOpen(Boards({3, 12, 7, 12}));
  world.console().Then([&] {
    EXPECT_NE(Row(2).find(U8(u8"書き込むボードを選んで下さい。")), std::string::npos);
    EXPECT_EQ(Row(4), BoardRow(3));
    EXPECT_EQ(Row(5), BoardRow(12));
    EXPECT_EQ(Row(6), BoardRow(7));
    // Four results but three rows: the second 12 adds none, and 12 keeps the place of its first
    // listing.
    EXPECT_EQ(Row(7), "");
    EXPECT_TRUE(world.screen().Attributes(4, 0).underline);
    // The highlight reaches the last column because the line is padded with blanks up to there.
    EXPECT_TRUE(world.screen().Attributes(4, 79).underline);
  });
  world.console().Key('2').Then([&] {
    EXPECT_FALSE(world.screen().Attributes(4, 0).underline);
    EXPECT_TRUE(world.screen().Attributes(5, 0).underline);
  });
  world.console().Key('\r');
  EXPECT_EQ(Chosen(), 12);
}

TEST_F(BoardChooserTest, UpOnTheFirstAndDownOnTheLastDrawNothing) {
  world.ScanAndOpen(Boards({3, 12}));
  world.console().Then([&] { world.console().ClearWritten(); });
  world.console().Key('8').Then([&] { EXPECT_EQ(world.console().writes(), 0); });
  // A key without a command still draws the highlighted line again, which also shows that the
  // count of writes does move.
  world.console().Key('g').Then([&] { EXPECT_GT(world.console().writes(), 0); });
  world.console().Keys("2").Then([&] { world.console().ClearWritten(); });
  world.console().Key('2').Then([&] { EXPECT_EQ(world.console().writes(), 0); });
  world.console().Key('q');
  EXPECT_EQ(Choose().end, BoardChoiceEnd::kQuit);
}

TEST_F(BoardChooserTest, MoreBoardsThanAPageScrollAndPage) {
  std::vector<int> numbers;
  for (int n = 1; n <= 30; ++n) numbers.push_back(n);
  world.ScanAndOpen(Boards(numbers));
  // The list fills rows 4 to 23, so 19 steps down put board 20 on the last row and the next one
  // has to scroll.
  for (int i = 0; i < 19; ++i) world.console().Key('2');
  world.console().Then([&] { world.console().ClearWritten(); });
  world.console().Key('2').Then([&] {
    EXPECT_EQ(Row(4), BoardRow(2));
    EXPECT_EQ(Row(23), BoardRow(21));
    EXPECT_TRUE(world.screen().Attributes(23, 0).underline);
    // The sequence counts rows from 1: its row 5 is Row(4), deleted to move the list up.
    EXPECT_NE(world.console().written().find("\x1b[5;1H\x1b[M"), std::string::npos);
  });
  // A page is 20 boards; 21 + 20 goes past the end, so the move stops at 30, with 30 - 19 = 11 on
  // top.
  world.console().Key('6').Then([&] {
    EXPECT_EQ(Row(23), BoardRow(30));  // the last board, on the same screen row
    EXPECT_EQ(Row(4), BoardRow(11));
  });
  world.console().Key('4').Then([&] { EXPECT_EQ(Row(23), BoardRow(10)); });
  world.console().Key('4').Then([&] {
    EXPECT_EQ(Row(4), "");  // the first board on the highlighted row, rows above it empty
    EXPECT_EQ(Row(23), BoardRow(1));
  });
  world.console().Key('8').Then([&] {
    EXPECT_EQ(Row(23), BoardRow(1));  // the first board: Up does nothing
    EXPECT_TRUE(world.screen().Attributes(23, 0).underline);
  });
  world.console().Key(0x1B);
  EXPECT_EQ(Choose().end, BoardChoiceEnd::kCancel);
}

// Page Down and Page Up as Right and Left; Home the first board on the
// first row, End the last on the last row.
TEST_F(BoardChooserTest, PagingKeysPageAndGoToTheFirstAndTheLastBoard) {
  std::vector<int> numbers;
  for (int n = 1; n <= 30; ++n) numbers.push_back(n);
  world.ScanAndOpen(Boards(numbers));
  auto expect_on = [&](int board, int row) {
    // board and row are captured by value, as the check runs after expect_on has returned.
    world.console().Then([&, board, row] {
      EXPECT_EQ(Row(row), BoardRow(board));
      EXPECT_TRUE(world.screen().Attributes(row, 0).underline) << board;
    });
  };
  world.console().Sent("\x1b[6~");
  expect_on(21, 4);
  world.console().Sent("\x1b[F");
  expect_on(30, 23);
  world.console().Sent("\x1b[5~");
  expect_on(10, 23);
  world.console().Sent("\x1bOH");
  expect_on(1, 4);
  // End and Home once more, in the other sequences terminals send for them.
  world.console().Sent("\x1b[4~");
  expect_on(30, 23);
  world.console().Sent("\x1b[1~");
  expect_on(1, 4);
  world.console().Sent("2\r");
  EXPECT_EQ(Chosen(), 2);
}

TEST_F(BoardChooserTest, UpOnTheFirstRowScrollsTheListDownAndDownScrollsItUp) {
  std::vector<int> numbers;
  for (int n = 1; n <= 50; ++n) numbers.push_back(n);
  world.ScanAndOpen(Boards(numbers));
  // One page on from board 1 keeps the highlight on the first row, now with board 21, so that Up
  // has to scroll.
  world.console().Key('6').Then([&] {
    EXPECT_EQ(Row(4), BoardRow(21));
    EXPECT_EQ(Row(23), BoardRow(40));
    world.console().ClearWritten();
  });
  // The last two rows after each scroll: the body's last, and the row below it, empty.
  world.console().Key('8').Then([&] {
    // A row inserted at the top, then the row pushed below the body cleared.
    EXPECT_NE(world.console().written().find("\x1b[5;1H\x1b[L\x1b[25;1H\x1b[2K"),
              std::string::npos);
    EXPECT_EQ(Row(4), BoardRow(20));
    EXPECT_EQ(Row(5), BoardRow(21));
    EXPECT_TRUE(world.screen().Attributes(4, 0).underline);
    EXPECT_EQ(Row(23), BoardRow(39));
    EXPECT_EQ(Row(24), "");
  });
  // From board 20 on row 4, 19 steps reach board 39 on row 23 without a scroll; the step after
  // them scrolls.
  for (int i = 0; i < 19; ++i) world.console().Key('2');
  world.console().Key('2').Then([&] {
    EXPECT_EQ(Row(4), BoardRow(21));
    EXPECT_EQ(Row(23), BoardRow(40));
    EXPECT_TRUE(world.screen().Attributes(23, 0).underline);
    EXPECT_EQ(Row(24), "");
  });
  world.console().Key('f');
  EXPECT_EQ(Choose().end, BoardChoiceEnd::kCancel);
}

TEST_F(BoardChooserTest, ALogWithoutABoardListTellsHowToGetOne) {
  world.ScanAndOpen(LogBuilder().Message({}));
  world.console().Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"ボード情報がログファイル中にありません。")), std::string::npos);
    EXPECT_NE(Row(13).find(U8(u8"ボード情報はN@で得られます。")), std::string::npos);
  });
  // The message waits for a key, and any will do; the chooser then ends without entering its
  // command loop.
  world.console().Key('x');
  EXPECT_EQ(Choose().end, BoardChoiceEnd::kNoBoardList);
}

}  // namespace
}  // namespace vope
