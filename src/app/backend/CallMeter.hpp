#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace backend {

// Counts the backend's answers per minute and call, for the operator's dashboard: how many, how many
// were errors, and how long they took, in buckets a quarter of a doubling wide (from 100 µs up), so
// that the counts of every process of a cluster add up in the shared store and their percentiles
// still come out within a fifth. Counting is a look-up under a lock, nothing more: the counts go to
// the store from another thread (Take), and a call never waits for the store on their account.
class CallMeter {
 public:
  static constexpr int kErrors = -1;  // the bucket that counts error answers (status 400 and up)
  static constexpr int kBuckets = 64;

  struct Count {
    int64_t minute = 0;  // Unix minutes
    std::string call;
    int bucket = 0;  // kErrors, or a time's bucket
    int64_t count = 0;
  };

  void Record(std::string_view call, int status, std::chrono::microseconds took, int64_t now);
  // What was counted since the last Take, and forgets it.
  std::vector<Count> Take();
  // Counts a Take could not store: kept for the next.
  void Keep(const std::vector<Count>& counts);

  static int BucketOf(std::chrono::microseconds took);
  // The longest time of a bucket (the last has none: the first of it stands for it).
  static std::chrono::microseconds UpperOf(int bucket);

 private:
  std::mutex mutex_;
  std::map<std::tuple<int64_t, std::string, int>, int64_t> counts_;
};

}  // namespace backend
