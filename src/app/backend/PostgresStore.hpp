#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/backend/PgPool.hpp"
#include "app/backend/RedisRanks.hpp"
#include "app/backend/Store.hpp"

namespace backend {

// The store of a shared deployment: PostgreSQL holds everything, through a few pooled connections per
// process, so that any number of backend processes serve the same players. Its schema carries a
// version and is brought up to date as a process starts (one process at a time). Every multi-row
// call is one transaction; a best score is one upsert that keeps the better value, so that two
// processes writing one player's score at once cannot lose either. With a Redis address the boards'
// ranks are read from sorted sets mirroring PostgreSQL (RedisRanks), and from PostgreSQL's board
// index while those are not ready or Redis does not answer.
class PostgresStore final : public Store {
 public:
  // Nothing, with `error` saying why (never the password), when the database cannot be reached, its
  // schema not brought up to date, or the Redis address not read. A Redis that does not answer stops
  // nothing: ranks come from PostgreSQL until it does.
  static std::unique_ptr<PostgresStore> Open(const std::string& location, std::string& error,
                                             Options options);
  ~PostgresStore() override;

  std::optional<std::string> SigningKey(std::string& error) override;
  std::optional<Player> LogIn(const Credential& credential, bool create, int64_t now,
                              std::string& error) override;
  bool PlayerExists(const std::string& playerId) override;
  std::optional<Account> AccountOf(const std::string& playerId) override;
  std::optional<std::string> PlayerNamed(const std::string& name) override;
  Outcome SetDisplayName(const std::string& playerId, const std::string& name) override;
  std::string DisplayNameOf(const std::string& playerId) override;
  Outcome UpdateStatistics(const std::string& playerId, const std::vector<StatisticUpdate>& updates,
                           size_t& failed) override;
  std::vector<Entry> Top(const std::string& name, int32_t start, int32_t count) override;
  std::vector<Entry> Around(const std::string& name, const std::string& playerId, int32_t count) override;
  std::vector<Statistic> StatisticsOf(const std::string& playerId) override;
  PlayerData DataOf(const std::string& playerId) override;
  Outcome UpdateData(const std::string& playerId, const std::vector<DataChange>& changes, bool isPublic,
                     int64_t now, size_t maxKeys, uint32_t& version) override;
  bool AddEvents(const std::string& gameKey, const std::vector<Event>& events, int64_t now) override;
  int64_t EventCount() override;
  std::vector<std::string> Events() override;
  std::vector<EventTally::Counted> Tallies(int64_t firstDay, int64_t lastDay, int32_t designIds) override;
  int64_t TalliedPlayers() override;
  int64_t PlayerCount() override;
  void AddCallCounts(const std::vector<CallMeter::Count>& counts) override;
  std::vector<CallMeter::Count> CallCountsSince(int64_t firstMinute) override;
  std::vector<std::string> Boards() override;
  std::vector<std::pair<std::string, std::string>> PlayersNamedFrom(const std::string& prefix,
                                                                    int32_t count) override;

 private:
  PostgresStore(const std::string& location, Report report);
  // Runs `work` on a pooled connection; a database failure leaves as Store::Failure.
  template <class Work>
  auto Call(Work&& work) -> decltype(work(std::declval<PgConnection&>()));
  void Migrate();
  // Inside the caller's transaction (EventTally).
  static void KeepTally(PgConnection& connection, EventTally& tally);
  static void TallyOlderEvents(PgConnection& connection);
  // The value kept under `key` in the meta table, made by `make` when there is none yet: the one every
  // process finds, whichever made it.
  std::optional<std::string> Kept(const std::string& key, const std::string& made);
  // Every row of every board, for RedisRanks.
  bool Boards(const std::function<bool(const RedisRanks::Row&)>& take);
  // Entries from ranks, with the players' names.
  // The entries of board `board` that the ranks name, with their names and verified flags.
  std::vector<Entry> Named(const std::string& board, const std::vector<RedisRanks::Ranked>& ranked);
  std::vector<Entry> TopFromDatabase(const std::string& name, int32_t start, int32_t count);
  std::vector<Entry> AroundFromDatabase(const std::string& name, const std::string& playerId, int32_t count);

  PgPool pool_;
  Report report_;
  std::atomic<bool> down_{false};
  std::unique_ptr<RedisRanks> ranks_;  // after the pool: its rebuilds read through it
};

}  // namespace backend
