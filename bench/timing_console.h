// A console for the benchmarks that time keys: it draws nothing, plays keys
// (ESC when they run out) and notes, for each key, the time until the program
// waits for the next one.
#pragma once

#include <time.h>

#include <deque>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace vope::bench {

inline double Seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class TimingConsole : public Console {
 public:
  void Write(std::string_view) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override {
    const double now = Seconds();
    if (key_given_ > 0) seconds_.push_back(now - key_given_);
    key_given_ = Seconds();
    if (keys_.empty()) return 0x1B;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void Release() override {}
  void Reclaim() override {}
  void Play(std::string_view keys) {
    keys_.clear();
    for (char c : keys) keys_.push_back(static_cast<unsigned char>(c));
    seconds_.clear();
    key_given_ = 0;
  }
  // The time the program took for the n-th key played (from 0).
  double SecondsForKey(size_t n) const { return n < seconds_.size() ? seconds_[n] : -1; }

 private:
  std::deque<int> keys_;
  std::vector<double> seconds_;
  double key_given_ = 0;
};

}  // namespace vope::bench
