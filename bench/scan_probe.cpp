// Runs the scan of one log, as the program does, with a console that draws
// nothing; for timing and peak memory from outside.
// Usage: scan_probe LOG INDEX
#include <cstdio>
#include <string>

#include "app/scan_screen.h"
#include "platform/console.h"
#include "write/run.h"

namespace {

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: scan_probe LOG INDEX\n");
    return 2;
  }
  NullConsole console;
  vope::Run run(console);
  run.paths.index_path = argv[2];
  vope::OpenLog log;
  log.log_path = argv[1];
  if (!vope::ScanWithCounts(run, log)) return 1;
  std::printf("%d\n", log.counts.entry_count);
  return 0;
}
