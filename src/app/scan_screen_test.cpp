#include "app/scan_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::TestWorld;
using testing::U8;

class ScanScreenTest : public ::testing::Test {
 protected:
  // Clears the counts before the scan, as RunTurn does, since ScanWithCounts does not reset them
  // itself.
  bool Scan(const LogBuilder& log, std::string_view name = "test.log") {
    log.WriteTo(world.Path(name));
    world.log().log_path = world.Path(name);
    world.log().counts = EntryCounts{};
    return ScanWithCounts(world.session(), world.log());
  }
  testing::VirtualScreen& screen() { return world.screen(); }
  TestWorld world;
};

// The entries are written in another order than the rows, and each kind but the last has its own
// number, so a count drawn in the wrong row would show.
TEST_F(ScanScreenTest, CountScreenShowsTheCountsInTheirRows) {
  LogBuilder log;
  log.Mail({}).Mail({});
  log.Telegram("A1", "a", "x");
  log.Message({}).Message({}).Message({});
  world.console().Then([&] {
    EXPECT_EQ(screen().Row(9), std::string(33, ' ') + "Message      3");
    EXPECT_EQ(screen().Row(11), std::string(33, ' ') + "Mail         2");
    EXPECT_EQ(screen().Row(13), std::string(33, ' ') + "Telegram     1");
    EXPECT_EQ(screen().Row(15), std::string(33, ' ') + "New File     0");
    EXPECT_EQ(screen().Row(17), std::string(34, ' ') + "Push any key.");
    EXPECT_EQ(screen().Row(1), "");  // the running count was blanked
    EXPECT_NE(screen().Row(0).find(U8(u8"ＶＯＰＥ v1.96～")), std::string::npos);
  });
  world.console().Key('x');
  EXPECT_TRUE(Scan(log));
}

// Lines that form no entry are no error: the scan succeeds with nothing counted. The numbers begin
// at column 42, which is 33 plus the nine characters of the padded label.
TEST_F(ScanScreenTest, EmptyLogShowsFourZeros) {
  world.console().Then([&] {
    for (int row : {9, 11, 13, 15}) {
      EXPECT_EQ(screen().Text(row, 42, 5), "    0") << row;
    }
  });
  world.console().Key('x');
  EXPECT_TRUE(Scan(LogBuilder().Line("ATDT").Line("NO CARRIER")));
}

TEST_F(ScanScreenTest, CountsBeyond32767TakeMoreColumns) {
  LogBuilder log;
  log.ReadSince();
  // The total of 33000 does not fit a signed 16-bit number and fills all five columns of the %5d
  // field.
  for (int i = 0; i < 33000; ++i) log.BoardResult(15, 1, "ひとこと", "検索中", true);
  world.console().Then(
      [&] { EXPECT_EQ(screen().Row(9), std::string(33, ' ') + "Message  33000"); });
  world.console().Key('x');
  EXPECT_TRUE(Scan(log));
}

TEST_F(ScanScreenTest, MissingLogShowsTheNotFoundBox) {
  world.console().Then([&] {
    EXPECT_NE(screen().Row(12).find(U8(u8"ログファイル")), std::string::npos);
    EXPECT_NE(screen().Row(13).find(U8(u8"missing.log が見つかりません")), std::string::npos);
  });
  world.console().Key('x');
  world.log().log_path = world.Path("missing.log");
  EXPECT_FALSE(ScanWithCounts(world.session(), world.log()));
}

