// Paths: the program's directory and the temporary directory with the files the
// run keeps there. Directory paths end in the separator; names are appended to
// them directly.
#pragma once

#include <string>

namespace vope {

constexpr const char* kIndexFileName = "vopelog.tmp";
constexpr const char* kTextFileName = "vopetxt.tmp";
constexpr const char* kMessageFileName = "vopetxt2.tmp";
// The texts kept from composes that did not reach the up file.
constexpr const char* kKeptTextFileName = "vopetxt.sav";

struct Paths {
  std::string program_dir;   // where vope.cfg and the user's resource files lie
  std::string temp_dir;      // the index file and the drafts
  std::string index_path;    // temp_dir + vopelog.tmp
  std::string text_file;     // temp_dir + vopetxt.tmp: the text the user edits
  std::string message_file;  // temp_dir + vopetxt2.tmp: the message built for the up file
  std::string kept_file;     // temp_dir + vopetxt.sav: every text kept, one after another

  // Puts the temporary files in the directory.
  void SetTempDir(const std::string& dir) {
    temp_dir = dir;
    index_path = dir + kIndexFileName;
    text_file = dir + kTextFileName;
    message_file = dir + kMessageFileName;
    kept_file = dir + kKeptTextFileName;
  }
};

}  // namespace vope
