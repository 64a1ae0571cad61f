// External commands: the user's editor, file deletion and the command shell,
// with the console handed back around each; and the credits and one-liner boxes.
#pragma once

#include <string>

namespace vope {

// Runs the configured editor on the file and waits for it.
void RunEditor(const std::string& path);
// Removes the file if it exists: a direct removal, never a command line.
void DeleteFile(const std::string& path);
// Opens the user's command shell until the user leaves it.
void ShellEscape();
void ShowCredits();
// The index of the one-liner shown last; 0 when the program starts.
extern int last_one_liner;
void ShowOneLiner();

// The command line for the editor: the editor, one blank, the path quoted for
// the shell when it holds anything but letters, digits and "/._-".
std::string EditorCommandLine(const std::string& path);

}  // namespace vope
