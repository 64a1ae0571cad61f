#include "base/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vope {

namespace {

using LineIds = std::vector<uint32_t>;

// Each distinct line becomes a number, so that lines compare in one step.
void NumberLines(const std::vector<std::string_view>& before,
                 const std::vector<std::string_view>& after, LineIds& a, LineIds& b) {
  std::unordered_map<std::string_view, uint32_t> ids;
  auto id_of = [&ids](std::string_view line) {
    return ids.try_emplace(line, static_cast<uint32_t>(ids.size())).first->second;
  };
  for (std::string_view line : before) a.push_back(id_of(line));
  for (std::string_view line : after) b.push_back(id_of(line));
}

struct Span {
  size_t from, to;
  size_t size() const { return to - from; }
};

// The lengths of the longest common subsequences of a and each start of b
// (forwards) or each end of b (backwards), in one row.
std::vector<uint32_t> LastRow(const LineIds& a, Span as, const LineIds& b, Span bs,
                              bool backwards) {
  std::vector<uint32_t> row(bs.size() + 1, 0);
  for (size_t i = 0; i < as.size(); ++i) {
    const uint32_t x = a[backwards ? as.to - 1 - i : as.from + i];
    uint32_t diagonal = 0;
    for (size_t j = 1; j <= bs.size(); ++j) {
      const uint32_t y = b[backwards ? bs.to - j : bs.from + j - 1];
      const uint32_t above = row[j];
      row[j] = x == y ? diagonal + 1 : std::max(above, row[j - 1]);
      diagonal = above;
    }
  }
  return row;
}

// Hirschberg's division: the middle line of a splits b where the two halves'
// subsequences add up to the longest; each half is matched on its own.
void Match(const LineIds& a, Span as, const LineIds& b, Span bs, std::vector<size_t>& matched) {
  if (as.size() == 0 || bs.size() == 0) return;
  if (as.size() == 1) {
    for (size_t j = bs.from; j < bs.to; ++j) {
      if (b[j] == a[as.from]) {
        matched[j] = as.from;
        return;
      }
    }
    return;
  }
  const size_t middle = as.from + as.size() / 2;
  const std::vector<uint32_t> upper = LastRow(a, {as.from, middle}, b, bs, false);
  const std::vector<uint32_t> lower = LastRow(a, {middle, as.to}, b, bs, true);
  size_t split = 0;
  uint32_t best = 0;
  for (size_t k = 0; k <= bs.size(); ++k) {
    const uint32_t sum = upper[k] + lower[bs.size() - k];
    if (sum > best || k == 0) {
      best = sum;
      split = k;
    }
  }
  Match(a, {as.from, middle}, b, {bs.from, bs.from + split}, matched);
  Match(a, {middle, as.to}, b, {bs.from + split, bs.to}, matched);
}

}  // namespace

std::vector<size_t> MatchLines(const std::vector<std::string_view>& before,
                               const std::vector<std::string_view>& after) {
  std::vector<size_t> matched(after.size(), kNewLine);
  // Most edits leave the start and the end of a text as they were.
  size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) {
    matched[head] = head;
    ++head;
  }
  size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    matched[after.size() - 1 - tail] = before.size() - 1 - tail;
    ++tail;
  }
  const Span as{head, before.size() - tail}, bs{head, after.size() - tail};
  if (as.size() == 0 || bs.size() == 0 || as.size() > kMaxComparedPairs / bs.size()) {
    return matched;
  }
  LineIds a, b;
  NumberLines(before, after, a, b);
  Match(a, as, b, bs, matched);
  return matched;
}

}  // namespace vope
