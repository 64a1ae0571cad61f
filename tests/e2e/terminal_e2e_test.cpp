// The terminal as the program leaves it in the real program: a terminal too
// small to start in, Ctrl-C wherever a key is read, a stop and fg, empty escape
// settings, and the boxes of start-up on the program's own screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "support/config/program_files.h"
#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

// Where the run ended as an abort ends it: status 255, the shell's screen and
// the terminal's modes back.
void ExpectGivenBack(PtySession& run, const std::string& what) {
  EXPECT_EQ(run.WaitExit(), 255) << what;
  EXPECT_FALSE(run.screen().AltScreen()) << what;
  EXPECT_TRUE(run.ModeGivenBack()) << what;
  EXPECT_NE(run.output().rfind("\x1b[?25h\x1b[?1049l"), std::string::npos) << what;
}

// xterm and its kin open at 80 x 24; max_line -99999999999 reads as 6145.
TEST(TerminalE2E, TheWaitForRoomIsLeftWithEscQOrCtrlC) {
  struct Case {
    int rows;
    const char* max_line;
    const char* key;
  };
  const Case cases[] = {
      {24, "", "\x1b"},
      {24, "", "q"},
      {24, "", "\x03"},
      {25, "max_line = -99999999999\r\n", "\x1b"},
  };
  for (const Case& c : cases) {
    ProgramDir dir;
    dir.WriteFile("vope.cfg", StandardConfig() + c.max_line);
    dir.WriteLog("a.log", OneMessage());
    auto run = dir.Run({"a.log"}, {}, {.rows = c.rows});
    ASSERT_TRUE(run->WaitForText(U8(u8"（ESCで終了）"))) << run->screen().Dump();
    run->WaitQuiet();
    const std::string rows = *c.max_line ? " 6145" : " 25";  // × is drawn in one column
    EXPECT_EQ(run->screen().Row(0),
              U8(u8"画面を80桁×") + rows + U8(u8"行以上にして下さい（ESCで終了）"));
    EXPECT_TRUE(run->screen().AltScreen());
    run->Send("x");  // other keys wait
    run->WaitQuiet();
    run->Send(c.key);
    ExpectGivenBack(*run, c.key);
    EXPECT_FALSE(dir.Exists("vopelog.tmp"));  // nothing was scanned
  }
}

// Ctrl-C on each screen and in each box ends the run.
TEST(TerminalE2E, CtrlCEndsTheRunWhereverAKeyIsRead) {
  struct Case {
    const char* name;
    bool from_chooser;
    std::vector<std::pair<const char*, const char8_t*>> steps;  // keys, and what they show
  };
  const Case cases[] = {
      {"up file question", false, {}},
      {"count screen", false, {{"n", u8"に追加作成します。"}, {"x", u8"Push any key."}}},
      {"list", false, {{"n", u8"に追加作成します。"}, {"x", u8"Push any key."}, {" ", u8"M003"}}},
      {"reader",
       false,
       {{"n", u8"追加作成"}, {"x", u8"Push any key."}, {" ", u8"M003"}, {"\r", u8"本文"}}},
      {"help viewer",
       false,
       {{"n", u8"追加作成"}, {"x", u8"Push any key."}, {" ", u8"M003"}, {"h", u8"ヘルプの一行"}}},
      {"quit question",
       false,
       {{"n", u8"追加作成"},
        {"x", u8"Push any key."},
        {" ", u8"M003"},
        {"q", u8"終了してよろしいですか？"}}},
      {"chooser", true, {}},
      {"drive prompt", true, {{"l", u8"ドライブ名を入れて下さい"}}},
      {"mask input", true, {{"m", u8"ファイルマスクを入力して下さい"}}},
  };
  for (const Case& c : cases) {
    ProgramDir dir;
    dir.WriteLog("a.log", OneMessage());
    dir.WriteFile("vopehelp.txt", "ヘルプの一行\r\n");
    dir.WriteFile("vope.up", "earlier\r\n");
    auto run = c.from_chooser ? dir.Run({}) : dir.Run({"a.log"});
    const std::string first =
        c.from_chooser ? "File Mask : [ *.LOG ]" : U8(u8"vope.up が既に存在します。");
    ASSERT_TRUE(run->WaitForText(first)) << c.name << "\n" << run->screen().Dump();
    run->WaitQuiet();
    for (const auto& [keys, shows] : c.steps) {
      ASSERT_TRUE(run->Press(keys, U8(shows))) << c.name << "\n" << run->screen().Dump();
    }
    run->Send("\x03");
    ExpectGivenBack(*run, c.name);
    EXPECT_EQ(dir.ReadFile("vope.up"), "earlier\r\n") << c.name;
  }
}

// Ctrl-Z, and SIGTSTP from outside, give the terminal back and stop; after fg
// the program takes it again and draws its screen anew.
TEST(TerminalE2E, AStopGivesTheTerminalBackAndFgTakesItAgain) {
  for (const bool key : {true, false}) {
    ProgramDir dir;
    dir.WriteLog("a.log", OneMessage());
    auto run = dir.Run({"a.log"}, {}, {.job_control = true});
    ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
    run->WaitQuiet();
    ASSERT_TRUE(run->Press(" ", "M003 0101")) << run->screen().Dump();
    if (key) {
      run->Send("\x1a");
    } else {
      run->SignalForeground(SIGTSTP);
    }
    ASSERT_TRUE(run->WaitStopped(true)) << key;
    run->WaitQuiet();
    EXPECT_TRUE(run->ModeGivenBack()) << key;
    EXPECT_FALSE(run->screen().AltScreen()) << key;
    const std::string given_back = "\x1b[0m\x1b[?25h\x1b[?1049l";
    const std::string& out = run->output();
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), given_back.size())), given_back) << key;

    run->SignalForeground(SIGCONT);
    ASSERT_TRUE(run->WaitStopped(false)) << key;
    ASSERT_TRUE(run->WaitForText("M003 0101")) << key << "\n" << run->screen().Dump();
    run->WaitQuiet();
    EXPECT_TRUE(run->screen().AltScreen()) << key;
    EXPECT_FALSE(run->ModeGivenBack()) << key;
    EXPECT_NE(run->screen().Row(0).find(U8(u8"ＶＯＰＥ")), std::string::npos) << key;
    // Keys act at once again, without echo.
    ASSERT_TRUE(run->Press("q", U8(u8"終了してよろしいですか？"))) << run->screen().Dump();
    run->Send("y");
    EXPECT_EQ(run->WaitExit(), 0) << key;
    EXPECT_TRUE(run->ModeGivenBack()) << key;
  }
}

