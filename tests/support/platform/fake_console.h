// A console for screen tests: every write goes through the terminal's output
// encoder into a virtual screen, and keys come from a script. A script step can
// also be a check, run while the program waits for the next key.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/output_encoder.h"
#include "support/platform/virtual_screen.h"

namespace vope::testing {

// The paging keys as xterm (with normal and with application cursor keys),
// tmux and the Linux console send them.
struct PagingKeys {
  const char* terminal;
  const char* page_down;
  const char* page_up;
  const char* home;
  const char* end;
};
extern const PagingKeys kPagingKeys[3];

class FakeConsole : public Console {
 public:
  explicit FakeConsole(int rows = 25);
  // Fails the test when steps of the script were left unplayed: a check queued
  // after a key that wrongly left the screen must not be skipped silently.
  ~FakeConsole() override;

  void Write(std::string_view text) override;
  bool KeyWaiting() override { return !typed_ahead_.empty(); }
  int ReadKey() override;
  void Release() override { ++releases_; }
  void Reclaim() override { ++reclaims_; }
  // Counts the stop; the next read reports kResizedKey, as after a real one.
  void Suspend() override {
    ++suspends_;
    resize_after_stop_ = true;
  }
  void SetScreenTexts(std::string_view give_back, std::string_view take_again) override {
    restore_text_ = give_back;
    take_again_text_ = take_again;
  }
  void SetTakenOver(bool taken) override { taken_over_ = taken; }
  void SetEndNote(std::string_view text) override { end_note_ = text; }
  void SayEndNote() override { Write(end_note_); }
  bool Size(int& columns, int& rows) override {
    columns = columns_;
    rows = rows_;
    return true;
  }
  // The size the terminal reports from now on (the virtual screen keeps its own).
  void SetSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
  }

  // Keys pressed when the program waits for them, one byte each.
  FakeConsole& Keys(std::string_view bytes);
  FakeConsole& Key(int byte);
  // An extended key: 0 and the scan code.
  FakeConsole& Extended(int scan_code);
  // Keys as a terminal sends them (ESC [ 5 ~ for Page Up), turned into key
  // bytes by the program's own key decoder.
  FakeConsole& Sent(std::string_view terminal_bytes);
  // A check run when the program next waits for a key.
  FakeConsole& Then(std::function<void()> check);
  // Keys already waiting: a flush drops them.
  void TypeAhead(std::string_view bytes);
  void TypeAheadKey(int key) { typed_ahead_.push_back(key); }
  // Every write also goes to standard error as UTF-8, where a death test can
  // match it after the program has ended.
  void EchoToStderr() { echo_to_stderr_ = true; }

  VirtualScreen& screen() { return screen_; }
  // The Shift-JIS bytes written since the last Clear.
  const std::string& written() const { return written_; }
  int writes() const { return writes_; }
  void ClearWritten() {
    written_.clear();
    writes_ = 0;
  }
  bool ScriptDone() const { return script_.empty(); }
  // Drops the steps not played (a death test's child played them).
  void ForgetScript() { script_.clear(); }
  const std::string& restore_text() const { return restore_text_; }
  const std::string& take_again_text() const { return take_again_text_; }
  const std::string& end_note() const { return end_note_; }
  int suspends() const { return suspends_; }
  bool taken_over() const { return taken_over_; }
  int releases() const { return releases_; }
  int reclaims() const { return reclaims_; }

 private:
  struct Step {
    int key = -1;
    std::function<void()> check;
  };
  OutputEncoder encoder_{OutputEncoder::Charset::kUtf8};
  VirtualScreen screen_;
  std::deque<Step> script_;
  std::deque<int> typed_ahead_;
  std::string written_;
  int writes_ = 0;
  int exhausted_reads_ = 0;
  int releases_ = 0;
  int reclaims_ = 0;
  int suspends_ = 0;
  bool resize_after_stop_ = false;
  bool echo_to_stderr_ = false;
  std::string restore_text_;
  std::string take_again_text_;
  std::string end_note_;
  bool taken_over_ = false;
  int columns_ = 80;
  int rows_;
};

}  // namespace vope::testing
