// The program in a pseudo-terminal: the command line, vope.cfg, the scan's
// count screen, and the terminal given back at every end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

// Searches one row at a time, so text that runs on from one row to the next is not found. It looks
// once and does not wait; call it after WaitExit or WaitForText.
bool Shows(const VirtualScreen& screen, std::string_view utf8) {
  for (int r = 0; r < screen.rows(); ++r) {
    if (screen.Row(r).find(utf8) != std::string::npos) return true;
  }
  return false;
}

// The usage text names the program as it was run.
TEST(StartupE2E, UsageRequestsPrintTheUsageTextAndEndWith1) {
  ProgramDir dir;
  // Every spelling gets a run of its own, since each one ends the program. "h" without the dash is
  // not among them; HIsALogName covers it.
  for (const char* arg : {"?", "/?", "-h", "-H", "-help"}) {
    auto run = dir.Run({arg});
    EXPECT_EQ(run->WaitExit(), 1) << arg;
    EXPECT_TRUE(Shows(run->screen(), "Usage : vope [file_name]")) << arg;
    EXPECT_TRUE(Shows(run->screen(), "example : vope atl0713.log")) << arg;
    EXPECT_FALSE(Shows(run->screen(), "vope.exe")) << arg;
    EXPECT_TRUE(Shows(run->screen(), U8(u8"QZ-BBS用OFF書きﾂｰﾙ 「ＶＯＰＥ」 v1.96"))) << arg;
    // The whole row is compared, leading spaces included, so a shift of the column fails here
    // where Shows would still find the text.
    EXPECT_EQ(run->screen().Row(5),
              U8(u8"                                 省略時：簡易ファイラー起動"))
        << run->screen().Dump();
    EXPECT_FALSE(run->screen().AltScreen());
  }
}

// The program's end with its standard input and output terminals or not, and
// its standard error a pipe.
struct PlainRun {
  // The exit status, or -1 when the child was ended by a signal and has none.
  int status = -1;
  std::string out;  // what reached standard output, a pipe or the terminal
  std::string err;
};

// Stops at end of file and at a read error alike. RunOnStreams relies on both: a pipe ends once
// its last writer has closed it, and the non-blocking terminal master ends with an error.
std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof(buf))) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

