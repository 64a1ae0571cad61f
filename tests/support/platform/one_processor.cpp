/*
 * Narrows the calling thread to the lowest-numbered processor in its mask, 2 for a mask of 2, 3
 * and 6, and restores the saved mask only if that worked.
 */
#include "support/platform/one_processor.h"

namespace vope::testing {

OnOneProcessor::OnOneProcessor() {
  if (sched_getaffinity(0, sizeof(all_), &all_) != 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all_)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  pinned_ = sched_setaffinity(0, sizeof(one), &one) == 0;
}

OnOneProcessor::~OnOneProcessor() {
  if (pinned_) sched_setaffinity(0, sizeof(all_), &all_);
}

}  // namespace vope::testing
