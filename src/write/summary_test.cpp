#include "write/summary.h"

#include <gtest/gtest.h>

#include "support/test_world.h"
#include "write/up_file_counts.h"

namespace vope {
namespace {

using testing::TestWorld;

TEST(UpFileSummary, NothingAddedLeavesAClearedScreen) {
  TestWorld world;
  world.console().ClearWritten();
  ShowUpFileSummary(world.display(), world.run().counts);
  EXPECT_EQ(world.console().written(), "\x1b[?1049l\x1b[?25h\x1b[2J");
}

TEST(UpFileSummary, CountsInOrderWithTheTotal) {
  TestWorld world;
  UpFileCounts& counts = world.run().counts;
  counts[kNormalReplies] = 2;
  counts[kMailReplies] = 1;
  counts[kOneLineBoardPosts] = 12;
  world.console().ClearWritten();
  ShowUpFileSummary(world.display(), counts);
  EXPECT_EQ(world.console().written(),
            "\x1b[?1049l\x1b[?25h\x1b[2J"
            "ノーマルレス :    2 件\r\n"
            "メール  レス :    1 件\r\n"
            " １行ボード  :   12 件\r\n"
            "----------------------\r\n"
            "   合  計    :   15 件\r\n");
}

}  // namespace
}  // namespace vope
