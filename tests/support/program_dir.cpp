/*
 * Sets up a directory with a copy of the program and its standard files, starts the program there
 * in a pseudo-terminal, and removes the directory with its contents at the end.
 */
#include "support/program_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_world.h"

namespace vope::testing {

ProgramDir::ProgramDir() {
  char pattern[] = "/tmp/vope_e2e_XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  dir_ = made != nullptr ? made : "/tmp";
  std::filesystem::copy_file(VOPE_BINARY, program());
  WriteStandardProgramFiles(dir_ + "/");
}

ProgramDir::~ProgramDir() {
  std::error_code ec;
  // With an error code the call does not throw on a failed removal, which in a destructor would
  // end the test program.
  std::filesystem::remove_all(dir_, ec);
}

void ProgramDir::WriteFile(std::string_view name, std::string_view bytes) const {
  WriteBytes(Path(name), bytes);
}

void ProgramDir::RemoveFile(std::string_view name) const {
  unlink(Path(name).c_str());
}

bool ProgramDir::Exists(std::string_view name) const {
  return access(Path(name).c_str(), F_OK) == 0;
}

// A file that cannot be opened reads as an empty string; Exists tells it from an empty file.
std::string ProgramDir::ReadFile(std::string_view name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::unique_ptr<PtySession> ProgramDir::Run(const std::vector<std::string>& args,
                                            const std::vector<std::string>& env,
                                            const PtyOptions& options) const {
  return std::make_unique<PtySession>(program(), args, dir_, env, options);
}

}  // namespace vope::testing
