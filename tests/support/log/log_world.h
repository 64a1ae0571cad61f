// The world of a test of the log's scan and entries: the session world with an
// open log (its up file in the temporary directory), a quiet scan of a built
// log, and the current entry read as the browsing screens read it.
#pragma once

#include <string_view>

#include "log/current_entry.h"
#include "log/open_log.h"
#include "support/config/session_world.h"
#include "support/log/log_builder.h"

namespace vope::testing {

class LogWorld : public SessionWorld {
 public:
  explicit LogWorld(int rows = 25);
  ~LogWorld() override;

  OpenLog& log() { return log_; }
  // The current entry, read anew when current_entry has moved.
  const CurrentEntry& current();
  // Writes the log, scans it with no screen and opens the log and the index
  // for browsing at the first entry: Scan, then OpenScanned.
  void ScanAndOpen(const LogBuilder& log, std::string_view name = "test.log");
  void Scan(const LogBuilder& log, std::string_view name = "test.log");
  void OpenScanned();

 protected:
  // The current entry as read last, which the browsing screens share.
  CurrentEntry& current_entry() { return current_; }

 private:
  OpenLog log_;
  CurrentEntry current_;
};

}  // namespace vope::testing
