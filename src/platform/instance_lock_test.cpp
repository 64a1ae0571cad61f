#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;

TEST(InstanceLock, ALiveOwnerHoldsItAndAGoneOneIsTakenOver) {
  TestWorld world;
  const std::string path = world.Path("vope.lck");
  // A lock of a process that runs: this test's parent.
  world.WriteFile("vope.lck", std::to_string(getppid()) + "\n");
  EXPECT_EQ(TakeInstanceLock(path), LockResult::kHeld);
  // A lock of a process that is gone.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  world.WriteFile("vope.lck", std::to_string(child) + "\n");
  EXPECT_EQ(TakeInstanceLock(path), LockResult::kTaken);
  EXPECT_EQ(world.ReadFile("vope.lck"), std::to_string(getpid()) + "\n");
  EXPECT_EQ(TakeInstanceLock(path), LockResult::kTaken);  // this run's own
  EXPECT_EQ(TakeInstanceLock(world.Path("no/dir/vope.lck")), LockResult::kNotTaken);
}

}  // namespace
}  // namespace vope
