#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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

// Every way of finding line feeds that this processor runs (the wider ones
// on a processor that has them, the portable one everywhere) gives each
// run's line feeds, from starts at every offset of a word and runs of every
// length up to many masks.
TEST(MarkLineFeeds, EveryWayThisProcessorRunsGivesTheLineFeedsOfEveryMask) {
  std::mt19937 random(11);
  std::string bytes(64 * 70 + 64, '\0');
  for (char& c : bytes) {
    const unsigned r = random() % 6;
    c = r == 0 ? '\n' : r == 1 ? '\x8A' : r == 2 ? '\x0B' : static_cast<char>(random());
  }
  std::vector<VectorWidth> ways = {VectorWidth::kPortable};
  for (VectorWidth w : {VectorWidth::kAvx2, VectorWidth::kAvx512}) {
    if (w <= WidestVectors()) ways.push_back(w);
  }
  for (const VectorWidth way : ways) {
    for (size_t offset = 0; offset < 9; ++offset) {
      for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{70}}) {
        const char* p = bytes.data() + offset;
        std::vector<uint64_t> masks(count + 1, 0x5A5A5A5A5A5A5A5AULL);
        MarkLineFeeds(p, std::span<uint64_t>(masks.data(), count), way);
        for (size_t k = 0; k < count; ++k) {
          EXPECT_EQ(masks[k], NaiveMask(p + 64 * k, '\n'))
              << "way " << static_cast<int>(way) << ", offset " << offset << ", mask " << k;
        }
        EXPECT_EQ(masks[count], 0x5A5A5A5A5A5A5A5AULL) << "a mask past the run was written";
      }
    }
  }
}

// Each way of listing the places after the LFs lists every one, in order,
// from masks of none to all 64 bits and of more than the four taken at once,
// and writes no further than its slack past them.
TEST(LineStartsOf, EveryWayListsThePlaceAfterEachLineFeedInOrder) {
  std::mt19937_64 random(5);
  std::vector<uint64_t> masks = {0,    ~uint64_t{0}, 1, uint64_t{1} << 63, 0x8000000000000001ULL,
                                 0x1F, 0xF0F0};
  for (int i = 0; i < 200; ++i) {
    const unsigned bits = random() % 4;  // sparse to dense masks
    masks.push_back(bits == 0   ? random() & random() & random()
                    : bits == 1 ? random() & random()
                                : random());
  }
  std::vector<VectorWidth> ways = {VectorWidth::kPortable};
  for (VectorWidth w : {VectorWidth::kAvx2, VectorWidth::kAvx512}) {
    if (w <= WidestVectors()) ways.push_back(w);
  }
  for (const VectorWidth way : ways) {
    for (const uint32_t base : {0u, 64u, 1000000u}) {
      std::vector<uint32_t> want;
      for (size_t k = 0; k < masks.size(); ++k) {
        for (uint32_t i = 0; i < 64; ++i) {
          if ((masks[k] >> i) & 1) want.push_back(base + 64 * static_cast<uint32_t>(k) + i + 1);
        }
      }
      constexpr uint32_t kUntouched = 0xA5A5A5A5;
      std::vector<uint32_t> starts(want.size() + kLineStartsSlack + 8, kUntouched);
      const size_t count = LineStartsOf(masks, base, starts, way);
      const std::string at =
          "way " + std::to_string(static_cast<int>(way)) + ", base " + std::to_string(base);
      ASSERT_EQ(count, want.size()) << at;
      EXPECT_TRUE(std::equal(want.begin(), want.end(), starts.begin())) << at;
      for (size_t i = count + kLineStartsSlack; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i], kUntouched) << at << ": written at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vope
