// A program directory for end-to-end tests: the real program copied in, with
// vope.cfg, keyword, header, footer and template files, and the test's logs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/log/log_builder.h"
#include "support/platform/temp_directory.h"
#include "support/pty_session.h"

namespace vope::testing {

class ProgramDir : public TempDirectory {
 public:
  ProgramDir();

  // The directory without the separator at its end.
  const std::string& path() const { return path_; }
  std::string program() const { return Path("vope"); }
  void RemoveFile(std::string_view name) const;
  void WriteLog(std::string_view name, const LogBuilder& log) const { log.WriteTo(Path(name)); }

  // Starts the program in this directory with the arguments.
  std::unique_ptr<PtySession> Run(const std::vector<std::string>& args,
                                  const std::vector<std::string>& env = {},
                                  const PtyOptions& options = {}) const;

 private:
  std::string path_;
};

}  // namespace vope::testing
