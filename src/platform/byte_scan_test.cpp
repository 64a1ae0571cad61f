/*
 * Holds ByteMask64 and PortableByteMask64 to the result of a plain byte loop, for all 256 byte
 * values over overlapping windows of one pseudo-random buffer.
 */
#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vope {
namespace {

uint64_t NaiveMask(const char* p, char byte) {
  uint64_t mask = 0;
  // Widened before the shift, since a bool promotes to int, too narrow for shifts up to 63.
  for (int i = 0; i < 64; ++i) mask |= static_cast<uint64_t>(p[i] == byte) << i;
  return mask;
}

TEST(ByteMask64, EveryPositionAndEveryByteValueAtUnalignedStarts) {
  std::mt19937 random(7);
  std::string bytes(64 * 40 + 8, '\0');
  for (char& c : bytes) {
    const unsigned r = random() % 8;
    c = r == 0   ? '\n'
        : r == 1 ? '\x80'
        : r == 2 ? '\xFF'
        : r == 3 ? '\0'
                 : static_cast<char>(random());
  }
  // 61 is odd, so the 42 starts (0 to 2501) meet every offset modulo 16.
  for (size_t start = 0; start + 64 <= bytes.size(); start += 61) {
    const char* p = bytes.data() + start;
    for (int value = 0; value < 256; ++value) {
      const char byte = static_cast<char>(value);
      EXPECT_EQ(ByteMask64(p, byte), NaiveMask(p, byte)) << start << " " << value;
      EXPECT_EQ(PortableByteMask64(p, byte), NaiveMask(p, byte)) << start << " " << value;
    }
  }
  const std::string all(64, '\n');
  EXPECT_EQ(ByteMask64(all.data(), '\n'), ~uint64_t{0});
  EXPECT_EQ(PortableByteMask64(all.data(), '\n'), ~uint64_t{0});
  // 0x0A ^ 0x0D is 0x07 in each byte, never zero, so no bit is set.
  EXPECT_EQ(PortableByteMask64(all.data(), '\r'), 0u);
}

}  // namespace
}  // namespace vope
