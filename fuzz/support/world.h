// The world of a fuzz target: a program directory of its own for the
// process (also the temporary and the up directory), the checked console, and
// the session, the writing state, the browse choices, the open log and the
// reader's page as start-up and the log loop make them, fresh for each input
// (the session is one object set back to its start, as a new one costs a
// keyword table's index). In this build the end
// of the program is an exception, so that a target sees how a run ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browsing.h"
#include "config/session.h"
#include "log/scan.h"
#include "support/checked_console.h"
#include "write/write_state.h"
#include "write/writing.h"

namespace vope::fuzz {

// What ExitProgram throws here, with the exit code.
struct ProgramEnded {
  int code;
};

// The input's parts, split at the line "--8<--": at most count parts, the
// last one taking the rest; missing parts are empty.
std::vector<std::string_view> Parts(const uint8_t* data, size_t size, size_t count);
constexpr std::string_view kPartSeparator = "\n--8<--\n";
// The lines of a text, each up to and including its LF (the last perhaps
// without one).
std::vector<std::string_view> LinesOf(std::string_view text);

// The program directory of this process, ending in the separator; its files
// are held in memory (see memory_files.h).
const std::string& ProgramDir();
// Writes a file of that name (Shift-JIS) into the program directory.
void WriteFile(std::string_view name, std::string_view bytes);
// The text of a resource file of these bytes as the program reads it: a file
// saved in UTF-8 in Shift-JIS (see InFile::OpenResource).
std::string ResourceText(std::string_view bytes);

// How the world scans: in one pass, in blocks smaller than most inputs, so
// that lines and the look-ahead fall across block boundaries (and no block
// buffer of the program's usual size is cleared for every input).
constexpr ScanSizes kWorldScanSizes{1024, 2 << 20, 1};

// A fresh world for one input.
class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  CheckedConsole& console() { return console_; }
  Session& session() { return session_; }
  WriteState& write_state() { return write_state_; }
  BrowseChoices& choices() { return choices_; }
  Screen& screen() { return session_.screen; }
  Settings& settings() { return session_.settings; }
  OpenLog& log() { return log_; }
  ReaderPage& page() { return page_; }
  Browsing& browsing() { return browsing_; }
  // The current entry as the browsing screens read it.
  const CurrentEntry& current() { return Current(browsing_); }
  Writing writing() { return Writing{session_, session_.screen, write_state_, log_}; }
  // Takes the screen options from the settings again, and lets the console
  // allow the escape strings they configure.
  void ApplySettings();
  // Writes the log, scans it and opens it for browsing; false when the scan
  // or the opening failed.
  bool ScanAndOpen(std::string_view log_bytes, int lm_writing = 0);

 private:
  CheckedConsole& console_;
  Session& session_;
  WriteState& write_state_;
  BrowseChoices choices_;
  OpenLog log_;
  ReaderPage page_;
  CurrentEntry current_;
  // No database: the keys of the marks say that marks are off.
  ReadMarks marks_{false, std::string(), [] { return int64_t{0}; }};
  Browsing browsing_;
};

}  // namespace vope::fuzz
