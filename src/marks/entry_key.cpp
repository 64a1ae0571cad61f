/*
 * Makes the key that an entry's marks are stored under, from its number or from a hash of its
 * bytes.
 */
#include "marks/entry_key.h"

#include "base/text_utils.h"
#include "log/index.h"

namespace vope {

bool IsNumberedKind(int kind) {
  return kind == kBoardMessage || kind == kNewFileNotice;
}

uint64_t Fnv1a64(std::string_view bytes) {
  constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr uint64_t kPrime = 1099511628211ULL;
  uint64_t hash = kOffsetBasis;
  // Without the cast, a byte such as 0x82 could be sign-extended and give another hash.
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
  return hash;
}

EntryKey NumberedKey(int kind, int area, int32_t number) {
  return EntryKey{kind, area, number};
}

EntryKey HashedKey(int kind, std::string_view entry_bytes) {
  return EntryKey{kind, 0, static_cast<int64_t>(Fnv1a64(entry_bytes))};
}

std::string HostOf(std::string_view log_prefix) {
  std::string host(log_prefix);
  ToLowerAscii(host);
  return host;
}

}  // namespace vope
