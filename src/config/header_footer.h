// Header and footer files: many alternative texts, each entry between two
// lines that begin with "#". Loading counts the entries of the files chosen
// for a log and builds the order in which they are used, in file order or
// shuffled; the shuffle is drawn again after each full cycle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/log_rows.h"
#include "console/screen.h"
#include "platform/clock.h"

namespace vope {

constexpr int kMaxHeaderEntries = 256;

// One file's entries: how many, and the order of use of their numbers.
struct EntryOrder {
  int count = 0;
  std::array<int16_t, kMaxHeaderEntries> order{};
};

struct HeaderFooterLists {
  EntryOrder headers;  // HeaderOrder and header_count
  EntryOrder footers;  // FooterOrder and footer_count
};

// Counts the entries of the log's header and footer files in the program
// directory; a missing file ends the program after its boxes.
void LoadHeaderFooter(Screen& screen, const std::string& program_dir, const LogRows& rows,
                      bool shuffle, Random& random, HeaderFooterLists& lists);
void LoadHeaders(Screen& screen, const std::string& program_dir, const LogRows& rows, bool shuffle,
                 Random& random, HeaderFooterLists& lists);
void LoadFooters(Screen& screen, const std::string& program_dir, const LogRows& rows, bool shuffle,
                 Random& random, HeaderFooterLists& lists);
// Reshuffles the order in place; the entry used last in the cycle just ended
// never opens the next one (with two or more entries).
void ShuffleOrder(EntryOrder& list, Random& random);

}  // namespace vope