// For runs that end by themselves: no key is sent, and the call returns only when the child has
// closed its standard error and exited. The child gets the terminal only on the streams asked for;
// otherwise its input is /dev/null and its output a pipe. dir must already hold whatever the
// argument names.
PlainRun RunOnStreams(const ProgramDir& dir, bool input_is_terminal, bool output_is_terminal,
                      const char* argument = "a.log") {
  int master = -1, slave = -1;
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int out_pipe[2], err_pipe[2];
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(input_is_terminal ? slave : null_fd, 0);
    dup2(output_is_terminal ? slave : out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // _exit rather than exit: the forked child holds a copy of the test process, whose exit
    // handlers and buffered output must not run twice. 126 and 127 differ from the statuses the
    // tests expect (0, 2 and 255), so a failed start shows up as such.
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("HOME", dir.path().c_str(), 1);
    // The child inherits the environment of whoever runs the tests; a VOPE_DIR or XDG_CONFIG_HOME
    // set there would lead the program away from dir.
    unsetenv("VOPE_DIR");
    unsetenv("XDG_CONFIG_HOME");
    execl(dir.program().c_str(), dir.program().c_str(), argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's copies of the write ends have to go before the reads below: while one is open,
  // the pipe never reaches end of file and ReadAll would hang.
  close(slave);
  close(out_pipe[1]);
  close(err_pipe[1]);
  PlainRun run;
  // Standard error is read to its end before the wait, standard output only after it, so what a
  // run prints there has to fit into the pipe's buffer.
  run.err = ReadAll(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out_pipe[0]);
  // Without O_NONBLOCK the read could wait for ever if a process still held the terminal open.
  // Both the pipe and the master are read whichever was used; the unused one adds nothing to out.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  run.out += ReadAll(master);
  close(master);
  close(out_pipe[0]);
  close(err_pipe[0]);
  return run;
}

TEST(StartupE2E, NotATerminalSaysSoInOneLineAndEndsWith255) {
  ProgramDir dir;
  dir.WriteLog("a.log", LogBuilder().Message({}));
  // The fourth pair, both true, is left out because there the program would start and wait for a
  // key.
  for (const auto& [input, output] : {std::pair{false, false}, {false, true}, {true, false}}) {
    const PlainRun run = RunOnStreams(dir, input, output);
    EXPECT_EQ(run.status, 255) << input << output;
    EXPECT_EQ(
        run.err,
        U8(u8"ＶＯＰＥは端末の中で起動して下さい（標準入力か標準出力が端末ではありません）。\n"))
        << input << output;
    EXPECT_EQ(run.out, "") << input << output;  // the screen was never taken
    EXPECT_FALSE(dir.Exists("vopelog.tmp"));
  }
}

// --help and --version write to standard output and end with 0, in a terminal
// or into a pipe (vope --help | less), before anything else happens; the help
// names the program directory and vope.cfg of the run.
TEST(StartupE2E, HelpAndVersionPrintToStandardOutputAndEndWith0) {
  ProgramDir dir;
  const std::string config = "This run's vope.cfg: " + dir.Path("vope.cfg") + "\n";
  for (const char* arg : {"--help", "--version"}) {
    const bool help = std::string_view(arg) == "--help";
    // Neither stream is a terminal here, which ends an ordinary start with 255; status 0 shows
    // that these options are handled before that check.
    const PlainRun piped = RunOnStreams(dir, false, false, arg);
    EXPECT_EQ(piped.status, 0) << arg;
    EXPECT_EQ(piped.err, "") << arg;
    if (help) {
      // rfind with position 0 tries only the start of the string: the output must begin with this
      // line, not merely contain it.
      EXPECT_EQ(piped.out.rfind("Usage: vope [OPTION]... [LOG]\n", 0), 0u) << piped.out;
      EXPECT_NE(piped.out.find(config), std::string::npos) << piped.out;
      // 13 is the length of "See vope(1).\n", newline included; change both together.
      EXPECT_EQ(piped.out.substr(piped.out.size() - 13), "See vope(1).\n");
    } else {
      EXPECT_EQ(piped.out, "vope 1.96\n");
    }
    auto run = dir.Run({arg});
    EXPECT_EQ(run->WaitExit(), 0) << arg;
    EXPECT_TRUE(Shows(run->screen(), help ? "Usage: vope [OPTION]... [LOG]" : "vope 1.96"))
        << run->screen().Dump();
    EXPECT_FALSE(run->screen().AltScreen());
  }
  // No run above, piped or in the terminal, left a lock file behind.
  EXPECT_FALSE(dir.Exists("vope.lck"));
}

TEST(StartupE2E, HIsALogName) {
  ProgramDir dir;
  auto run = dir.Run({"h"});
  ASSERT_TRUE(run->WaitForText(U8(u8"h が見つかりません"))) << run->screen().Dump();
  // The awaited text may be up before the rest of the screen is drawn. Each key sent in these
  // tests therefore follows a WaitForText and then a WaitQuiet.
  run->WaitQuiet();
  EXPECT_TRUE(Shows(run->screen(), U8(u8"ログファイル")));
  // A log that cannot be opened leaves for the file chooser.
  run->Send("\r");
  ASSERT_TRUE(run->WaitForText("File Mask : [ *.LOG ]")) << run->screen().Dump();
  run->WaitQuiet();
  run->Send("q");
  ASSERT_TRUE(run->WaitForText(U8(u8"終了してよろしいですか？")));
  run->WaitQuiet();
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_FALSE(Shows(run->screen(), "Usage"));
}

// The chooser that follows lists the directory named.
TEST(StartupE2E, ADirectoryGivenAsTheLogIsSaidToBeOne) {
  ProgramDir dir;
  std::filesystem::create_directory(dir.Path("logs"));
  dir.WriteLog("logs/a.log", LogBuilder().Message({}));
  auto run = dir.Run({"logs"});
  ASSERT_TRUE(run->WaitForText(U8(u8"logs はディレクトリです"))) << run->screen().Dump();
  run->WaitQuiet();
  EXPECT_FALSE(Shows(run->screen(), U8(u8"見つかりません")));
  run->Send("\r");
  // The chooser pads the name to eight columns before the extension: "a", seven spaces, ".log".
  ASSERT_TRUE(run->WaitForText("a       .log")) << run->screen().Dump();
  run->WaitQuiet();
  // canonical resolves symbolic links in the path of the test's directory, as the path shown by
  // the chooser has them resolved.
  EXPECT_TRUE(Shows(run->screen(),
                    "Now Dir : [ " + std::filesystem::canonical(dir.Path("logs")).string() + "/ ]"))
      << run->screen().Dump();
  run->Send("q");
  ASSERT_TRUE(run->WaitForText(U8(u8"終了してよろしいですか？")));
  run->WaitQuiet();
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
}

// A missing vope.cfg is said where it belongs: in $VOPE_DIR, or, with no
// files shipped beside the executable, in the user's own directory, which is
// not made.
TEST(StartupE2E, MissingConfigurationEndsWith255) {
  ProgramDir dir;
  dir.RemoveFile("vope.cfg");
  dir.WriteLog("a.log", LogBuilder().Line("x"));
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"VOPE_DIR=" + dir.path()}, dir.Path("vope.cfg")},
      {{}, dir.Path(".config/vope/vope.cfg")},
  };
  // Each case pairs the extra environment with the full path the message must name. The log exists
  // in both, so only the missing vope.cfg can end the run.
  for (const auto& [env, named] : cases) {
    auto run = dir.Run({"a.log"}, env);
    EXPECT_EQ(run->WaitExit(), 255);
    EXPECT_TRUE(Shows(run->screen(), named + U8(u8"が見つかりません。_oﾛ=ﾊﾟﾀ")))
        << run->screen().Dump();
    EXPECT_TRUE(run->ModeGivenBack());
  }
  EXPECT_FALSE(dir.Exists(".config"));
}

