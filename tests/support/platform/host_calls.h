// Host calls that a test can make go wrong at a chosen moment: the test
// binary's own fsync and flock stand in front of the C library's and pass
// every call on, but for the ones a test asks to fail or to be preceded by a
// step of its own (another run giving its lock up, say).
#pragma once

#include <functional>

namespace vope::testing {

// While it lives, every fsync fails with the error.
class FailingFsync {
 public:
  explicit FailingFsync(int error);
  ~FailingFsync();
  FailingFsync(const FailingFsync&) = delete;
  FailingFsync& operator=(const FailingFsync&) = delete;
};

// The step runs once, just before the next flock reaches the host.
void BeforeNextFlock(std::function<void()> step);

}  // namespace vope::testing
