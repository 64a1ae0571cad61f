/*
 * Fills the session's settings by hand, not by reading the vope.cfg it writes, so the two must be
 * kept alike.
 */
#include "support/config/session_world.h"

namespace vope::testing {

SessionWorld::SessionWorld(int rows) : ScreenWorld(rows) {
  WriteStandardProgramFiles(dir());
  Settings& s = session_.settings;
  UseTerminalEscapes(s);
  s.editor = "true";
  s.youbun = {"test.you"};
  s.youbun_color = TerminalScreenOptions().youbun_color;
  s.bbs = {BbsRow{"", "A09999", "じぶん", "vope.up", "vopehead.txt", "vopefoot.txt"}};
  session_.paths.program_dir = dir();
  session_.paths.SetTempDir(dir());
  // During construction this reaches SessionWorld's own youbun_index(), never an override, so
  // index 0 applies.
  ApplySettings();
}

void SessionWorld::UseScreen(int max_line, bool status_line) {
  session_.settings.max_line = max_line;
  session_.settings.status_line = status_line ? 1 : 0;
  ApplySettings();
}

}  // namespace vope::testing
