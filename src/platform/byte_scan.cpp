#include "platform/byte_scan.h"

#include <bit>
#include <cstring>

namespace vope {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// The 8 bytes from p as a word whose lowest byte is p[0], on any host.
uint64_t LoadLittleEndian(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof(word));
  if constexpr (std::endian::native == std::endian::big) {
    uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
    word = swapped;
  }
  return word;
}

// Bit i (0 to 7) set when byte i of the word is zero; exact for every word.
unsigned ZeroBytes(uint64_t word) {
  const uint64_t high = ~(((word & kLow7) + kLow7) | word | kLow7);  // 0x80 in each zero byte
  return static_cast<unsigned>(((high >> 7) * 0x0102040810204080ULL) >> 56);
}

}  // namespace

uint64_t PortableByteMask64(const char* p, char byte) {
  const uint64_t spread = kOnes * static_cast<unsigned char>(byte);
  uint64_t mask = 0;
  for (int i = 0; i < 8; ++i) {
    mask |= static_cast<uint64_t>(ZeroBytes(LoadLittleEndian(p + 8 * i) ^ spread)) << (8 * i);
  }
  return mask;
}

}  // namespace vope
