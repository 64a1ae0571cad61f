// The world of a test of writing: the log world with the writing state made as
// start-up makes it (the up directory the temporary one, the editor's charset
// that of a Shift-JIS host, the fixed clock) and the writing flows' view of it.
#pragma once

#include "support/log/log_world.h"
#include "write/write_state.h"
#include "write/writing.h"

namespace vope::testing {

class WriteWorld : public LogWorld {
 public:
  explicit WriteWorld(int rows = 25);

  WriteState& write_state() { return write_state_; }
  Writing writing() { return Writing{session(), display(), write_state_, log()}; }

 private:
  WriteState write_state_{random()};
};

}  // namespace vope::testing
