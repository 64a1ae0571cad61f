// The log as it is on a real disk, in the real program: still written to by
// the terminal program while it is scanned, cut short under the scan, or no
// regular file at all, as the log or as vope.cfg.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>

#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

constexpr int kScanWaitMs = 60000;  // the sanitizers' build scans slowly

bool Shows(const VirtualScreen& screen, std::string_view utf8) {
  for (int r = 0; r < screen.rows(); ++r) {
    if (screen.Row(r).find(utf8) != std::string::npos) return true;
  }
  return false;
}

// Enough messages that the scan reads many windows and parts.
LogBuilder ManyMessages(int count) {
  LogBuilder log;
  log.Prompt().ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  for (int i = 0; i < count; ++i) {
    log.Message({i % 30000, "A01234", "ねこまた", 3, "ホビー", "お題です", {"本文の行です。"}});
  }
  return log;
}

// The messages on the count screen.
int MessagesCounted(const VirtualScreen& screen) {
  const std::string row = screen.Row(9);
  const size_t at = row.find("Message");
  return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + 7);
}

// Does to the log what a terminal program does while the test runs, on a
// thread of its own, until the object goes.
class LogWriter {
 public:
  template <typename Step>
  explicit LogWriter(Step step)
      : thread_([this, step] {
          while (!stop_) step();
        }) {}
  ~LogWriter() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void WriteAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

void EndTheRun(PtySession& run) {
  ASSERT_TRUE(run.Press("x", "M003")) << run.screen().Dump();
  ASSERT_TRUE(run.Press("q", U8(u8"終了してよろしいですか？"))) << run.screen().Dump();
  run.Send("y");
  EXPECT_EQ(run.WaitExit(), 0);
  EXPECT_TRUE(run.ModeGivenBack());
}

// The capture goes on while the log is scanned: the scan counts what the log
// held when it was opened, and ends (it once read the grown log's last window
// again for ever, ESC, Q and Ctrl-C doing nothing).
TEST(LiveLogE2E, ALogStillBeingWrittenIsScannedAsItWasWhenOpened) {
  ProgramDir dir;
  const int before = 60000;
  dir.WriteLog("live.log", ManyMessages(before));
  const std::string more = ManyMessages(20).str();
  const int fd = open(dir.Path("live.log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::unique_ptr<PtySession> run;
  {
    const LogWriter capture([&] {
      WriteAll(fd, more);
      usleep(1000);
    });
    run = dir.Run({"live.log"});
    ASSERT_TRUE(run->WaitForText("Push any key.", kScanWaitMs)) << run->screen().Dump();
  }
  close(fd);
  run->WaitQuiet();
  EXPECT_GE(MessagesCounted(run->screen()), before) << run->screen().Dump();
  EXPECT_FALSE(Shows(run->screen(), U8(u8"読み込み中に変わりました")));
  EndTheRun(*run);
}

// The log is cut short while it is scanned, as when the terminal program
// starts its capture anew: the scan ends where the log then ended, says that
// it changed, and shows what it counted (it once ended with SIGSEGV on the
// threads' copied windows, or SIGBUS on a mapped one).
TEST(LiveLogE2E, ALogCutShortWhileItIsScannedShowsWhatWasThere) {
  ProgramDir dir;
  const int messages = 250000;
  const std::string bytes = ManyMessages(messages).str();
  dir.WriteFile("live.log", bytes);
  auto run = dir.Run({"live.log"});
  // The running count stands on row 1 while the scan reads.
  ASSERT_TRUE(run->WaitFor(
      [](const VirtualScreen& s) { return !s.Row(1).empty() && std::isdigit(s.Row(1)[0]); },
      kScanWaitMs))
      << run->screen().Dump();
  ASSERT_EQ(truncate(dir.Path("live.log").c_str(), static_cast<off_t>(bytes.size() / 10)), 0);
  ASSERT_TRUE(run->WaitForText(U8(u8"ログファイルが読み込み中に変わりました。"), kScanWaitMs))
      << run->screen().Dump();
  run->WaitQuiet();
  ASSERT_TRUE(run->Press("x", "Push any key.")) << run->screen().Dump();
  const int counted = MessagesCounted(run->screen());
  EXPECT_GT(counted, 0) << run->screen().Dump();
  EXPECT_LT(counted, messages);
  EndTheRun(*run);
}

// A log named on the command line that is no regular file gets its box and
// ends the run with status 255, the terminal given back: a FIFO's open waited
// for a writer with the screen taken, /dev/zero was read for ever.
TEST(LiveLogE2E, AFifoOrADeviceAsTheLogGetsItsBoxAndEndsWith255) {
  ProgramDir dir;
  ASSERT_EQ(mkfifo(dir.Path("fifo.log").c_str(), 0600), 0);
  for (const std::string& log : {std::string("fifo.log"), std::string("/dev/zero")}) {
    auto run = dir.Run({log});
    ASSERT_TRUE(run->WaitForText(log + U8(u8" は通常のファイルではありません。")))
        << run->screen().Dump();
    run->WaitQuiet();
    run->Send("x");
    EXPECT_EQ(run->WaitExit(), 255) << log;
    EXPECT_TRUE(run->ModeGivenBack()) << log;
    EXPECT_FALSE(run->screen().AltScreen()) << log;
  }
  EXPECT_FALSE(dir.Exists("vopelog.tmp"));
}

// vope.cfg as a FIFO is refused as a missing one is, on one line, without
// waiting for a writer.
TEST(LiveLogE2E, AFifoAsVopeCfgIsSaidOnOneLineAndEndsWith255) {
  ProgramDir dir;
  dir.RemoveFile("vope.cfg");
  ASSERT_EQ(mkfifo(dir.Path("vope.cfg").c_str(), 0600), 0);
  dir.WriteLog("a.log", LogBuilder().Message({}));
  auto run = dir.Run({"a.log"});
  EXPECT_EQ(run->WaitExit(), 255);
  EXPECT_TRUE(
      Shows(run->screen(), dir.Path("vope.cfg") + U8(u8" は通常のファイルではありません。")))
      << run->screen().Dump();
  EXPECT_TRUE(run->ModeGivenBack());
  EXPECT_FALSE(run->screen().AltScreen());
}

}  // namespace
}  // namespace vope::testing
