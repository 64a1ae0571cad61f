// Which lines of a text stand unchanged in an edited copy of it: a longest
// common subsequence of the two lists of lines, so that the lines a user left
// alone can be told from those changed, moved in between or added.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace vope {

// What MatchLines gives a line of the edited text that is not one of the first.
constexpr size_t kNewLine = std::numeric_limits<size_t>::max();
// Above this many pairs of lines left between the common start and end of the
// two texts, those lines count as changed: the comparison takes time in
// proportion to the pairs (a few seconds at this bound).
constexpr size_t kMaxComparedPairs = size_t{1} << 28;

// For each line of after, the index of the line of before that it is, or
// kNewLine; the indices grow along after, and as many lines as possible are
// matched.
std::vector<size_t> MatchLines(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after);

}  // namespace vope
