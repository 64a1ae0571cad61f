/*
 * Defines fsync and flock in the test binary, ahead of the C library's. Both consult one shared
 * record that a test fills in through the class and function here, then fail, run a step or go on
 * to the real call.
 */
#include "support/platform/host_calls.h"

#include <dlfcn.h>
#include <errno.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace vope::testing {
namespace {

// The state of the stand-ins, which the C library's callers cannot be handed:
// the test binary's one place of it.
struct HostCalls {
  int fsync_error = 0;
  std::function<void()> before_flock;
};

HostCalls& Calls() {
  static HostCalls calls;
  return calls;
}

template <typename Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

FailingFsync::FailingFsync(int error) {
  Calls().fsync_error = error;
}

FailingFsync::~FailingFsync() {
  Calls().fsync_error = 0;
}

void BeforeNextFlock(std::function<void()> step) {
  Calls().before_flock = std::move(step);
}

}  // namespace vope::testing

extern "C" int fsync(int fd) {
  using vope::testing::Calls;
  if (Calls().fsync_error != 0) {
    errno = Calls().fsync_error;
    return -1;
  }
  static auto* const real = vope::testing::Real<int(int)>("fsync");
  return real(fd);
}

extern "C" int flock(int fd, int operation) {
  using vope::testing::Calls;
  // Emptied before the step runs, so a flock made inside the step goes straight to the host.
  if (auto step = std::exchange(Calls().before_flock, nullptr)) step();
  static auto* const real = vope::testing::Real<int(int, int)>("flock");
  return real(fd, operation);
}
