// A fresh world for a test of the browsing screens and of the whole program's
// steps: the writing world with the browse choices, a reader's page and the
// browsing screens' view of them, all made as start-up and the log loop make them.
#pragma once

#include "browse/browsing.h"
#include "support/write/write_world.h"

namespace vope::testing {

class TestWorld : public WriteWorld {
 public:
  explicit TestWorld(int rows = 25) : WriteWorld(rows) {}

  BrowseChoices& choices() { return choices_; }
  ReaderPage& page() { return page_; }
  Browsing& browsing() { return browsing_; }

 protected:
  int youbun_index() const override { return choices_.youbun_index; }

 private:
  BrowseChoices choices_;
  ReaderPage page_;
  Browsing browsing_{session(), display(), write_state(), choices_, log(), page_, current_entry()};
};

}  // namespace vope::testing
