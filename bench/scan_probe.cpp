// Runs the scan of one log, as the program does, with a console that draws
// nothing; for timing and peak memory from outside. With THREADS, the scan
// alone on that many threads (1: as on a processor of one core).
// Usage: scan_probe LOG INDEX [THREADS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scan_screen.h"
#include "config/session.h"
#include "log/scan.h"
#include "platform/console.h"

namespace {

class NoProgress : public vope::ScanProgress {
 public:
  void Counted(int32_t) override {}
  void Finished(int32_t) override {}
};

class NullConsole : public vope::Console {
 public:
  void Write(std::string_view) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return 'x'; }
  void Release() override {}
  void Reclaim() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: scan_probe LOG INDEX [THREADS]\n");
    return 2;
  }
  NullConsole console;
  vope::Session session(console);
  session.paths.index_path = argv[2];
  vope::OpenLog log;
  log.log_path = argv[1];
  if (argc == 4) {
    NoProgress none;
    vope::ScanSizes sizes;
    sizes.threads = std::atoi(argv[3]);
    if (vope::ScanLog(log, argv[2], 0, none, sizes) != vope::ScanResult::kDone) return 1;
  } else if (!vope::ScanWithCounts(session, log)) {
    return 1;
  }
  std::printf("%d\n", log.counts.entry_count);
  return 0;
}
