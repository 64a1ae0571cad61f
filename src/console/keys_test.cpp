#include "console/keys.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;

TEST(KeyCommands, PlainKeys) {
  const std::pair<int, int> cases[] = {
      {0x0B, CmdUp},         {'8', CmdUp},
      {0x0C, CmdRight},      {'6', CmdRight},
      {0x0A, CmdDown},       {0x1F, CmdDown},
      {'2', CmdDown},        {'5', CmdDown},
      {0x08, CmdLeft},       {'4', CmdLeft},
      {'R', CmdReply},       {'r', CmdReply},
      {'q', CmdQuit},        {'Y', CmdYes},
      {'n', CmdNo},          {0x0D, CmdEnter},
      {' ', CmdSpace},       {0x1B, CmdEscape},
      {'x', CmdSeekBack},    {'C', CmdSeekForward},
      {'1', CmdSeekBackAlt}, {'3', CmdSeekForwardAlt},
      {'l', CmdDrive},       {'@', CmdOneLiner},
      {'b', CmdBoard},       {'P', CmdView},
      {'f', CmdFiles},       {'e', CmdEdit},
      {'D', CmdDelete},      {'o', CmdShell},
      {',', CmdThreadBack},  {'.', CmdThreadForward},
      {'t', CmdTitle},       {'a', CmdAbout},
      {'j', CmdJump},        {'w', CmdWrite},
      {'m', CmdMail},        {'h', CmdHelp},
      {'g', CmdNone},        {'0', CmdNone},
      {'7', CmdNone},        {'9', CmdNone},
      {'Z', CmdNone},        {0x82, CmdNone},
      {0x03, CmdNone},       {'!', CmdNone},
  };
  for (const auto& [key, command] : cases) EXPECT_EQ(CommandForKey(key), command) << key;
}

TEST(KeyCommands, ExtendedKeys) {
  const std::pair<int, int> cases[] = {
      {0x48, CmdUp},   {0x68, CmdUp},   {0x4D, CmdRight}, {0x6D, CmdRight}, {0x50, CmdDown},
      {0x70, CmdDown}, {0x4B, CmdLeft}, {0x6B, CmdLeft},  {0x3B, CmdNone},  {0x47, CmdNone},
  };
  for (const auto& [code, command] : cases) EXPECT_EQ(CommandForExtendedKey(code), command) << code;
}

TEST(ReadCommand, ReadsExtendedKeysAndDropsWhatWasTypedAhead) {
  TestWorld world;
  world.console().TypeAhead("qqq");
  world.console().Extended(0x48).Key('5').Extended(0x3B);
  EXPECT_EQ(ReadCommand(world.display()), CmdUp);
  EXPECT_EQ(ReadCommand(world.display()), CmdDown);
  EXPECT_EQ(ReadCommand(world.display()), CmdNone);
  EXPECT_TRUE(world.console().ScriptDone());
}

}  // namespace
}  // namespace vope
