#include "browse/browsing.h"

namespace vope {

const CurrentEntry& Current(Browsing& b) {
  if (b.current.number != b.log.current_entry) {
    b.current = ReadCurrentEntry(b.log, b.log.current_entry, b.session.settings.default_keisyo);
  }
  return b.current;
}

EntryHeader HeaderOf(const Browsing& b, int32_t entry) {
  return ReadEntryHeader(b.log, entry, b.session.settings.default_keisyo);
}

}  // namespace vope