TEST(StartupE2E, FatalConfigurationLinePrintsItsLinesAndEndsWith255) {
  ProgramDir dir;
  // Only the third line is at fault, with a value of 13 characters. Rows 0 and 1 below hold that
  // line and the reason, so the two lines before it must print nothing.
  dir.WriteFile("vope.cfg", "editor = vi\r\nyoubun = a.you\r\ncls = 1234567890123\r\n");
  dir.WriteLog("a.log", LogBuilder().Line("x"));
  auto run = dir.Run({"a.log"});
  EXPECT_EQ(run->WaitExit(), 255);
  EXPECT_EQ(run->screen().Row(0), "cls = 1234567890123");
  EXPECT_EQ(run->screen().Row(1), U8(u8"ESCｺｰﾄﾞが長すぎます"));
  EXPECT_FALSE(run->screen().AltScreen());
  EXPECT_TRUE(run->ModeGivenBack());
}

// Two messages, one mail, one telegram and one new file: the count screen test expects exactly
// these figures. Other tests wait for "M003 0101", which is board 3 and number 101 of the first
// message, so a change here reaches them too.
LogBuilder CountedLog() {
  LogBuilder log;
  log.Prompt().ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型", {"本文"}});
  log.Message({102, "B05678", "いぬ", 3, "ホビー", "Re:101)模型", {"返事"}});
  // The telegram stands between the messages and the end of the search, so the scan has to count
  // it apart: Message stays at 2.
  log.Telegram("A05678", "いぬ", "こんばんは");
  log.SearchEnd().Prompt("M").Mail({});
  log.Prompt("F").FileSince().BoardResult(1, 1, "エリア", "検索中");
  log.NewFile(1, "NEKO.LZH", 12, "A0123456", "ねこ").SearchEnd();
  return log;
}