// A log must be a regular file: a FIFO (whose open waited for a writer, with
// the screen taken and no key to leave by), a device and a file of /proc
// (whose reads never ended) get their box at once, as a directory does.
TEST_F(ScanScreenTest, WhatIsNoRegularFileIsRefusedWithItsBox) {
  std::filesystem::create_directory(world.Path("logs"));
  ASSERT_EQ(mkfifo(world.Path("fifo.log").c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {world.Path("fifo.log"), U8(u8"fifo.log は通常のファイルではありません。")},
      {"/dev/zero", U8(u8"/dev/zero は通常のファイルではありません。")},
      {"/dev/urandom", U8(u8"/dev/urandom は通常のファイルではありません。")},
      {"/proc/self/maps", U8(u8"/proc/self/maps は通常のファイルではありません。")},
      {world.Path("logs"), U8(u8"logs はディレクトリです")},
  };
  for (const auto& [path, said] : cases) {
    world.console().Then([&] {
      EXPECT_NE(screen().Row(12).find(U8(u8"ログファイル")), std::string::npos) << path;
      EXPECT_NE(screen().Row(13).find(said), std::string::npos) << screen().Dump();
    });
    world.console().Key('x');
    world.log().log_path = path;
    EXPECT_FALSE(ScanWithCounts(world.session(), world.log())) << path;
    EXPECT_TRUE(world.console().ScriptDone()) << path;
  }
}

// A log that cannot be read says so, with the host's reason: it is there.
// (As root, the test reads as nobody, who may not enter the test's directory.)
TEST_F(ScanScreenTest, AnUnreadableLogSaysWhy) {
  LogBuilder().Message({}).WriteTo(world.Path("locked.log"));
  ASSERT_EQ(chmod(world.Path("locked.log").c_str(), 0), 0);
  world.log().log_path = world.Path("locked.log");
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        bool shown = false;
        world.console().Then([&] {
          shown = screen().Row(11).find(U8(u8"エラー：読み出しが許されていません。")) !=
                      std::string::npos &&
                  screen().Row(13).find(U8(u8"locked.log を読み込めません")) != std::string::npos &&
                  screen().Row(13).find(U8(u8"見つかりません")) == std::string::npos;
        });
        world.console().Key('x');
        const bool scanned = ScanWithCounts(world.session(), world.log());
        _exit(shown && !scanned ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ScanScreenTest, ALogOf4GiBOrMoreIsRefusedBeforeTheScan) {
  // A sparse file: a message at its start, then 4 GiB of nothing.
  world.WriteFile("huge.log", LogBuilder().Message({}).str());
  // Ten bytes past the limit. Extending the file this way gives it the size without writing the
  // data.
  ASSERT_EQ(truncate(world.Path("huge.log").c_str(), (int64_t{1} << 32) + 10), 0);
  world.console().Then([&] {
    EXPECT_NE(screen().Row(12).find(U8(u8"ログファイルが大きすぎます。")), std::string::npos);
    EXPECT_NE(screen().Row(13).find(U8(u8"4GB未満のログを指定して下さい。")), std::string::npos);
  });
  world.console().Key('x');
  world.log().log_path = world.Path("huge.log");
  EXPECT_FALSE(ScanWithCounts(world.session(), world.log()));
  // The size is checked before ScanLog is called, so no index file was begun.
  EXPECT_FALSE(world.Exists("vopelog.tmp"));
}

TEST_F(ScanScreenTest, IndexThatCannotBeCreatedEndsTheProgramAfterItsBox) {
  LogBuilder log;
  log.Message({});
  log.WriteTo(world.Path("a.log"));
  world.log().log_path = world.Path("a.log");
  // The directory is never made, so the index file cannot be created in it.
  world.paths().SetTempDir(world.Path("gone/"));
  // The statement runs in a child process, where a failed EXPECT would not reach this one. The
  // callback reports a wrong box by leaving with status 3, which does not match the expected 255.
  EXPECT_EXIT(
      {
        world.console().Then([&] {
          const bool shown = screen().Row(12).find(U8(u8"テンポラリファイルが作成できません")) !=
                             std::string::npos;
          if (!shown) _exit(3);
        });
        world.console().Key('x');
        ScanWithCounts(world.session(), world.log());
      },
      ::testing::ExitedWithCode(255), "");
}

// A clock the test moves by hand.
struct FakeClock {
  int64_t now = 1000;
  std::function<int64_t()> Function() {
    // The function refers to this object, so the clock must live as long as the ProgressCount that
    // uses it.
    return [this] { return now; };
  }
};

TEST_F(ScanScreenTest, RunningCountIsWrittenAtMostEvery50Ms) {
  FakeClock clock;
  ProgressCount progress(world.display(), clock.Function());
  world.console().ClearWritten();
  progress.Counted(1);  // the first count is shown at once
  // The clock stands still, so each reading finds that 0 ms have passed and nothing more is
  // written.
  for (int32_t n = 2; n <= 1000; ++n) progress.Counted(n);
  EXPECT_EQ(world.console().written(), "\r1");
  // The clock is read every 64 entries: within the next 64, one count shows.
  clock.now += ProgressCount::kIntervalMs;
  // The 999 calls since the first count leave 39 on the counter, so the clock is next read 25
  // calls later, at 1025. Exactly 50 ms have passed by then, which is enough to show it.
  for (int32_t n = 1001; n <= 1064; ++n) progress.Counted(n);
  const std::string& out = world.console().written();
  ASSERT_EQ(out.rfind('\r'), 2u) << out;
  const int shown = std::stoi(out.substr(3));
  EXPECT_GT(shown, 1000);
  EXPECT_LE(shown, 1064);
  // The clock is read again at 1089, but it has not moved since 1025 was shown.
  for (int32_t n = 1065; n <= 1100; ++n) progress.Counted(n);
  EXPECT_EQ(out.rfind('\r'), 2u);  // not again within the interval
  world.console().ClearWritten();
  // The last count shown was 1025, so the final one is written before the blanks.
  progress.Finished(1100);
  EXPECT_EQ(world.console().written(), "\r1100\r       ");
  world.console().ClearWritten();
  progress.Finished(1100);
  EXPECT_EQ(world.console().written(), "\r       ");  // nothing new to show
}

}  // namespace
}  // namespace vope
