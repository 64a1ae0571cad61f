/*
 * Fills a copy of the entry's header from the member file, leaving the log's own header as read.
 */
#include "write/writing.h"

namespace vope {

EntryHeader WritersHeader(Writing& w, const CurrentEntry& entry) {
  const Session& s = w.session;
  EntryHeader header = entry.header;
  if (!w.log.rows.member_file.empty() && TakesMemberNames(entry.kind())) {
    LookupMember(header, w.screen, s.paths.program_dir + w.log.rows.member_file);
  }
  return header;
}

}  // namespace vope
