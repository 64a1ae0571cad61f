#include "platform/byte_scan.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

void MarkLineFeedsPortable(const char* p, std::span<uint64_t> masks) {
  for (uint64_t& mask : masks) {
    mask = ByteMask64(p, '\n');
    p += 64;
  }
}

#if defined(__x86_64__)

[[gnu::target("avx512bw")]] void MarkLineFeedsAvx512(const char* p, std::span<uint64_t> masks) {
  const __m512i line_feed = _mm512_set1_epi8('\n');
  for (uint64_t& mask : masks) {
    mask = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), line_feed);
    p += 64;
  }
}

[[gnu::target("avx2"), gnu::always_inline]] inline uint64_t LineFeeds32(const char* p) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))));
}

[[gnu::target("avx2")]] void MarkLineFeedsAvx2(const char* p, std::span<uint64_t> masks) {
  for (uint64_t& mask : masks) {
    mask = LineFeeds32(p) | LineFeeds32(p + 32) << 32;
    p += 64;
  }
}

#endif

// A mask's LFs one by one.
size_t LineStartsPortable(std::span<const uint64_t> masks, uint32_t base,
                          std::span<uint32_t> starts) {
  size_t count = 0;
  for (const uint64_t mask : masks) {
    for (uint64_t m = mask; m != 0; m &= m - 1) {
      starts[count++] = base + static_cast<uint32_t>(std::countr_zero(m)) + 1;
    }
    base += 64;
  }
  return count;
}

#if defined(__x86_64__)

// The first four LFs of each mask are taken without a branch, so that the
// number of them costs no mispredicted jump (a mask of more is rare); the
// processors with the wider vectors have the bit instructions for it.
[[gnu::target("popcnt,bmi")]] size_t LineStartsOfFour(std::span<const uint64_t> masks,
                                                      uint32_t base, std::span<uint32_t> starts) {
  constexpr int kAtOnce = 4;
  static_assert(kAtOnce <= kLineStartsSlack);
  uint32_t* out = starts.data();
  for (const uint64_t mask : masks) {
    uint64_t m = mask;
    for (int i = 0; i < kAtOnce; ++i) {
      out[i] = base + static_cast<uint32_t>(_tzcnt_u64(m)) + 1;
      m = _blsr_u64(m);
    }
    const int lines = static_cast<int>(_mm_popcnt_u64(mask));
    out += std::min(lines, kAtOnce);
    for (m = lines > kAtOnce ? m : 0; m != 0; m = _blsr_u64(m)) {
      *out++ = base + static_cast<uint32_t>(_tzcnt_u64(m)) + 1;
    }
    base += 64;
  }
  return static_cast<size_t>(out - starts.data());
}

#endif

VectorWidth WidestOfThisProcessor() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512bw")) return VectorWidth::kAvx512;
  // With the bit instructions that LineStartsOf takes beside them.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("popcnt")) {
    return VectorWidth::kAvx2;
  }
#endif
  return VectorWidth::kPortable;
}

}  // namespace

VectorWidth WidestVectors() {
  static const VectorWidth widest = WidestOfThisProcessor();
  return widest;
}

void MarkLineFeeds(const char* p, std::span<uint64_t> masks, VectorWidth width) {
  switch (width) {
#if defined(__x86_64__)
    case VectorWidth::kAvx512:
      return MarkLineFeedsAvx512(p, masks);
    case VectorWidth::kAvx2:
      return MarkLineFeedsAvx2(p, masks);
#endif
    case VectorWidth::kPortable:
      break;
  }
  MarkLineFeedsPortable(p, masks);
}

size_t LineStartsOf(std::span<const uint64_t> masks, uint32_t base, std::span<uint32_t> starts,
                    VectorWidth width) {
#if defined(__x86_64__)
  if (width != VectorWidth::kPortable) return LineStartsOfFour(masks, base, starts);
#endif
  return LineStartsPortable(masks, base, starts);
}

uint64_t PortableByteMask64(const char* p, char byte) {
  const uint64_t spread = kOnes * static_cast<unsigned char>(byte);
  uint64_t mask = 0;
  for (int i = 0; i < 8; ++i) {
    mask |= static_cast<uint64_t>(ZeroBytes(LoadLittleEndian(p + 8 * i) ^ spread)) << (8 * i);
  }
  return mask;
}

}  // namespace vope
