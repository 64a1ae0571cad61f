// How many processors this process may keep busy: the processors of its
// affinity mask (taskset, cpuset), fewer when its control group grants it a
// smaller share of processor time (a CPU quota, as containers set it).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace vope
