// For tests of what follows the processors a process may use: the calling
// thread on one processor of its affinity mask, while the object lives.
#pragma once

#include <sched.h>

namespace vope::testing {

class OnOneProcessor {
 public:
  OnOneProcessor();
  ~OnOneProcessor();
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;
  bool pinned() const { return pinned_; }

 private:
  cpu_set_t all_;
  bool pinned_ = false;
};

}  // namespace vope::testing
