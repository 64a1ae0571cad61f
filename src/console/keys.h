// Key commands: every screen that waits for the user reads one keystroke as a
// command code 0 to 41 (CmdNone for a key without one), by one fixed table.
// Every key the program reads comes through here, so that Ctrl-C ends the run
// and Ctrl-Z stops it wherever a key is read, and a change of the terminal's
// size (or a stop) draws the screen again.
#pragma once

#include "console/screen.h"

namespace vope {

enum Command : int {
  CmdNone = -1,
  CmdUp = 0,
  CmdRight = 1,
  CmdDown = 2,
  CmdLeft = 3,
  CmdReply = 4,
  CmdWrite = 5,
  CmdJump = 6,
  CmdMail = 7,
  CmdHelp = 8,
  CmdQuit = 9,
  CmdYes = 10,
  CmdNo = 11,
  CmdEnter = 12,
  CmdSpace = 13,
  CmdTitle = 14,
  CmdEscape = 15,
  CmdSeekBack = 16,
  CmdSeekForward = 17,
  CmdSeekBackAlt = 18,
  CmdSeekForwardAlt = 19,
  CmdDrive = 20,
  CmdAbout = 21,
  CmdOneLiner = 22,
  CmdBoard = 23,
  CmdView = 24,
  CmdFiles = 25,
  CmdEdit = 26,
  CmdDelete = 27,
  CmdShell = 28,
  CmdThreadBack = 29,
  CmdThreadForward = 30,
  CmdSearchForward = 31,
  CmdSearchBack = 32,
  CmdUpFile = 33,
  // The paging keys of a PC keyboard, as terminals send them.
  CmdPageUp = 34,
  CmdPageDown = 35,
  CmdHome = 36,
  CmdEnd = 37,
  // The read marks: K, G, Tab and Shift-Tab.
  CmdToggleRead = 38,
  CmdAllRead = 39,
  CmdNextUnread = 40,
  CmdPreviousUnread = 41,
};

// The command of a plain key byte, and of the second byte of an extended key.
int CommandForKey(int byte);
int CommandForExtendedKey(int code);

// Drops every keystroke that is waiting (Ctrl-C and Ctrl-Z still act).
void FlushKeyboard(Screen& screen);
// Waits for the next key byte; a change of the terminal's size on the way
// draws the screen's layers again (after waiting for room, if need be).
int ReadKeyByte(Screen& screen);
// While the terminal is smaller than 80 columns or max_line rows, the cleared
// screen says so and how to leave: ESC, Q and Ctrl-C end the run as an abort
// does; other keys wait for the terminal to grow.
void WaitForRoom(Screen& screen);
// Drops what was typed ahead, waits for the next keystroke and returns its command.
int ReadCommand(Screen& screen);

}  // namespace vope
