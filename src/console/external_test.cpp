/*
 * Runs the console's external calls and its boxes against a scripted console and checks the bytes
 * written, the rows shown and the hand-overs counted. Keys are queued before the call that waits
 * for them, since that call does not return until its box is answered. A check queued ahead of a
 * key runs while the box still stands.
 */
#include "console/external.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "platform/process.h"
#include "support/console/console_world.h"

namespace vope {
namespace {

using testing::ConsoleWorld;
using testing::U8;

TEST(EditorCommand, PathIsQuotedOnlyWhenItNeedsIt) {
  // A single quote cannot stand inside single quotes, so it closes them, follows escaped and opens
  // them again: it's becomes 'it'\''s'.
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp/vopetxt.tmp", "myedit -r /tmp/vopetxt.tmp"},
      {"/tmp/my logs/a.txt", "myedit -r '/tmp/my logs/a.txt'"},
      {"/tmp/it's", "myedit -r '/tmp/it'\\''s'"},
      {"/tmp/$(rm -rf x)", "myedit -r '/tmp/$(rm -rf x)'"},
      {"/tmp/ねこ.txt", "myedit -r '/tmp/ねこ.txt'"},
  };
  for (const auto& [path, command] : cases)
    EXPECT_EQ(EditorCommandLine("myedit -r", path), command);
}

TEST(RunEditor, RunsTheEditorOnTheFileWithTheTerminalHandedOver) {
  ConsoleWorld world;
  // The script writes to "$1", so the file changes only if its path, blank included, arrives as
  // one argument.
  world.WriteFile("edit.sh", "#!/bin/sh\necho edited > \"$1\"\n");
  chmod(world.Path("edit.sh").c_str(), 0755);
  world.WriteFile("my text.txt", "before");
  world.console().ClearWritten();
  RunEditor(world.display(), world.Path("edit.sh"), world.Path("my text.txt"));
  EXPECT_EQ(world.ReadFile("my text.txt"), "edited\n");
  EXPECT_EQ(world.console().releases(), 1);
  EXPECT_EQ(world.console().reclaims(), 1);
  const std::string& out = world.console().written();
  // rfind from position 0 can match only at the very start, so the reset and the visible cursor
  // must come before anything else.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[?25h", 0), 0u);
  // Nothing is drawn on the user's screen between giving it back and taking it again.
  EXPECT_NE(out.find("\x1b[?1049l\x1b[0m\x1b[?25l\x1b[?1049h"), std::string::npos);
  // First and last occurrence coincide, so the alternate screen is left exactly once.
  EXPECT_EQ(out.find("\x1b[?1049l"), out.rfind("\x1b[?1049l"));
  EXPECT_TRUE(world.console().taken_over());
}

TEST(ShellEscape, TellsHowToComeBack) {
  ConsoleWorld world;
  // This shell exits at once, so the call returns without any input.
  setenv("SHELL", "/bin/true", 1);
  world.ChangeOptions([&](ScreenOptions& o) { o.name = 1; });
  world.console().ClearWritten();
  ShellEscape(world.display());
  EXPECT_NE(world.console().written().find("EXITで 妖な観 に戻ります。\r\n"), std::string::npos);
  EXPECT_EQ(world.console().releases(), 1);
  EXPECT_EQ(world.console().reclaims(), 1);
  unsetenv("SHELL");
}

TEST(Credits, ThanksTheFirstBbsRowsUser) {
  ConsoleWorld world;
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(11).find(U8(u8"QZ-BBS用OFF書きツール 「ＶＯＰＥ」 v1.96")),
              std::string::npos);
    // The blank takes one column and each kana two, hence 5.
    EXPECT_EQ(world.screen().Text(13, world.screen().FindColumn(13, U8(u8" さん")), 5),
              U8(u8" さん"));
  });
  world.console().Key('x');
  ShowCredits(world.display(), "");
}

TEST(OneLiner, NeverTheSameTwiceAndNotRowZeroFirst) {
  ConsoleWorld world;
  int last_one_liner = 0;
  Random random(7);
  std::set<std::string> seen;
  std::string previous;
  for (int i = 0; i < 40; ++i) {
    world.console().Key('x');
    PrepareScreen(world.display(), PrepareMode::kClear);
    ShowOneLiner(world.display(), random, last_one_liner);
    const std::string shown = world.screen().Row(12);
    if (i == 0) {
      EXPECT_EQ(shown.find(U8(u8"見つかってしまった")), std::string::npos);
    }
    // previous starts empty, so the first round also proves that the row is not blank.
    EXPECT_NE(shown, previous);
    previous = shown;
    seen.insert(shown);
  }
  // Two lines taking turns would pass the check above; this one demands real variety.
  EXPECT_GE(seen.size(), 5u);
}

}  // namespace
}  // namespace vope
