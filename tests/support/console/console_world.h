// The console's world for a test: a temporary directory, a fake console and the
// program's screen on it, with the options of an xterm-compatible terminal.
// ScreenWorld holds what every world above shares: the console, what a person
// sees, and the screen's options and keywords as a test changes them.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/screen.h"
#include "support/platform/fake_console.h"
#include "support/platform/temp_directory.h"

namespace vope::testing {

// The screen options of an xterm-compatible terminal, as the demo's vope.cfg
// gives them (cls without the cursor home, [2J), and the two keyword colours
// and the keyword file (test.you) of the standard program files.
ScreenOptions TerminalScreenOptions();

class ScreenWorld : public TempDirectory {
 public:
  explicit ScreenWorld(int rows) : console_(rows) {}
  virtual ~ScreenWorld() = default;

  FakeConsole& console() { return console_; }
  // What a person sees.
  VirtualScreen& screen() { return console_.screen(); }
  // The program's screen state (options, keyword table, colour index).
  virtual Screen& display() = 0;
  const ScreenOptions& options() { return display().options(); }
  // Changes the screen's options as change does to a copy of them.
  template <typename Change>
  void ChangeOptions(Change change) {
    ScreenOptions options = display().options();
    change(options);
    display().SetOptions(std::move(options));
  }
  // Adds the keywords to the screen's table.
  void AddKeywords(std::initializer_list<std::string_view> words);
  // What a terminal does to the rows when its size changes: every row full of "#".
  void Garble();

 private:
  FakeConsole console_;
};

class ConsoleWorld final : public ScreenWorld {
 public:
  explicit ConsoleWorld(int rows = 25);
  Screen& display() override { return screen_; }

 private:
  Screen screen_{console()};
};

}  // namespace vope::testing
