/*
 * Builds a log on disk, scans it into the one record log_ and opens it for browsing. Scan leaves
 * the paths, counts and index that OpenScanned relies on, so it has to come first; the destructor
 * closes whatever was opened last.
 */
#include "support/log/log_world.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"
#include "log/scan.h"

namespace vope::testing {
namespace {

class NoProgress : public ScanProgress {
 public:
  void Counted(int32_t) override {}
  void Finished(int32_t) override {}
};

}  // namespace

LogWorld::LogWorld(int rows) : SessionWorld(rows) {
  log_.up_file_path = Path("vope.up");
}

LogWorld::~LogWorld() {
  CloseEntryFiles(log_);
}

const CurrentEntry& LogWorld::current() {
  return CurrentOf(log_, settings().default_keisyo, current_);
}

void LogWorld::ScanAndOpen(const LogBuilder& log, std::string_view name) {
  Scan(log, name);
  OpenScanned();
}

void LogWorld::Scan(const LogBuilder& log, std::string_view name) {
  CloseEntryFiles(log_);
  log.WriteTo(Path(name));
  log_.log_path = Path(name);
  log_.log_base_name = BaseNameOf(log_.log_path);
  log_.counts = EntryCounts{};
  NoProgress progress;
  // A failed ASSERT returns from this method alone, so ScanAndOpen goes on to OpenScanned either
  // way.
  ASSERT_EQ(ScanLog(log_.log_path, paths().index_path, settings().lm_writing, progress, log_),
            ScanResult::kDone);
}

void LogWorld::OpenScanned() {
  log_.current_entry = 0;
  current_ = CurrentEntry{};  // of the log before
  ASSERT_TRUE(OpenEntryFiles(log_, paths().index_path));
}

}  // namespace vope::testing
