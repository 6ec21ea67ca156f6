#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/backend/ConnectionPool.hpp"
#include "app/backend/RedisConnection.hpp"

namespace backend {

// The boards mirrored into Redis sorted sets, so that a board's top, a player's rank and the entries
// around it cost O(log n) whatever the board's size. PostgreSQL holds the truth; this is a copy that
// any number of processes keep together:
// - a value is mirrored after its write has committed, by a script that keeps of each player only the
//   value reached last (two processes' mirrors may arrive in either order);
// - among equal values the earlier reached ranks first: a member is the tie's sequence number,
//   turned so that Redis's order among equal scores is the order they were reached, then the player;
// - the sets count as ready only while a marker says so. A rebuild from PostgreSQL sets it; it is gone
//   when Redis comes back empty, and a process whose mirror failed takes it away as soon as Redis
//   answers again. Without it every read answers nothing, and the caller reads PostgreSQL;
// - one process at a time rebuilds (a lock with a time limit in Redis), merging a snapshot of
//   PostgreSQL into what the sets hold, while writes go on being mirrored.
class RedisRanks {
 public:
  struct Row {
    std::string board;
    std::string playerId;
    int32_t value = 0;
    int64_t reached = 0;  // the store's sequence number of the write
  };
  struct Ranked {
    std::string playerId;
    int32_t value = 0;
    int32_t position = 0;
  };
  // Calls `take` with every row of every board, each board's rows together, from one snapshot of the
  // store; stops when `take` says false. False when the store could not give them all.
  using Source = std::function<bool(const std::function<bool(const Row&)>& take)>;
  using Report = std::function<void(const std::string& line)>;
  enum class Rebuilt { Done, Busy, Failed };

  // `prefix` begins every key: one store's sets stay apart from another's in the same Redis.
  RedisRanks(RedisConnection::Address address, std::string prefix, Source source, Report report);
  ~RedisRanks();
  RedisRanks(const RedisRanks&) = delete;
  RedisRanks& operator=(const RedisRanks&) = delete;

  // Before the first call: merges the store into the sets, which makes them ready where they were not
  // and mends what a process that died between its commit and its mirror left out. Returns at once
  // when another process is at it (reads come from the store until the sets are ready) or Redis does
  // not answer.
  void Start();

  // A value the store has committed.
  void Mirror(const Row& row);
  // Nothing when the sets are not ready or Redis does not answer: then the store has to tell.
  std::optional<std::vector<Ranked>> Top(const std::string& board, int32_t start, int32_t count);
  // The window of `count` entries around the player, as Store::Around.
  std::optional<std::vector<Ranked>> Around(const std::string& board, const std::string& playerId,
                                            int32_t count);

  Rebuilt Rebuild();

 private:
  using Value = RedisConnection::Value;

  // The sets stop counting as ready, once, after a mirror failed.
  bool Settle(RedisConnection& connection);
  void Down(const std::string& why);
  void Up();
  void Want();
  void Work();
  std::string BoardKey(const std::string& board) const;
  std::string PlacesKey(const std::string& board) const;

  std::string prefix_;
  Source source_;
  Report report_;
  ConnectionPool<RedisConnection> pool_;
  std::atomic<bool> owed_{false};  // a mirror failed: the sets miss a write
  std::atomic<bool> down_{false};
  std::atomic<std::chrono::steady_clock::rep> lastWanted_{0};

  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false;
  bool stopping_ = false;
  std::thread worker_;  // last: it runs on everything above
};

}  // namespace backend
