#include "browse/browsing.h"

namespace vope {

int ReadHeader(Browsing& b, MemberLookup lookup) {
  return ReadHeaderAt(b, lookup, b.log.current_entry);
}

int ReadHeaderAt(Browsing& b, MemberLookup lookup, int32_t entry) {
  return ReadEntryHeaderAt(b.log, b.run.screen, b.run.settings, b.run.paths.program_dir, lookup,
                           entry);
}

}  // namespace vope
