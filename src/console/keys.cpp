/*
 * Translates key bytes into commands by table lookup and reads those bytes from the console.
 * Interrupt, suspend and resize are handled on the way, so callers of ReadKeyByte receive only
 * real key bytes. An extended key arrives as a 0 followed by its code, and ReadCommand joins the
 * two.
 */
#include "console/keys.h"

#include <array>
#include <string_view>

namespace vope {

namespace {

struct KeyBinding {
  int command;
  // Built from a literal, the view ends at the first zero byte, so byte 0 cannot be bound here.
  std::string_view keys;      // plain key bytes; letters match in both cases
  std::string_view extended;  // second bytes of extended keys
};

// Each byte belongs to one row, as a later row would overwrite an earlier one in the tables.
// Literals such as "\x0b" "8" are split because a hex escape would swallow the digit after it.
constexpr std::array<KeyBinding, 42> kBindings = {{
    {CmdUp,
     "\x0b"
     "8",
     "\x48\x68"},
    {CmdRight,
     "\x0c"
     "6",
     "\x4d\x6d"},
    {CmdDown,
     "\x0a\x1f"
     "25",
     "\x50\x70"},
    {CmdLeft,
     "\x08"
     "4",
     "\x4b\x6b"},
    {CmdReply, "R", ""},
    {CmdWrite, "W", ""},
    {CmdJump, "J", ""},
    {CmdMail, "M", ""},
    {CmdHelp, "H", ""},
    {CmdQuit, "Q", ""},
    {CmdYes, "Y", ""},
    {CmdNo, "N", ""},
    {CmdEnter, "\x0d", ""},
    {CmdSpace, " ", ""},
    {CmdTitle, "T", ""},
    {CmdEscape, "\x1b", ""},
    {CmdSeekBack, "X", ""},
    {CmdSeekForward, "C", ""},
    {CmdSeekBackAlt, "1", ""},
    {CmdSeekForwardAlt, "3", ""},
    {CmdDrive, "L", ""},
    {CmdAbout, "A", ""},
    {CmdOneLiner, "@", ""},
    {CmdBoard, "B", ""},
    {CmdView, "P", ""},
    {CmdFiles, "F", ""},
    {CmdEdit, "E", ""},
    {CmdDelete, "D", ""},
    {CmdShell, "O", ""},
    {CmdThreadBack, ",", ""},
    {CmdThreadForward, ".", ""},
    {CmdSearchForward, "/", ""},
    {CmdSearchBack, "?", ""},
    {CmdUpFile, "U", ""},
    {CmdPageUp, "", "\x49"},
    {CmdPageDown, "", "\x51"},
    {CmdHome, "", "\x47"},
    {CmdEnd, "", "\x4f"},
    {CmdToggleRead, "K", ""},
    {CmdAllRead, "G", ""},
    {CmdNextUnread, "\x09", ""},
    {CmdPreviousUnread, "", "\x0f"},
}};

struct CommandTables {
  std::array<int, 256> plain;
  std::array<int, 256> extended;
};

const CommandTables& Tables() {
  static const CommandTables tables = [] {
    // The arrays start out uninitialised, so both are filled before the bindings go in.
    CommandTables t;
    t.plain.fill(CmdNone);
    t.extended.fill(CmdNone);
    for (const KeyBinding& b : kBindings) {
      for (char c : b.keys) {
        // char may be signed; the cast keeps bytes from 0x80 up from becoming negative indexes.
        const unsigned char key = static_cast<unsigned char>(c);
        t.plain[key] = b.command;
        if (key >= 'A' && key <= 'Z') t.plain[key - 'A' + 'a'] = b.command;
      }
      for (char c : b.extended) t.extended[static_cast<unsigned char>(c)] = b.command;
    }
    return t;
  }();
  return tables;
}

}  // namespace

int CommandForKey(int byte) {
  // The mask keeps the index inside the table but folds larger values onto a byte, so kResizedKey
  // has to be filtered out beforehand.
  return Tables().plain[byte & 0xFF];
}

int CommandForExtendedKey(int code) {
  return Tables().extended[code & 0xFF];
}

namespace {

// Ctrl-C ends the run as an abort does; Ctrl-Z stops it until it is continued.
// Returns whether the key was Ctrl-Z.
bool ActOnControlKey(Screen& screen, int key) {
  if (key == kInterruptKey) EndAborted(screen);
  if (key != kSuspendKey) return false;
  screen.console().Suspend();
  return true;
}

// The next key byte, or kResizedKey.
int NextKey(Screen& screen) {
  for (;;) {
    const int key = screen.console().ReadKey();
    if (!ActOnControlKey(screen, key)) return key;
  }
}

bool HasRoom(Screen& screen) {
  int columns = 0, rows = 0;
  screen.console().Size(columns, rows);
  return columns >= kScreenColumns && rows >= screen.options().max_line;
}

bool LeavesTheWait(int key) {
  return key == 0x1B || CommandForKey(key) == CmdQuit;
}

}  // namespace

// Keys typed ahead are dropped, yet Ctrl-C and Ctrl-Z among them still act.
void FlushKeyboard(Screen& screen) {
  Console& console = screen.console();
  while (console.KeyWaiting()) ActOnControlKey(screen, console.ReadKey());
}

int ReadKeyByte(Screen& screen) {
  for (;;) {
    const int key = NextKey(screen);
    if (key != kResizedKey) return key;
    // Room comes first, because the layers are redrawn for a screen of full size.
    WaitForRoom(screen);
    RedrawLayers(screen);
  }
}

void WaitForRoom(Screen& screen) {
  // Each resize that still leaves too little room clears the screen and prints the message again.
  while (!HasRoom(screen)) {
    PrepareScreen(screen, PrepareMode::kClear);
    SendEscape(screen, screen.options().clr_line);
    PrintF(screen, "画面を80桁×%d行以上にして下さい（ESCで終了）", screen.options().max_line);
    // NextKey is used because ReadKeyByte would answer a resize by calling this function again.
    for (int key = NextKey(screen); key != kResizedKey; key = NextKey(screen)) {
      if (key == 0) {
        NextKey(screen);  // an extended key's code is no key of its own (0x51 is Page Down)
        continue;
      }
      if (LeavesTheWait(key)) EndAborted(screen);
    }
  }
}

int ReadCommand(Screen& screen) {
  // Flushing first keeps an earlier keystroke from answering a prompt the user has not yet seen.
  FlushKeyboard(screen);
  const int key = ReadKeyByte(screen);
  // The code needs its own table: Home sends 0 and 0x47, and 0x47 alone is the letter G, bound to
  // CmdAllRead.
  if (key == 0) return CommandForExtendedKey(ReadKeyByte(screen));
  return CommandForKey(key);
}

}  // namespace vope
