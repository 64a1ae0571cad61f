#include "support/write/write_world.h"

#include "support/platform/temp_directory.h"

namespace vope::testing {

WriteWorld::WriteWorld(int rows) : LogWorld(rows) {
  write_state_.up_dir = dir();
  // As on a host whose locale is a Shift-JIS one: the editor has the bytes.
  write_state_.drafts = DraftCharsetsFor(EditorCharset::kAuto, true);
  write_state_.clock = [] { return FixedTime(); };
}

}  // namespace vope::testing
