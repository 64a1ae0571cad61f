// The per-log rows: the bbs and bbs2 rows chosen for a log's file name, and
// what they give that log (the user's row, the up file, the header, footer,
// member and title-change template files); and the write test by which a
// directory that cannot be used falls back to the program directory.
#pragma once

#include <string>

#include "config/settings.h"
#include "console/screen.h"

namespace vope {

constexpr const char* kDefaultTresFile = "vopetres.txt";
constexpr const char* kDirectoryTestFileName = "qzatest.tmp";

struct LogRows {
  int bbs_row = 0;          // the chosen bbs row: the user's own ID and handle
  std::string up_file;      // in the up directory
  std::string head_file;    // in the program directory
  std::string foot_file;    // in the program directory
  std::string member_file;  // in the program directory; empty: no member list
  std::string tres_file = kDefaultTresFile;
};

// Chooses the rows for the log's file name: the first bbs row whose prefix
// begins the name (any letter case), else the last default row; the first
// bbs2 row that matches, else none. Without a default row the program ends
// after its box.
void SelectBbsRows(Screen& screen, const Settings& settings, const std::string& log_base_name,
                   LogRows& rows);
// Whether the row's prefix begins the name, ASCII letters compared in any case.
bool PrefixMatches(const std::string& prefix, const std::string& name);
// Whether a file of the name can be made in the directory: the test file is
// created and deleted again.
bool CanCreateFileIn(const std::string& dir, const std::string& test_name);
// Why a directory in which no file can be made cannot be used: it cannot be
// written, or it is missing (or no directory), which missing says with the
// directory in its place.
std::string WhyUnusable(const std::string& dir, const char* missing);
// Creates and deletes a test file in the directory; when that fails the user
// is told and the directory becomes the program directory.
void TestDirectory(Screen& screen, std::string& dir, const std::string& program_dir);

}  // namespace vope
