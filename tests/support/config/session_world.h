// The world of a test of settings, program files and start-up's steps: the
// screen world with a session made as start-up makes it from the standard
// program files (written into the temporary directory, which is also the
// program, the temporary and the up directory) and the random generator.
#pragma once

#include "config/session.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "support/config/program_files.h"
#include "support/console/console_world.h"

namespace vope::testing {

class SessionWorld : public ScreenWorld {
 public:
  explicit SessionWorld(int rows = 25);

  Screen& display() override { return session_.screen; }
  Session& session() { return session_; }
  Settings& settings() { return session_.settings; }
  Paths& paths() { return session_.paths; }
  Random& random() { return random_; }
  // Takes the screen options from the settings again, after a test changed them.
  void ApplySettings() {
    session_.screen.SetOptions(ScreenOptionsFrom(session_.settings, youbun_index()));
  }
  // A screen of max_line rows, its status line on or off (status_line = 0).
  void UseScreen(int max_line, bool status_line);

 protected:
  // The keyword file in use, in the youbun list: the first until browsing chooses.
  virtual int youbun_index() const { return 0; }

 private:
  Session session_{console()};
  Random random_;
};

}  // namespace vope::testing
