#include "platform/instance_lock.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/platform/host_calls.h"
#include "support/platform/temp_directory.h"

namespace vope {
namespace {

using testing::TempDirectory;

// Another process that holds the lock at path until the test ends it.
class OtherRun {
 public:
  explicit OtherRun(const std::string& path) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(end_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      FileLock lock;
      const char taken = lock.Take(path) == LockResult::kTaken ? 'y' : 'n';
      [[maybe_unused]] ssize_t n = write(ready[1], &taken, 1);
      n = read(end_[0], &ready_, 1);
      _exit(0);
    }
    close(ready[1]);
    char taken = 0;
    EXPECT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    close(ready[0]);
  }
  // The process is killed, as a run can be: the kernel gives its lock up.
  ~OtherRun() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(end_[0]);
    close(end_[1]);
  }

 private:
  pid_t pid_ = -1;
  int end_[2] = {-1, -1};
  char ready_ = 0;
};

TEST(FileLock, ARunningHolderHoldsItEvenWhileItsFileIsEmpty) {
  TempDirectory world;
  const std::string path = world.Path("vope.lck");
  {
    OtherRun other(path);
    EXPECT_EQ(world.ReadFile("vope.lck"), "");
    FileLock lock;
    EXPECT_EQ(lock.Take(path), LockResult::kHeld);
    EXPECT_EQ(TakeInstanceLock(path), LockResult::kHeld);
    EXPECT_TRUE(world.Exists("vope.lck"));  // the holder's file is left alone
  }
  // Killed, its file stays behind; the lock is free all the same.
  EXPECT_TRUE(world.Exists("vope.lck"));
  EXPECT_EQ(TakeInstanceLock(path), LockResult::kTaken);
  EXPECT_EQ(TakeInstanceLock(path), LockResult::kTaken);  // this run's own
}

TEST(FileLock, ALockGivenUpRemovesItsFileAndAFileOfAnyContentIsTaken) {
  TempDirectory world;
  const std::string path = world.Path("atl.up.lck");
  world.WriteFile("atl.up.lck", "12345\n");  // as an older run left it
  FileLock lock;
  ASSERT_EQ(lock.Take(path), LockResult::kTaken);
  FileLock second;
  EXPECT_EQ(second.Take(path), LockResult::kHeld);
  lock.Release();
  EXPECT_FALSE(world.Exists("atl.up.lck"));
  EXPECT_EQ(second.Take(path), LockResult::kTaken);
  int error = 0;
  EXPECT_EQ(TakeInstanceLock(world.Path("no/dir/vope.lck"), &error), LockResult::kNotTaken);
  EXPECT_EQ(error, ENOENT);
}

TEST(FileLock, ALockTakenByARelativePathRemovesItsOwnFileFromAnyDirectory) {
  TempDirectory world;
  const std::filesystem::path kept = std::filesystem::current_path();
  std::filesystem::create_directory(world.Path("other"));
  world.WriteFile("other/vope.lck", "");
  std::filesystem::current_path(world.dir());
  FileLock lock;
  ASSERT_EQ(lock.Take("vope.lck"), LockResult::kTaken);
  std::filesystem::current_path(world.Path("other"));
  lock.Release();
  EXPECT_FALSE(world.Exists("vope.lck"));
  EXPECT_TRUE(world.Exists("other/vope.lck"));
  std::filesystem::current_path(kept);
}

// Between a run's open of the lock file and its lock, the holder gives the
// lock up and removes the file: the run locks the file the name leads to, or
// is refused when another took that one first; never the file without a name.
TEST(FileLocks, ALockFileRemovedBeforeItIsLockedIsLookedAtAgain) {
  TempDirectory world;
  const std::string path = world.Path("vope.up.lck");
  for (bool another_takes_it : {false, true}) {
    FileLock holder, another, run;
    ASSERT_EQ(holder.Take(path), LockResult::kTaken);
    testing::BeforeNextFlock([&] {
      holder.Release();
      if (another_takes_it) {
        EXPECT_EQ(another.Take(path), LockResult::kTaken);
      }
    });
    EXPECT_EQ(run.Take(path), another_takes_it ? LockResult::kHeld : LockResult::kTaken);
    FileLock third;
    EXPECT_EQ(third.Take(path), LockResult::kHeld) << another_takes_it;
  }
}

}  // namespace
}  // namespace vope
