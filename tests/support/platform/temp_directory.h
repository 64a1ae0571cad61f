// A temporary directory for a test, with the working directory given back and
// the tree removed when it ends, and the file helpers every floor's world
// stands on: writing, reading and testing files by name, the fixed clock and a
// disk that fills up.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace vope::testing {

void WriteBytes(const std::string& path, std::string_view bytes);
// The clock of a test world: Saturday 1996-07-13 21:05:09.
LocalTime FixedTime();
// From now on no file may grow beyond limit bytes, as when the disk is full;
// hard_limit: for good (else the limit can be raised again).
void FillTheDisk(unsigned long limit, bool hard_limit = true);

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // The directory, ending in the separator.
  const std::string& dir() const { return dir_; }
  std::string Path(std::string_view name) const { return dir_ + std::string(name); }
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::string working_directory_;  // given back at the end (the chooser changes it)
  std::string dir_;
};

}  // namespace vope::testing
