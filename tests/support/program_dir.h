// A program directory for end-to-end tests: the real program copied in, with
// vope.cfg, keyword, header, footer and template files, and the test's logs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/log_builder.h"
#include "support/pty_session.h"

namespace vope::testing {

class ProgramDir {
 public:
  ProgramDir();
  ~ProgramDir();
  ProgramDir(const ProgramDir&) = delete;
  ProgramDir& operator=(const ProgramDir&) = delete;

  const std::string& path() const { return dir_; }
  std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }
  std::string program() const { return Path("vope"); }
  void WriteFile(std::string_view name, std::string_view bytes) const;
  void RemoveFile(std::string_view name) const;
  bool Exists(std::string_view name) const;
  std::string ReadFile(std::string_view name) const;
  void WriteLog(std::string_view name, const LogBuilder& log) const { log.WriteTo(Path(name)); }

  // Starts the program in this directory with the arguments.
  std::unique_ptr<PtySession> Run(const std::vector<std::string>& args,
                                  const std::vector<std::string>& env = {},
                                  const PtyOptions& options = {}) const;

 private:
  std::string dir_;
};

}  // namespace vope::testing
