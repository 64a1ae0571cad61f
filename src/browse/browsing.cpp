/*
 * Hands the log, settings and marks that Browsing refers to on to the routines that need them.
 */
#include "browse/browsing.h"

namespace vope {

const CurrentEntry& Current(Browsing& b) {
  return CurrentOf(b.log, b.session.settings.default_keisyo, b.current);
}

EntryHeader HeaderOf(const Browsing& b, int32_t entry) {
  return ReadEntryHeader(b.log, entry, b.session.settings.default_keisyo);
}

StatusLine EntryPlace(const Browsing& b) {
  const OpenLog& log = b.log;
  StatusLine line{log.log_base_name,
                  MarksPlaces(b.marks.on(), b.marks.of(log.current_entry), b.marks.unread())};
  // Entries count from 0 but show from 1: entry 0 of 20 gives 1 and 20.
  line.places.push_back(PlaceText(log.current_entry + 1, log.counts.entry_count));
  return line;
}

}  // namespace vope
