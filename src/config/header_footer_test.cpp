/*
 * Checks the loading and shuffling of header and footer entries on small files written into a
 * session world's directory. Load runs both lists through LoadHeaderFooter, so a test about one
 * file still has to provide the other, unless its absence is the point. The results stay in lists
 * for the checks.
 */
#include "config/header_footer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/config/session_world.h"

namespace vope {
namespace {

using testing::SessionWorld;
using testing::U8;

// A separator closes one entry and opens the next, so count entries need count + 1 of them. The
// text before the first and after the last belongs to no entry, and "#  written after" separates
// as well as a bare "#".
std::string Entries(int count) {
  std::string text = "before the first separator\r\n#\r\n";
  for (int i = 0; i < count; ++i) text += "entry " + std::to_string(i) + "\r\n#  written after\r\n";
  return text + "after the last separator\r\n";
}

class HeaderFooterTest : public ::testing::Test {
 protected:
  void Load(bool shuffle = false) {
    LoadHeaderFooter(world.display(), world.dir(), rows, shuffle, world.random(), lists);
  }
  // Only the first count numbers mean anything; the array has its full 256 places whatever the
  // file holds.
  std::vector<int16_t> Order(const EntryOrder& list) {
    return std::vector<int16_t>(list.order.begin(), list.order.begin() + list.count);
  }
  SessionWorld world;
  LogRows rows{0, "vope.up", "head.txt", "foot.txt", "", "vopetres.txt"};
  HeaderFooterLists lists;
};

TEST_F(HeaderFooterTest, EntriesAreCountedBetweenSeparatorsInFileOrder) {
  world.WriteFile("head.txt", Entries(3));
  // A single separator closes nothing, hence no entry.
  world.WriteFile("foot.txt", "#\r\n");
  Load();
  EXPECT_EQ(lists.headers.count, 3);
  EXPECT_EQ(Order(lists.headers), (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(lists.footers.count, 0);
}

TEST_F(HeaderFooterTest, MoreThan256EntriesAreCutWithABoxEachLoad) {
  world.WriteFile("head.txt", Entries(1));
  world.WriteFile("foot.txt", Entries(300));
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(11).find(U8(u8"フッタの登録数は２５６件までです。")),
              std::string::npos);
  });
  world.console().Key('x');
  Load();
  EXPECT_EQ(lists.footers.count, 256);
  EXPECT_EQ(lists.footers.order[255], 255);
}

TEST_F(HeaderFooterTest, ShuffledOrdersArePermutationsThatDifferBetweenRuns) {
  world.WriteFile("head.txt", Entries(20));
  world.WriteFile("foot.txt", Entries(20));
  std::vector<std::vector<int16_t>> orders;
  for (uint32_t seed : {1u, 2u}) {
    world.random().Seed(seed);
    Load(true);
    std::vector<int16_t> order = Order(lists.headers);
    // The sort below works on the copy in order; sorted, a permutation of 20 entries has to read 0
    // to 19.
    orders.push_back(order);
    std::sort(order.begin(), order.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
  }
  EXPECT_NE(orders[0], orders[1]);
}

TEST_F(HeaderFooterTest, AMissingFooterFileEndsTheProgramAfterTheHeadersAreCounted) {
  world.WriteFile("head.txt", Entries(2));
  // A failed EXPECT in the child would not reach the parent, so the check ends the child with 3 in
  // place of the expected 255. Two keys are queued because the program ends after more than one
  // box.
  EXPECT_EXIT(
      {
        world.console().Then([&] {
          const bool shown =
              world.screen().Row(12).find(U8(u8"フッタファイル")) != std::string::npos;
          if (!shown || lists.headers.count != 2) _exit(3);
        });
        world.console().Key('x').Key('x');
        Load();
      },
      ::testing::ExitedWithCode(255), "");
}

TEST_F(HeaderFooterTest, ShuffleNeverOpensACycleWithTheEntryThatEndedTheLast) {
  // With two entries just one order is allowed: after 0, 1 the next cycle must open with 0 again,
  // whatever the seed.
  EntryOrder list{2, {0, 1}};
  for (uint32_t seed = 1; seed < 50; ++seed) {
    world.random().Seed(seed);
    // Read before the call, which shuffles in place.
    const int16_t last = list.order[1];
    ShuffleOrder(list, world.random());
    EXPECT_NE(list.order[0], last) << seed;
  }
  EntryOrder none;
  ShuffleOrder(none, world.random());
  EXPECT_EQ(none.count, 0);
}

TEST_F(HeaderFooterTest, OnlyALinesStartMakesASeparator) {
  // The 82nd byte of this line is "#": a piece of a line is no line.
  world.WriteFile("head.txt", "#\r\n" + std::string(81, 'a') + "#\r\n#\r\n");
  world.WriteFile("foot.txt", "#\r\n#\r\n");
  Load();
  // It would be 2 if the "#" at the end of the long line closed an entry.
  EXPECT_EQ(lists.headers.count, 1);
}

}  // namespace
}  // namespace vope
