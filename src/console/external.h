// External commands: the user's editor, file deletion and the command shell,
// with the console handed back around each; and the credits and one-liner boxes.
#pragma once

#include <string>

#include "console/screen.h"
#include "platform/clock.h"

namespace vope {

// Runs the editor command on the file and waits for it. False, after a box
// that names the command, when the editor could not be run (the shell found
// no such program, or could not run it) or was ended by a signal.
bool RunEditor(Screen& screen, const std::string& editor, const std::string& path);
// Opens the user's command shell until the user leaves it.
void ShellEscape(Screen& screen);
// The thanks go to the handle of the configuration's first bbs row.
void ShowCredits(Screen& screen, const std::string& user_handle);
// last_one_liner: the index of the one-liner shown last (0 when the program starts).
void ShowOneLiner(Screen& screen, Random& random, int& last_one_liner);
// The command line for the editor: the editor, one blank, the path quoted for
// the shell when it holds anything but letters, digits and "/._-".
std::string EditorCommandLine(const std::string& editor, const std::string& path);

}  // namespace vope
