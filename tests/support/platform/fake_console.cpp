/*
 * Plays a scripted user against the program's screens. Output is kept as written and also encoded
 * into the virtual screen, while ReadKey serves keys typed ahead first, then a pending resize,
 * then the next step of the script. The queueing methods return the console, so that a test can
 * chain its steps before it starts the screen.
 */
#include "support/platform/fake_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace vope::testing {

const PagingKeys kPagingKeys[3] = {
    {"xterm", "\x1b[6~", "\x1b[5~", "\x1b[H", "\x1b[F"},
    {"xterm, application cursor keys", "\x1b[6~", "\x1b[5~", "\x1bOH", "\x1bOF"},
    {"tmux, the Linux console", "\x1b[6~", "\x1b[5~", "\x1b[1~", "\x1b[4~"},
};

namespace {
constexpr int kMaxExhaustedReads = 200;
}

FakeConsole::FakeConsole(int rows) : screen_(rows, 80), rows_(rows) {}

FakeConsole::~FakeConsole() {
  if (!script_.empty()) {
    // ADD_FAILURE and not an ASSERT, whose return statement a destructor does not allow.
    ADD_FAILURE() << script_.size() << " step(s) of the key script were left unplayed\n"
                  << screen_.Dump();
  }
}

void FakeConsole::Write(std::string_view text) {
  written_ += text;
  ++writes_;
  const std::string encoded = encoder_.Encode(text);
  screen_.Feed(encoded);
  if (echo_to_stderr_) {
    std::fwrite(encoded.data(), 1, encoded.size(), stderr);
    std::fflush(stderr);
  }
}

int FakeConsole::ReadKey() {
  for (;;) {
    // Keys typed ahead (also by a check just run) come first.
    if (!typed_ahead_.empty()) {
      const int key = typed_ahead_.front();
      typed_ahead_.pop_front();
      return key;
    }
    if (resize_after_stop_) {
      resize_after_stop_ = false;
      return kResizedKey;
    }
    if (script_.empty()) break;
    // The step leaves the script before its check runs, so a check may queue more steps or clear
    // the script. The loop then starts over, and keys the check typed ahead come before the next
    // step.
    Step step = std::move(script_.front());
    script_.pop_front();
    if (!step.check) return step.key;
    step.check();
  }
  // The program waits for more keys than the test gave: answer ESC, which
  // leaves every screen, and stop a program that does not leave.
  if (exhausted_reads_++ == 0) ADD_FAILURE() << "key script exhausted\n" << screen_.Dump();
  // The first 200 reads past the end get ESC; the 201st ends the test binary instead of letting it
  // hang.
  if (exhausted_reads_ > kMaxExhaustedReads) std::abort();
  return 0x1B;
}

FakeConsole& FakeConsole::Keys(std::string_view bytes) {
  // Through unsigned char, so that a byte such as 0x82 becomes 130 and not a negative key where
  // char is signed.
  for (char c : bytes) Key(static_cast<unsigned char>(c));
  return *this;
}

FakeConsole& FakeConsole::Key(int byte) {
  script_.push_back(Step{byte, nullptr});
  return *this;
}

FakeConsole& FakeConsole::Extended(int scan_code) {
  return Key(0).Key(scan_code);
}

FakeConsole& FakeConsole::Sent(std::string_view terminal_bytes) {
  KeyDecoder decoder(true);
  int64_t now = 0;
  // Every byte arrives at time 0, so no timeout can fall inside an escape sequence.
  for (char c : terminal_bytes) decoder.Feed(static_cast<unsigned char>(c), now);
  decoder.Tick(now + KeyDecoder::kEscTimeoutMs + 1);  // a lone ESC at the end is a key
  while (decoder.HasKey()) Key(decoder.NextKey());
  return *this;
}

FakeConsole& FakeConsole::Then(std::function<void()> check) {
  // The -1 is not handed out as a key as long as the check is callable: ReadKey looks at the check
  // first.
  script_.push_back(Step{-1, std::move(check)});
  return *this;
}

void FakeConsole::TypeAhead(std::string_view bytes) {
  for (char c : bytes) typed_ahead_.push_back(static_cast<unsigned char>(c));
}

}  // namespace vope::testing