TEST(StartupE2E, ScansALogToTheCountScreenAndGivesTheTerminalBack) {
  ProgramDir dir;
  dir.WriteLog("atl0713.log", CountedLog());
  auto run = dir.Run({"atl0713.log"});
  ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
  // A reference to the live screen: the checks after the keys below see what has been drawn since.
  const VirtualScreen& screen = run->screen();
  EXPECT_TRUE(screen.AltScreen());
  // The figures match centring in 80 columns: a count line is 14 wide and starts at (80 - 14) / 2
  // = 33, the 13 wide prompt at 33.5 rounded up to 34.
  EXPECT_EQ(screen.Row(9), std::string(33, ' ') + "Message      2");
  EXPECT_EQ(screen.Row(11), std::string(33, ' ') + "Mail         1");
  EXPECT_EQ(screen.Row(13), std::string(33, ' ') + "Telegram     1");
  EXPECT_EQ(screen.Row(15), std::string(33, ' ') + "New File     1");
  EXPECT_EQ(screen.Row(17), std::string(34, ' ') + "Push any key.");
  EXPECT_EQ(screen.Row(0),
            U8(u8" ～ ＶＯＰＥ v1.96～                      [H] ﾍﾙﾌﾟ  妖分設定ﾌｧｲﾙ：test.you"));
  // Column 79 is the last one, beyond the end of the title's text, so the reversed bar must reach
  // the right edge.
  EXPECT_TRUE(screen.Attributes(0, 79).reverse);
  EXPECT_FALSE(run->ModeGivenBack());  // raw while the program runs
  EXPECT_TRUE(dir.Exists("vopelog.tmp"));
  run->WaitQuiet();
  run->Send(" ");
  ASSERT_TRUE(run->WaitForText("M003 0101")) << screen.Dump();
  run->WaitQuiet();
  run->Send("q");
  ASSERT_TRUE(run->WaitForText(U8(u8"終了してよろしいですか？")));
  run->WaitQuiet();
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_FALSE(screen.AltScreen());
  EXPECT_TRUE(run->ModeGivenBack());
  EXPECT_FALSE(dir.Exists("vopelog.tmp"));
  EXPECT_NE(run->output().rfind("\x1b[?25h"), std::string::npos);
}

TEST(StartupE2E, SignalsFromOutsideGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
    ProgramDir dir;
    dir.WriteLog("a.log", CountedLog());
    auto run = dir.Run({"a.log"});
    ASSERT_TRUE(run->WaitForText("Push any key."));
    // Sent only once the count screen is up, when the program has taken the terminal and has
    // something to give back.
    run->Kill(sig);
    const int status = run->WaitExit();
    EXPECT_NE(status, -1) << sig;
    if (sig != SIGSEGV) {
      EXPECT_EQ(status, 128 + sig);  // a sanitizer may report a SEGV its own way
    }
    EXPECT_FALSE(run->screen().AltScreen()) << sig;
    EXPECT_TRUE(run->ModeGivenBack()) << sig;
    // Attributes reset, cursor shown, alternate screen left, in this order and with nothing in
    // between.
    EXPECT_NE(run->output().rfind("\x1b[0m\x1b[?25h\x1b[?1049l"), std::string::npos) << sig;
  }
}

