// Logs as real captures can have them: cut-off lines, line noise, NUL bytes,
// headers without their fields. Every entry must list, show and scroll.
#include <gtest/gtest.h>

#include <random>

#include "browse/entry_list.h"
#include "browse/reader.h"
#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::TestWorld;

// Entry lines and their neighbours, cut at random places, between random bytes.
LogBuilder NoisyLog(unsigned seed) {
  // The same seed gives the same log on every run, so a failure can be repeated from its seed.
  std::mt19937 random(seed);
  LogBuilder good;
  // One well-formed log with many kinds of entry, used only as material to cut from.
  good.ReadSince().BoardResult(3, 1, "ボード", "検索中");
  good.Message({1, "A1", "ねこまた", 3, "ボード", "Re:1)題", {"本文"}});
  good.Mail({});
  good.Telegram("A1", "a", "x");
  good.BoardResult(15, 1, "ひとこと", "検索中", true);
  good.FileSince().BoardResult(4, 1, "エリア", "検索中");
  good.NewFile(1, "A.LZH", 1, "A1", "説明");
  good.MailStatus({"x"});
  good.AccessLog({"y"});
  const std::string& pieces = good.str();
  LogBuilder log;
  for (int i = 0; i < 300; ++i) {
    // from stays below the size, as substr requires; a length that runs past the end is simply cut
    // there.
    const size_t from = random() % pieces.size();
    const size_t length = random() % 200;
    log.Raw(pieces.substr(from, length));
    // Up to 11 bytes of any value, so NULs, line ends and lone lead bytes can all turn up.
    std::string noise(random() % 12, '\0');
    for (char& c : noise) c = static_cast<char>(random() % 256);
    log.Raw(noise);
    if (random() % 3 == 0) log.Raw(pieces.substr(0, random() % pieces.size()));
  }
  return log;
}

TEST(DamagedLogs, EveryEntryListsShowsAndScrolls) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    TestWorld world;
    world.ScanAndOpen(NoisyLog(seed));
    Browsing& b = world.browsing();
    OpenLog& log = world.log();
    // Without this check a log that gave no entries would skip the loop and pass untested.
    ASSERT_GT(log.counts.entry_count, 0) << seed;
    // current_entry itself is the counter, because the calls below work on the current entry.
    for (log.current_entry = 0; log.current_entry < log.counts.entry_count; ++log.current_entry) {
      MoveCursor(world.display(), 0, 4);
      const int kind = DrawListLine(b, log.current_entry);
      ASSERT_GE(kind, kBoardMessage);
      ASSERT_LE(kind, kAccessLog);
      Writing w = world.writing();
      const EntryHeader h = WritersHeader(w, world.current());
      EXPECT_LE(h.id.size(), kIdLimit);
      EXPECT_LE(h.handle.size(), kHandleLimit);
      EXPECT_LE(h.title.size(), kTitleLimit);
      EXPECT_LE(h.brd_name.size(), kBoardNameLimit);
      ShowEntry(b);
      // The first three steps ask for one line more back than forward, so the top of the body is
      // tried too.
      ScrollBody(b, ScrollStep::kHalfPageForward);
      ScrollBody(b, ScrollStep::kLineBack);
      ScrollBody(b, ScrollStep::kHalfPageBack);
      ScrollBody(b, ScrollStep::kLineForward);
    }
  }
}

}  // namespace
}  // namespace vope
