#include "app/log_loop.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::TestWorld;
using testing::U8;

TEST(LogLoop, ATurnScansBrowsesAndDeletesTheIndex) {
  TestWorld world;
  LogBuilder log;
  log.Message({}).Message({});
  log.WriteTo(world.Path("a.log"));
  world.log().log_path = world.Path("a.log");
  world.console().Key('x').Then([&] {
    EXPECT_TRUE(world.Exists("vopelog.tmp"));
    EXPECT_EQ(world.screen().Row(4).substr(0, 9), "M001 0001");
  });
  world.console().Key('q').Key('y');
  EXPECT_EQ(RunTurn(world.run(), world.log()), ScreenResult::kEndProgram);
  EXPECT_FALSE(world.Exists("vopelog.tmp"));
  EXPECT_FALSE(world.log().log);
  EXPECT_FALSE(world.log().index);
}

TEST(LogLoop, ALogGoneBeforeBrowsingShowsItsBoxAndLeavesTheLog) {
  TestWorld world;
  LogBuilder log;
  log.Message({});
  log.WriteTo(world.Path("a.log"));
  world.log().log_path = world.Path("a.log");
  // The count screen waits for its key; meanwhile the log goes away.
  world.console().Then([&] { std::remove(world.Path("a.log").c_str()); });
  world.console().Key('x').Then([&] {
    EXPECT_NE(world.screen().Row(13).find(U8(u8"a.log が見つかりません")), std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('x');
  EXPECT_EQ(RunTurn(world.run(), world.log()), ScreenResult::kToChooser);
  EXPECT_FALSE(world.Exists("vopelog.tmp"));
}

TEST(LogLoop, AMissingLogShowsItsBoxAndLeavesTheLog) {
  TestWorld world;
  world.log().log_path = world.Path("none.log");
  world.console().Key('x');
  EXPECT_EQ(RunTurn(world.run(), world.log()), ScreenResult::kToChooser);
  EXPECT_NE(world.screen().Row(13).find(U8(u8"none.log が見つかりません")), std::string::npos);
}

}  // namespace
}  // namespace vope
