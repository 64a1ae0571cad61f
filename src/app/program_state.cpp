/*
 * Holds the path strings and cuts file names off paths.
 */
#include "app/program_state.h"

namespace vope {

std::string program_dir;
std::string temp_dir;
std::string log_path;
std::string log_base_name;

std::string BaseNameOf(const std::string& path, char separator) {
  // The path "C:a.log" gives "a.log"; a trailing separator gives an empty name.
  const size_t cut = path.find_last_of(std::string{separator, ':'});
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace vope
