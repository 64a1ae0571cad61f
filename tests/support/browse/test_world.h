// A fresh world for a test of the browsing screens and of the whole program's
// steps: the writing world with the browse choices, a reader's page, the read
// marks (their database in the temporary directory, opened when a test asks)
// and the browsing screens' view of them, all made as start-up and the log
// loop make them.
#pragma once

#include <string>

#include "browse/browsing.h"
#include "support/write/write_world.h"

namespace vope::testing {

class TestWorld : public WriteWorld {
 public:
  explicit TestWorld(int rows = 25) : WriteWorld(rows) {}

  BrowseChoices& choices() { return choices_; }
  ReaderPage& page() { return page_; }
  Browsing& browsing() { return browsing_; }
  ReadMarks& marks() { return marks_; }
  // Reads the marks of the log scanned last, as the log loop does, for the host.
  void OpenMarks(const std::string& host = "") { marks_.Open(display(), log(), host); }
  // The marks' clock, in seconds since 1970; a test moves it on.
  int64_t& now() { return now_; }

 protected:
  int youbun_index() const override { return choices_.youbun_index; }

 private:
  BrowseChoices choices_;
  ReaderPage page_;
  int64_t now_ = 1893456000;  // 2030-01-01 00:00 UTC
  ReadMarks marks_{true, Path(kMarksFileName), [this] { return now_; }};
  Browsing browsing_{session(), display(), write_state(),   choices_,
                     log(),     page_,     current_entry(), marks_};
};

}  // namespace vope::testing
