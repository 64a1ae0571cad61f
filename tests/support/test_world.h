// A fresh world for a test: a temporary program directory (also the temporary
// and the up directory) holding a complete set of files, a fake console, a
// fixed clock, and new state objects (the session, the writing state with its
// random generator, the browse choices, an open log and a reader's page) made
// as start-up and the log loop make them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "browse/browsing.h"
#include "config/session.h"
#include "config/settings.h"
#include "log/open_log.h"
#include "support/fake_console.h"
#include "support/log_builder.h"
#include "write/write_state.h"
#include "write/writing.h"

namespace vope::testing {

// Escape strings for an xterm-compatible terminal, as the demo's vope.cfg has them
// (cls without the cursor home, [2J).
void UseTerminalEscapes(Settings& s);
// A vope.cfg with those strings, an editor, a keyword file and a default bbs row.
std::string StandardConfig();
// Writes that vope.cfg and the keyword, header, footer and template files into
// the directory (whose path ends in the separator).
void WriteStandardProgramFiles(const std::string& dir);
void WriteBytes(const std::string& path, std::string_view bytes);
// Header, footer and template files that show which fields each step of a
// build saw, written into the directory (whose path ends in the separator).
void WriteFieldTemplates(const std::string& dir);
// The clock of a test world: Saturday 1996-07-13 21:05:09.
LocalTime FixedTime();
// The line before a text kept at that time because its piece was not added.
constexpr const char* kNotAddedHeading =
    "---- 1996/07/13 21:05 アップファイルに追加できなかったテキスト ----\r\n";
// From now on no file may grow beyond limit bytes, as when the disk is full;
// hard_limit: for good (else the limit can be raised again).
void FillTheDisk(unsigned long limit, bool hard_limit = true);

class TestWorld {
 public:
  explicit TestWorld(int rows = 25);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  FakeConsole& console() { return console_; }
  // What a person sees.
  VirtualScreen& screen() { return console_.screen(); }
  // The program's screen state (options, keyword table, colour index).
  Screen& display() { return session_.screen; }
  const ScreenOptions& options() { return session_.screen.options(); }
  // Changes the screen's options as change does to a copy of them.
  template <typename Change>
  void ChangeOptions(Change change) {
    ScreenOptions options = session_.screen.options();
    change(options);
    session_.screen.SetOptions(std::move(options));
  }
  // Adds the keywords to the screen's table.
  void AddKeywords(std::initializer_list<std::string_view> words) {
    KeywordTable table = session_.screen.keywords();
    for (std::string_view word : words) table.Add(std::string(word));
    session_.screen.UseKeywords(std::move(table));
  }
  Session& session() { return session_; }
  Settings& settings() { return session_.settings; }
  Paths& paths() { return session_.paths; }
  WriteState& write_state() { return write_state_; }
  Random& random() { return random_; }
  BrowseChoices& choices() { return choices_; }
  OpenLog& log() { return log_; }
  ReaderPage& page() { return page_; }
  // The current entry as the browsing screens read it (read anew when
  // current_entry has moved).
  const CurrentEntry& current() { return Current(browsing_); }
  Browsing& browsing() { return browsing_; }
  // The writing flows' view of the world.
  Writing writing() { return Writing{session_, session_.screen, write_state_, log_}; }
  // Takes the screen options from the settings again, after a test changed them.
  void ApplySettings();
  // A screen of max_line rows, its status line on or off (status_line = 0).
  void UseScreen(int max_line, bool status_line);
  // What a terminal does to the rows when its size changes: every row full of "#".
  void Garble();

  // The program directory, ending in the separator.
  const std::string& dir() const { return dir_; }
  std::string Path(std::string_view name) const { return dir_ + std::string(name); }
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Writes the log, scans it as the log loop does (the count screen takes one
  // key from the script) and opens the log and the index for browsing.
  void ScanAndOpen(const LogBuilder& log, std::string_view name = "test.log");

 private:
  std::string working_directory_;  // given back when the world ends (the chooser changes it)
  std::string dir_;
  FakeConsole console_;
  Session session_;
  Random random_;
  WriteState write_state_{random_};
  BrowseChoices choices_;
  OpenLog log_;
  ReaderPage page_;
  CurrentEntry current_;
  Browsing browsing_{session_, session_.screen, write_state_, choices_, log_, page_, current_};
};

}  // namespace vope::testing
