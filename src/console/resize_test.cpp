// A change of the terminal's size draws the screen's layers again, boxes over
// it too, and a terminal that became too small is told to grow first.
#include <gtest/gtest.h>

#include "console/dialogs.h"
#include "console/keys.h"
#include "support/console/console_world.h"
#include "support/platform/stderr_console.h"

namespace vope {
namespace {

using testing::ConsoleWorld;
using testing::U8;

class ResizeTest : public ::testing::Test {
 protected:
  std::string Row(int r) { return world.screen().Row(r); }
  ConsoleWorld world;
};

// The screen's layers are drawn again, the bottom one first, when its size
// changed; a terminal too small for them is cleared and waits until it grew.
TEST_F(ResizeTest, TheLayersAreDrawnAgainBottomFirstOnceThereIsRoom) {
  Screen& screen = world.display();
  const ScreenLayer page(screen, [&] {
    PrepareScreen(screen, PrepareMode::kStandard);
    MoveCursor(screen, 0, kFirstBodyRow);
    Print(screen, "the page");
  });
  auto page_and_box_shown = [&] {
    EXPECT_EQ(Row(4), "the page");
    EXPECT_NE(Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos);
    EXPECT_EQ(Row(20), "");
  };
  world.console().Then([&] { world.Garble(); }).Key(kResizedKey).Then(page_and_box_shown);
  world.console().Then([&] { world.console().SetSize(70, 25); }).Key(kResizedKey).Then([&] {
    EXPECT_NE(Row(0).find(U8(u8"以上にして下さい")), std::string::npos);
    EXPECT_EQ(Row(4), "");
  });
  world.console().Then([&] { world.console().SetSize(80, 25); }).Key(kResizedKey);
  world.console().Then(page_and_box_shown).Key('y');
  EXPECT_EQ(ConfirmQuit(screen), Answer::kYes);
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
    world.ChangeOptions([&](ScreenOptions& o) { o.max_line = c.max_line; });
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

}  // namespace
}  // namespace vope
