// A change of the terminal's size draws the screen again, boxes over it too,
// and a terminal that became too small is told to grow first.
#include <gtest/gtest.h>

#include "browse/entry_list.h"
#include "browse/reader.h"
#include "chooser/file_chooser.h"
#include "console/dialogs.h"
#include "console/keys.h"
#include "support/stderr_console.h"
#include "support/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::TestWorld;
using testing::U8;

class ResizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogBuilder log;
    log.Message({1, "A1", "ねこ", 3, "b", "題1", {"本文の一行目"}});
    log.Message({2, "A1", "ねこ", 3, "b", "題2", {"二通目"}});
    world.ScanAndOpen(log);
  }
  // What a terminal does to the rows when its size changes.
  void Garble() {
    for (int r = 0; r < 25; ++r) {
      MoveCursor(world.display(), 0, r);
      Print(world.display(), std::string(80, '#'));
    }
  }
  std::string Row(int r) { return world.screen().Row(r); }
  TestWorld world;
};

TEST_F(ResizeTest, TheListIsDrawnAgain) {
  world.console().Then([&] { Garble(); }).Key(kResizedKey).Then([&] {
    EXPECT_EQ(Row(4).substr(0, 9), "M003 0001");
    EXPECT_EQ(Row(5).substr(0, 9), "M003 0002");
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(Row(1), "Message  #1 is from: A1 " + U8(u8"ねこ"));
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kToChooser);
}

TEST_F(ResizeTest, ABoxIsDrawnAgainOverItsScreen) {
  world.console().Key('\r').Key('q').Then([&] { Garble(); }).Key(kResizedKey).Then([&] {
    EXPECT_EQ(Row(4), U8(u8"本文の一行目"));  // the reader behind the question
    EXPECT_NE(Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos);
    EXPECT_NE(Row(13).find(U8(u8"はい")), std::string::npos);
  });
  world.console().Key('y');
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kEndProgram);
}

TEST_F(ResizeTest, ATooSmallTerminalIsToldToGrowFirst) {
  world.console().Then([&] { world.console().SetSize(70, 25); }).Key(kResizedKey).Then([&] {
    // × takes two columns; the terminal draws it in one and the second stays blank.
    EXPECT_EQ(Row(0), U8(u8"画面を80桁× 25行以上にして下さい（ESCで終了）"));
    for (int r = 1; r < 25; ++r) EXPECT_EQ(Row(r), "") << r;  // the list is cleared away
  });
  // Other keys wait, an extended key too: Page Down's code is the byte of Q.
  world.console().Key('x').Extended(0x51).Key(' ');
  world.console().Then([&] { world.console().SetSize(80, 24); }).Key(kResizedKey);
  world.console().Then([&] { world.console().SetSize(100, 30); }).Key(kResizedKey).Then([&] {
    EXPECT_NE(Row(0).find(U8(u8"ＶＯＰＥ")), std::string::npos);
    EXPECT_EQ(Row(4).substr(0, 9), "M003 0001");
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kToChooser);
}

// ESC, Q and Ctrl-C leave the wait as an abort ends the run, also where no
// terminal can hold max_line.
TEST_F(ResizeTest, TheWaitForRoomIsLeftWithEscQOrCtrlC) {
  struct Case {
    int columns, rows, max_line, key;
  };
  const Case cases[] = {
      {80, 24, 25, 0x1B},          {80, 24, 25, 'Q'},      {79, 30, 25, 'q'},
      {80, 24, 25, kInterruptKey}, {200, 100, 6145, 0x1B}, {200, 100, 6145, kInterruptKey},
  };
  for (const Case& c : cases) {
    world.options().max_line = c.max_line;
    world.console().SetSize(c.columns, c.rows);
    world.console().Key('x').Key(c.key);
    EXPECT_EXIT(
        {
          world.console().EchoToStderr();
          WaitForRoom(world.display());
        },
        ::testing::ExitedWithCode(255),
        testing::Literal(U8(u8"以上にして下さい（ESCで終了）") +
                         "\x1b[2J\x1b[1;1H\x1b[?25h\x1b[?1049l") +
            "$")
        << c.key << " " << c.max_line;
    world.console().ForgetScript();
  }
}

// After a stop the shell has drawn on the screen: the program draws it anew.
TEST_F(ResizeTest, CtrlZStopsAndTheScreenIsDrawnAgainAfter) {
  world.console().Key('\r').Key('q').Then([&] { Garble(); }).Key(kSuspendKey).Then([&] {
    EXPECT_EQ(world.console().suspends(), 1);
    EXPECT_EQ(Row(4), U8(u8"本文の一行目"));
    EXPECT_NE(Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos);
    EXPECT_EQ(Row(20), "");
  });
  world.console().Key('y');
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kEndProgram);
}

// Taking the screen again after a stop hides the cursor; the field shows it.
TEST_F(ResizeTest, TheLineInputShowsItsCursorAgainAfterAStop) {
  std::string text;
  world.console().Keys("ab").Then([&] { world.console().ClearWritten(); }).Key(kSuspendKey);
  world.console().Then([&] {
    EXPECT_NE(world.console().written().find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(Row(13).find("[ ab"), std::string::npos) << world.screen().Dump();
  });
  world.console().Key('\r');
  EXPECT_EQ(InputLine(world.display(), "mask", "", 10, text), kInputEnter);
  EXPECT_EQ(text, "ab");
}

TEST_F(ResizeTest, TheFileChooserIsDrawnAgain) {
  world.WriteFile("a.log", "");
  FileChooser chooser;
  chooser.logdir = world.dir();
  chooser.masks = {"*.log"};
  world.console().Then([&] { Garble(); }).Key(kResizedKey).Then([&] {
    EXPECT_NE(Row(2).find("Now Dir"), std::string::npos);
    EXPECT_EQ(Row(24), std::string(80, '#'));  // the row below the body is not the chooser's
  });
  world.console().Key('q').Key('y');
  EXPECT_FALSE(ChooseLog(world.run(), chooser, world.log()));
}

}  // namespace
}  // namespace vope
