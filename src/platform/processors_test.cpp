/*
 * Checks the processor count against control group quotas and the affinity mask, and where spread
 * threads begin. The quota cases touch no real control group: a map from path to text answers
 * every read, and a path absent from it counts as unreadable. The other tests run on the host as
 * it is, so they read the real affinity mask first and measure their results against it.
 */
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <time.h>

#include <map>
#include <mutex>
#include <vector>

#include "support/platform/one_processor.h"

namespace vope {
namespace {

// In these lines the fourth field is the part of the file system that is mounted, the fifth the
// mount point, and the type follows the lone dash. The optional fields before the dash vary in
// number, as shared:9 here shows, so the type has no fixed position.
const char kMountsV2[] =
    "22 1 8:1 / / rw,relatime - ext4 /dev/vda rw\n"
    "30 22 0:26 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";
// The memory mount comes before the cpu one and has the same type, so taking the first cgroup
// mount would lead to the wrong directory.
const char kMountsV1[] =
    "22 1 8:1 / / rw,relatime - ext4 /dev/vda rw\n"
    "31 25 0:27 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"
    "32 25 0:28 / /sys/fs/cgroup/cpu,cpuacct rw master:3 - cgroup cgroup rw,cpu,cpuacct\n";
// A container's view: the mount shows the container's own group as its root.
const char kMountsV1Container[] =
    "32 25 0:28 /docker/abc /sys/fs/cgroup/cpu ro - cgroup cgroup rw,cpu\n";

struct QuotaCase {
  const char* name;
  const char* cgroup;
  const char* mountinfo;
  // Holds the groups' files alone; the loop adds the two under /proc/self.
  std::map<std::string, std::string> files;
  int processors;
};

TEST(ProcessorsTest, QuotaOfTheGroupAndItsParents) {
  // 150000 over 100000 is 1.5 and rounds up to 2. With 8 processors for the group and 3 for its
  // parent, 3 holds. In the container case the group's path equals the mount's root, so nothing of
  // it is left to append and the quota files lie directly under the mount point.
  const QuotaCase cases[] = {
      {"v2 without a quota",
       "0::/user.slice/session-1.scope\n",
       kMountsV2,
       {{"/sys/fs/cgroup/user.slice/session-1.scope/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
       0},
      {"v2 quota of one and a half: two",
       "0::/box\n",
       kMountsV2,
       {{"/sys/fs/cgroup/box/cpu.max", "150000 100000\n"}},
       2},
      {"v2 half a processor: one",
       "0::/box\n",
       kMountsV2,
       {{"/sys/fs/cgroup/box/cpu.max", "50000 100000\n"}},
       1},
      {"v2 the parent's smaller quota holds",
       "0::/a/b\n",
       kMountsV2,
       {{"/sys/fs/cgroup/a/b/cpu.max", "800000 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "300000 100000\n"}},
       3},
      {"v2 the root group", "0::/\n", kMountsV2, {{"/sys/fs/cgroup/cpu.max", "400000 100000"}}, 4},
      {"v1 cpu controller",
       "4:memory:/x\n3:cpu,cpuacct:/job\n0::/\n",
       kMountsV1,
       {{"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "200000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v1 no quota",
       "3:cpu,cpuacct:/job\n",
       kMountsV1,
       {{"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
       0},
      {"v1 in a container",
       "1:cpu:/docker/abc\n",
       kMountsV1Container,
       {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "100000\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
       1},
      {"no cgroup file system", "0::/\n", "22 1 8:1 / / rw - ext4 /dev/vda rw\n", {}, 0},
      {"unreadable quota", "0::/box\n", kMountsV2, {{"/sys/fs/cgroup/box/cpu.max", "x y\n"}}, 0},
  };
  for (const QuotaCase& c : cases) {
    std::map<std::string, std::string> files = c.files;
    files["/proc/self/cgroup"] = c.cgroup;
    files["/proc/self/mountinfo"] = c.mountinfo;
    // The return type is spelled out because the two returns differ in type and none could be
    // deduced.
    const ReadTextFile read = [&](const std::string& path) -> std::optional<std::string> {
      const auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(QuotaProcessors(read), c.processors) << c.name;
  }
}

TEST(ProcessorsTest, AffinityBoundsTheCount) {
  cpu_set_t all;
  // Taken before the pinning below, so that it gives the full mask as the upper bound.
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  {
    testing::OnOneProcessor one;
    ASSERT_TRUE(one.pinned());
    EXPECT_EQ(UsableProcessors(), 1);
  }
  EXPECT_GE(UsableProcessors(), 1);
  // A bound and not an equality: a CPU quota on the host may grant fewer processors than the mask
  // holds.
  EXPECT_LE(UsableProcessors(), CPU_COUNT(&all));
}

// Threads begin on processors of their own, while the thread that started
// them keeps its own busy, each on one this process may use, and may then
// run on every one of them.
TEST(ProcessorsTest, SpreadThreadsBeginApartAndMayThenRunAnywhere) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  // One processor for the starting thread and one for each of the two it starts; with fewer they
  // could not all be apart.
  if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "three processors are needed";
  struct Begun {
    int cpu;
    int allowed;
  };
  // The mutex and the list are declared outside the block below, so they outlive the threads that
  // use them.
  std::mutex mutex;
  std::vector<Begun> begun;
  const int here = sched_getcpu();
  bool stayed = false;
  {
    SpreadThreads threads;
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(threads.Start([&] {
        // Read first, because the thread may be moved to another processor at any time once it
        // runs.
        const int cpu = sched_getcpu();
        cpu_set_t mine;
        CPU_ZERO(&mine);
        sched_getaffinity(0, sizeof(mine), &mine);
        std::lock_guard<std::mutex> lock(mutex);
        begun.push_back({cpu, CPU_COUNT(&mine)});
      }));
    }
    EXPECT_EQ(threads.size(), 2u);
    // Busy, as the scan is, until both have begun (or long enough).
    const time_t until = time(nullptr) + 2;
    // Spins without sleeping, as a blocked starter would leave its own processor idle. With whole
    // seconds and a strict comparison, it gives up after two to three seconds.
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (begun.size() == 2) break;
      }
      if (time(nullptr) > until) break;
    }
    // If the host has moved the starting thread meanwhile, its first processor was no longer kept
    // busy, and a new thread may rightly have begun there; the comparison with here is then left
    // out.
    stayed = sched_getcpu() == here;
  }  // joined
  // Stops the test before the indexing below when a thread has not reported. The threads are
  // joined, so the list is read without the lock.
  ASSERT_EQ(begun.size(), 2u);
  EXPECT_NE(begun[0].cpu, begun[1].cpu);
  for (const Begun& b : begun) {
    // The sign is tested first because sched_getcpu gives -1 on failure, which is no valid index
    // into the set.
    EXPECT_TRUE(b.cpu >= 0 && CPU_ISSET(b.cpu, &all)) << b.cpu;
    if (stayed) {
      EXPECT_NE(b.cpu, here);
    }
    // The full count shows that the binding to a first processor was already lifted when the body
    // ran.
    EXPECT_EQ(b.allowed, CPU_COUNT(&all));
  }
}

}  // namespace
}  // namespace vope
