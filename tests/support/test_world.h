// A fresh world for a test: a temporary program directory holding a complete
// set of files, the program's global state reset, and a fake console in place.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "support/fake_console.h"
#include "support/log_builder.h"

namespace vope::testing {

// Escape strings for an xterm-compatible terminal, as the demo's vope.cfg has them.
void UseTerminalEscapes(Settings& s);
// A vope.cfg with those strings, an editor, a keyword file and a default bbs row.
std::string StandardConfig();
// Writes that vope.cfg and the keyword, header, footer and template files into
// the directory (whose path ends in the separator).
void WriteStandardProgramFiles(const std::string& dir);
void WriteBytes(const std::string& path, std::string_view bytes);

class TestWorld {
 public:
  explicit TestWorld(int rows = 25);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  FakeConsole& console() { return console_; }
  VirtualScreen& screen() { return console_.screen(); }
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
  std::string dir_;
  FakeConsole console_;
};

}  // namespace vope::testing
