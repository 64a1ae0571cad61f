// External commands: the user's editor, file deletion and the command shell,
// with the console handed back around each; and the credits and one-liner boxes.
#pragma once

#include <string>

namespace vope {

// Removes the file if it exists: a direct removal, never a command line.
void DeleteFile(const std::string& path);

}  // namespace vope
