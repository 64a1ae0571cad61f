// The keys of a log's entries for their marks: a board message and a new-file
// notice by kind, board or file area and number, as the scan noted them; every
// other kind by the hash of the bytes the reader shows of it.
#pragma once

#include <string>
#include <vector>

#include "log/open_log.h"
#include "marks/entry_key.h"

namespace vope {

// The bytes of the entry from its first line to the end of the last line the
// reader shows of it (its last body line; of a telegram, its last row).
std::string ShownBytes(const OpenLog& log, const IndexRecord& record);
// The key of every entry of the log, in order.
std::vector<EntryKey> EntryKeysOf(const OpenLog& log);

}  // namespace vope