TEST(StartupE2E, ProgramDirectoryIsFoundThroughASymlink) {
  ProgramDir dir;
  dir.WriteLog("a.log", CountedLog());
  const std::string link_dir = dir.Path("bin");
  std::filesystem::create_directory(link_dir);
  // bin/ holds nothing but the link, so the run can reach the count screen only if the program
  // follows the link to the directory with vope.cfg.
  std::filesystem::create_symlink(dir.program(), link_dir + "/vope");
  PtySession run(link_dir + "/vope", {dir.Path("a.log")}, link_dir);
  ASSERT_TRUE(run.WaitForText("Push any key.")) << run.screen().Dump();
  run.WaitQuiet();
  run.Send("x");
  ASSERT_TRUE(run.WaitForText("M003 0101")) << run.screen().Dump();
  run.WaitQuiet();
  run.Send("\x1b");  // to the chooser, in the log's directory
  ASSERT_TRUE(run.WaitForText("a       .log")) << run.screen().Dump();
  run.WaitQuiet();
  const std::string shown = std::filesystem::canonical(dir.path()).string() + "/";
  EXPECT_NE(run.screen().Row(2).find("[ " + shown + " ]"), std::string::npos)
      << run.screen().Dump();
  run.Send("q");
  ASSERT_TRUE(run.WaitForText(U8(u8"終了してよろしいですか？")));
  run.WaitQuiet();
  run.Send("y");
  EXPECT_EQ(run.WaitExit(), 0);
}

TEST(StartupE2E, ASecondRunOnTheSameTemporaryDirectoryEnds) {
  ProgramDir dir;
  dir.WriteLog("a.log", CountedLog());
  auto first = dir.Run({"a.log"});
  ASSERT_TRUE(first->WaitForText("Push any key.")) << first->screen().Dump();
  EXPECT_TRUE(dir.Exists("vope.lck"));
  // Said in one line before the screen is taken, as "not a terminal" is.
  const PlainRun second = RunOnStreams(dir, true, true);
  // Both streams were terminals, so the lock of the first run, still waiting at its count screen,
  // is what ended this one.
  EXPECT_EQ(second.status, 255);
  EXPECT_EQ(second.err, U8(u8"ＶＯＰＥはすでに起動しています。\n"));
  EXPECT_EQ(second.out, "");
  EXPECT_TRUE(dir.Exists("vopelog.tmp"));  // the first run's index is untouched
  first->WaitQuiet();
  first->Send("x");
  ASSERT_TRUE(first->WaitForText("M003 0101")) << first->screen().Dump();
  first->WaitQuiet();
  first->Send("q");
  ASSERT_TRUE(first->WaitForText(U8(u8"終了してよろしいですか？"))) << first->screen().Dump();
  first->WaitQuiet();
  first->Send("y");
  EXPECT_EQ(first->WaitExit(), 0);
  // The lock goes with the run that took it, which leaves the directory free for another start.
  EXPECT_FALSE(dir.Exists("vope.lck"));
}

// An argument that begins with "-" and names nothing is an unknown option:
// one line on standard error, status 2, nothing else done. "--" ends the
// options, and a log whose name begins with "-" is read whichever way.
TEST(StartupE2E, UnknownOptionsAndTheEndOfTheOptions) {
  ProgramDir dir;
  for (const char* option : {"-v", "--verbose", "-"}) {
    const PlainRun run = RunOnStreams(dir, true, true, option);
    EXPECT_EQ(run.status, 2) << option;
    EXPECT_EQ(run.err, std::string("vope: unknown option ") + option + "; try vope --help\n");
    EXPECT_EQ(run.out, "") << option;
  }
  EXPECT_FALSE(dir.Exists("vope.lck"));
  // Written only after the loop above: once a file has this name, "-v" is a log and no longer an
  // unknown option.
  dir.WriteLog("-v", CountedLog());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--", "-v"}, std::vector<std::string>{"-v"}}) {
    auto run = dir.Run(args);
    ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
    run->WaitQuiet();
    run->Send(" ");
    ASSERT_TRUE(run->WaitForText("M003 0101")) << run->screen().Dump();
    run->WaitQuiet();
    // Row 24 is the last of the 25 rows. The space after the name is compared too, so a longer
    // name beginning with "-v" would not pass.
    EXPECT_EQ(run->screen().Row(24).substr(0, 3), "-v ");  // the status line names the log
    run->Send("q");
    ASSERT_TRUE(run->WaitForText(U8(u8"終了してよろしいですか？")));
    run->WaitQuiet();
    run->Send("y");
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

}  // namespace
}  // namespace vope::testing
