// The current entry: what the list, the reader and the commands stand on,
// read once each time current_entry moves: its record, its header as the
// screens show it, the rows above its body and the lines of its body.
#pragma once

#include <cstdint>
#include <string>

#include "log/body_lines.h"
#include "log/entry_header.h"
#include "log/entry_rows.h"
#include "log/index.h"

namespace vope {

struct OpenLog;

struct CurrentEntry {
  int32_t number = -1;   // -1 before an entry is read
  IndexRecord record;    // its kind, where it begins, a new-file notice's file area
  EntryHeader header;    // the member file not consulted
  HeaderRows rows;       // the reader's rows above the body (a telegram's label and lines)
  HeaderRows list_rows;  // the rows the list shows above its page
  LineTable lines;       // the body's display lines; none for a telegram
  int kind() const { return record.kind; }
};

// Reads the entry; keisyo is the default honorific. An entry whose record
// cannot be read, or is of no known kind, has no rows and no lines.
CurrentEntry ReadCurrentEntry(const OpenLog& log, int32_t entry, const std::string& default_keisyo);
// The entry current_entry names: current as it is, or read anew when
// current_entry has moved since it was read.
const CurrentEntry& CurrentOf(const OpenLog& log, const std::string& default_keisyo,
                              CurrentEntry& current);

}  // namespace vope
