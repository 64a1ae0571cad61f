// The file chooser in the real program: started without a log, a log is
// chosen, read and left for the chooser, another log of another bbs row is
// answered, and the run ends from the chooser through the summary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/config/program_files.h"
#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

class ChooserE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFieldTemplates(dir.path() + "/");
    // The editor appends a line to what it was given.
    dir.WriteFile("edit.sh", "#!/bin/sh\nprintf 'answer\\n' >> \"$1\"\n");
    chmod(dir.Path("edit.sh").c_str(), 0755);
    dir.WriteFile("vope.cfg", StandardConfig() + "editor = " + dir.Path("edit.sh") +
                                  "\r\nbbs = atl>A01234>ねこ>atl.up>>\r\n");
    std::filesystem::create_directory(dir.Path("logs"));
    dir.WriteLog("logs/a.log", OneMessage({101, "B05678", "いぬ", 3, "ホビー", "模型", {"本文"}}));
    dir.WriteLog(
        "logs/atl0713.log",
        OneMessage({1230, "C09012", "うさぎ", 12, "雑談", "こんにちは", {"はじめまして"}}));
    dir.WriteFile("logs/atl.up", "earlier\r\n");
  }
  void Press(std::string_view keys, std::string_view expect) {
    ASSERT_TRUE(run->Press(keys, expect)) << keys << "\n" << run->screen().Dump();
  }
  // R on the list's entry, answered yes twice: the editor adds its line and the
  // piece goes into the up file; back on the list's line.
  void Reply(std::string_view list_line) {
    Press("r", U8(u8"書き込みにレスを書きますか？"));
    run->Send("y");
    Press("", U8(u8"アップファイルに追加しますか？"));
    Press("y", U8(u8"アップファイルに追加しました。"));
    Press("x", list_line);
  }
  // The 13 columns of the cell at the place of the page, and whether it is the cursor's.
  std::string Cell(int place) { return run->screen().Text(place / 5 + 4, place % 5 * 15 + 3, 13); }
  bool Marked(int place) {
    return run->screen().Attributes(place / 5 + 4, place % 5 * 15 + 3).underline;
  }
  // The directory row: the path in its own letter case.
  static std::string Shown(const std::string& path) {
    return "Now Dir : [ " + std::filesystem::canonical(path).string() + "/ ]";
  }
  ProgramDir dir;
  std::unique_ptr<PtySession> run;
};

TEST_F(ChooserE2E, LogsChosenReadLeftAndAnsweredUntilTheChoosersQuit) {
  run = dir.Run({}, {"SHELL=/bin/sh"});
  ASSERT_TRUE(run->WaitForText("File Mask : [ *.LOG ]")) << run->screen().Dump();
  run->WaitQuiet();
  const VirtualScreen& screen = run->screen();
  EXPECT_NE(screen.Row(2).find(Shown(dir.path())), std::string::npos) << screen.Dump();
  EXPECT_EQ(Cell(1), "        ../  ");
  EXPECT_EQ(Cell(2), "logs    /    ");
  EXPECT_TRUE(Marked(0));
  Press("6", "logs");
  Press("6", "logs");
  EXPECT_TRUE(Marked(2));
  Press("\r", Shown(dir.Path("logs")));
  EXPECT_EQ(Cell(2), "a       .log ");
  EXPECT_EQ(Cell(3), "atl0713 .log ");
  EXPECT_TRUE(Marked(0));
  // The shell opens in the directory listed.
  Press("o", U8(u8"EXITでＶＯＰＥに戻ります。"));
  Press("pwd > here.txt; exit\r", "File Mask : [ *.LOG ]");
  EXPECT_EQ(dir.ReadFile("logs/here.txt"),
            std::filesystem::canonical(dir.Path("logs")).string() + "\n");
  EXPECT_TRUE(Marked(0));

  // The first log: the default row, no up file yet, so no question.
  Press("6", "a       .log");
  Press("6", "a       .log");
  Press("\r", "Push any key.");
  Press(" ", "M003 0101");
  Press("\r", U8(u8"本文"));
  Press("f", "File Mask : [ *.LOG ]");
  EXPECT_NE(screen.Row(2).find(Shown(dir.Path("logs"))), std::string::npos);
  EXPECT_TRUE(Marked(2));  // on the log just read
  EXPECT_FALSE(dir.Exists("vopelog.tmp"));

  // The second log: the atl row and its up file's question.
  Press("6", "atl0713 .log");
  EXPECT_TRUE(Marked(3));
  Press("\r", U8(u8"atl.up が既に存在します。"));
  Press("n", U8(u8"atl.up に追加作成します。"));
  Press("x", "Push any key.");
  Press(" ", "M012 1230");
  Reply("M012 1230");
  Press("\x1b", "File Mask : [ *.LOG ]");
  EXPECT_TRUE(Marked(3));

  Press("q", U8(u8"終了してよろしいですか？"));
  Press("n", "atl0713 .log");
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  bool summary = false;
  for (int r = 0; r < screen.rows(); ++r) {
    summary = summary || screen.Row(r).find(U8(u8"ノーマルレス :    1 件")) != std::string::npos;
  }
  EXPECT_TRUE(summary) << screen.Dump();
  // With an empty updir the up file lies beside the logs; the templates and the
  // header and footer files came from the program directory.
  EXPECT_EQ(dir.ReadFile("logs/atl.up"),
            "earlier\r\nRESP 12 1230 [こんにちは] A01234\r\nH M12 1230 うさぎ\r\n＞はじめまして\r\n"
            "answer\r\nF A01234 ねこ\r\nEND\r\n");
  EXPECT_FALSE(dir.Exists("logs/vope.up"));
  EXPECT_FALSE(dir.Exists("vope.up"));
  EXPECT_FALSE(dir.Exists("vopelog.tmp"));
}

