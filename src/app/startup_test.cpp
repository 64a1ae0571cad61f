/*
 * Checks that ending a run writes exactly three sequences, in order: default colours, the main
 * screen, a visible cursor.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;

TEST(EndRun, SendsTheDefaultColourLikeEveryOtherEnd) {
  TestWorld world;
  world.console().ClearWritten();
  EndRun(world.session(), world.write_state());
  EXPECT_EQ(world.console().written(), "\x1b[0m\x1b[?1049l\x1b[?25h");
}

}  // namespace
}  // namespace vope
