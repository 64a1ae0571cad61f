// The local clock and the program's one random generator (0 to 32767).
#pragma once

#include <cstdint>

namespace vope {

struct LocalTime {
  int year = 0;   // e.g. 1996
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 0 Sunday to 6 Saturday
};

LocalTime Now();
// Milliseconds of a clock that never goes back, for intervals.
int64_t MonotonicMs();

constexpr int kRandomMax = 32767;
// Seeds the generator; start-up seeds it from the clock, tests with a fixed value.
void SeedRandom(uint32_t seed);
void SeedRandomFromClock();
int Random();

}  // namespace vope
