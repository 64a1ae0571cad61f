/*
 * Pins down the exit account twice over: as the exact bytes sent to the console or returned as the
 * end note, and as the rows a terminal would show. The byte tests run each pairing of console_on
 * set or empty with pieces added or not. The last test plays a shell session into a virtual screen
 * and checks that it survives.
 */
#include "write/summary.h"

#include <gtest/gtest.h>

#include "support/write/write_world.h"
#include "write/up_file_counts.h"

namespace vope {
namespace {

using testing::U8;
using testing::WriteWorld;

// The kinds left at zero have no line, and the total is 2 + 1 + 12 = 15. Counts are padded to four
// columns, so 2 and 12 end in the same one.
constexpr const char* kCountLines =
    "ノーマルレス :    2 件\r\n"
    "メール  レス :    1 件\r\n"
    " １行ボード  :   12 件\r\n"
    "----------------------\r\n"
    "   合  計    :   15 件\r\n"
    "ｱｯﾌﾟﾌｧｲﾙ     : /home/me/logs/vope.up\r\n"
    "ｱｯﾌﾟﾌｧｲﾙ     : /home/me/atl.up\r\n";

// The same paths, in the same order, as the last two lines of kCountLines.
const std::vector<std::string> kUpFiles = {"/home/me/logs/vope.up", "/home/me/atl.up"};

void AddSomePieces(UpFileCounts& counts) {
  counts[kNormalReplies] = 2;
  counts[kMailReplies] = 1;
  counts[kOneLineBoardPosts] = 12;
}

// Without console_on the summary clears the screen; with it, the shell screen
// that console_on brings back is kept and the lines start on a line of their
// own. The up files added to follow the total.
TEST(UpFileSummary, WhatIsWrittenWithAndWithoutConsoleOn) {
  struct Case {
    const char* console_on;
    bool added;
    std::string written;
  };
  // The option is written without its escape character, which the output has in front. With
  // console_on empty the clearing is expected even when nothing was added; with it set, the shell
  // screen returns first, then the cursor is switched on.
  const Case cases[] = {
      {"", false, "\x1b[?25h\x1b[2J\x1b[1;1H"},
      {"", true, std::string("\x1b[?25h\x1b[2J\x1b[1;1H") + kCountLines},
      {"[?1049l", false, "\x1b[?1049l\x1b[?25h"},
      {"[?1049l", true, std::string("\x1b[?1049l\x1b[?25h\r\n") + kCountLines},
  };
  for (const Case& c : cases) {
    WriteWorld world;
    world.ChangeOptions([&](ScreenOptions& o) { o.console_on = c.console_on; });
    if (c.added) AddSomePieces(world.write_state().counts);
    // Forgets what the set-up wrote, so that the comparison sees the summary's bytes alone.
    world.console().ClearWritten();
    ShowUpFileSummary(world.display(), world.write_state().counts,
                      c.added ? kUpFiles : std::vector<std::string>{});
    EXPECT_EQ(world.console().written(), c.written) << c.console_on << " " << c.added;
  }
}

// What an end by Ctrl-C, an abort or a signal says once the terminal is back:
// the summary's lines as the normal end prints them, nothing when nothing was
// added.
TEST(UpFileSummary, TheEndNoteIsTheSummarysLines) {
  struct Case {
    const char* console_on;
    bool added;
    std::string note;
  };
  // Unlike the summary, the note holds neither the console_on sequence nor the one that shows the
  // cursor, and is wholly empty when nothing was added.
  const Case cases[] = {
      {"", false, ""},
      {"", true, std::string("\x1b[2J\x1b[1;1H") + kCountLines},
      {"[?1049l", false, ""},
      {"[?1049l", true, std::string("\r\n") + kCountLines},
  };
  for (const Case& c : cases) {
    WriteWorld world;
    world.ChangeOptions([&](ScreenOptions& o) { o.console_on = c.console_on; });
    if (c.added) AddSomePieces(world.write_state().counts);
    EXPECT_EQ(EndNoteText(world.options(), world.write_state().counts,
                          c.added ? kUpFiles : std::vector<std::string>{}),
              c.note)
        << c.console_on << " " << c.added;
  }
}

TEST(UpFileSummary, TheShellScreenComesBackWithTheLinesBelowIt) {
  for (bool added : {false, true}) {
    WriteWorld world;
    // The shell's three lines fill rows 0 to 2 and leave the cursor at the start of row 3, where
    // it must be found again.
    world.screen().Feed("$ ls\r\nvope.cfg\r\n$ vope a.log\r\n");
    TakeScreen(world.display());
    PrepareScreen(world.display(), PrepareMode::kStandard);
    if (added) AddSomePieces(world.write_state().counts);
    ShowUpFileSummary(world.display(), world.write_state().counts,
                      added ? kUpFiles : std::vector<std::string>{});
    const testing::VirtualScreen& screen = world.screen();
    EXPECT_FALSE(screen.AltScreen());
    EXPECT_EQ(screen.Row(0), "$ ls") << screen.Dump();
    EXPECT_EQ(screen.Row(1), "vope.cfg");
    EXPECT_EQ(screen.Row(2), "$ vope a.log");
    if (added) {
      // The line break sent first leaves row 3 blank. Three count lines take rows 4 to 6 and the
      // rule row 7, so the total stands on row 8, the paths on 9 and 10, and the cursor ends on
      // 11.
      EXPECT_EQ(screen.Row(4), U8(u8"ノーマルレス :    2 件")) << screen.Dump();
      EXPECT_EQ(screen.Row(8), U8(u8"   合  計    :   15 件"));
      EXPECT_EQ(screen.Row(9), U8(u8"ｱｯﾌﾟﾌｧｲﾙ     : /home/me/logs/vope.up"));
      EXPECT_EQ(screen.Row(10), U8(u8"ｱｯﾌﾟﾌｧｲﾙ     : /home/me/atl.up"));
      EXPECT_EQ(screen.CursorRow(), 11);
    } else {
      // With nothing added not even the line break is sent, so the cursor stays on row 3.
      EXPECT_EQ(screen.Row(3), "") << screen.Dump();
      EXPECT_EQ(screen.CursorRow(), 3);
    }
    EXPECT_EQ(screen.CursorColumn(), 0);
  }
}

}  // namespace
}  // namespace vope
