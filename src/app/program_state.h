// The process-wide paths: the program's directory, the directory of temporary
// files, and the log being read with its file name.
#pragma once

#include <string>

namespace vope {

extern std::string program_dir;
extern std::string temp_dir;
extern std::string log_path;
extern std::string log_base_name;

// The file name of a path: the bytes behind its last separator or colon.
std::string BaseNameOf(const std::string& path, char separator = '/');

}  // namespace vope
