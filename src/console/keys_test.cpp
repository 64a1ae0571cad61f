/*
 * Checks the fixed tables that turn key bytes into commands, then the readers that use them. The
 * table tests call the lookups directly, while the reading tests script the console of a
 * ConsoleWorld with keys typed ahead or pressed during the wait. Ctrl-C ends the process, so its
 * test runs each reader in a child and compares exit status and output.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/dialogs.h"
#include "support/console/console_world.h"
#include "support/platform/stderr_console.h"

namespace vope {
namespace {

using testing::ConsoleWorld;

// Several bytes may share a command: 0x0A, 0x1F, 2 and 5 all mean down. 0x03 gives CmdNone because
// Ctrl-C is acted on where keys are read, not through this table.
TEST(KeyCommands, PlainKeys) {
  const std::pair<int, int> cases[] = {
      {0x0B, CmdUp},
      {'8', CmdUp},
      {0x0C, CmdRight},
      {'6', CmdRight},
      {0x0A, CmdDown},
      {0x1F, CmdDown},
      {'2', CmdDown},
      {'5', CmdDown},
      {0x08, CmdLeft},
      {'4', CmdLeft},
      {'R', CmdReply},
      {'r', CmdReply},
      {'q', CmdQuit},
      {'Y', CmdYes},
      {'n', CmdNo},
      {0x0D, CmdEnter},
      {' ', CmdSpace},
      {0x1B, CmdEscape},
      {'x', CmdSeekBack},
      {'C', CmdSeekForward},
      {'1', CmdSeekBackAlt},
      {'3', CmdSeekForwardAlt},
      {'l', CmdDrive},
      {'@', CmdOneLiner},
      {'b', CmdBoard},
      {'P', CmdView},
      {'f', CmdFiles},
      {'e', CmdEdit},
      {'D', CmdDelete},
      {'o', CmdShell},
      {',', CmdThreadBack},
      {'.', CmdThreadForward},
      {'/', CmdSearchForward},
      {'?', CmdSearchBack},
      {'u', CmdUpFile},
      {'U', CmdUpFile},
      {'t', CmdTitle},
      {'a', CmdAbout},
      {'j', CmdJump},
      {'w', CmdWrite},
      {'m', CmdMail},
      {'h', CmdHelp},
      {'g', CmdAllRead},
      {'K', CmdToggleRead},
      {'k', CmdToggleRead},
      {0x09, CmdNextUnread},
      {'i', CmdNone},
      {'0', CmdNone},
      {'7', CmdNone},
      {'9', CmdNone},
      {'Z', CmdNone},
      {0x82, CmdNone},
      {0x03, CmdNone},
      {'!', CmdNone},
  };
  for (const auto& [key, command] : cases) EXPECT_EQ(CommandForKey(key), command) << key;
}

// Arrow codes count in two forms 0x20 apart, so 0x48 and 0x68 both mean up.
TEST(KeyCommands, ExtendedKeys) {
  const std::pair<int, int> cases[] = {
      {0x48, CmdUp},   {0x68, CmdUp},   {0x4D, CmdRight},  {0x6D, CmdRight},
      {0x50, CmdDown}, {0x70, CmdDown}, {0x4B, CmdLeft},   {0x6B, CmdLeft},
      {0x3B, CmdNone}, {0x52, CmdNone}, {0x49, CmdPageUp}, {0x51, CmdPageDown},
      {0x47, CmdHome}, {0x4F, CmdEnd},  {0x53, CmdNone},   {0x0F, CmdPreviousUnread},
  };
  for (const auto& [code, command] : cases) EXPECT_EQ(CommandForExtendedKey(code), command) << code;
}

TEST(ReadCommand, ReadsExtendedKeysAndDropsWhatWasTypedAhead) {
  ConsoleWorld world;
  world.console().TypeAhead("qqq");
  world.console().Extended(0x48).Key('5').Extended(0x3B);
  // CmdQuit here would mean that a typed-ahead q survived the flush.
  EXPECT_EQ(ReadCommand(world.display()), CmdUp);
  EXPECT_EQ(ReadCommand(world.display()), CmdDown);
  // An extended key without a command still ends the wait.
  EXPECT_EQ(ReadCommand(world.display()), CmdNone);
  EXPECT_TRUE(world.console().ScriptDone());
}

// Ctrl-C ends the run as an abort does, whichever way the key is read, also
// when it was typed ahead and a flush drops the keys around it.
TEST(ReadCommand, CtrlCEndsTheRunWhereverAKeyIsRead) {
  struct Read {
    const char* name;
    bool flushes;
    std::function<void(Screen&)> read;
  };
  const Read reads[] = {
      {"command", true, [](Screen& s) { ReadCommand(s); }},
      {"key byte", false, [](Screen& s) { ReadKeyByte(s); }},
      {"line input", true,
       [](Screen& s) {
         std::string text;
         InputLine(s, "", "", 10, text);
       }},
      {"yes/no", true, [](Screen& s) { AskYesNo(s, "?", ""); }},
      {"message", true, [](Screen& s) { ShowMessage(s, "", "!", "", Wait::kForKey); }},
  };
  for (const Read& r : reads) {
    for (bool typed_ahead : {false, true}) {
      // ReadKeyByte drops nothing, so it would return the typed-ahead a and never come to Ctrl-C.
      if (typed_ahead && !r.flushes) continue;
      ConsoleWorld world;
      if (typed_ahead) {
        world.console().TypeAhead("ab");
        world.console().TypeAheadKey(kInterruptKey);
        world.console().TypeAhead("y");
      } else {
        world.console().Key(kInterruptKey);
      }
      // The child echoes from the read onward, so the pattern holds what EndAborted sends: clear,
      // cursor to the top left, cursor on, screen given back. The closing $ lets nothing follow.
      EXPECT_EXIT(
          {
            world.console().EchoToStderr();
            r.read(world.display());
          },
          ::testing::ExitedWithCode(255),
          testing::Literal("\x1b[2J\x1b[1;1H\x1b[?25h\x1b[?1049l") + "$")
          << r.name << " " << typed_ahead;
      // Only the child used up the scripted keys; this process still holds them.
      world.console().ForgetScript();
    }
  }
}

}  // namespace
}  // namespace vope
