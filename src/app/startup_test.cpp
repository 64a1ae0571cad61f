/*
 * Checks the exact bytes sent at the end of a run, the reading of the arguments, and the usage and
 * help texts. Only the first test needs a TestWorld, for the session, the write state and a
 * console that keeps what was written. The others pass plain values, and the parser gets its file
 * check as a function, so no real file is needed.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;

TEST(EndRun, SendsTheDefaultColourLikeEveryOtherEnd) {
  TestWorld world;
  // Drops anything written before this point, so that the comparison sees only what EndRun sends.
  world.console().ClearWritten();
  EndRun(world.session(), world.write_state());
  // The order counts too: colours reset, alternate screen left, cursor shown.
  EXPECT_EQ(world.console().written(), "\x1b[0m\x1b[?1049l\x1b[?25h");
}

// The first argument decides; "--" makes the next one the log whatever it
// begins with, and an argument beginning with "-" is a log only where
// something of that name stands.
TEST(CommandLine, TheFirstArgumentDecides) {
  using R = CommandLineRequest;
  struct Case {
    std::vector<std::string> arguments;
    R request;
    std::string log, option;
  };
  const Case cases[] = {
      {{}, R::kRun, "", ""},
      {{"atl0713.log"}, R::kRun, "atl0713.log", ""},
      {{"atl0713.log", "-v"}, R::kRun, "atl0713.log", ""},
      {{"--help"}, R::kHelp, "", ""},
      {{"--version", "x"}, R::kVersion, "", ""},
      {{"?"}, R::kUsage, "", ""},
      {{"/?"}, R::kUsage, "", ""},
      {{"-h"}, R::kUsage, "", ""},
      {{"-H"}, R::kUsage, "", ""},
      {{"-help"}, R::kUsage, "", ""},
      {{"h"}, R::kRun, "h", ""},
      {{"-v"}, R::kUnknownOption, "", "-v"},
      {{"--verbose"}, R::kUnknownOption, "", "--verbose"},
      {{"-"}, R::kUnknownOption, "", "-"},
      {{"-old.log"}, R::kRun, "-old.log", ""},  // it exists
      {{"--", "-v"}, R::kRun, "-v", ""},
      {{"--", "--help"}, R::kRun, "--help", ""},
      {{"--"}, R::kRun, "", ""},
  };
  // Only "-old.log" exists here, which is all that sets it apart from "-v"; "atl0713.log" is taken
  // as the log although this answers false for it.
  auto exists = [](const std::string& path) { return path == "-old.log"; };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments, exists);
    // An empty argument list has no element 0 to label a failure with.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(line.request, c.request) << shown;
    EXPECT_EQ(line.log, c.log) << shown;
    EXPECT_EQ(line.option, c.option) << shown;
  }
}

// The usage text and the help name the program as it was run.
TEST(CommandLine, TheProgramIsNamedAsItWasRun) {
  EXPECT_EQ(ProgramName("/usr/bin/vope"), "vope");
  EXPECT_EQ(ProgramName("./vp"), "vp");
  EXPECT_EQ(ProgramName("vope"), "vope");
  // Without an argument 0 the name falls back to "vope".
  EXPECT_EQ(ProgramName(nullptr), "vope");
  const std::vector<std::string> usage = UsageLines("vp");
  // The fixed indexes hold the layout: a line added above shifts them.
  EXPECT_EQ(usage[2], "Usage : vp [file_name]");
  EXPECT_EQ(usage[7], "example : vp atl0713.log");
  const std::vector<std::string> help = HelpLines("vp", "/home/me/.config/vope/");
  EXPECT_EQ(help.front(), "Usage: vp [OPTION]... [LOG]");
  EXPECT_EQ(help.back(), "See vope(1).");
  std::string all;
  for (const std::string& line : help) all += line + "\n";
  for (const char* part :
       {"--help", "--version", "vp -- -v", "Enter", "arrow keys", "  R ", "  Q ", "  H ",
        "$VOPE_DIR", "~/.config/vope", "/home/me/.config/vope/vope.cfg"}) {
    EXPECT_NE(all.find(part), std::string::npos) << part;
  }
  // size() counts bytes, so a character outside ASCII takes more than one of the 80.
  for (const std::string& line : help) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace vope
