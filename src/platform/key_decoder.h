// Turns the bytes a terminal sends for keystrokes into DOS key bytes: cursor,
// editing and function keys become 0 and their scan code, DEL becomes Backspace,
// NUL becomes DOS's Ctrl-@ (0 and 3), Ctrl-C and Ctrl-Z become kInterruptKey
// and kSuspendKey, UTF-8 text becomes Shift-JIS. A lone ESC is told from the
// start of a sequence by a timeout, so the decoder is fed bytes with the time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/console.h"

namespace vope {

class KeyDecoder {
 public:
  static constexpr int64_t kEscTimeoutMs = 60;

  // utf8: the terminal sends UTF-8 text (else Shift-JIS bytes pass unchanged).
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  void Feed(unsigned char byte, int64_t now_ms);
  // Lets a pending lone ESC go once its timeout has passed.
  void Tick(int64_t now_ms);
  // The time at which Tick must be called, while an ESC is pending.
  std::optional<int64_t> Deadline() const;

  bool HasKey() const { return !keys_.empty(); }
  int NextKey();

 private:
  void FeedEscape(unsigned char byte);
  void FinishSequence();
  void FeedUtf8(unsigned char byte);

  bool utf8_;
  std::string sequence_;  // an escape sequence under way, from its ESC
  int64_t escape_since_ = 0;
  int64_t now_ms_ = 0;
  std::string utf8_pending_;
  size_t utf8_needed_ = 0;
  std::deque<int> keys_;
};

}  // namespace vope
