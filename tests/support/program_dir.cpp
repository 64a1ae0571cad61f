/*
 * Sets up a runnable copy of the program with its standard files in the temporary directory, and
 * starts it there on a pseudo-terminal.
 */
#include "support/program_dir.h"

#include <unistd.h>

#include <filesystem>

#include "support/config/program_files.h"

namespace vope::testing {

// The base class is built first, so dir() is ready; "/tmp/x/" gives "/tmp/x".
ProgramDir::ProgramDir() : path_(dir().substr(0, dir().size() - 1)) {
  // Throws if the copy fails, so no test goes on without the program.
  std::filesystem::copy_file(VOPE_BINARY, program());
  WriteStandardProgramFiles(dir());
}

void ProgramDir::RemoveFile(std::string_view name) const {
  unlink(Path(name).c_str());
}

std::unique_ptr<PtySession> ProgramDir::Run(const std::vector<std::string>& args,
                                            const std::vector<std::string>& env,
                                            const PtyOptions& options) const {
  return std::make_unique<PtySession>(program(), args, path_, env, options);
}

}  // namespace vope::testing
