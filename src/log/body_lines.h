// The body lines of an entry as the reader lays them out: LineTable, the log
// positions of the lines (each what one read of at most 80 bytes gives), built
// from the entry's first body line to the line that ends its text; and the
// reading of one such line again. The reader and quoting both use them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace vope {

constexpr int kMaxBodyLines = 1000;
// A status listing adds its empty line above and twice below the lines collected.
constexpr int kLineTableCapacity = kMaxBodyLines + 3;
// A body line is what one read of at most 80 bytes gives.
constexpr size_t kBodyLineRead = 80;

struct LineTable {
  std::array<uint32_t, kLineTableCapacity> position{};
  // The line begins with the second half of a character split by the 80-byte read.
  std::array<bool, kLineTableCapacity> split_start{};
  int count = 0;
};

// Builds the table of an entry of the kind from the log's position on.
void BuildLineTable(InFile& log, int kind, LineTable& table);
// Body line i as it is shown: with its CR LF when the LF did not fit the read,
// and a blank for a first byte that is the second half of a split character.
std::string ReadBodyLine(InFile& log, const LineTable& table, int i);

}  // namespace vope
