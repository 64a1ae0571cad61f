#include "platform/clock.h"

#include <time.h>

namespace vope {

namespace {
uint32_t random_state = 1;
}

LocalTime Now() {
  const time_t t = time(nullptr);
  struct tm local;
  localtime_r(&t, &local);
  LocalTime now;
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  now.second = local.tm_sec;
  now.weekday = local.tm_wday;
  return now;
}

int64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SeedRandom(uint32_t seed) {
  random_state = seed;
}

void SeedRandomFromClock() {
  SeedRandom(static_cast<uint32_t>(time(nullptr)));
}

int Random() {
  // The linear congruential generator of the DOS C library.
  random_state = random_state * 214013u + 2531011u;
  return static_cast<int>((random_state >> 16) & kRandomMax);
}

}  // namespace vope
