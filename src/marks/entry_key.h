// What a read mark belongs to: the host of the log (its bbs row) and the entry
// itself, by number where the host numbers it, else by a hash of its bytes;
// and the hash, 64-bit FNV-1a, fixed so that a database outlives the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vope {

struct EntryKey {
  int kind = 0;
  int area = 0;     // the board or the file area; 0 for a kind known by its bytes
  int64_t ref = 0;  // the number, or the hash of the bytes as a signed value
  friend bool operator==(const EntryKey&, const EntryKey&) = default;
};

// Whether the host numbers the entries of the kind (board messages and
// new-file notices): their key is kind, area and number.
bool IsNumberedKind(int kind);

// 64-bit FNV-1a: from 14695981039346656037, for each byte x = (x ^ byte) *
// 1099511628211, modulo 2^64.
uint64_t Fnv1a64(std::string_view bytes);

EntryKey NumberedKey(int kind, int area, int32_t number);
EntryKey HashedKey(int kind, std::string_view entry_bytes);

// The host of a log: its bbs row's log-name prefix in lower case ("" for the
// default row).
std::string HostOf(std::string_view log_prefix);

}  // namespace vope
