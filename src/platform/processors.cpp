/*
 * Works out how many processors the process may use and starts threads spread over them.
 * UsableProcessors takes the smaller of two counts: the processors in the affinity mask, and those
 * that the cgroup CPU quotas grant. QuotaProcessors gets its files through a reader passed in, so
 * it can run on other contents than those of /proc. SpreadThreads gives each new thread a starting
 * processor in turn, then lets it run on the whole mask; its threads use its processor list, so
 * they are joined before it goes.
 */
#include "platform/processors.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

namespace vope {

namespace {

// The kernel refuses a mask smaller than its own, so this is more than the 1024 of a plain
// cpu_set_t.
constexpr int kMaxAffinityProcessors = 4096;

// Gives one part more than there are separators, so the result is never empty, not even for empty
// text; callers that take part [0] rely on this. The parts are views into text and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    const size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

// Compares whole items, so "cpuacct,cpuset" does not list "cpu".
bool Lists(std::string_view list, std::string_view item) {
  for (std::string_view part : Split(list, ',')) {
    if (part == item) return true;
  }
  return false;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::string_view field : Split(line, ' ')) {
    if (!field.empty()) fields.push_back(field);
  }
  return fields;
}

// The group of the process in the cgroup v2 hierarchy ("0::PATH") or in the
// v1 hierarchy of the cpu controller ("N:cpu,cpuacct:PATH").
std::optional<std::string> GroupPath(std::string_view proc_cgroup, bool v2) {
  for (std::string_view line : Split(proc_cgroup, '\n')) {
    // Only the first two colons divide the line; later ones belong to the path.
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const bool wanted =
        v2 ? line.substr(0, first) == "0" && controllers.empty() : Lists(controllers, "cpu");
    if (wanted) return std::string(line.substr(second + 1));
  }
  return std::nullopt;
}

struct GroupMount {
  std::string root;   // the group shown at the mount point
  std::string point;  // where it is mounted
};

// A mountinfo line: ID PARENT DEVICE ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER_OPTIONS
std::optional<GroupMount> FindMount(std::string_view mountinfo, bool v2) {
  for (std::string_view line : Split(mountinfo, '\n')) {
    const std::vector<std::string_view> f = Fields(line);
    const auto dash = std::find(f.begin(), f.end(), "-");
    // The number of tags varies, so the later fields are counted from the dash. The checks keep
    // f[4] and dash[3] in range, and a line without a dash fails the second one.
    if (f.size() < 5 || f.end() - dash < 4) continue;
    const std::string_view type = dash[1];
    const bool wanted = v2 ? type == "cgroup2" : type == "cgroup" && Lists(dash[3], "cpu");
    if (wanted) return GroupMount{std::string(f[3]), std::string(f[4])};
  }
  return std::nullopt;
}

// A decimal number of digits only, or -1 ("max", empty).
int64_t Number(std::string_view text) {
  // At most 15 digits, so that neither n nor the sum in ProcessorsOf can overflow. The -1 by which
  // v1 says "no quota" fails on its sign and gives -1 as well.
  if (text.empty() || text.size() > 15) return -1;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

int ProcessorsOf(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  // Rounds up, so a part of a processor counts as one: 150000 over 100000 gives 2. The upper bound
  // keeps the result within an int.
  return static_cast<int>(std::min<int64_t>((quota + period - 1) / period, 1 << 20));
}

// The processors the group's own quota grants, 0 for none.
int GroupQuota(const ReadTextFile& read, const std::string& dir, bool v2) {
  if (v2) {
    // cpu.max: "max 100000" or "QUOTA PERIOD"
    const std::optional<std::string> text = read(dir + "/cpu.max");
    if (!text) return 0;
    const std::vector<std::string_view> f = Fields(Split(*text, '\n')[0]);
    // For "max 100000" Number gives -1 for the first field, which ProcessorsOf turns into 0, no
    // quota.
    return f.size() == 2 ? ProcessorsOf(Number(f[0]), Number(f[1])) : 0;
  }
  const std::optional<std::string> quota = read(dir + "/cpu.cfs_quota_us");
  const std::optional<std::string> period = read(dir + "/cpu.cfs_period_us");
  if (!quota || !period) return 0;
  return ProcessorsOf(Number(Split(*quota, '\n')[0]), Number(Split(*period, '\n')[0]));
}

std::optional<std::string> ReadProcFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  // Read to the end piece by piece, since files under /proc do not report their size.
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

// The processors of the calling thread's affinity mask.
std::vector<int> AffinityList() {
  std::vector<int> list;
  cpu_set_t* set = CPU_ALLOC(kMaxAffinityProcessors);
  const size_t size = CPU_ALLOC_SIZE(kMaxAffinityProcessors);
  if (set != nullptr && sched_getaffinity(0, size, set) == 0) {
    const size_t count = static_cast<size_t>(CPU_COUNT_S(size, set));
    for (int cpu = 0; cpu < kMaxAffinityProcessors && list.size() < count; ++cpu) {
      if (CPU_ISSET_S(cpu, size, set)) list.push_back(cpu);
    }
  }
  CPU_FREE(set);
  return list;
}

int AffinityProcessors() {
  const int count = static_cast<int>(AffinityList().size());
  // Used when the mask could not be read. This can be 0 too, which UsableProcessors raises to 1.
  return count > 0 ? count : static_cast<int>(std::thread::hardware_concurrency());
}

// A mask of the processors, for the calls that take one.
class ProcessorMask {
 public:
  // When the allocation fails, set() is null, and users must check it before they pass the mask
  // on.
  explicit ProcessorMask(const std::vector<int>& processors)
      : set_(CPU_ALLOC(kMaxAffinityProcessors)), size_(CPU_ALLOC_SIZE(kMaxAffinityProcessors)) {
    if (set_ == nullptr) return;
    CPU_ZERO_S(size_, set_);
    for (const int cpu : processors) CPU_SET_S(cpu, size_, set_);
  }
  ~ProcessorMask() { CPU_FREE(set_); }
  ProcessorMask(const ProcessorMask&) = delete;
  ProcessorMask& operator=(const ProcessorMask&) = delete;
  const cpu_set_t* set() const { return set_; }
  size_t size() const { return size_; }

 private:
  cpu_set_t* set_;
  size_t size_;
};

}  // namespace

int QuotaProcessors(const ReadTextFile& read) {
  const std::optional<std::string> cgroup = read("/proc/self/cgroup");
  const std::optional<std::string> mountinfo = read("/proc/self/mountinfo");
  if (!cgroup || !mountinfo) return 0;
  // 0 stands for no quota found so far, so it must not take part in the minimum.
  int least = 0;
  for (const bool v2 : {true, false}) {
    const std::optional<std::string> path = GroupPath(*cgroup, v2);
    const std::optional<GroupMount> mount = FindMount(*mountinfo, v2);
    if (!path || !mount) continue;
    // The group's directory: its path below the group that the mount shows.
    std::string below = *path;
    // With root /box and path /box/app, only /app is added to the mount point. A root of "/" is
    // left alone, because erasing it would take the slash that joins the two parts.
    if (mount->root != "/" && below.compare(0, mount->root.size(), mount->root) == 0) {
      below.erase(0, mount->root.size());
    }
    std::string dir = mount->point + below;
    while (dir.size() > mount->point.size() && dir.back() == '/') dir.pop_back();
    // A quota on a group above binds this one too, so the walk goes up to the mount point and
    // keeps the least: /sys/fs/cgroup/a/b, then /sys/fs/cgroup/a, then /sys/fs/cgroup.
    for (;;) {
      const int quota = GroupQuota(read, dir, v2);
      if (quota > 0) least = least == 0 ? quota : std::min(least, quota);
      if (dir.size() <= mount->point.size()) break;
      // The cut never goes into the mount point, and dir gets shorter each time, so the loop ends.
      dir.erase(std::max(dir.rfind('/'), mount->point.size()));
    }
  }
  return least;
}

int UsableProcessors() {
  const int affinity = AffinityProcessors();
  const int quota = QuotaProcessors(ReadProcFile);
  return std::max(1, quota > 0 ? std::min(affinity, quota) : affinity);
}

SpreadThreads::SpreadThreads() : processors_(AffinityList()) {
  const auto here = std::find(processors_.begin(), processors_.end(), sched_getcpu());
  // The list now starts behind the processor this thread runs on, which comes last: on processor
  // 1, {0,1,2,3} becomes {2,3,0,1}. If the current processor is not in the list, the order stays.
  if (here != processors_.end()) std::rotate(processors_.begin(), here + 1, processors_.end());
}

SpreadThreads::~SpreadThreads() {
  Join();
}

bool SpreadThreads::Start(std::function<void()> body) {
  // Allocated on its own, so that the address given to the new thread stays valid when threads_
  // grows.
  auto thread = std::make_unique<Thread>(Thread{std::move(body), &processors_, {}});
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  if (processors_.size() > 1) {
    // The turn is the number of threads held so far: with {2,3,0,1} the fifth thread starts on 2
    // again. A failed start adds no thread and so uses up no turn.
    const ProcessorMask first({processors_[threads_.size() % processors_.size()]});
    if (first.set() != nullptr) {
      pthread_attr_setaffinity_np(&attributes, first.size(), first.set());
    }
  }
  const bool started = pthread_create(&thread->handle, &attributes, Run, thread.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (started) threads_.push_back(std::move(thread));
  return started;
}

void SpreadThreads::Join() {
  // Run works on the Thread objects until the body returns, so they may be freed only after all
  // joins. The list is empty afterwards, so a second Join does nothing.
  for (const std::unique_ptr<Thread>& thread : threads_) pthread_join(thread->handle, nullptr);
  threads_.clear();
}

void* SpreadThreads::Run(void* thread) {
  Thread& t = *static_cast<Thread*>(thread);
  if (t.processors->size() > 1) {
    const ProcessorMask all(*t.processors);
    // The single processor was only the place to start. Without this the thread would stay bound
    // to it, even with others idle; 0 means the calling thread.
    if (all.set() != nullptr) sched_setaffinity(0, all.size(), all.set());
  }
  t.body();
  return nullptr;
}

}  // namespace vope
