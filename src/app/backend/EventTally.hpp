#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace backend {

// What stored analytics events add up to, for the operator's dashboard: counters per day, kept beside
// the events in the same transaction as they are stored, so that reading a month of figures costs
// the same with ten events as with ten million. The stores keep the counters; this says what each
// event adds. A day is a UTC day (Unix seconds / 86400) of when the event happened by its client,
// within reason: a time ahead of its arrival counts as its arrival, and so does one over a year
// before it.
//
// Counter kinds: session starts (`user` events) per day, the players new that day (a player is its
// analytics user id) and those active that day (with a session start), session ends with the sum of
// their lengths and their lengths' bucket, progression events by id ("Start:1"), design events by id.
class EventTally {
 public:
  static constexpr std::string_view kSessions = "sessions";
  static constexpr std::string_view kNew = "new";
  static constexpr std::string_view kActive = "active";
  static constexpr std::string_view kEnded = "ended";
  static constexpr std::string_view kSeconds = "seconds";
  static constexpr std::string_view kLength = "length";
  static constexpr std::string_view kProgression = "progression";
  static constexpr std::string_view kDesign = "design";
  // Not an event's: the accounts made that day, counted as each is made.
  static constexpr std::string_view kAccounts = "accounts";
  // The kinds but design, which the dashboard reads for a range of days whole; design ids are many, and
  // are read as the top few.
  static constexpr std::string_view kWholeKinds[] = {kSessions, kNew,    kActive,      kEnded,
                                                     kSeconds,  kLength, kProgression, kAccounts};
  static constexpr int64_t kDaySeconds = 24 * 60 * 60;
  // The upper ends of the session lengths' buckets, in seconds; the last bucket has none.
  static constexpr int64_t kLengthBounds[] = {60, 5 * 60, 15 * 60, 30 * 60, 60 * 60};

  // One counter of one day as the stores give it back.
  struct Counted {
    std::string kind;
    int64_t day = 0;
    std::string key;
    int64_t count = 0;
  };
  // One counter of one day: kind, day, key.
  using Key = std::tuple<std::string, int64_t, std::string>;
  // A session start: the store tells whether it is its player's first, and first that day.
  struct Start {
    std::string userId;
    int64_t day = 0;
  };

  // Adds what one stored event (its text as stored, its arrival in Unix seconds) counts for. Text that
  // is not an event counts for nothing.
  void Add(std::string_view text, int64_t received);
  // The store found a start to be its player's first (`NewPlayer`), or first of its day.
  void AddNewPlayer(int64_t day);
  void AddActivePlayer(int64_t day);
  // An account made at `now` (Unix seconds).
  void AddAccount(int64_t now);

  // In the order of their keys, so that every process writing counters at once takes their rows in
  // one order.
  const std::map<Key, int64_t>& counts() const { return counts_; }
  const std::vector<Start>& starts() const { return starts_; }
  bool empty() const { return counts_.empty() && starts_.empty(); }

  static int64_t DayOf(int64_t clientTime, int64_t received);
  // The bucket of a session of that length: 0 to std::size(kLengthBounds).
  static int64_t LengthBucket(int64_t seconds);

 private:
  void Count(std::string_view kind, int64_t day, std::string key, int64_t amount = 1);

  std::map<Key, int64_t> counts_;
  std::vector<Start> starts_;
};

}  // namespace backend
