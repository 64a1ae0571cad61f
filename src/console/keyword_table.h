// The keyword table (youbun): up to 512 keywords of at most 20 bytes from one
// keyword file at a time, in file order, with an index by their first bytes so
// that highlighting tries only the keywords that can start at a position.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vope {

constexpr size_t kMaxKeywords = 512;
constexpr size_t kKeywordLimit = 20;

class KeywordTable {
 public:
  void Clear();
  // Appends a keyword (not empty, at most 20 bytes); false when the table is full.
  bool Add(std::string_view keyword);
  size_t count() const { return words_.size(); }
  const std::string& operator[](size_t i) const { return words_[i]; }
  // The first keyword in table order whose bytes stand in the text at pos and
  // end by limit, or -1.
  int FindAt(std::string_view text, size_t pos, size_t limit) const;

 private:
  // Buckets of the first two bytes: few enough that a table is cheap to make
  // (the macros make one for each count of hits), many enough for 512
  // keywords to rarely share one.
  static constexpr size_t kTwoByteBuckets = 1024;

  std::vector<std::string> words_;
  // Keywords of one byte by that byte, longer ones by a bucket of their first
  // two bytes (a bucket may hold other pairs too); each list in table order.
  std::array<std::vector<uint16_t>, 256> by_first_byte_;
  std::vector<std::vector<uint16_t>> by_first_two_bytes_ =
      std::vector<std::vector<uint16_t>>(kTwoByteBuckets);
};

}  // namespace vope
