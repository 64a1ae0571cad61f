// The console the program draws on and reads keys from. Above the platform layer
// every write is Shift-JIS text with escape strings, and every key arrives as DOS
// key bytes: an extended key is 0 followed by its scan code.
#pragma once

#include <string_view>

namespace vope {

// What ReadKey returns, instead of a key byte, when the terminal's size
// changed, and for the two keys that act on the program itself, as a
// terminal's line discipline has them: Ctrl-C ends the run, Ctrl-Z stops it.
constexpr int kResizedKey = 0x100;
constexpr int kInterruptKey = 0x101;
constexpr int kSuspendKey = 0x102;

class Console {
 public:
  virtual ~Console() = default;
  // One console write, converted for the terminal as a whole.
  virtual void Write(std::string_view text) = 0;
  // True when a key byte can be read at once.
  virtual bool KeyWaiting() = 0;
  // Waits (blocking) for the next key byte, 0 to 255, or one of the keys above.
  virtual int ReadKey() = 0;
  // The terminal's size; false when it is not known.
  virtual bool Size(int& columns, int& rows) {
    columns = 80;
    rows = 25;
    return false;
  }
  // Hands the terminal to an external command, and takes it back after.
  virtual void Release() = 0;
  virtual void Reclaim() = 0;
  // Stops the program as Ctrl-Z does in a terminal: the terminal is given back
  // until the program is continued, then taken again, and the next ReadKey
  // reports kResizedKey, so that the screen is drawn anew.
  virtual void Suspend() {}
  // The bytes (default colour, cursor on, console on) that every end of the
  // program and every stop sends while the full screen is taken over, and
  // those (console off, cursor off) that take it again after a stop.
  virtual void SetScreenTexts(std::string_view /*give_back*/, std::string_view /*take_again*/) {}
  // Whether the program holds the full screen (console_off sent, console_on not yet).
  virtual void SetTakenOver(bool) {}
  // What an end by Ctrl-C or an abort (SayEndNote), or by SIGTERM or SIGINT
  // from outside, prints once the terminal is given back: the account of what
  // was written. The end by SIGHUP, whose terminal is gone, prints nothing.
  virtual void SetEndNote(std::string_view /*text*/) {}
  virtual void SayEndNote() {}
};

}  // namespace vope
