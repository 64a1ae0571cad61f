/*
 * Passes the session's parts on to the header reader; the short form takes the log's current
 * entry.
 */
#include "browse/browsing.h"

namespace vope {

int ReadHeader(Browsing& b, MemberLookup lookup) {
  return ReadHeaderAt(b, lookup, b.log.current_entry);
}

int ReadHeaderAt(Browsing& b, MemberLookup lookup, int32_t entry) {
  Session& s = b.session;
  return ReadEntryHeaderAt(b.log, s.screen, s.settings, s.paths.program_dir, lookup, entry);
}

}  // namespace vope
