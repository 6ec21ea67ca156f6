/*
 * Calls are tallied in one map, keyed by minute, call name and duration bucket, under one mutex.
 * Take empties the map and Keep adds taken counts back.
 */
#include "app/backend/CallMeter.hpp"

#include <algorithm>
#include <cmath>

namespace backend {
namespace {

constexpr double kFirstMicroseconds = 100;
constexpr double kPerDoubling = 4;

}  // namespace

int CallMeter::BucketOf(std::chrono::microseconds took) {
  const auto us = static_cast<double>(took.count());
  if (us <= kFirstMicroseconds) return 0;
  // Four buckets to each doubling, rounded up: 200 us gives 4 and 150 us gives 3, whose upper
  // bounds are 200 and about 168 us. Slower calls than the last bucket covers land in it.
  const auto bucket = static_cast<int>(std::ceil(kPerDoubling * std::log2(us / kFirstMicroseconds)));
  return std::clamp(bucket, 0, kBuckets - 1);
}

std::chrono::microseconds CallMeter::UpperOf(int bucket) {
  const int capped = std::clamp(bucket, 0, kBuckets - 1);
  return std::chrono::microseconds(
      std::llround(kFirstMicroseconds * std::exp2(static_cast<double>(capped) / kPerDoubling)));
}

void CallMeter::Record(std::string_view call, int status, std::chrono::microseconds took, int64_t now) {
  const int64_t minute = now / 60;
  std::lock_guard lock(mutex_);
  ++counts_[{minute, std::string(call), BucketOf(took)}];
  // A failed call counts twice, by duration and as an error.
  if (status >= 400) ++counts_[{minute, std::string(call), kErrors}];
}

std::vector<CallMeter::Count> CallMeter::Take() {
  std::map<std::tuple<int64_t, std::string, int>, int64_t> taken;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short; the list is built after its release.
    taken.swap(counts_);
  }
  std::vector<Count> counts;
  counts.reserve(taken.size());
  for (auto& [key, count] : taken)
    counts.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), count});
  return counts;
}

void CallMeter::Keep(const std::vector<Count>& counts) {
  std::lock_guard lock(mutex_);
  for (const Count& count : counts)
    counts_[{count.minute, count.call, count.bucket}] += count.count;
}

}  // namespace backend
