/*
 * Keeps a test's files together in a directory made under /tmp and offers helpers that work on
 * names inside it. FillTheDisk stands apart: it changes the signal handling and file size limit of
 * the whole process, and both outlast the call.
 */
#include "support/platform/temp_directory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vope::testing {

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

LocalTime FixedTime() {
  LocalTime t;
  t.year = 1996;
  t.month = 7;
  t.day = 13;
  t.hour = 21;
  t.minute = 5;
  t.second = 9;
  t.weekday = 6;  // a Saturday
  return t;
}

void FillTheDisk(unsigned long limit, bool hard_limit) {
  // A write beyond the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
  // the write fail with EFBIG.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit r;
  getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = limit;
  if (hard_limit) r.rlim_max = limit;
  setrlimit(RLIMIT_FSIZE, &r);
}

TempDirectory::TempDirectory() : working_directory_(std::filesystem::current_path()) {
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char pattern[] = "/tmp/vope_test_XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  dir_ = std::string(made != nullptr ? made : "/tmp") + "/";
}

TempDirectory::~TempDirectory() {
  std::error_code kept;
  // Leaves the directory before it is removed, as the test may have changed into it. The
  // error_code forms keep the destructor from throwing.
  std::filesystem::current_path(working_directory_, kept);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TempDirectory::WriteFile(std::string_view name, std::string_view bytes) const {
  WriteBytes(Path(name), bytes);
}

// A file that cannot be opened gives an empty string, just like an empty file; Exists tells the
// two apart.
std::string TempDirectory::ReadFile(std::string_view name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempDirectory::Exists(std::string_view name) const {
  return access(Path(name).c_str(), F_OK) == 0;
}

}  // namespace vope::testing
