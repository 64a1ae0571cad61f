// The open log: everything one turn of the log loop holds for the log being
// read, beginning with what the scan made of it (its tables and counts). The
// log and its index file stay open while the user browses; current_entry is
// the entry the list, the reader, the searches and the writing flows stand
// on; the rows are the log's choices from the configuration, with the entries
// of their header and footer files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/header_footer.h"
#include "config/log_rows.h"
#include "log/index.h"
#include "platform/files.h"

namespace vope {

struct OpenLog : LogTables {
  std::string log_path;       // the log being read
  std::string log_base_name;  // its file name, which chooses the rows
  std::unique_ptr<InFile> log;
  std::unique_ptr<InFile> index;
  int32_t current_entry = 0;
  LogRows rows;
  // The up file of the rows, where the pieces go: the file its name led to
  // (symbolic links followed) when the log was opened.
  std::string up_file_path;
  HeaderFooterLists lists;  // the entries of the rows' header and footer files
};

// Opens the index file and the log for browsing, the log ending where the
// scan read it to; false when either fails.
bool OpenEntryFiles(OpenLog& log, const std::string& index_path);
void CloseEntryFiles(OpenLog& log);
// Reads the entry's record and puts the log at the entry's first line; a
// record of kind 0 when it cannot be read.
IndexRecord ReadIndexRecordAt(const OpenLog& log, int32_t entry);
// The records of every entry, in order; fewer when the index cannot be read.
std::vector<IndexRecord> ReadIndexRecords(const OpenLog& log);
// The name of the board as the log listed it (cut at its last blank), empty
// when the log did not list it.
std::string BoardName(const OpenLog& log, int board);
// length bytes from offset of the row's result line, cut at their last blank;
// empty when the row does not exist.
std::string ReadTableField(const OpenLog& log, const AreaTable& table, size_t length, size_t offset,
                           int row);

}  // namespace vope