// Started in another directory with a log of it on the command line: the up
// file goes beside the log, the chooser lists the log's directory, and the
// exit summary says where the up file is.
TEST_F(ChooserE2E, ALogFromTheCommandLineKeepsItsUpFileAndItsChooserBesideIt) {
  std::filesystem::create_directory(dir.Path("Home"));
  run = std::make_unique<PtySession>(dir.program(), std::vector<std::string>{"../logs/a.log"},
                                     dir.Path("Home"));
  Press("", "Push any key.");
  Press(" ", "M003 0101");
  Reply("M003 0101");
  Press("\x1b", "File Mask : [ *.LOG ]");
  const VirtualScreen& screen = run->screen();
  EXPECT_NE(screen.Row(2).find(Shown(dir.Path("logs"))), std::string::npos) << screen.Dump();
  EXPECT_EQ(Cell(2), "a       .log ");
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_NE(dir.ReadFile("logs/vope.up").find("answer\r\n"), std::string::npos);
  EXPECT_FALSE(dir.Exists("Home/vope.up"));
  EXPECT_FALSE(dir.Exists("vope.up"));
  const std::string up_file_line =
      U8(u8"ｱｯﾌﾟﾌｧｲﾙ     : ") + std::filesystem::canonical(dir.Path("logs")).string() + "/vope.up";
  bool named = false;
  for (int r = 0; r < screen.rows(); ++r) named = named || screen.Row(r) == up_file_line;
  EXPECT_TRUE(named) << screen.Dump();
}

// Without a log and without logdir the chooser lists the directory the
// program was started in, in its own letter case; logdir, when set, is listed.
TEST_F(ChooserE2E, TheChooserStartsInTheCurrentDirectoryOrInLogdir) {
  std::filesystem::create_directory(dir.Path("MyLogs"));
  dir.WriteLog("MyLogs/Old.log", OneMessage({101, "B05678", "いぬ", 3, "ホビー", "模型", {}}));
  for (bool logdir : {false, true}) {
    if (logdir) {
      dir.WriteFile("vope.cfg", StandardConfig() + "logdir = " + dir.Path("logs") + "\r\n");
    }
    run =
        std::make_unique<PtySession>(dir.program(), std::vector<std::string>{}, dir.Path("MyLogs"));
    Press("", "File Mask : [ *.LOG ]");
    EXPECT_NE(run->screen().Row(2).find(Shown(dir.Path(logdir ? "logs" : "MyLogs"))),
              std::string::npos)
        << run->screen().Dump();
    EXPECT_EQ(Cell(2), logdir ? "a       .log " : "Old     .log ");
    Press("q", U8(u8"終了してよろしいですか？"));
    run->Send("y");
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

}  // namespace
}  // namespace vope::testing
