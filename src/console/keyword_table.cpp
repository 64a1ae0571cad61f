/*
 * Stores the keywords in order and finds the first one that stands at a given position. Add files
 * each index under the keyword's first byte or first two bytes, and FindAt merges the two lists
 * that fit the text.
 */
#include "console/keyword_table.h"

#include <cstring>

namespace vope {

namespace {

// The bucket of the two bytes at pos: a multiplicative hash, whose high bits
// depend on both bytes.
size_t TwoByteBucket(std::string_view text, size_t pos, size_t buckets) {
  const uint32_t pair = static_cast<uint32_t>(static_cast<unsigned char>(text[pos]) << 8 |
                                              static_cast<unsigned char>(text[pos + 1]));
  // The product wraps at 32 bits: pair 1 gives 40503 after the shift and so bucket 567 of 1024.
  return static_cast<size_t>((pair * 2654435761u) >> 16) % buckets;
}

bool MatchesAt(const std::string& word, std::string_view text, size_t pos, size_t limit) {
  return pos + word.size() <= limit &&
         std::memcmp(word.data(), text.data() + pos, word.size()) == 0;
}

}  // namespace

// Empties just the lists that the stored words point to, so words_ must stay intact until the end.
void KeywordTable::Clear() {
  for (const std::string& w : words_) {
    if (w.size() == 1) {
      by_first_byte_[static_cast<unsigned char>(w[0])].clear();
    } else {
      by_first_two_bytes_[TwoByteBucket(w, 0, kTwoByteBuckets)].clear();
    }
  }
  words_.clear();
}

bool KeywordTable::Add(std::string_view keyword) {
  if (words_.size() >= kMaxKeywords) return false;
  // An empty or overlong keyword is skipped but still returns true, since false means a full
  // table. A stored empty word would match everywhere with length 0.
  if (keyword.empty() || keyword.size() > kKeywordLimit) return true;
  const uint16_t index = static_cast<uint16_t>(words_.size());
  words_.emplace_back(keyword);
  if (keyword.size() == 1) {
    by_first_byte_[static_cast<unsigned char>(keyword[0])].push_back(index);
  } else {
    by_first_two_bytes_[TwoByteBucket(keyword, 0, kTwoByteBuckets)].push_back(index);
  }
  return true;
}

int KeywordTable::FindAt(std::string_view text, size_t pos, size_t limit) const {
  if (pos >= limit) return -1;
  const std::vector<uint16_t>& short_ones = by_first_byte_[static_cast<unsigned char>(text[pos])];
  static const std::vector<uint16_t> kNone;
  const std::vector<uint16_t>& long_ones =
      pos + 1 < limit ? by_first_two_bytes_[TwoByteBucket(text, pos, kTwoByteBuckets)] : kNone;
  // Both lists are in table order: the earlier of their first matches wins.
  size_t a = 0, b = 0;
  // With short indexes {2} and long ones {1, 3} the order tried is 1, 2, 3. The bytes are still
  // compared, as different pairs can share a bucket.
  while (a < short_ones.size() || b < long_ones.size()) {
    const bool take_short =
        b == long_ones.size() || (a < short_ones.size() && short_ones[a] < long_ones[b]);
    const uint16_t i = take_short ? short_ones[a++] : long_ones[b++];
    if (MatchesAt(words_[i], text, pos, limit)) return i;
  }
  return -1;
}

}  // namespace vope
