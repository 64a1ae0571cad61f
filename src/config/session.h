// The session: what start-up makes once and every screen reads for the whole
// run: the settings as vope.cfg gave them, the paths of the program and the
// temporary directory, and the screen with its options and keyword table.
#pragma once

#include "base/paths.h"
#include "config/settings.h"
#include "console/screen.h"
#include "platform/console.h"

namespace vope {

struct Session {
  explicit Session(Console& console) : screen(console) {}

  Settings settings;
  Paths paths;
  Screen screen;
};

}  // namespace vope
