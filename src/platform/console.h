// The console the program draws on and reads keys from. Above the platform layer
// every write is Shift-JIS text with escape strings, and every key arrives as DOS
// key bytes: an extended key is 0 followed by its scan code.
#pragma once

#include <string_view>

namespace vope {

// What ReadKey returns, instead of a key byte, when the terminal's size changed.
constexpr int kResizedKey = 0x100;

class Console {
 public:
  virtual ~Console() = default;
  // One console write, converted for the terminal as a whole.
  virtual void Write(std::string_view text) = 0;
  // True when a key byte can be read at once.
  virtual bool KeyWaiting() = 0;
  // Waits (blocking) for the next key byte, 0 to 255, or kResizedKey.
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
  // The bytes (default colour, cursor on, console on) that every end of the
  // program sends while the full screen is taken over.
  virtual void SetRestoreText(std::string_view) {}
  // Whether the program holds the full screen (console_off sent, console_on not yet).
  virtual void SetTakenOver(bool) {}
};

}  // namespace vope
