/*
 * Reads wall-clock seconds, which LocalTimeAt splits into local calendar fields, and a monotonic
 * millisecond count.
 */
#include "platform/clock.h"

#include <time.h>

namespace vope {

LocalTime Now() {
  return LocalTimeAt(static_cast<int64_t>(time(nullptr)));
}

int64_t SecondsNow() {
  return static_cast<int64_t>(time(nullptr));
}

LocalTime LocalTimeAt(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local;
  localtime_r(&t, &local);
  LocalTime now;
  now.year = local.tm_year + 1900;
  // tm_mon counts from 0, so January becomes 1; weekday keeps 0 for Sunday.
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
  // Drops the part millisecond: 2 s and 1999999 ns give 2001.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Calls within the same second give the same seed.
uint32_t ClockSeed() {
  return static_cast<uint32_t>(time(nullptr));
}

}  // namespace vope