// Started with SIGTSTP ignored, where no shell could continue it, the program
// does not stop on Ctrl-Z: it keeps the terminal and answers the next key.
TEST(TerminalE2E, CtrlZWithStopsIgnoredKeepsRunning) {
  ProgramDir dir;
  dir.WriteLog("a.log", OneMessage());
  auto run = dir.Run({"a.log"}, {}, {.job_control = true, .stop_ignored = true});
  ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
  run->WaitQuiet();
  ASSERT_TRUE(run->Press(" ", "M003 0101")) << run->screen().Dump();
  const size_t before = run->output().size();
  run->Send("\x1a");
  EXPECT_FALSE(run->WaitStopped(true, 500));
  ASSERT_TRUE(run->Press("q", U8(u8"終了してよろしいですか？"))) << run->screen().Dump();
  EXPECT_EQ(run->output().find("\x1b[?1049l", before), std::string::npos);
  EXPECT_TRUE(run->screen().AltScreen());
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(run->ModeGivenBack());
}

// A lone ESC would make the terminal take the bytes after it (the shell's
// prompt, the editor's first sequence) for a sequence: every ESC the program
// sends begins one of the configured sequences, ESC [.
TEST(TerminalE2E, EmptyEscapeSettingsSendNoByte) {
  ProgramDir dir;
  dir.WriteLog("a.log", OneMessage());
  for (const char* name : {"edit.sh", "shell.sh"}) {
    dir.WriteFile(name, std::string("#!/bin/sh\nprintf '") + name + " ran\\n'\n");
    chmod(dir.Path(name).c_str(), 0755);
  }
  dir.WriteFile("vope.cfg", StandardConfig() + "editor = " + dir.Path("edit.sh") +
                                "\r\nconsole_on =\r\nconsole_off =\r\ncursol_on =\r\n"
                                "cursol_off =\r\n");
  auto run = dir.Run({}, {"SHELL=" + dir.Path("shell.sh")});
  ASSERT_TRUE(run->WaitForText("File Mask : [ *.LOG ]")) << run->screen().Dump();
  run->WaitQuiet();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(run->Press("6", "a       .log"));  // to a.log
  // What the commands print is drawn over when the chooser comes back.
  for (const char* command : {"e", "o"}) {
    run->Send(command);
    const std::string ran = std::string(*command == 'e' ? "edit" : "shell") + ".sh ran";
    ASSERT_TRUE(run->WaitFor([&](const VirtualScreen&) {
      return run->output().find(ran) != std::string::npos;
    })) << ran;
    run->WaitQuiet();
  }
  ASSERT_TRUE(run->Press("q", U8(u8"終了してよろしいですか？"))) << run->screen().Dump();
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  const std::string& out = run->output();
  for (size_t at = out.find('\x1b'); at != std::string::npos; at = out.find('\x1b', at + 1)) {
    ASSERT_TRUE(at + 1 < out.size() && out[at + 1] == '[')
        << "a lone ESC at " << at << " of " << out.size() << ": " << out.substr(at, 20);
  }
  // The end of the run was looked at too: without console_on the summary clears.
  EXPECT_NE(out.find("\x1b[2J\x1b[1;1H", out.rfind("shell.sh ran")), std::string::npos);
}

// With the alternate screen, a box drawn before the screen is taken would stay
// on the user's shell screen after the run.
TEST(TerminalE2E, TheBoxesOfStartUpStandOnTheProgramsScreen) {
  ProgramDir dir;
  dir.WriteFile("vope.cfg", StandardConfig() + "language = 9\r\n");
  dir.WriteFile("vopetxt.tmp", "my reply\r\n");
  dir.WriteLog("a.log", OneMessage());
  auto run = dir.Run({"a.log"}, {"TEMP=/nowhere"});
  const char8_t* boxes[] = {u8"languageの値が異常です。", u8"テンポラリディレクトリ",
                            u8"前回編集中のテキストを"};
  for (const char8_t* box : boxes) {
    ASSERT_TRUE(run->WaitForText(U8(box))) << run->screen().Dump();
    run->WaitQuiet();
    EXPECT_TRUE(run->screen().AltScreen()) << run->screen().Dump();
    EXPECT_EQ(run->screen().Row(0), "");  // before the first screen is drawn
    run->Send("x");
  }
  ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
  run->WaitQuiet();
  ASSERT_TRUE(run->Press("x", "M003 0101")) << run->screen().Dump();
  ASSERT_TRUE(run->Press("q", U8(u8"終了してよろしいですか？"))) << run->screen().Dump();
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_FALSE(run->screen().AltScreen());
  for (int r = 0; r < 25; ++r) EXPECT_EQ(run->screen().Row(r), "") << r;
}

}  // namespace
}  // namespace vope::testing
