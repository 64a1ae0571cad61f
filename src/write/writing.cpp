/*
 * Fills in ReadEntryHeader's arguments from Writing; the directory is the program's, not the
 * log's.
 */
#include "write/writing.h"

#include "log/entry_header.h"

namespace vope {

int ReadHeader(Writing& w, MemberLookup lookup) {
  const Session& s = w.session;
  return ReadEntryHeader(w.log, w.screen(), s.settings, s.paths.program_dir, lookup);
}

}  // namespace vope
