// The console of the fuzz targets: every write is checked as it arrives to
// hold nothing but text and the sequences the program may send (cursor
// positioning on the screen, the configured escape strings, and the SGR colour
// sequences that log text may carry); keys come from the fuzz input. A write
// that breaks the rule ends the run as a fault, with the write shown.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "console/screen.h"
#include "platform/console.h"

namespace vope::fuzz {

// Reports a fault with the bytes that show it, and aborts (the fuzzer keeps
// the input).
[[noreturn]] void Fail(std::string_view what, std::string_view bytes = {});
// The bytes as text, controls and non-ASCII bytes as \xHH.
std::string Escaped(std::string_view bytes);

// The length of the allowed sequence or text byte at text[i] by the rule
// above, or 0 when what stands there may not reach the terminal. escapes are
// the configured strings without their ESC; rows the screen's height.
size_t AllowedAt(std::string_view text, size_t i, const std::vector<std::string>& escapes,
                 int rows);
// The position of the first byte that breaks the rule, or npos. moves_first:
// a cursor move, the most frequent sequence, is tried first at an ESC, where
// no escape string can stand in its place.
size_t FirstDisallowed(std::string_view text, const std::vector<std::string>& escapes, int rows,
                       bool moves_first = false);
// The configured escape strings of the options (the empty ones left out).
std::vector<std::string> EscapesOf(const ScreenOptions& options);

class CheckedConsole : public Console {
 public:
  // The escape strings the program sends as configured, and the screen's rows.
  void Allow(const ScreenOptions& options);
  // Keys played in turn; when they run out, every read answers ESC, which
  // leaves every screen.
  void SetKeys(std::string_view keys);

  void Write(std::string_view text) override;
  // The scan code of an extended key arrives with its 0, as from the terminal:
  // it waits once the 0 was read (a flush drops it).
  bool KeyWaiting() override { return last_key_ == 0 && next_key_ < keys_.size(); }
  int ReadKey() override;
  // No target may hand the terminal to an external command.
  void Release() override { Fail("an external command would run"); }
  void Reclaim() override { Fail("an external command would run"); }

  int keys_read() const { return keys_read_; }
  // The writes since the last SetKeys, joined.
  const std::string& written() const { return written_; }

 private:
  // Writes no longer than a string's own buffer, allowed before.
  static constexpr size_t kRememberedWrite = 15;

  std::vector<std::string> escapes_;
  int rows_ = kMinScreenRows;
  std::unordered_set<std::string> allowed_;
  bool moves_first_ = true;  // no escape string can stand where a cursor move stands
  std::string keys_;
  size_t next_key_ = 0;
  int keys_read_ = 0;
  int last_key_ = -1;
  std::string written_;
};

}  // namespace vope::fuzz
