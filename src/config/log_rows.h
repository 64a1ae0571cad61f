// The per-log rows: what the bbs and bbs2 rows chosen for a log's file name
// give that log (the user's row, the up file, the header, footer, member and
// title-change template files).
#pragma once

#include <string>

namespace vope {

constexpr const char* kDefaultTresFile = "vopetres.txt";

struct LogRows {
  int bbs_row = 0;          // the chosen bbs row: the user's own ID and handle
  std::string up_file;      // in updir
  std::string head_file;    // in the program directory
  std::string foot_file;    // in the program directory
  std::string member_file;  // in the program directory; empty: no member list
  std::string tres_file = kDefaultTresFile;
};

}  // namespace vope
