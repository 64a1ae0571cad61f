// The real terminal: raw mode on standard input while the program owns the
// screen, output converted by OutputEncoder and keys decoded by KeyDecoder, and
// the terminal handed back on every end of the program, signals and crashes
// included, and on every stop (taken again when the program is continued).
#pragma once

#include <string_view>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/output_encoder.h"

namespace vope {

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  // Puts the terminal in raw mode and installs the handlers that restore it.
  void Open();

  void Write(std::string_view text) override;
  bool KeyWaiting() override;
  int ReadKey() override;
  void Release() override;
  void Reclaim() override;
  void Suspend() override;
  void SetScreenTexts(std::string_view give_back, std::string_view take_again) override;
  void SetTakenOver(bool taken) override;
  void SetEndNote(std::string_view text) override;
  void SayEndNote() override;
  bool Size(int& columns, int& rows) override;

 private:
  // Reads what the terminal has sent within the timeout (-1: wait) into the decoder.
  void Pump(int timeout_ms);

  OutputEncoder encoder_;
  KeyDecoder decoder_;
};

// Whether standard input and standard output are both terminals, as the full
// screen needs them.
bool StandardStreamsAreTerminals();
// Gives the terminal back: the restore text if the screen is taken over, then
// the terminal mode the program found. Safe to call more than once.
void RestoreTerminal();
// Every end of the program goes through here.
[[noreturn]] void ExitProgram(int code);

}  // namespace vope
