// A console for death tests: writes go to standard error as UTF-8, where the
// test can match them after the program has ended.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace vope::testing {

class StderrConsole : public Console {
 public:
  void Write(std::string_view text) override;
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return 0x0D; }
  void Release() override {}
  void Reclaim() override {}
};

// A regular expression that matches the UTF-8 text literally.
std::string Literal(std::string_view utf8);

}  // namespace vope::testing
