// Finding one byte value in 64 bytes at a time, for the scan's line finder:
// with the host's vector instructions where the build targets them (SSE2 on
// x86-64), and a portable word-at-a-time form everywhere else; the line
// feeds of a run of bytes with the widest vectors that the processor has;
// and the places after them, with the bit instructions that go with those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vope {

// Bit i is set when p[i] == byte, for i from 0 to 63. Reads exactly the 64
// bytes from p, which need no alignment.
uint64_t PortableByteMask64(const char* p, char byte);

inline uint64_t ByteMask64(const char* p, char byte) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  auto mask16 = [&](int i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<uint64_t>(
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))));
  };
  return mask16(0) | mask16(1) << 16 | mask16(2) << 32 | mask16(3) << 48;
#else
  return PortableByteMask64(p, byte);
#endif
}

// The ways of finding line feeds: ByteMask64, and the wider vectors of the
// processors that have them.
enum class VectorWidth { kPortable, kAvx2, kAvx512 };
// The widest that this processor runs.
VectorWidth WidestVectors();

// Bit i of masks[k] is set when p[64 * k + i] is an LF, for each of masks,
// found in the way given (one that this processor runs). Reads exactly the
// 64 bytes of each mask.
void MarkLineFeeds(const char* p, std::span<uint64_t> masks, VectorWidth width = WidestVectors());

// Beyond the places it finds, LineStartsOf may write this many more.
constexpr size_t kLineStartsSlack = 4;
// The places after the LFs that masks mark, as MarkLineFeeds makes them:
// base + 64 * k + i + 1 for each bit i of masks[k], in their order, into
// starts, which has room for all and kLineStartsSlack more; returns how many.
size_t LineStartsOf(std::span<const uint64_t> masks, uint32_t base, std::span<uint32_t> starts,
                    VectorWidth width = WidestVectors());

}  // namespace vope
