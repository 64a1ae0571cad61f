// What a screen's command asks its screen to do next; the entry list, the
// reader, the file chooser and the board chooser share these.
#pragma once

namespace vope {

enum class ScreenResult {
  kStay,        // read the next command at once
  kShowLine,    // show the current line again (a list after moving its cursor)
  kRedraw,      // draw the screen anew, maybe for another entry; repairs it after a box
  kBack,        // leave for the screen that opened this one
  kToChooser,   // leave the log for the file chooser
  kEndProgram,  // the user confirmed the end of the program
};

}  // namespace vope
