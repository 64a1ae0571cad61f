// The local clock and the program's random generator (0 to 32767).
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
// Seconds since 1970 (UTC).
int64_t SecondsNow();
// The local time of a moment in seconds since 1970 (a file's time).
LocalTime LocalTimeAt(int64_t seconds);
// Milliseconds of a clock that never goes back, for intervals.
int64_t MonotonicMs();
// A seed taken from the clock.
uint32_t ClockSeed();

constexpr int kRandomMax = 32767;

// The linear congruential generator of the DOS C library; start-up seeds it
// from the clock, tests with a fixed value.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  // 0 to 32767.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & kRandomMax);
  }

 private:
  uint32_t state_;
};

}  // namespace vope
