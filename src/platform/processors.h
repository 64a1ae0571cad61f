// How many processors this process may keep busy: the processors of its
// affinity mask (taskset, cpuset), fewer when its control group grants it a
// smaller share of processor time (a CPU quota, as containers set it); and
// threads started on processors of their own.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vope {

// At least 1.
int UsableProcessors();

// The file's text, or nothing when it cannot be read.
using ReadTextFile = std::function<std::optional<std::string>(const std::string& path)>;

// The processors that the CPU quota of this process's control group grants
// (the quota divided by its period, rounded up), the smallest along the path
// from its group up to the root; 0 when no group sets a quota. The files are
// /proc/self/cgroup, /proc/self/mountinfo and those of the groups, read
// through read.
int QuotaProcessors(const ReadTextFile& read);

// Threads that begin on processors of their own. The host leaves a thread
// just started on the processor of the thread that started it until it
// balances its load, milliseconds later, though others are idle; so each
// begins on the next processor this process may use after the starting
// thread's (in turn), and may run on any of them once it runs.
class SpreadThreads {
 public:
  SpreadThreads();
  ~SpreadThreads();  // joins the threads
  SpreadThreads(const SpreadThreads&) = delete;
  SpreadThreads& operator=(const SpreadThreads&) = delete;

  // false when the host starts no thread more.
  bool Start(std::function<void()> body);
  size_t size() const { return threads_.size(); }
  // Waits for every thread to end.
  void Join();

 private:
  struct Thread {
    std::function<void()> body;
    const std::vector<int>* processors;  // to run on once it runs
    pthread_t handle;
  };
  static void* Run(void* thread);

  std::vector<int> processors_;  // from the one after the starting thread's
  std::vector<std::unique_ptr<Thread>> threads_;
};

}  // namespace vope
